// The search's heavy path without the GUI: polar resampling and the four
// scans of one search on a synthetic helix, timed, with the residuals
// checked bit for bit against the plain loops.
//
//   tunbraxel_bench [--repeat N] [--verify all|first|none] NAME M R S PIXEL OUTER PHI Z
//
// Prints one line: name, sizes, grid, work time, median scan time,
// interpolations and interpolations per second, and the check's result.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tunbraxel/core.h"
#include "tunbraxel/tests/reference_scan.h"
#include "tunbraxel/tests/synthetic_helix.h"

using namespace tunbraxel;

namespace {

// Elapsed steady-clock time in seconds as a double.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A console that drops every line, so that printing stays out of the timed work and scans.
void quiet(const std::string&) {}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    std::string verify = "first";
    int a = 1;
    // Options are read in name-value pairs until an argument does not start with "--". Unknown
    // names are skipped together with their value. A name with no value ends the loop with a still
    // on it, and the count check below then fails.
    for (; a < argc && std::strncmp(argv[a], "--", 2) == 0; a += 2) {
        if (a + 1 >= argc) break;
        if (!std::strcmp(argv[a], "--repeat")) repeat = std::atoi(argv[a + 1]);
        if (!std::strcmp(argv[a], "--verify")) verify = argv[a + 1];
    }
    if (argc - a != 8) {
        std::fprintf(stderr, "usage: tunbraxel_bench [--repeat N] [--verify all|first|none] NAME M R S PIXEL OUTER PHI Z\n");
        return 2;
    }
    const std::string name = argv[a];
    synthetic::helix h{};
    h.sample_count = std::atoi(argv[a + 1]);
    h.row_count = std::atoi(argv[a + 2]);
    h.slice_count = std::atoi(argv[a + 3]);
    h.pixel_size = std::strtof(argv[a + 4], nullptr);
    const float outer_radius = std::strtof(argv[a + 5], nullptr);
    h.delta_phi = std::strtof(argv[a + 6], nullptr);
    h.delta_z = std::strtof(argv[a + 7], nullptr);
    // The synthetic helix sits at 0.6 of the outer radius in pixels. For example, OUTER 100 and
    // PIXEL 2 give radius 30 and sigma max(1.5, 4) = 4.
    h.radius = 0.6f * outer_radius / h.pixel_size;
    h.sigma = std::max(1.5f, 0.08f * outer_radius / h.pixel_size);

    const std::vector<float> V = synthetic::make_volume(h);
    polar_grid grid;
    // The inner radius is 0. With the numbers above, the rings run from 0 to 50 and int(2π·50) =
    // 314 angles.
    if (derive_grid(h.pixel_size, 0.0f, outer_radius, h.row_count, grid) != grid_problem::none) {
        std::fprintf(stderr, "%s: no polar grid\n", name.c_str());
        return 1;
    }
    std::vector<float> B(V.size());
    std::vector<float> P(static_cast<std::size_t>(grid.rings()) * grid.angular_samples * h.row_count);

    auto start = std::chrono::steady_clock::now();
    // Resampling runs once and is timed separately; every repeat scans the same P.
    work(h.sample_count, h.row_count, h.slice_count, V.data(), B.data(), P.data(), h.pixel_size,
         grid.inner_ring, grid.outer_ring, grid.angular_samples, quiet);
    const double work_seconds = seconds_since(start);

    // Start half a degree and a fifth of an Angstrom off the truth, with the
    // dialog's kind of increments.
    const float start_phi = h.delta_phi - 0.5f, start_z = h.delta_z - 0.2f;
    const float phi_increment = 0.1f, z_increment = 0.1f;

    scan_workspace w;
    std::vector<double> times;
    std::int64_t interpolations = 0;
    scan_outcome outcomes[4];
    float final_phi = 0, final_z = 0;
    // Each run restarts from the same centres, so every run does the same work. outcomes keeps the
    // last run's scans, which the check compares against.
    for (int run = 0; run < repeat; ++run) {
        float delta_phi = start_phi, delta_z = start_z;
        // The count is reset each run, so it is that of one search of four scans.
        interpolations = 0;
        start = std::chrono::steady_clock::now();
        for (int s = 0; s < 4; ++s) {
            // The scans alternate phi, z, phi, z. Each one centres on the previous scan's best
            // trial.
            const scan_kind kind = s % 2 == 0 ? scan_kind::phi : scan_kind::z;
            const float increment = kind == scan_kind::phi ? phi_increment : z_increment;
            interpolations += scan_interpolations(kind, h.row_count, h.pixel_size, delta_z, delta_phi, grid, increment);
            run_scan(kind, P.data(), h.row_count, h.pixel_size, delta_z, delta_phi, grid, increment, w,
                     outcomes[s], quiet, {});
            if (outcomes[s].stopped) {
                std::fprintf(stderr, "%s: scan stopped at iz=%d\n", name.c_str(), outcomes[s].stop_iz);
                return 1;
            }
            const int best = best_trial(outcomes[s]);
            // best_trial is 1-based and returns 0 when no trial has a residual; in that case the
            // centre stays where it was.
            if (best > 0) (kind == scan_kind::phi ? delta_phi : delta_z) = outcomes[s].trial_grid[best - 1];
        }
        times.push_back(seconds_since(start));
        final_phi = delta_phi;
        final_z = delta_z;
    }
    std::sort(times.begin(), times.end());
    // For an even count this takes the upper middle time, for example index 2 of 4.
    const double median = times[times.size() / 2];

    // The same four scans through the plain loops, from the same centres.
    std::string check = "not checked";
    if (verify != "none") {
        float delta_phi = start_phi, delta_z = start_z;
        bool same = true;
        // Any value other than "none" and "all" checks only the first phi scan.
        const int scans = verify == "all" ? 4 : 1;
        for (int s = 0; s < scans; ++s) {
            const scan_kind kind = s % 2 == 0 ? scan_kind::phi : scan_kind::z;
            scan_outcome plain;
            reference::run_scan(kind, P.data(), h.row_count, h.pixel_size, delta_z, delta_phi, grid,
                                kind == scan_kind::phi ? phi_increment : z_increment, plain);
            // memcmp compares the stored bits, so the check is bit for bit; the has_residual flags
            // must agree as well.
            same = same && std::memcmp(plain.residuals, outcomes[s].residuals, sizeof plain.residuals) == 0 &&
                   std::equal(std::begin(plain.has_residual), std::end(plain.has_residual),
                              std::begin(outcomes[s].has_residual));
            const int best = best_trial(plain);
            // The plain loops follow their own best trials, so a difference changes the later
            // centres too.
            if (best > 0) (kind == scan_kind::phi ? delta_phi : delta_z) = plain.trial_grid[best - 1];
        }
        check = std::string(same ? "identical" : "DIFFERENT") + " (" + std::to_string(scans) + " scan" +
                (scans > 1 ? "s" : "") + ")";
        if (!same) {
            std::printf("%s: residuals differ from the plain loops\n", name.c_str());
            return 1;
        }
    }

    // The M/s figure is the last run's interpolation count divided by the median scan time.
    std::printf("%-8s %4dx%4dx%4d  %.1f A/px  rings %d-%d x %d angles  work %.3f s  scans %.3f s (median of %d)  "
                "%.3g interpolations  %.0f M/s  found %.3f %.3f  residuals %s\n",
                name.c_str(), h.sample_count, h.row_count, h.slice_count, h.pixel_size, grid.inner_ring,
                grid.outer_ring, grid.angular_samples, work_seconds, median, repeat, double(interpolations),
                interpolations / median / 1e6, final_phi, final_z, check.c_str());
    return 0;
}
