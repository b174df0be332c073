// Binning of the six histograms and the bounds of the six scatter plots:
// plain functions over the module arrays, no kit calls, so that the numbers
// every picture is built from can be checked without drawing.
//
// Arithmetic follows the program's rule: values and whatever is stored (a
// count, a bound, a total shift) are 4-byte reals, the temporaries between
// them double precision. The constants 0.05 and 0.2 are 4-byte reals.
#pragma once

#include <array>
#include <span>
#include <string>

namespace quorandels {

// ---------------------------------------------------------------------------
// Histograms
// ---------------------------------------------------------------------------
inline constexpr int max_bars = 10000;   // bar_counts entries per histogram
inline constexpr int max_labels = 200;   // label_bars entries per histogram

// Entry k-1 is bar k; entries past the bars of a call are left alone.
using bar_table = std::array<float, max_bars>;
using label_table = std::array<int, max_labels>;

// What a histogram call hands to the kit besides its tables. Bars beyond
// the table are not drawn: their values are dropped and x2 is the centre of
// the last bar kept, so the numbering of the bars drawn stays right.
struct histogram_bins {
    int bar_total = 0;    // NB
    float x1 = 0, x2 = 0; // plot units of the first and the last bar
    int label_count = 0;  // entries of label_bars in use
    float hmax = 0;       // largest count, 0 when every bar is empty
};

// X- and Y-shift histograms: half-pixel bars around a central bar on 0.
// largest is m, the largest absolute shift; half_bars is l = INT(2m + 1).
struct shift_bins : histogram_bins {
    float largest = 0;
    int half_bars = 0;
};
shift_bins bin_shifts(std::span<const float> shifts, bar_table& bar_counts, label_table& label_bars);

// Total shift sqrt(x^2 + y^2) of each record, stored in total_shifts.
histogram_bins bin_total_shifts(std::span<const float> x_shifts, std::span<const float> y_shifts,
                                std::span<float> total_shifts, bar_table& bar_counts,
                                label_table& label_bars);

// Twenty bars over the range of the coefficients; the bin of the minimum
// belongs to no bar.
histogram_bins bin_coefficients(std::span<const float> coefficients, bar_table& bar_counts,
                                label_table& label_bars);

// 73 bars of 5 degrees, centred from -30 to 330.
histogram_bins bin_angles(std::span<const float> angles, bar_table& bar_counts, label_table& label_bars);

// r: the largest rounded reference number, starting from 0.
int largest_reference(std::span<const float> references);
// "Number of References = " and r in five columns: 28 characters.
std::string reference_count_text(int largest);
// Bars of bin_size references each from 0 up to r; bar_total r / bin_size.
// Needs bin_size >= 1 and r / bin_size >= 1 (reference_bins_drawable).
bool reference_bins_drawable(int largest, int bin_size);
histogram_bins bin_references(std::span<const float> references, int largest, int bin_size,
                              bar_table& bar_counts, label_table& label_bars);

// The console line of the X-shift histogram: a blank, m, a blank, l.
std::string xshift_console_line(const shift_bins& bins);

// ---------------------------------------------------------------------------
// Scatter plots
// ---------------------------------------------------------------------------
// Plot units and the tick rows: the X scales at the lower Y bound, the Y
// scales at the lower X bound.
struct scatter_bounds {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The bound scans start from element 1 of the first array itself, so with
// no record the bound is whatever that element holds (0 before any read).
scatter_bounds xyscatter_bounds(std::span<const float> x_shifts, std::span<const float> y_shifts,
                                float first_x);
scatter_bounds shift_angle_bounds(std::span<const float> shifts, float first_shift);
scatter_bounds angle_cc_bounds(std::span<const float> coefficients);
scatter_bounds cc_reference_bounds(std::span<const float> references, std::span<const float> coefficients);
scatter_bounds reference_xshift_bounds(std::span<const float> references, std::span<const float> x_shifts);

}  // namespace quorandels
