// Benchmark of the section browser: steps through every section of a
// volume with the real browser under the headless kit and reports the time
// per drawn section, on screen alone and on screen plus PostScript.
//
//   mastelvoran_bench [samples rows slices steps]   (default 512 512 100 50)
//
// The volume is built in memory and handed to the browser directly, so its
// size is not bound by the program's load capacity.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "gui/headless.h"
#include "gui/kit.h"
#include "mastelvoran/mastelvoran.h"
#include "mastelvoran/resource.h"

namespace {

using namespace gui::headless;
using clock_type = std::chrono::steady_clock;

// Blobs that drift from section to section, on a gentle wave: many closed
// contours at every level, as in a real density map.
std::vector<float> make_volume(int nx, int ny, int nz, float& maximum) {
    std::vector<float> volume(static_cast<std::size_t>(nx) * ny * nz);
    maximum = -1e30f;
    std::size_t n = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                double v = 0.2 * std::sin(i * 0.05 + k * 0.1) * std::cos(j * 0.04);
                for (int b = 0; b < 6; ++b) {
                    const double cx = nx * (0.2 + 0.12 * b) + 20.0 * std::sin(k * 0.07 + b);
                    const double cy = ny * (0.5 + 0.3 * std::sin(b * 1.3 + k * 0.05));
                    const double r2 = ((i - cx) * (i - cx) + (j - cy) * (j - cy)) / (900.0 + 300.0 * b);
                    v += (1.0 + 0.2 * b) * std::exp(-r2);
                }
                const float value = static_cast<float>(v);
                volume[n++] = value;
                if (value > maximum) maximum = value;
            }
    return volume;
}

// Runs one browser over sections 1..nz with the given script and returns
// the seconds spent inside it.
double run_browser(const std::vector<action>& script, const std::vector<float>& volume, int nx, int ny, int nz,
                   int steps, float maximum) {
    session s(script);
    use_resource(mastelvoran::resource());
    winitialise();
    windowopen2(128);
    wdialogload(mastelvoran::contour_dialog);
    std::string file_name = "/bench/volume.dat" + std::string(256 - 17, ' ');
    const auto start = clock_type::now();
    mastelvoran::plot(volume.data(), nx, ny, nz, 1, nz, 0.1f * maximum, steps, maximum, file_name);
    const auto end = clock_type::now();
    windowclose();
    if (!s.script_done()) std::fprintf(stderr, "bench: script not consumed\n");
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int nx = argc > 1 ? std::atoi(argv[1]) : 512;
    const int ny = argc > 2 ? std::atoi(argv[2]) : 512;
    const int nz = argc > 3 ? std::atoi(argv[3]) : 100;
    const int steps = argc > 4 ? std::atoi(argv[4]) : 50;
    if (nx < 2 || ny < 2 || nz < 2 || steps < 1) {
        std::fprintf(stderr, "usage: mastelvoran_bench [samples rows slices steps]\n");
        return 2;
    }

    char pattern[] = "/tmp/mastelvoran_bench_XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::filesystem::path dir = pattern;
    std::filesystem::current_path(dir);

    float maximum = 0;
    const std::vector<float> volume = make_volume(nx, ny, nz, maximum);

    // Screen: the first drawing, then Next through every section.
    std::vector<action> screen;
    for (int k = 1; k < nz; ++k) screen.push_back(press(mastelvoran::sections_dialog, mastelvoran::next_button));
    screen.push_back(press(mastelvoran::sections_dialog, mastelvoran::cancel_button));

    // Screen and PostScript: every Next drawing also writes the chosen file.
    std::vector<action> paper;
    const std::string saved = (dir / "section.ps").string();
    for (int k = 1; k < nz; ++k) {
        paper.push_back(press(mastelvoran::sections_dialog, mastelvoran::print_to_file_button));
        paper.push_back(answer_file(saved));
        paper.push_back(press(mastelvoran::sections_dialog, mastelvoran::next_button));
    }
    paper.push_back(press(mastelvoran::sections_dialog, mastelvoran::cancel_button));

    const double screen_seconds = run_browser(screen, volume, nx, ny, nz, steps, maximum);
    mastelvoran::variables::save_pending = 0;
    const double paper_seconds = run_browser(paper, volume, nx, ny, nz, steps, maximum);

    std::printf("volume %d x %d x %d, %d levels\n", nx, ny, nz, steps);
    std::printf("screen:             %8.2f ms per section (%d sections)\n", 1000.0 * screen_seconds / nz, nz);
    std::printf("screen + PostScript: %7.2f ms per section (%d sections, first on screen only)\n",
                1000.0 * paper_seconds / nz, nz);
    std::printf("PostScript page size: %lld bytes\n",
                static_cast<long long>(std::filesystem::exists(saved) ? std::filesystem::file_size(saved) : 0));
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return 0;
}
