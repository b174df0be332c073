// The resource script of the contour program, written as constant tables.
//
// Every field is a visible child of its dialog; numeric fields carry the
// edit bits 0x2 | 0x4 and the spinner option like every numeric field of the
// tools. Colour entry 256 means "the scheme's colour".
#include "mastelvoran/resource.h"

#include <array>

namespace mastelvoran {
namespace {

using namespace gui::rc;

constexpr unsigned centred = 0x1u;
constexpr unsigned numeric_bits = 0x2u | 0x4u;

constexpr unsigned button = style_visible | style_child | style_tab_stop;
constexpr unsigned number = style_visible | style_child | style_border | style_tab_stop | numeric_bits;
constexpr unsigned caption = style_visible | style_child | centred;

// Yellow text on the scheme background: the framed captions of dialog 102.
constexpr colour_def yellow_text{true, {255, 255, 0}, {256, 256, 256}};

// ---------------------------------------------------------------------------
// Dialog 102 "Countour parameters" (the title is spelt as the users know it)
// ---------------------------------------------------------------------------
constexpr std::array<field_def, 12> contour_fields{{
    {plot_button, push_button, 24, 104, 40, 14, button | style_group | style_default_button, 0, 0, "Plot"},
    {select_file_button, push_button, 88, 104, 40, 14, button, 0, 0, "Select File"},
    {exit_button, push_button, 150, 104, 40, 14, button, 0, 0, "Exit"},
    {first_section_field, integer_field, 84, 12, 40, 14, number | style_group, 0, option_spinner, "1"},
    {last_section_field, integer_field, 136, 12, 40, 14, number, 0, option_spinner, "1"},
    {1006, label, 10, 12, 60, 12, caption | style_group, ex_modal_frame, 0, "Sections", 0, {}, yellow_text},
    {1007, label, 83, 28, 40, 8, caption, 0, 0, "first"},
    {1008, label, 135, 28, 40, 8, caption, 0, 0, "last"},
    {contour_steps_field, integer_field, 108, 52, 40, 14, number | style_group, 0, option_spinner, "10"},
    {1010, label, 10, 52, 60, 12, caption | style_group, ex_modal_frame, 0, "Contour steps", 0, {}, yellow_text},
    {1011, label, 10, 80, 60, 12, caption | style_group, ex_modal_frame, 0, "First contour", 0, {}, yellow_text},
    {first_contour_field, real_field, 108, 80, 40, 14, number | style_group, 0, option_spinner, "0.50000", 0,
     range_def{true, 0.0, 1000.0}},
}};

// ---------------------------------------------------------------------------
// Dialog 103 "Sections": Previous and Next both carry the default mark; the
// first in field order (Previous) is the one that counts.
// ---------------------------------------------------------------------------
constexpr std::array<field_def, 5> sections_fields{{
    {previous_button, push_button, 31, 3, 40, 14, button | style_group | style_default_button, 0, 0, "Previous"},
    {cancel_button, push_button, 31, 86, 40, 14, button, 0, 0, "Quit"},
    {next_button, push_button, 31, 25, 40, 14, button | style_group | style_default_button, 0, 0, "Next"},
    {print_button, push_button, 31, 49, 40, 14, button, 0, 0, "Print"},
    {print_to_file_button, push_button, 31, 67, 40, 14, button, 0, 0, "Print to File"},
}};

constexpr std::array<dialog_def, 2> dialogs{{
    {contour_dialog, 201, 135, "Countour parameters", contour_fields},
    {sections_dialog, 104, 103, "Sections", sections_fields},
}};

}  // namespace

const gui::rc::resource_def& resource() {
    // The program icon and the file selector's dialogs and Up icon come
    // from the kit.
    static const gui::rc::resource_def definition{dialogs, {}, {}, true};
    return definition;
}

}  // namespace mastelvoran
