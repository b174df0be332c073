// tunbraxel's frame: the search dialog, its message loop and button
// dispatch, the loading of a volume, the search driver, the two scans with
// their plots and boxes, and the residual plot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tunbraxel/core.h"

namespace tunbraxel {

// A work array taken when it is needed, sized to what it holds (within the
// program's capacities); empty until then.
struct work_area {
    std::unique_ptr<float[]> values;
    std::int64_t size = 0;
    float* get() const { return values.get(); }
};

// Program data alive for the whole run. V and B are taken when a volume is
// loaded, P when a search knows its grid, so that the program starts in
// little memory and a volume that does not fit is refused, not fatal.
namespace variables {
extern std::string file_name;  // 256 characters, blank padded
extern int sample_count, row_count, slice_count;
extern work_area volume;       // V (sample, row, slice)
extern work_area transposed;   // B (slice, sample, row)
extern work_area polar;        // P (ring, angle, row)
extern float pixel_size, outer_radius, inner_radius, delta_phi, delta_z, phi_increment, z_increment;
extern int inner_ring, outer_ring, angular_samples;
extern int quit_flag;
}  // namespace variables

// The whole program: initialises the kit, runs the message loop and returns
// the exit status; a stop (short read, a copy beyond the last row) leaves as
// gui::program_stop.
int run_tunbraxel();

void initial();
void processbutton(int identifier, int& quit_flag, float& pixel_size);
// A volume replaces V, B and the counts only when it is loaded whole; a file
// that cannot be used or a load that cannot get its memory shows an "Error"
// box and leaves them as they were.
void open(work_area& volume, work_area& transposed, int& sample_count, int& row_count, int& slice_count);
// P is sized to the search's grid; without the memory for it the search
// does not start.
void helical_search(const float* volume, float* transposed, int sample_count, int row_count, int slice_count,
                    float inner_radius, float outer_radius, float pixel_size, float& delta_phi, float& delta_z,
                    float phi_increment, float z_increment, work_area& polar);
void symmetryphi(const float* polar, int row_count, float pixel_size, float delta_z, float& delta_phi,
                 int inner_ring, int outer_ring, int angular_samples, float increment);
void symmetryz(const float* polar, int row_count, float pixel_size, float& delta_z, float delta_phi,
               int inner_ring, int outer_ring, int angular_samples, float increment);
// The residual curve of one scan: on screen (print_flag 0) in a new window
// at (x_position, y_position), or printed through "quorandels.ps".
void resplot(int n, const float* x, const float* y, int print_flag, std::string_view label, int x_position,
             int y_position);

// The plot's extremes, each from the first value; the y range starts no
// higher than half the largest residual. No point gives 0 to 0.
void plot_extremes(int n, const float* x, const float* y, float& xmin, float& xmax, float& ymin, float& ymax);
// The seven x ticks: from the smallest to the largest trial value in sixths.
void x_ticks(float xmin, float xmax, float ticks[7]);

}  // namespace tunbraxel
