#include "quorandels/binning.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "spider/text_format.h"

namespace quorandels {

namespace {

// Bar numbers are formed in double precision and only converted once they
// are known to lie among the bars of the call; NaN fails every comparison
// and is dropped with the rest.
inline bool counted_bar(double bar, int bar_total) { return bar >= 1.0 && bar <= bar_total; }

// INT() of a non-negative count formed in double precision. Every count a
// 4-byte integer holds comes out exact (the X-shift line prints l); only
// absurd inputs beyond it stop at the largest int instead of overflowing.
inline int whole_count(double value) {
    constexpr double ceiling = 2147483648.0;  // 2^31
    if (!(value < ceiling)) return INT_MAX;
    return static_cast<int>(value);
}

void clear_bars(bar_table& bar_counts, int bar_total) {
    std::fill_n(bar_counts.begin(), bar_total, 0.0f);
}

float largest_count(const bar_table& bar_counts, int bar_total) {
    float hmax = 0.0f;
    for (int k = 0; k < bar_total; ++k) hmax = std::max(hmax, bar_counts[k]);
    return hmax;
}

// label_bars = first, first + step, ... for count entries, kept to the table.
int fill_labels(label_table& label_bars, int first, int step, int count) {
    count = std::clamp(count, 0, max_labels);
    for (int k = 0; k < count; ++k) label_bars[k] = first + k * step;
    return count;
}

}  // namespace

// ---------------------------------------------------------------------------
// Histograms
// ---------------------------------------------------------------------------
shift_bins bin_shifts(std::span<const float> shifts, bar_table& bar_counts, label_table& label_bars) {
    shift_bins bins;
    float m = 0.0f;
    for (float v : shifts) m = std::max(m, std::fabs(v));
    const int l = whole_count(2.0 * m + 1.0);
    bins.largest = m;
    bins.half_bars = l;
    bins.bar_total = static_cast<int>(std::min<long long>(2LL * l + 1, max_bars));

    // 2m < l, so every finite shift lands in bars 1 to 2l + 1.
    const double t = 0.5 * l + 0.75;
    clear_bars(bar_counts, bins.bar_total);
    for (float v : shifts) {
        const double bar = std::trunc(2.0 * (static_cast<double>(v) + t));
        if (counted_bar(bar, bins.bar_total)) bar_counts[static_cast<int>(bar) - 1] += 1.0f;
    }
    bins.hmax = largest_count(bar_counts, bins.bar_total);
    bins.x1 = static_cast<float>(-0.5 * l);
    bins.x2 = static_cast<float>(-0.5 * l + 0.5 * (bins.bar_total - 1));
    // Every second bar from the first; the last bar carries no label.
    bins.label_count = fill_labels(label_bars, 1, 2, l);
    return bins;
}

histogram_bins bin_total_shifts(std::span<const float> x_shifts, std::span<const float> y_shifts,
                                std::span<float> total_shifts, bar_table& bar_counts,
                                label_table& label_bars) {
    histogram_bins bins;
    const std::size_t n = std::min({x_shifts.size(), y_shifts.size(), total_shifts.size()});
    float tmax = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = x_shifts[i], y = y_shifts[i];
        total_shifts[i] = static_cast<float>(std::sqrt(x * x + y * y));
        tmax = std::max(tmax, total_shifts[i]);
    }
    bins.bar_total = std::min(whole_count(2.0 * tmax + 1.0), max_bars);

    clear_bars(bar_counts, bins.bar_total);
    for (std::size_t i = 0; i < n; ++i) {
        const double bar = std::trunc(2.0 * total_shifts[i] + 1.0);
        if (counted_bar(bar, bins.bar_total)) bar_counts[static_cast<int>(bar) - 1] += 1.0f;
    }
    bins.hmax = largest_count(bar_counts, bins.bar_total);
    bins.x1 = 0.25f;
    bins.x2 = static_cast<float>(0.5 * bins.bar_total - 0.25);
    bins.label_count = fill_labels(label_bars, 2, 2, bins.bar_total / 2);
    return bins;
}

histogram_bins bin_coefficients(std::span<const float> coefficients, bar_table& bar_counts,
                                label_table& label_bars) {
    constexpr int bar_total = 20;
    histogram_bins bins;
    bins.bar_total = bar_total;

    // No record leaves no range: the picture is the one of equal coefficients.
    float low = 0.0f, high = 0.0f;
    bool seen = false;
    for (float v : coefficients) {
        if (std::isnan(v)) continue;
        if (!seen || v < low) low = v;
        if (!seen || v > high) high = v;
        seen = true;
    }

    clear_bars(bar_counts, bar_total);
    const double w = static_cast<double>(0.05f) * (static_cast<double>(high) - low);
    if (w > 0.0) {
        const double inverse = 1.0 / w;
        for (float v : coefficients) {
            // The scaled offset is stored as a 4-byte real before rounding;
            // NINT of it lies in 1..20 exactly when it lies in [0.5, 20.5).
            const float scaled = static_cast<float>((static_cast<double>(v) - low) * inverse);
            if (scaled >= 0.5f && scaled < 20.5f) bar_counts[std::lround(scaled) - 1] += 1.0f;
        }
    }
    // With w = 0 every bar stays empty and x1 = x2: the kit's unit range.
    bins.hmax = largest_count(bar_counts, bar_total);
    bins.x1 = static_cast<float>(low - 0.5 * w);
    bins.x2 = static_cast<float>(high + 0.5 * w);
    bins.label_count = fill_labels(label_bars, 2, 2, 10);
    return bins;
}

