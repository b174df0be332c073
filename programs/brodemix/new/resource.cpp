// The resource script of brodemix: one dialog, 240 x 153 units, 15 fields in
// resource order. Positions and sizes in dialog units; style words as
// stored. The spinner steps are not part of the resource (initial sets
// them). The file selector dialogs, the Up icon and the program icon come
// from the kit.
#include "brodemix/new/resource.h"

#include <array>

namespace brodemix {
namespace {

using namespace gui::rc;

constexpr unsigned button_style = 0x50010000u;   // visible, child, tab stop
constexpr unsigned numeric_style = 0x50830006u;  // ... border, group
constexpr unsigned rise_style = 0x50810006u;     // ... border, no group
// The 0x00020000 bit is the group bit, as between numeric_style and rise_style, and the low bit 1
// separates the two centred label styles from the left-aligned one.
constexpr unsigned label_left = 0x50020000u;
constexpr unsigned label_centred_group = 0x50020001u;
constexpr unsigned label_centred = 0x50000001u;

// The leading true marks the field as bounded; fields given no range, such as the angle field,
// take any value, so a negative angle can be typed and reconwork then adds 360 to it.
constexpr range_def range(double minimum, double maximum) { return {true, minimum, maximum}; }

// Field texts are the start values: the angle begins at 0.0000, which Generate refuses as
// "Symmetry not set!", and the image length of 1024 gives 20 shift bins. Labels carry identifiers
// that resource.h does not name, since the program never addresses them.
constexpr std::array<field_def, 15> reconstitution_fields = {{
    {.id = select_angles_button, .kind = push_button, .x = 8, .y = 92, .width = 60, .height = 14,
     .style = button_style, .text = "Select Angles File"},
    {.id = exit_button, .kind = push_button, .x = 156, .y = 116, .width = 40, .height = 14,
     .style = button_style, .text = "Exit"},
    {.id = scale_field, .kind = real_field, .x = 118, .y = 9, .width = 40, .height = 14,
     .style = numeric_style, .option = option_spinner, .text = "4.0000", .range = range(0.0, 25.0)},
    {.id = 1004, .kind = label, .x = 64, .y = 11, .width = 40, .height = 8,
     .style = label_left, .text = "Scale (A/pixel)"},
    {.id = 1012, .kind = label, .x = 2, .y = 43, .width = 46, .height = 8,
     .style = label_centred, .text = "Angle (degrees)"},
    {.id = 1015, .kind = label, .x = 94, .y = 43, .width = 60, .height = 8,
     .style = label_centred, .text = "Axial rise (Angstroms)"},
    {.id = angle_field, .kind = real_field, .x = 51, .y = 40, .width = 40, .height = 14,
     .style = numeric_style, .option = option_spinner, .text = "0.0000"},
    {.id = rise_field, .kind = real_field, .x = 158, .y = 40, .width = 40, .height = 14,
     .style = rise_style, .option = option_spinner, .text = "1.0000", .range = range(0.1, 1000.0)},
    {.id = 1006, .kind = label, .x = 12, .y = 60, .width = 80, .height = 8,
     .style = label_centred_group, .text = "Length of new image (pixels)"},
    {.id = image_length_field, .kind = integer_field, .x = 106, .y = 56, .width = 40, .height = 14,
     .style = numeric_style, .option = option_spinner, .text = "1024"},
    {.id = generate_script_button, .kind = push_button, .x = 14, .y = 112, .width = 80, .height = 20,
     .style = button_style, .text = "Generate SPIDER script"},
    {.id = 1009, .kind = label, .x = 12, .y = 76, .width = 85, .height = 8,
     .style = label_centred_group, .text = "Length of  segments (pixels)"},
    {.id = segment_length_field, .kind = integer_field, .x = 106, .y = 72, .width = 40, .height = 14,
     .style = numeric_style, .option = option_spinner, .text = "100"},
    {.id = max_deviation_field, .kind = real_field, .x = 190, .y = 88, .width = 40, .height = 14,
     .style = numeric_style, .option = option_spinner, .text = "0.0000", .range = range(0.0, 360.0)},
    {.id = 1014, .kind = label, .x = 103, .y = 91, .width = 84, .height = 8,
     .style = label_centred_group, .text = "Maximum angular deviation"},
}};

// The single dialog, identifier 102, is 240 by 153 dialog units, and the array's size fixes how
// many dialogs the resource holds.
constexpr std::array<dialog_def, 1> dialogs = {{
    {reconstitution_dialog, 240, 153, "2D filament reconstitution", reconstitution_fields},
}};

// Only the dialog table is filled; the two other tables are left empty.
constexpr resource_def brodemix_resource = {dialogs, {}, {}, true};

}  // namespace

// The reference is to a namespace-scope constexpr object, so it stays valid for the whole run and
// callers may keep it.
const gui::rc::resource_def& resource() { return brodemix_resource; }

}  // namespace brodemix
