// The computing core of the helical symmetry search: polar resampling of a
// volume (`work`), the copy geometry of one trial symmetry, the two residual
// scans and the choice of the best trial. No kit calls live here: console
// lines go to a caller-given sink, progress to a callback, and a scan that
// must stop the program says so in its outcome, so tests and the benchmark
// call these functions directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tunbraxel {

// ---------------------------------------------------------------------------
// Constants and capacities
// ---------------------------------------------------------------------------
inline constexpr float two_pi = 6.28318f;           // 0x40C90FD0
inline constexpr float one_degree = 0.017453279f;   // 0x3C8EFA2E
inline constexpr int trial_count = 21;
inline constexpr int centre_trial = 11;

inline constexpr std::int64_t volume_capacity = 40'000'000;  // V and B, 4-byte reals
inline constexpr std::int64_t polar_capacity = 60'000'000;   // P, 4-byte reals

// A trial whose copy count exceeds this many copies per row (a rise of a
// tiny fraction of a pixel) would take practically forever; it gets no
// residual.
inline constexpr int max_copies_per_row = 32;

// One console line, without its newline. The program writes to stdout.
using console = std::function<void(const std::string&)>;
void console_stdout(const std::string& line);

// ---------------------------------------------------------------------------
// Polar grid
// ---------------------------------------------------------------------------
struct polar_grid {
    int inner_ring = 0;
    int outer_ring = -1;
    int angular_samples = 0;
    int rings() const { return outer_ring >= inner_ring ? outer_ring - inner_ring + 1 : 0; }
};

// What derive_grid found wrong with the typed values, if anything.
enum class grid_problem {
    none,
    pixel_size,        // 0 or less
    inner_radius,      // ring negative or beyond any grid
    outer_radius,      // ring negative or beyond any grid
    inverted_rings,    // inner ring above outer ring
    angular_samples,   // below 1
    polar_capacity,    // rings x angles x rows above polar_capacity
};

// inner_ring / outer_ring: nearest integer of radius / pixel_size, the
// quotient first rounded to a 4-byte real; angular_samples: 6.28318 x
// outer_radius / pixel_size truncated, in double precision.
grid_problem derive_grid(float pixel_size, float inner_radius, float outer_radius, int row_count,
                         polar_grid& grid);

// gaveron's polar_row (gaveron/symmetrize.cpp) is the sibling of this
// resampling: the same polar sampling and bilinear weights, but every product
// and sum a 4-byte real, where this one computes in double and rounds once
// per stored value. Each program's results are fixed to the bit in its own
// arithmetic, so the two stay separate.
//
// Resamples every cross-section (a row of V) onto the polar grid. B is the
// (slice, sample, row) transpose of V; P(ring, angle, row), rings fastest,
// gets rings x angular_samples x row_count values. Points outside a
// cross-section print "ix=" or "iy=" and stay 0.
void work(int sample_count, int row_count, int slice_count, const float* V, float* B, float* P,
          float pixel_size, int inner_ring, int outer_ring, int angular_samples, const console& out);

// ---------------------------------------------------------------------------
// Copy geometry of one trial
// ---------------------------------------------------------------------------
struct trial_geometry {
    bool usable = false;  // false: the trial gets no residual
    double pixel_rise = 0;
    int fine_steps = 0;
    double fine_step = 0;
    int copy_count = 0;   // N
    double z0 = 0;        // axial_offset
};

// The rotation scan: rise fixed at delta_z, divided by pixel_size once.
trial_geometry phi_geometry(float delta_z, float pixel_size, int row_count);
// The rise scan: rise is the trial value, times 1 / pixel_size; one copy
// fewer than the rotation scan, centred anew.
trial_geometry z_geometry(double rise, float pixel_size, int row_count);

// Angular offset of copy m: nearest integer of (m x rotation x one degree x
// (1 / angular_step)) rounded to a 4-byte real first, then brought into
// 0 .. angular_samples - 1. False when the offset is not a finite number.
bool copy_shift(double m, double rotation, double inverse_step, int angular_samples, int& shift);

// ---------------------------------------------------------------------------
// Scans
// ---------------------------------------------------------------------------
enum class scan_kind { phi, z };

struct scan_outcome {
    float trial_grid[trial_count] = {};
    float residuals[trial_count] = {};
    bool has_residual[trial_count] = {};
    bool stopped = false;  // a copy needed a row beyond the last: the program must stop
    int stop_iz = 0;
    int stop_trial = 0;
};

// One copy of a sample at one fine step, as the trial loops read it: the
// offset of row iz in P, its angular offset, and the two interpolation
// weights (1 - fz and fz).
struct copy_entry {
    std::int64_t row_offset;
    int shift;
    double lower_weight;
    double upper_weight;
};

// Scratch of the scans, grown to the largest trial seen and reused, so the
// trial loops never allocate.
struct scan_workspace {
    std::vector<double> s1, s2;         // per ring
    std::vector<double> terms;          // per (ring, angle): rise scan
    std::vector<int> shifts;            // per copy
    std::vector<copy_entry> entries;    // per (fine step, copy used)
    std::vector<int> used;              // per fine step: copies used
};

// Runs the 21 trials of one scan over P. progress(i) is called after each
// finished trial. Console lines ("z,zbase=", and the "iz=" line before a
// stop) go to out. Copies whose axial position is below row 1 are left out
// of their sample's sums (the sample's N is the count of copies used); a
// trial in which no sample has two copies to compare gets no residual.
void run_scan(scan_kind kind, const float* P, int row_count, float pixel_size, float delta_z,
              float delta_phi, const polar_grid& grid, float increment, scan_workspace& work_area,
              scan_outcome& outcome, const console& out, const std::function<void(int)>& progress);

// The first trial with the smallest stored residual among those that have a
// residual that is a number; 0 when there is none.
int best_trial(const scan_outcome& outcome);

// Interpolations a scan performs (copies used x samples, summed over its
// trials): the benchmark's unit of work.
std::int64_t scan_interpolations(scan_kind kind, int row_count, float pixel_size, float delta_z,
                                 float delta_phi, const polar_grid& grid, float increment);

// "Delta Phi=" f8.3 " Delta Z=" f8.3 and 5 blanks: 40 characters.
std::string result_text(float delta_phi, float delta_z);

}  // namespace tunbraxel
