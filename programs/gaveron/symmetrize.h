// The computing core of the symmetrization program: polar resampling of
// every cross-section, the helical copy geometry, averaging of the copies
// over one rise, the rebuild rise after rise and the axial resampling.
//
// All arithmetic is in 4-byte reals rounded after every operation, in the
// order the formulas are written. Arrays are 0-based here; the 1-based
// indices of the formulas are kept in loop variables and comments.
//
// The whole run streams: each polar row is made, used by the copies that
// need it and dropped; each plane of the fine stack is rebuilt only when an
// output slice reads it; each output slice goes straight to its sink. Every
// value is the one the full arrays would hold, summed in the same order, so
// the result is the same to the last bit while memory stays near the size
// of the unit.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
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
// Input volume as seen by the resampling
// ---------------------------------------------------------------------------
struct volume_shape {
    int samples = 0, rows = 0, slices = 0;
};

// Where voxel V(i, j, k) lies: byte first + (j - 1) x row_stride +
// (k - 1) x slice_stride + 4 (i - 1) of data; big-endian when read straight
// from a mapped file, host order in memory.
struct volume_view {
    const unsigned char* data = nullptr;
    std::int64_t first = 0, row_stride = 0, slice_stride = 0;
    bool big_endian = false;
};
// A host-order array V(samples, rows, slices).
volume_view memory_view(const volume_shape& shape, const float* volume);

// ---------------------------------------------------------------------------
// Polar grid and resampling
// ---------------------------------------------------------------------------
struct polar_grid {
    int inner_ring = 0, outer_ring = 0, angular_samples = 0;
    float angular_step = 0;
    int rings() const { return outer_ring - inner_ring + 1; }
};

enum class grid_problem { none, no_angular_samples, inner_above_outer, out_of_range };
grid_problem derive_grid(float pixel_size, float inner_radius, float outer_radius, polar_grid& grid);

// The sampling points of one cross-section: they do not depend on the row,
// so weights, neighbour offsets and the "ix=" / "iy=" lines are found once.
struct polar_plan {
    struct point {
        std::int64_t polar_index;  // within a row of P
        std::int64_t base;         // B(ia, ib) within the gathered cross-section
        float fa, fb;
    };
    volume_shape shape;
    std::vector<point> points;
    std::int64_t row_size = 0;     // rings x angular_samples
    std::string row_lines;         // the lines every row writes
};
polar_plan plan_polar(const volume_shape& shape, const polar_grid& grid);

// tunbraxel's `work` (tunbraxel/core.cpp) is the sibling of this
// resampling: the same polar sampling and bilinear weights, but in double
// precision with one rounding per stored value, where this one rounds every
// product and sum to a 4-byte real. Each program's results are fixed to the
// bit in its own arithmetic, so the two stay separate.
//
// Row j of P(r, t, j), ring fastest: element (r - inner_ring) + rings x (t - 1).
// Only the samples inside the cross-section are written; the caller zeroes
// a row once, and the others stay 0 in every row made into it. section is
// scratch for samples x slices reals.
void polar_row(const polar_plan& plan, const volume_view& view, int j, float* row, float* section);

// All of P (row after row, ring fastest), writing every row's lines to out.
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

// The stop line of the averaging: " iz=" with the row, then the notice.
void write_stop_line(std::FILE* out, int row);

// ---------------------------------------------------------------------------
// Rebuild
// ---------------------------------------------------------------------------
struct rebuild_plan {
    int output_length = 0;     // L
    int rises = 0;             // M
    int fine_plane_limit = 0;
};
bool derive_rebuild(int output_length, const copy_geometry& copies, rebuild_plan& plan);

enum class symmetry_end { complete, stopped };

struct symmetry_job {
    volume_shape shape;
    volume_view input;
    polar_grid grid;
    copy_geometry copies;
    rebuild_plan plan;
    float delta_phi = 0;
    bool stop_on_plane_error = true;
};

// The whole computation after the checks: writes the polar-row lines, the
// stop line or the plane lines to out, and hands output slice z = 1 to L
// (samples x samples reals, sample fastest) to sink in order. unit holds
// rings x angular_samples x fine_steps reals. stopped: the run ends without
// an output (a copy beyond the last row, or the plane check of gaveron_long).
symmetry_end symmetrize(const symmetry_job& job, float* unit, std::FILE* out,
                        const std::function<void(const float* slice)>& sink);

}  // namespace gaveron
