// The helical symmetry search's arithmetic. Intermediates are double
// precision; a value is rounded to a 4-byte real where the search stores it
// (P, the trial grid, the residuals) and at the few points where the search
// rounds on purpose (the resampling angle, the copy-count and fine-step
// quotients, the angular offset). Summation orders are fixed: see run_scan.
//
// Index:
//   [console]   console_stdout
//   [grid]      derive_grid
//   [work]      transpose and polar resampling
//   [geometry]  phi_geometry, z_geometry, copy_shift
//   [scan]      copy tables, the ring kernel, run_scan
//   [result]    best_trial, scan_interpolations, result_text

#include "tunbraxel/core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "spider/text_format.h"

namespace tunbraxel {

// ===========================================================================
// [console]
// ===========================================================================
void console_stdout(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// ===========================================================================
// [grid]
// ===========================================================================
namespace {

// Rings beyond this are no grid any volume within the capacities can use;
// the bound also keeps the integer conversions defined.
constexpr double ring_limit = 1e9;

bool ring_of(float radius, float pixel_size, int& ring) {
    const float quotient = static_cast<float>(static_cast<double>(radius) / pixel_size);
    if (!std::isfinite(quotient) || std::fabs(quotient) > ring_limit) return false;
    ring = static_cast<int>(std::lround(quotient));
    return ring >= 0;
}

}  // namespace

grid_problem derive_grid(float pixel_size, float inner_radius, float outer_radius, int row_count,
                         polar_grid& grid) {
    if (!(pixel_size > 0.0f)) return grid_problem::pixel_size;
    polar_grid g;
    if (!ring_of(inner_radius, pixel_size, g.inner_ring)) return grid_problem::inner_radius;
    if (!ring_of(outer_radius, pixel_size, g.outer_ring)) return grid_problem::outer_radius;
    if (g.inner_ring > g.outer_ring) return grid_problem::inverted_rings;
    const double samples = static_cast<double>(two_pi) * outer_radius / pixel_size;
    if (!(samples >= 1.0)) return grid_problem::angular_samples;
    if (samples > ring_limit) return grid_problem::polar_capacity;
    g.angular_samples = static_cast<int>(samples);
    const std::int64_t cells = std::int64_t{g.rings()} * g.angular_samples * std::max(row_count, 1);
    if (cells > polar_capacity) return grid_problem::polar_capacity;
    grid = g;
    return grid_problem::none;
}

// ===========================================================================
// [work]
// ===========================================================================
namespace {

// Tiled so that both the reads of V and the writes of B run along cache
// lines; the transpose is a copy and changes no value.
void transpose(int sample_count, int row_count, int slice_count, const float* V, float* B) {
    constexpr int tile = 32;
    const std::int64_t S = slice_count, M = sample_count, R = row_count;
    for (std::int64_t j = 0; j < R; ++j) {
        float* plane = B + S * M * j;
        for (std::int64_t k0 = 0; k0 < S; k0 += tile) {
            const std::int64_t k1 = std::min(S, k0 + tile);
            for (std::int64_t i0 = 0; i0 < M; i0 += tile) {
                const std::int64_t i1 = std::min(M, i0 + tile);
                for (std::int64_t k = k0; k < k1; ++k) {
                    const float* row = V + M * (j + R * k);
                    for (std::int64_t i = i0; i < i1; ++i) plane[k + S * i] = row[i];
                }
            }
        }
    }
}

}  // namespace

void work(int sample_count, int row_count, int slice_count, const float* V, float* B, float* P,
          float /*pixel_size*/, int inner_ring, int outer_ring, int angular_samples,
          const console& out) {
    if (sample_count < 1 || row_count < 1 || slice_count < 1) return;
    transpose(sample_count, row_count, slice_count, V, B);

    const std::int64_t rings = outer_ring >= inner_ring ? outer_ring - inner_ring + 1 : 0;
    const std::int64_t A = std::max(angular_samples, 0);
    const std::int64_t plane = rings * A;
    std::fill(P, P + plane * row_count, 0.0f);
    if (plane == 0) return;

    const double angular_step = static_cast<double>(two_pi) / angular_samples;
    const double slice_centre = slice_count / 2 + 1;
    const double sample_centre = sample_count / 2 + 1;
    const std::int64_t S = slice_count, M = sample_count;

    for (std::int64_t j = 0; j < row_count; ++j) {
        const float* section = B + S * M * j;
        float* polar_row = P + plane * j;
        for (std::int64_t t = 0; t < A; ++t) {
            const float angle = static_cast<float>(static_cast<double>(t) * angular_step);
            const double c = std::cos(static_cast<double>(angle));
            const double s = std::sin(static_cast<double>(angle));
            float* out_ring = polar_row + rings * t;
            double radius = inner_ring;
            for (std::int64_t r = 0; r < rings; ++r, radius += 1.0) {
                const double a = slice_centre + radius * c;
                const double b = sample_centre + radius * s;
                const auto ia = static_cast<std::int64_t>(a);
                const auto ib = static_cast<std::int64_t>(b);
                if (ia < 1 || ia >= S) {
                    out(text::console_line().text("ix=").integer(ia).str());
                    continue;
                }
                if (ib < 1 || ib >= M) {
                    out(text::console_line().text("iy=").integer(ib).str());
                    continue;
                }
                const double fa = a - static_cast<double>(ia);
                const double fb = b - static_cast<double>(ib);
                const float* p00 = section + (ia - 1) + S * (ib - 1);  // B(ia, ib, j)
                const float* p01 = p00 + S;                            // B(ia, ib + 1, j)
                const double v = (1.0 - fb) * ((1.0 - fa) * p00[0] + fa * p00[1]) +
                                 fb * ((1.0 - fa) * p01[0] + fa * p01[1]);
                out_ring[r] = static_cast<float>(v);
            }
        }
    }
}

// ===========================================================================
// [geometry]
// ===========================================================================
namespace {

trial_geometry geometry_of(double rise, int row_count, int fewer_copies) {
    trial_geometry g;
    g.pixel_rise = rise;
    if (!(rise > 0.0) || !std::isfinite(rise) || row_count < 1) return g;
    const float quotient = static_cast<float>(2.0 * row_count / (3.0 * rise));
    const double copy_limit = static_cast<double>(max_copies_per_row) * row_count;
    if (!std::isfinite(quotient) || quotient > copy_limit + 1.0) return g;
    const long copies = std::lround(quotient) - fewer_copies;
    if (copies <= 0 || copies > copy_limit) return g;
    // A positive copy count means rise <= 4/3 of the rows: the fine steps fit.
    const float fine_sum = static_cast<float>(rise + 2.0);
    if (!(fine_sum < 2e9f)) return g;
    g.copy_count = static_cast<int>(copies);
    g.fine_steps = static_cast<int>(std::lround(fine_sum));
    g.fine_step = rise / g.fine_steps;
    g.z0 = (row_count - g.copy_count * rise) * 0.5;
    g.usable = true;
    return g;
}

}  // namespace

trial_geometry phi_geometry(float delta_z, float pixel_size, int row_count) {
    return geometry_of(static_cast<double>(delta_z) / pixel_size, row_count, 0);
}

trial_geometry z_geometry(double rise, float pixel_size, int row_count) {
    const double reciprocal = 1.0 / static_cast<double>(pixel_size);
    return geometry_of(rise * reciprocal, row_count, 1);
}

bool copy_shift(double m, double rotation, double inverse_step, int angular_samples, int& shift) {
    const float offset = static_cast<float>(m * rotation * static_cast<double>(one_degree) * inverse_step);
    if (!std::isfinite(offset) || angular_samples < 1) return false;
    // The repeated wrap by whole turns is a remainder; fmod is exact.
    double wrapped = std::fmod(static_cast<double>(std::round(offset)), angular_samples);
    if (wrapped < 0) wrapped += angular_samples;
    shift = static_cast<int>(wrapped);
    if (shift >= angular_samples) shift -= angular_samples;
    return true;
}

// ===========================================================================
// [scan]
// ===========================================================================
namespace {

// Where the loops of a trial would stop: the first copy, in the order the
// loops meet them, that needs a row beyond the last.
struct copy_tables {
    bool stops = false;  // some copy needs a row beyond the last
    int stop_k = 0, stop_m = 0;
    std::int64_t stop_iz = 0;
};

double axial_position(const trial_geometry& g, int m, int k) {
    // m is the copy counter as a real, k the fine step from 0.
    return static_cast<double>(m) * g.pixel_rise + static_cast<double>(k) * g.fine_step + g.z0;
}

// The copies of one trial. The axial position depends on the copy and the
// fine step only, and the angular offset on the copy only, so one table
// serves every ring and angle of the trial. False when an angular offset is
// not a number: the trial gets no residual.
bool build_tables(const trial_geometry& g, double rotation, double inverse_step, int row_count,
                  const polar_grid& grid, scan_workspace& w, copy_tables& t) {
    const std::int64_t plane = std::int64_t{grid.rings()} * grid.angular_samples;
    const std::size_t copies = static_cast<std::size_t>(g.copy_count);
    const std::size_t steps = static_cast<std::size_t>(g.fine_steps);
    if (w.shifts.size() < copies) w.shifts.resize(copies);
    if (w.entries.size() < copies * steps) w.entries.resize(copies * steps);
    if (w.used.size() < steps) w.used.resize(steps);
    t = copy_tables{};

    for (int m = 0; m < g.copy_count; ++m)
        if (!copy_shift(m, rotation, inverse_step, grid.angular_samples, w.shifts[m])) return false;

    for (int k = 0; k < g.fine_steps; ++k) {
        copy_entry* out = w.entries.data() + k * copies;
        int used = 0;
        for (int m = 0; m < g.copy_count; ++m) {
            const double z = axial_position(g, m, k);
            if (z < 1.0) continue;  // would need row 0 or below: left out of the sums
            const auto iz = static_cast<std::int64_t>(z);
            if (iz > row_count - 1) {
                if (!t.stops) {
                    t.stops = true;
                    t.stop_k = k;
                    t.stop_m = m;
                    t.stop_iz = iz;
                }
                continue;
            }
            const double fz = z - static_cast<double>(iz);
            out[used++] = copy_entry{(iz - 1) * plane, w.shifts[m], 1.0 - fz, fz};
        }
        w.used[k] = used;
    }
    return true;
}

// The sums of one angle and fine step for all rings at once. Rings lie next
// to each other in P, so each copy reads two short contiguous runs; every
// ring keeps its own copy order, which is the order of the plain loop.
inline void ring_sums(const float* P, std::int64_t rings, std::int64_t angles, std::int64_t p,
                      const copy_entry* entries, int used, double* s1, double* s2) {
    std::fill(s1, s1 + rings, 0.0);
    std::fill(s2, s2 + rings, 0.0);
    const std::int64_t plane = rings * angles;
    int e = 0;
    // Two copies per pass over the rings halve the traffic of the sums; each
    // sum still adds copy e before copy e + 1.
    for (; e + 1 < used; e += 2) {
        const copy_entry& c = entries[e];
        const copy_entry& d = entries[e + 1];
        std::int64_t q = p + c.shift, u = p + d.shift;
        if (q >= angles) q -= angles;
        if (u >= angles) u -= angles;
        const float* lower_c = P + c.row_offset + q * rings;
        const float* upper_c = lower_c + plane;
        const float* lower_d = P + d.row_offset + u * rings;
        const float* upper_d = lower_d + plane;
        const double c0 = c.lower_weight, c1 = c.upper_weight;
        const double d0 = d.lower_weight, d1 = d.upper_weight;
        for (std::int64_t r = 0; r < rings; ++r) {
            const double v = c0 * lower_c[r] + c1 * upper_c[r];
            const double w = d0 * lower_d[r] + d1 * upper_d[r];
            s1[r] = (s1[r] + v) + w;
            s2[r] = (s2[r] + v * v) + w * w;
        }
    }
    for (; e < used; ++e) {
        const copy_entry& c = entries[e];
        std::int64_t q = p + c.shift;
        if (q >= angles) q -= angles;
        const float* lower = P + c.row_offset + q * rings;
        const float* upper = lower + plane;
        const double w0 = c.lower_weight, w1 = c.upper_weight;
        for (std::int64_t r = 0; r < rings; ++r) {
            const double v = w0 * lower[r] + w1 * upper[r];
            s1[r] += v;
            s2[r] += v * v;
        }
    }
}

// True when some fine step uses two copies or more, so that the trial's
// residual measures a spread.
bool compares_copies(const trial_geometry& g, const scan_workspace& w) {
    for (int k = 0; k < g.fine_steps; ++k)
        if (w.used[k] >= 2) return true;
    return false;
}

void print_z_lines(const trial_geometry& g, int k, int before_m, const console& out) {
    for (int m = 0; m < before_m; ++m) {
        const double z = axial_position(g, m, k);
        if (z < 1.0)
            out(text::console_line()
                    .text("z,zbase=")
                    .real(static_cast<float>(z))
                    .real(static_cast<float>(g.z0))
                    .str());
    }
}

// Rise scan console lines of one whole fine step: every sample repeats the
// lines of its low copies.
void print_z_step(const trial_geometry& g, int k, std::int64_t samples, const console& out) {
    bool any = false;
    for (int m = 0; m < g.copy_count && !any; ++m) any = axial_position(g, m, k) < 1.0;
    if (!any) return;
    for (std::int64_t n = 0; n < samples; ++n) print_z_lines(g, k, g.copy_count, out);
}

double phi_residual(const float* P, const polar_grid& grid, const trial_geometry& g,
                    scan_workspace& w) {
    const std::int64_t rings = grid.rings(), angles = grid.angular_samples;
    double R = 0.0;
    for (std::int64_t p = 0; p < angles; ++p) {
        for (int k = 0; k < g.fine_steps; ++k) {
            const int used = w.used[k];
            if (used == 0) continue;
            ring_sums(P, rings, angles, p, w.entries.data() + static_cast<std::size_t>(k) * g.copy_count,
                      used, w.s1.data(), w.s2.data());
            const double n = used;
            for (std::int64_t r = 0; r < rings; ++r) R += w.s2[r] - w.s1[r] * w.s1[r] / n;
        }
    }
    return R;
}

double z_residual(const float* P, const polar_grid& grid, const trial_geometry& g, scan_workspace& w) {
    const std::int64_t rings = grid.rings(), angles = grid.angular_samples;
    if (w.terms.size() < static_cast<std::size_t>(rings * angles)) w.terms.resize(rings * angles);
    double* terms = w.terms.data();
    double R = 0.0;
    for (int k = 0; k < g.fine_steps; ++k) {
        const int used = w.used[k];
        if (used == 0) continue;
        const copy_entry* entries = w.entries.data() + static_cast<std::size_t>(k) * g.copy_count;
        const double n = used;
        for (std::int64_t p = 0; p < angles; ++p) {
            ring_sums(P, rings, angles, p, entries, used, w.s1.data(), w.s2.data());
            for (std::int64_t r = 0; r < rings; ++r)
                terms[r * angles + p] = w.s2[r] - w.s1[r] * w.s1[r] / n;
        }
        // The residual adds the samples ring by ring, each ring angle by angle.
        const std::int64_t plane = rings * angles;
        for (std::int64_t i = 0; i < plane; ++i) R += terms[i];
    }
    return R;
}

}  // namespace

void run_scan(scan_kind kind, const float* P, int row_count, float pixel_size, float delta_z,
              float delta_phi, const polar_grid& grid, float increment, scan_workspace& w,
              scan_outcome& outcome, const console& out, const std::function<void(int)>& progress) {
    outcome = scan_outcome{};
    const bool phi = kind == scan_kind::phi;
    const std::int64_t rings = grid.rings();
    const std::int64_t angles = std::max(grid.angular_samples, 0);
    const std::int64_t samples = rings * angles;
    const double inverse_step =
        angles > 0 ? 1.0 / (static_cast<double>(two_pi) / grid.angular_samples) : 0.0;
    if (w.s1.size() < static_cast<std::size_t>(rings)) {
        w.s1.resize(rings);
        w.s2.resize(rings);
    }

    const trial_geometry phi_fixed = phi ? phi_geometry(delta_z, pixel_size, row_count) : trial_geometry{};
    const double centre = phi ? delta_phi : delta_z;

    for (int i = 1; i <= trial_count; ++i) {
        const double trial = static_cast<double>(increment) * (i - centre_trial) + centre;
        outcome.trial_grid[i - 1] = static_cast<float>(trial);
        const trial_geometry g = phi ? phi_fixed : z_geometry(trial, pixel_size, row_count);
        const double rotation = phi ? trial : static_cast<double>(delta_phi);

        copy_tables t;
        if (g.usable && samples > 0 && build_tables(g, rotation, inverse_step, row_count, grid, w, t)) {
            if (t.stops) {
                // The loops reach the stop at the first sample of its fine step;
                // the rise scan has printed the lines of everything before it.
                if (!phi) {
                    for (int k = 0; k < t.stop_k; ++k) print_z_step(g, k, samples, out);
                    print_z_lines(g, t.stop_k, t.stop_m, out);
                }
                text::console_line line;
                line.text("iz=").integer(t.stop_iz);
                if (phi) line.text("  YOU ARE OUT OF RANGE - STOP");
                out(line.str());
                outcome.stopped = true;
                outcome.stop_iz = static_cast<int>(t.stop_iz);
                outcome.stop_trial = i;
                return;
            }
            if (!phi)
                for (int k = 0; k < g.fine_steps; ++k) print_z_step(g, k, samples, out);
            // A sample with one copy adds S2 - S1 x S1 / 1 = 0 whatever the
            // data, so a trial in which no sample has two copies (one copy in
            // all, or every other copy below row 1) would score a perfect 0
            // and always win: it gets no residual.
            if (compares_copies(g, w)) {
                const double R = phi ? phi_residual(P, grid, g, w) : z_residual(P, grid, g, w);
                outcome.residuals[i - 1] = static_cast<float>(R);
                outcome.has_residual[i - 1] = true;
            }
        }
        // Without a polar sample nothing is compared either: no residual.
        if (progress) progress(i);
    }
}

// ===========================================================================
// [result]
// ===========================================================================
int best_trial(const scan_outcome& outcome) {
    int best = 0;
    for (int i = 0; i < trial_count; ++i) {
        if (!outcome.has_residual[i] || std::isnan(outcome.residuals[i])) continue;
        if (best == 0 || outcome.residuals[i] < outcome.residuals[best - 1]) best = i + 1;
    }
    return best;
}

std::int64_t scan_interpolations(scan_kind kind, int row_count, float pixel_size, float delta_z,
                                 float delta_phi, const polar_grid& grid, float increment) {
    const bool phi = kind == scan_kind::phi;
    const std::int64_t samples = std::int64_t{grid.rings()} * std::max(grid.angular_samples, 0);
    const double centre = phi ? delta_phi : delta_z;
    std::int64_t total = 0;
    for (int i = 1; i <= trial_count; ++i) {
        const double trial = static_cast<double>(increment) * (i - centre_trial) + centre;
        const trial_geometry g =
            phi ? phi_geometry(delta_z, pixel_size, row_count) : z_geometry(trial, pixel_size, row_count);
        if (!g.usable) continue;
        std::int64_t trial_total = 0;
        bool pairs = false;
        for (int k = 0; k < g.fine_steps; ++k) {
            int used = 0;
            for (int m = 0; m < g.copy_count; ++m) {
                const double z = axial_position(g, m, k);
                if (z >= 1.0 && static_cast<std::int64_t>(z) <= row_count - 1) ++used;
            }
            trial_total += used * samples;
            pairs = pairs || used >= 2;
        }
        // A trial that compares no two copies is not computed.
        if (pairs) total += trial_total;
    }
    return total;
}

std::string result_text(float delta_phi, float delta_z) {
    std::string text = "Delta Phi=";
    text += text::fixed_field(delta_phi, 8, 3);
    text += " Delta Z=";
    text += text::fixed_field(delta_z, 8, 3);
    text += "     ";
    return text;
}

}  // namespace tunbraxel
