// The computing core of the symmetrization program: polar resampling of
// every cross-section, the helical copy geometry, averaging of the copies
// over one rise, the rebuild rise after rise and the axial resampling.
//
// All arithmetic is in 4-byte reals rounded after every operation, in the
// order the formulas are written; the few places that deliberately differ
// say so. Arrays are 0-based here; the 1-based indices of the formulas are
// kept in loop variables and comments.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace gaveron {

inline constexpr float pi = 3.14159f;
inline constexpr float two_pi = 2.0f * pi;
// One degree in radians, bit for bit (a product of the two short constants
// would land three units lower).
inline constexpr float one_degree = std::bit_cast<float>(0x3C8EFA2Eu);

// ---------------------------------------------------------------------------
// Rounding helpers (half away from zero / toward zero) that refuse values no
// 4-byte integer holds instead of converting them undefinedly.
// ---------------------------------------------------------------------------
bool nearest_integer(float value, int& out);
bool truncated_integer(float value, int& out);

// ---------------------------------------------------------------------------
// Polar grid
// ---------------------------------------------------------------------------
struct polar_grid {
    int inner_ring = 0, outer_ring = 0, angular_samples = 0;
    float angular_step = 0;
    int rings() const { return outer_ring - inner_ring + 1; }
};

enum class grid_problem { none, no_angular_samples, inner_above_outer, out_of_range };
grid_problem derive_grid(float pixel_size, float inner_radius, float outer_radius, polar_grid& grid);

struct volume_shape {
    int samples = 0, rows = 0, slices = 0;
};

// P(r, t, j), ring fastest, then angular sample, then row: element
// (r - inner_ring) + rings x ((t - 1) + angular_samples x (j - 1)).
// Samples outside a cross-section write their "ix=" / "iy=" line to out and
// stay 0. The cross-sections are read straight from V (i, j, k): the same
// values a transposed copy would give, without the copy.
void work(const volume_shape& shape, const float* volume, float* polar, const polar_grid& grid,
          std::FILE* out);

// ---------------------------------------------------------------------------
// Helical copy geometry
// ---------------------------------------------------------------------------
struct copy_geometry {
    float pixel_rise = 0;
    int fine_steps = 0;
    float fine_step = 0;
    int copy_count = 0;
    float axial_offset = 0;
};

// false when a count does not fit a 4-byte integer.
bool derive_copies(float delta_z, float pixel_size, int row_count, copy_geometry& copies);

// Axial positions of copy m at fine step s: z(s, m), row iz and fraction fz.
struct axial_table {
    int fine_steps = 0, copy_count = 0;
    std::vector<int> row;         // iz, [(s - 1) * copy_count + m]
    std::vector<float> fraction;  // fz
};
axial_table axial_positions(const copy_geometry& copies);

// Where the averaging loop would leave the rows: the first iz beyond the
// last usable row in loop order (the run's stop), and whether any copy lies
// below row 1 (which the loop would read outside the polar volume).
struct axial_check {
    bool stops = false;
    int stop_row = 0;
    bool below_first_row = false;
};
axial_check check_axial(const axial_table& table, int row_count);

// Angular index shift of copy m: nearest integer of m x delta_phi x degree
// / angular_step.
std::vector<int> angular_shifts(float delta_phi, const polar_grid& grid, int copy_count);

// ---------------------------------------------------------------------------
// Rebuild
// ---------------------------------------------------------------------------
struct rebuild_plan {
    int output_length = 0;     // L
    int rises = 0;             // M
    int fine_plane_limit = 0;
    // Planes held by the fine stack: the limit and one more, since the axial
    // resampling may read the plane just past the last rise (with weight 0).
    std::int64_t planes() const { return std::int64_t{fine_plane_limit} + 1; }
};
bool derive_rebuild(int output_length, const copy_geometry& copies, rebuild_plan& plan);

enum class symmetry_end { complete, stopped };

// Averages into unit U(r, t, s) (ring fastest), rebuilds into the fine stack
// W(x, y, p) (plan.planes() planes of samples x samples) and resamples into
// output O(x, y, z). The axial check must have passed (no copy outside the
// rows); stopped means the plane check of the rebuild stopped the run.
symmetry_end symmetry(const float* polar, float* unit, int sample_count, int row_count,
                      float* fine_stack, float* output, float delta_phi,
                      const copy_geometry& copies, const polar_grid& grid,
                      const rebuild_plan& plan, bool stop_on_plane_error, std::FILE* out);

// The stop line of the averaging: " iz=" with the row, then the notice.
void write_stop_line(std::FILE* out, int row);

}  // namespace gaveron
