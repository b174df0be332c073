/*
 * Computes the residual of each trial of a rotation or rise scan over a polar volume P. run_scan
 * resets the outcome, then for each trial builds its geometry and, for every sample of the grid,
 * gathers its copies through copy_value. It adds their spread s2 - s1*s1/n to the trial's
 * residual. A trial records a residual only when some sample has at least two copies.
 */
#include "tunbraxel/tests/reference_scan.h"

#include <cmath>

namespace tunbraxel::reference {

namespace {

// The value of copy m of sample (r, p, k), with r counted from the inner
// ring and p, k from 0; false when the copy lies below row 1.
bool copy_value(const float* P, int row_count, const polar_grid& grid, const trial_geometry& g,
                double rotation, double m, int r, int p, int k, double& v) {
    const long long A = grid.angular_samples, rings = grid.rings();
    const double inverse_step = 1.0 / (static_cast<double>(two_pi) / grid.angular_samples);
    const float offset = static_cast<float>(m * rotation * static_cast<double>(one_degree) * inverse_step);
    // q is a 1-based angular index wrapped into 1..A; with 360 angles, a rotation of 40 degrees
    // and m = 1 gives an offset of 40, so p = 0 lands on q = 41.
    long long q = (p + 1) + std::lround(offset);
    while (q > A) q -= A;
    while (q < 1) q += A;
    // z is a 1-based row position; z = 3.25 gives iz = 3 and fz = 0.25, so v = 0.75 of row 3 plus
    // 0.25 of row 4.
    const double z = m * g.pixel_rise + k * g.fine_step + g.z0;
    if (z < 1.0) return false;
    const long long iz = static_cast<long long>(z);
    const double fz = z - iz;
    (void)row_count;
    // P runs ring fastest, then angle, then row, each of the last two from 1.
    const float* lower = P + r + rings * ((q - 1) + A * (iz - 1));
    const float* upper = P + r + rings * ((q - 1) + A * iz);
    v = (1 - fz) * lower[0] + fz * upper[0];
    return true;
}

}  // namespace

void run_scan(scan_kind kind, const float* P, int row_count, float pixel_size, float delta_z,
              float delta_phi, const polar_grid& grid, float increment, scan_outcome& outcome) {
    outcome = scan_outcome{};
    const bool phi = kind == scan_kind::phi;
    const int rings = grid.rings(), A = grid.angular_samples;
    for (int i = 1; i <= trial_count; ++i) {
        // Trial 11 sits on the typed centre; an increment of 0.5 around 40 gives 35 for trial 1.
        const double trial = static_cast<double>(increment) * (i - 11) + (phi ? delta_phi : delta_z);
        outcome.trial_grid[i - 1] = static_cast<float>(trial);
        const trial_geometry g =
            phi ? phi_geometry(delta_z, pixel_size, row_count) : z_geometry(trial, pixel_size, row_count);
        // An unusable trial keeps the reset outcome: no residual and has_residual false.
        if (!g.usable) continue;
        const double rotation = phi ? trial : delta_phi;
        double R = 0.0;
        bool compares = false;
        auto sample = [&](int r, int p, int k) {
            double s1 = 0.0, s2 = 0.0;
            int n = 0;
            for (double m = 0.0; m < g.copy_count; m += 1.0) {
                double v;
                if (!copy_value(P, row_count, grid, g, rotation, m, r, p, k, v)) continue;
                s1 += v;
                s2 += v * v;
                ++n;
            }
            // For copies 1 and 3, s1 = 4 and s2 = 10, so 10 - 16/2 adds 2.
            if (n > 0) R += s2 - s1 * s1 / n;
            compares = compares || n >= 2;
        };
        if (phi) {
            for (int p = 0; p < A; ++p)
                for (int k = 0; k < g.fine_steps; ++k)
                    for (int r = 0; r < rings; ++r) sample(r, p, k);
        } else {
            for (int k = 0; k < g.fine_steps; ++k)
                for (int r = 0; r < rings; ++r)
                    for (int p = 0; p < A; ++p) sample(r, p, k);
        }
        // One copy per sample adds 0 whatever the data: no residual.
        if (compares) outcome.residuals[i - 1] = static_cast<float>(R);
        outcome.has_residual[i - 1] = compares;
    }
}

}  // namespace tunbraxel::reference
