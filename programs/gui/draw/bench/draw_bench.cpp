// Times the heaviest drawings of the programs: a 512 x 512 contour plot with
// 50 levels and a 100,000-point scatter plot, each into an 800 x 800 bitmap
// and into a PostScript capture. Prints one line per case and, with -o DIR,
// leaves the pictures (PNG and PostScript) there for a look.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/detail.h"
#include "gui/kit.h"

namespace {

// Uses the steady clock, so changes to the wall clock during a run cannot bend the timings.
double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A section with structure at several scales, like a filament's density.
std::vector<float> section(int n) {
    // Row-major grid of n*n values (262,144 for n = 512), indexed j*n + i; the size_t casts keep
    // the product out of int arithmetic.
    std::vector<float> g(std::size_t(n) * std::size_t(n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // x and y run from -0.5 up to just under 0.5; for n = 512, i = 0 gives -0.5 and i =
            // 256 gives 0.
            const double x = (i - n / 2.0) / n, y = (j - n / 2.0) / n;
            // A Gaussian hill of height 1 at the centre, plus ripples of amplitude 0.25 and 0.1 at
            // finer scales.
            g[std::size_t(j) * std::size_t(n) + std::size_t(i)] =
                float(std::exp(-8 * (x * x + y * y)) + 0.25 * std::sin(40 * x) * std::cos(31 * y) +
                      0.1 * std::sin(97 * x * y));
        }
    return g;
}

void contour_plot(const std::vector<float>& grid, int n, const std::vector<float>& levels) {
    igrarea(0, 0, 1, 1);
    ipgnewplot2(8, int(levels.size()), n, n);
    for (int k = 1; k <= 10; ++k) ipgstyle(k, 0, 0, 0, 208, 208);
    // The plot units match grid cells, 0 to n on both axes.
    ipgunits(0, 0, float(n), float(n));
    igrareaclear();
    ipgxscale("TN");
    ipgyscaleleft("TN");
    ipgxscaletop("TN");
    ipgyscaleright("TN");
    ipgborder();
    ipgxlabeltop("bench.spi                                                     Section=  1");
    ipgcontour2(grid.data(), n, n, levels.data());
}

void scatter_plot(const std::vector<float>& x, const std::vector<float>& y) {
    igrarea(0, 0, 1, 1);
    ipgarea(0.12f, 0.12f, 0.88f, 0.88f);
    ipgnewplot1(7, 1, int(x.size()));
    // The units frame the point cloud, which is centred on (0, 150) with x spread 1.5 r and y
    // spread 80 r.
    ipgunits(-5, -30, 5, 330);
    ipgmarker(1, 14);
    ipgstyle(1, 1, 3);
    ipgxscale("TN");
    ipgyscaleleft("TN");
    ipgxscaletop("TN");
    ipgyscaleright("TN");
    ipgborder();
    ipgxlabel("X-shift (pixels)");
    ipgylabelleft("Rotation degrees", "C9");
    ipgscatterplot(x.data(), y.data());
}

}  // namespace

int main(int argc, char** argv) {
    std::string out;
    // Only the exact form "-o DIR" sets out, and the slash lets file names be appended directly.
    // With out empty, files go to the current directory.
    if (argc == 3 && std::strcmp(argv[1], "-o") == 0) out = std::string(argv[2]) + "/";
    const int n = 512;
    const std::vector<float> grid = section(n);
    // Min-max scan over the whole grid, seeded with its first value.
    float lo = grid[0], hi = grid[0];
    for (float v : grid) lo = std::min(lo, v), hi = std::max(hi, v);
    std::vector<float> levels(50);
    // Levels sit at the midpoints of 50 equal bands, so none lies exactly on lo or hi; for
    // example, lo = 0 and hi = 50 give 0.5, 1.5, ..., 49.5.
    for (int k = 0; k < 50; ++k) levels[std::size_t(k)] = float(lo + (k + 0.5) * (hi - lo) / 50);

    std::vector<float> x(100000), y(100000);
    // Fixed seed, so every run of the program plots the same points.
    unsigned state = 12345;
    auto uniform = [&] {
        // Linear congruential step; unsigned arithmetic wraps modulo 2^32. The top 24 bits divided
        // by 2^24 give a value in [0, 1).
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Box-Muller: r is the radius of a normal pair. Adding 1e-12 keeps log away from log(0)
        // when uniform returns 0.
        const double r = std::sqrt(-2 * std::log(uniform() + 1e-12)), t = 6.28318 * uniform();
        x[i] = float(1.5 * r * std::cos(t));
        y[i] = float(150 + 80 * r * std::sin(t));
    }
    struct bench_case {
        const char* name;
        bool print;
        bool contour;
    } cases[] = {{"contour 512x512, 50 levels, bitmap", false, true},
                 {"contour 512x512, 50 levels, bitmap + PostScript", true, true},
                 {"scatter 100000 points, bitmap", false, false},
                 {"scatter 100000 points, bitmap + PostScript", true, false}};
    // Each case runs three times; the first run of the program also loads
    // the fonts, so the slowest run is shown beside the fastest.
    std::printf("%-50s %9s %9s %12s\n", "case", "best", "worst", "PostScript");
    int index = 0;
    for (const bench_case& c : cases) {
        double best = 1e9, worst = 0;
        long bytes = 0;
        for (int run = 0; run < 3; ++run) {
            // Frees every surface before each run, so every run starts with no bitmaps and no hard
            // copy.
            gui::detail::shutdown_drawing();
            wgrtextfont(gui::font_times);
            int bitmap = 0;
            wbitmapcreate(bitmap, 800, 800);
            igrselect(2, bitmap);
            const std::string ps = out + (c.contour ? "contour" : "scatter") + ".ps";
            // The timed span covers opening the capture, drawing, and ending the page and capture,
            // but not creating the bitmap.
            const auto t0 = std::chrono::steady_clock::now();
            if (c.print) {
                igrhardcopyselect(1, 2);
                igrhardcopyoptions(1, 540);
                igrhardcopyoptions(2, 540);
                igrhardcopy(ps);
            }
            if (c.contour) contour_plot(grid, n, levels);
            else scatter_plot(x, y);
            if (c.print) {
                igrendpage("P");
                igrhardcopy("S");
            }
            const double t = seconds_since(t0);
            best = std::min(best, t);
            worst = std::max(worst, t);
            if (c.print) {
                // File size by seeking to the end. If the open fails, bytes keeps the value from
                // the previous run (0 at first).
                if (FILE* f = std::fopen(ps.c_str(), "rb")) {
                    std::fseek(f, 0, SEEK_END);
                    bytes = std::ftell(f);
                    std::fclose(f);
                }
                // Without -o, the PostScript file is only measured and then removed.
                if (out.empty()) std::remove(ps.c_str());
            }
            // Only the first run of each case is saved, named case1.png through case4.png.
            if (!out.empty() && run == 0)
                cairo_surface_write_to_png(gui::detail::bitmap_surface(bitmap),
                                           (out + "case" + std::to_string(index + 1) + ".png").c_str());
        }
        ++index;
        // Sizes are whole KiB, truncated by integer division; cases without PostScript show "-".
        std::printf("%-50s %8.3fs %8.3fs %11s\n", c.name, best, worst,
                    c.print ? (std::to_string(bytes / 1024) + " KiB").c_str() : "-");
    }
    // Ends any hard copy and frees the last run's surfaces before exit.
    gui::detail::shutdown_drawing();
    return 0;
}
