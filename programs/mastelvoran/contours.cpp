#include "mastelvoran/contours.h"

#include <cmath>

#include "spider/text_format.h"

namespace mastelvoran {

float initial_first_contour(float max_value) {
    // Each statement is rounded to a 4-byte real where it is stored; the
    // products in between are double.
    const float third = 0.33333334f;
    const float t = static_cast<float>(10.0 * static_cast<double>(max_value) * static_cast<double>(third));
    if (!std::isfinite(t)) return t;  // nothing sensible to round; the kit refuses the put
    const long m = std::lround(t);    // halves away from zero
    const float tenth = 0.1f;
    return static_cast<float>(static_cast<double>(tenth) * static_cast<double>(m));
}

void compute_contour_levels(float first_contour, float max_value, int contour_steps, float* levels) {
    if (contour_steps < 1) return;
    const double first = first_contour;
    const double span = static_cast<double>(max_value) - first;
    const double inverse = 1.0 / static_cast<double>(contour_steps);
    for (int k = 1; k <= contour_steps; ++k) {
        const double counter = static_cast<float>(k - 1);  // the counter is held as a 4-byte real
        levels[k - 1] = static_cast<float>(first + (counter * span) * inverse);
    }
}

std::string section_label(std::string_view file_name, int section) {
    std::string label = text::padded(file_name, 68);
    label += " Section=";
    label += text::integer_field(section, 3);
    return label;
}

std::string check_plot_request(int first_section, int last_section, int contour_steps,
                               int slice_count) {
    const std::string sections = " (1 to " + std::to_string(slice_count) + ").";
    if (first_section < 1 || first_section > slice_count)
        return "First section is out of range" + sections;
    if (last_section < 1 || last_section > slice_count)
        return "Last section is out of range" + sections;
    if (contour_steps < 1 || contour_steps > max_contour_steps)
        return "Contour steps must be from 1 to " + std::to_string(max_contour_steps) + ".";
    return {};
}

}  // namespace mastelvoran