histogram_bins bin_angles(std::span<const float> angles, bar_table& bar_counts, label_table& label_bars) {
    constexpr int bar_total = 73;
    histogram_bins bins;
    bins.bar_total = bar_total;
    clear_bars(bar_counts, bar_total);
    const double fifth = static_cast<double>(0.2f);
    for (float v : angles) {
        const double bar = std::trunc((static_cast<double>(v) + 37.5) * fifth);
        if (counted_bar(bar, bar_total)) bar_counts[static_cast<int>(bar) - 1] += 1.0f;
    }
    bins.hmax = largest_count(bar_counts, bar_total);
    bins.x1 = -30.0f;
    bins.x2 = 330.0f;
    // The bars centred at 0, 50, ..., 300 degrees.
    bins.label_count = fill_labels(label_bars, 7, 10, 7);
    return bins;
}

int largest_reference(std::span<const float> references) {
    int r = 0;
    for (float v : references) {
        if (!(v >= 0.5f)) continue;  // rounds to 0 or below, or NaN
        if (v >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
        r = std::max(r, static_cast<int>(std::lround(v)));
    }
    return r;
}

std::string reference_count_text(int largest) {
    return "Number of References = " + text::integer_field(largest, 5);
}

bool reference_bins_drawable(int largest, int bin_size) { return bin_size >= 1 && largest / bin_size >= 1; }

histogram_bins bin_references(std::span<const float> references, int largest, int bin_size,
                              bar_table& bar_counts, label_table& label_bars) {
    histogram_bins bins;
    if (!reference_bins_drawable(largest, bin_size)) return bins;
    bins.bar_total = std::min(largest / bin_size, max_bars);

    // 1 / b in double precision: a 4-byte reciprocal would put 25 with bin
    // size 25 into bar 1, against bar k holding (k - 1) b up to k b.
    const double inverse = 1.0 / bin_size;
    clear_bars(bar_counts, bins.bar_total);
    for (float v : references) {
        const double bar = std::trunc(static_cast<double>(v) * inverse + 1.0);
        if (counted_bar(bar, bins.bar_total)) bar_counts[static_cast<int>(bar) - 1] += 1.0f;
    }
    bins.hmax = largest_count(bar_counts, bins.bar_total);
    bins.x1 = 0.5f;
    bins.x2 = static_cast<float>(bins.bar_total + 0.5);
    // One tick near the middle of each group of s bars; with s = 1 the first
    // entry is bar 0, which the kit leaves unmarked.
    const int s = bins.bar_total > 10 ? bins.bar_total / 10 : 1;
    bins.label_count = fill_labels(label_bars, s / 2, s, bins.bar_total / s);
    return bins;
}

std::string xshift_console_line(const shift_bins& bins) {
    return text::console_line().real(bins.largest).integer(bins.half_bars).str();
}

// ---------------------------------------------------------------------------
// Scatter plots
// ---------------------------------------------------------------------------
namespace {

float largest_absolute(std::span<const float> values, float start) {
    for (float v : values) start = std::max(start, std::fabs(v));
    return start;
}

float largest_of(std::span<const float> values, float start) {
    for (float v : values) start = std::max(start, v);
    return start;
}

}  // namespace

scatter_bounds xyscatter_bounds(std::span<const float> x_shifts, std::span<const float> y_shifts,
                                float first_x) {
    const float m = largest_absolute(y_shifts, largest_absolute(x_shifts, first_x));
    return {-m, -m, m, m};
}

scatter_bounds shift_angle_bounds(std::span<const float> shifts, float first_shift) {
    const float m = largest_absolute(shifts, first_shift);
    return {-m, -30.0f, m, 330.0f};
}

scatter_bounds angle_cc_bounds(std::span<const float> coefficients) {
    return {0.0f, -30.0f, largest_of(coefficients, 0.0f), 330.0f};
}

scatter_bounds cc_reference_bounds(std::span<const float> references, std::span<const float> coefficients) {
    return {0.0f, 0.0f, largest_of(coefficients, 0.0f), largest_of(references, 0.0f)};
}

scatter_bounds reference_xshift_bounds(std::span<const float> references, std::span<const float> x_shifts) {
    const float m = largest_absolute(x_shifts, 0.0f);
    return {-m, 0.0f, m, largest_of(references, 0.0f)};
}

}  // namespace quorandels
