// The computing core of the contour program: the first contour offered after
// a load, the contour levels of a plot, the label above a section and the
// check of the plot request. Plain functions without kit calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mastelvoran {

// One third of the maximum rounded to one decimal, in the 4-byte arithmetic
// the dialog has always used (1.5 gives 0.5, 1.05 gives 0.4).
float initial_first_contour(float max_value);

// contour_steps levels from first_contour in equal steps towards max_value
// (max_value itself is never a level). Nothing is written when
// contour_steps < 1.
void compute_contour_levels(float first_contour, float max_value, int contour_steps, float* levels);

// The 80-column label above a section: 68 columns of file_name, a blank,
// "Section=" and the section number in 3 columns ("***" above 999).
inline constexpr std::size_t section_label_width = 80;
std::string section_label(std::string_view file_name, int section);

// The kit's contour plot takes at most this many level sets.
inline constexpr int max_contour_steps = 256;

// Empty when a browser may open for these values, otherwise the one-line
// message that names the offending field. Sections must address slices of
// the loaded volume; first > last is allowed (an empty browser).
std::string check_plot_request(int first_section, int last_section, int contour_steps,
                               int slice_count);

}  // namespace mastelvoran
