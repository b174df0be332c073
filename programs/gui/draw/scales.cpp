/*
 * Turns an axis range into evenly spaced tick values and the text written for them.
 * nice_step_at_least picks a step from the 1, 2, 5 × 10^k series, and next_nice_step widens it one
 * place at a time. ticks_for_step lists the multiples of that step in the range. decimals_for_step
 * or decimals_for_values then chooses the decimals that format_number writes. Nothing is kept
 * between calls, so callers may combine these in any order.
 */
#include "gui/draw/scales.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gui::draw {

std::string format_number(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 8);
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
    char buffer[64];
    // From 1e15 upwards the decimals are ignored and %g with three significant digits is used,
    // e.g. 2.5e20 becomes "2.5e+20", so fixed notation never has to write every integer digit.
    if (std::fabs(value) >= 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.3g", value);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // A value that rounds to zero is written without its sign.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

int decimals_for_step(double step) {
    if (!(step > 0) || !std::isfinite(step)) return 0;
    // The small bias stops a step whose log10 lands just under an integer from being floored one
    // place too far: 0.1 gives e = -1 and 1 decimal, 0.02 gives 2, and any step of 1 or more gives
    // 0.
    const double e = std::floor(std::log10(step) + 1e-9);
    return std::clamp(int(-e), 0, 8);
}

int decimals_for_values(const std::vector<double>& values) {
    if (values.empty()) return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    double spacing = 0;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const double d = sorted[i] - sorted[i - 1];
        if (d > 0 && (spacing == 0 || d < spacing)) spacing = d;
    }
    // The cap is one decimal past what separates the closest pair, e.g. spacing 0.25 gives
    // ceil(0.602) + 1 = 2. Values {0.5, 1.0} have spacing 0.5 and cap 2, but 1 decimal already
    // writes both exactly, so the loop returns 1.
    const int most = spacing > 0 ? std::clamp(int(std::ceil(-std::log10(spacing) - 1e-9)) + 1, 0, 6) : 6;
    for (int d = 0; d < most; ++d) {
        const double scale = std::pow(10.0, d);
        bool exact = true;
        for (double v : values)
            if (std::fabs(v * scale - std::round(v * scale)) > 1e-6 * std::max(1.0, std::fabs(v * scale)) * 8)
                exact = false;
        if (exact) return d;
    }
    return most;
}

double nice_step_at_least(double minimum) {
    if (!(minimum > 0) || !std::isfinite(minimum)) return 1;
    const double base = std::pow(10.0, std::floor(std::log10(minimum)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * base >= minimum * (1 - 1e-9)) return m * base;
    return 10 * base;
}

double next_nice_step(double step) {
    const double base = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / base;
    if (m < 1.5) return 2 * base;
    if (m < 3.5) return 5 * base;
    return 10 * base;
}

std::vector<double> ticks_for_step(double lo, double hi, double step) {
    std::vector<double> ticks;
    if (!(step > 0) || !std::isfinite(lo) || !std::isfinite(hi)) return ticks;
    const double slack = 1e-6 * step;
    const double first = std::ceil((lo - slack) / step), last = std::floor((hi + slack) / step);
    // A range holding more than 1001 multiples yields no ticks at all, rather than a huge list
    // from a tiny step.
    if (last - first > 1000) return ticks;
    // ceil of a small negative ratio is -0, and -0 × step would print as "-0", so an exact zero is
    // stored as +0.
    for (double k = first; k <= last; ++k) ticks.push_back(k * step == 0 ? 0.0 : k * step);
    return ticks;
}

}  // namespace gui::draw
