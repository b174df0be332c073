// The resource script of quorandels, as constant tables in resource order.
// Positions and sizes are dialog units; colours are given for the
// background only, the foreground staying the scheme colour (256).
#include "quorandels/resource.h"

#include <array>

namespace quorandels {

namespace {

namespace rc = gui::rc;

// Marks the colour entry present and sets each foreground channel to 256, the scheme value, so
// only the red, green and blue given here take effect; the labels built with it are the four
// colour entries the resource test counts.
constexpr rc::colour_def background(int red, int green, int blue) {
    return {true, {256, 256, 256}, {red, green, blue}};
}

// Builds a label from position, size, both style words and text; without a colour argument the
// value-initialised colour_def is kept, and the resource test does not count such a label as
// coloured.
constexpr rc::field_def label(int id, int x, int y, int w, int h, unsigned style, unsigned ex_style,
                              const char* text, rc::colour_def colour = {}) {
    return {.id = id, .kind = rc::label, .x = x, .y = y, .width = w, .height = h, .style = style,
            .ex_style = ex_style, .text = text, .colour = colour};
}

// Push buttons carry no extended style and no colour, so those members keep the defaults of
// field_def; whether a button is its dialog's default button rests on the style word alone.
constexpr rc::field_def button(int id, int x, int y, int w, int h, unsigned style, const char* text) {
    return {.id = id, .kind = rc::push_button, .x = x, .y = y, .width = w, .height = h, .style = style,
            .text = text};
}

// Dialog 101. Field 1021 comes last, so the earlier configuration, which
// lacks it, carries the first 18 fields.
template <const configuration& config>
constexpr std::array<rc::field_def, 19> plots_fields{{
    label(histograms_heading, 24, 12, 40, 8, 0x50820001u, rc::ex_modal_frame, "Histograms",
          background(255, 255, 0)),
    label(scatter_heading, 28, 108, 40, 8, 0x50820001u, rc::ex_modal_frame, "Scatter Plots",
          background(255, 255, 0)),
    button(xshifts_button, 32, 32, 60, 14, 0x50030001u, "X-shifts"),
    button(cc_button, 32, 60, 60, 14, 0x50010000u, "Coef. of Corr."),
    button(yshifts_button, 98, 32, 60, 14, 0x50010000u, "Y-shifts"),
    button(angles_button, 102, 60, 60, 14, 0x50010000u, "In-plane Angles"),
    button(ref_frequency_button, 204, 60, 70, 14, 0x50010000u, "Reference Frequency"),
    button(xshift_yshift_button, 36, 132, 60, 14, 0x50030000u, "Xshift vs Yshift"),
    button(xshift_angle_button, config.xshift_angle_button.x, config.xshift_angle_button.y, 60, 14,
           0x50030000u, "Xshift vs angle"),
    button(xshift_ref_button, 126, 132, 60, 14, 0x50030000u, "Xshift vs reference"),
    button(angle_cc_button, config.angle_cc_button.x, config.angle_cc_button.y, 60, 14, 0x50030000u,
           "angle vs cc"),
    button(exit_button, 240, 200, 40, 14, 0x50010000u, "Exit"),
    button(select_file_button, 186, 200, 40, 14, 0x50030000u, "Select File"),
    label(record_count_label, 172, 16, 100, 8, 0x50020001u, 0, "Number of Records", background(142, 148, 255)),
    {.id = print_toggle, .kind = rc::check_box, .x = 220, .y = 152, .width = 40, .height = 30,
     .style = 0x50031003u, .text = "Print"},
    label(print_note_label, 152, 155, 60, 26, 0x50020002u, 0,
          "If Print button pressed, next plot will be printed"),
    button(cc_ref_button, 204, 132, 60, 14, 0x50030000u, "cc vs reference"),
    button(total_shift_button, 174, 32, 70, 14, 0x50010000u, "Total Shift"),
    button(yshift_angle_button, 37, 176, 60, 14, 0x50030000u, "Yshift vs angle"),
}};

// Dialog 102 has no per-configuration data, so one table serves both builds; the integer field
// starts with the text 1 and a spinner, and since the dialog is reloaded on every Reference
// Frequency press the field is back at 1 each time.
constexpr std::array<rc::field_def, 4> bin_size_fields{{
    {.id = bin_size_field, .kind = rc::integer_field, .x = 16, .y = 25, .width = 40, .height = 14,
     .style = 0x50830006u, .option = rc::option_spinner, .text = "1"},
    label(bin_size_label, 68, 28, 40, 8, 0x50020000u, 0, "Bin Size"),
    label(reference_count_label, 18, 7, 100, 8, 0x50000001u, 0, "Number of References =",
          background(180, 185, 255)),
    button(plot_button, 44, 56, 40, 14, 0x50030001u, "Plot"),
}};

// Cutting the span to its first 18 fields drops only yshift_angle_button, which works because that
// button is the last element of plots_fields; each configuration gets its own constexpr instance,
// so the span points into static storage.
template <const configuration& config>
constexpr std::array<rc::dialog_def, 2> dialogs{{
    {plots_dialog, 290, 220, "quorandels",
     std::span<const rc::field_def>(plots_fields<config>).first(config.has_yshift_angle ? 19 : 18)},
    {bin_size_dialog, 130, 80, "Set Histogram Bin Size", bin_size_fields},
}};

template <const configuration& config>
constexpr rc::resource_def resource{
    .dialogs = dialogs<config>, .menus = {}, .images = {}, .has_program_icon = false};

}  // namespace

// Chooses by address, not by value: only the earlier_configuration object itself gets the earlier
// tables, and any other configuration object, even one with equal members, gets the current ones.
const gui::rc::resource_def& resource_for(const configuration& config) {
    if (&config == &earlier_configuration) return resource<earlier_configuration>;
    return resource<current_configuration>;
}

}  // namespace quorandels
