// Times the heavy paths of quorandels on a 100,000-record document: reading
// it, and each of the twelve plots drawn for the screen (into its bitmap, on
// the headless kit, so no display is needed) and into the PostScript spool
// file. The print command goes to /bin/true: nothing is printed.
//
// Output: one line per measurement, milliseconds.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gui/headless.h"
#include "gui/kit.h"
#include "quorandels/alignment_document.h"
#include "quorandels/plots.h"
#include "quorandels/quorandels.h"
#include "quorandels/resource.h"

namespace q = quorandels;

namespace {

// Runs work once and returns the steady-clock time it took, in milliseconds.
double milliseconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A deterministic document of records spread like a real alignment: shifts
// within 5 pixels, all angles, coefficients 0.2-0.9, 50 references.
void write_document(const std::string& path, int records) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fputs(" ;spi/dat   benchmark document\n ;         key  n  ref   cc   angle   x   y   mirror\n", out);
    // A linear congruential generator with a fixed seed, so each run draws the same sequence of
    // numbers.
    unsigned state = 12345;
    auto uniform = [&state] {
        state = state * 1103515245u + 12345u;
        // Takes bits 8 to 23 of the state and scales them by 65535 into 0 to 1 inclusive.
        return float((state >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int k = 1; k <= records; ++k) {
        // The key goes in five columns and the register count 6 in two. Six registers of twelve
        // columns each follow, in the order the comment line names, and the sixth is always 0.
        std::fprintf(out, "%5d%2d%12.3f%12.3f%12.3f%12.3f%12.3f%12.3f\n", k, 6, 1.0f + float(int(uniform() * 50)),
                     0.2f + 0.7f * uniform(), -30.0f + 360.0f * uniform(), -5.0f + 10.0f * uniform(),
                     -5.0f + 10.0f * uniform(), 0.0f);
    }
    std::fclose(out);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/quorandels-bench-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then names the created directory, used for the
    // document and for the final removal.
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) return 1;
    setenv("SHELL", "/bin/true", 1);

    const std::string document = std::string(pattern) + "/align.dat";
    write_document(document, q::record_capacity);

    namespace v = q::variables;
    q::read_result read;
    const double read_ms = milliseconds_of([&] {
        // The five spans go in the field order of alignment_arrays, so each register lands in its
        // module array.
        read = q::read_alignment_document(document, q::active,
                                          {v::reference_numbers, v::correlation_coefficients, v::rotation_angles,
                                           v::x_shifts, v::y_shifts});
    });
    // n below is taken from this module variable.
    v::record_count = read.record_count;
    std::printf("read %d records: %.1f ms\n", read.record_count, read_ms);

    // The reference histogram asks for its bin size twice: screen and print.
    gui::headless::session session({gui::headless::press(q::bin_size_dialog, q::plot_button),
                                     gui::headless::press(q::bin_size_dialog, q::plot_button)});
    ::use_resource(q::resource_for(q::active));
    // The kit is initialised and the main window opened before the plots dialog loads. q::initial
    // then runs, and the dialog is shown.
    winitialise();
    windowopen2(128);
    wdialogload(q::plots_dialog);
    q::initial();
    wdialogshow(990, 700, 0, 2);
    wgrtextfont(gui::font_times);

    const int n = v::record_count;
    struct plot {
        const char* name;
        std::function<void(int)> draw;
        // Only yanglesplot overrides this, with the active configuration's has_yshift_angle.
        bool offered = true;
    };
    const std::vector<plot> plots{
        {"xshiftplot", [&](int p) { q::xshiftplot(n, v::x_shifts, p); }},
        {"yshiftplot", [&](int p) { q::yshiftplot(n, v::y_shifts, p); }},
        {"totalshift", [&](int p) { q::totalshift(n, v::x_shifts, v::y_shifts, p); }},
        {"ccplot", [&](int p) { q::ccplot(n, v::correlation_coefficients, p); }},
        {"anglesplot", [&](int p) { q::anglesplot(n, v::rotation_angles, p); }},
        {"freqplot", [&](int p) { q::freqplot(n, v::reference_numbers, p); }},
        {"xyscatter", [&](int p) { q::xyscatter(n, v::x_shifts, v::y_shifts, p); }},
        {"xanglesplot", [&](int p) { q::xanglesplot(n, v::x_shifts, v::rotation_angles, p); }},
        {"yanglesplot", [&](int p) { q::yanglesplot(n, v::y_shifts, v::rotation_angles, p); },
         q::active.has_yshift_angle},
        {"angleccplot", [&](int p) { q::angleccplot(n, v::rotation_angles, v::correlation_coefficients, p); }},
        {"ccvsrefplot", [&](int p) { q::ccvsrefplot(n, v::reference_numbers, v::correlation_coefficients, p); }},
        {"refdxplot", [&](int p) { q::refdxplot(n, v::reference_numbers, v::x_shifts, p); }},
    };

    // Seeded with the read time, so the closing "slowest" line covers the read as well as every
    // plot.
    double worst = read_ms;
    for (const plot& p : plots) {
        // A plot the configuration does not offer is neither drawn nor printed.
        if (!p.offered) continue;
        const double screen = milliseconds_of([&] { p.draw(0); });
        // Child windows left by the screen draw are closed between the two timings, outside both
        // measured spans.
        for (int w = 1; w <= gui::max_child_windows; ++w) windowclosechild(w);
        // The same draw with argument 1: the print run into the spool file.
        const double print = milliseconds_of([&] { p.draw(1); });
        std::printf("%-12s screen %7.1f ms   print %7.1f ms\n", p.name, screen, print);
        worst = std::max({worst, screen, print});
    }
    windowclose();
    std::printf("slowest: %.1f ms\n", worst);

    // The directory name sits in single quotes for the shell; a failed removal makes the exit
    // status 1.
    const std::string remove = std::string("rm -rf '") + pattern + "'";
    return std::system(remove.c_str()) == 0 ? 0 : 1;
}
