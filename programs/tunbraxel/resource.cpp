// The resource script of tunbraxel, as constant tables in resource order.
#include "tunbraxel/resource.h"

namespace tunbraxel {
namespace {

using namespace gui::rc;

// Builds the limits of a real field; the leading true marks them as set, while a field given {}
// instead, as the centre Delta Phi field is, gets value-initialised limits and so no range.
constexpr range_def range(double minimum, double maximum) { return {true, minimum, maximum}; }

// Every real field has a spinner; the steps are set when a volume is loaded.
constexpr field_def real(int id, int x, int y, unsigned style, const char* value, range_def limits) {
    // Every real field is 40 by 14 units with the spinner option, and its text is the value it
    // starts with.
    return {id, real_field, x, y, 40, 14, style, 0, option_spinner, value, 0, limits};
}
constexpr field_def caption(int id, int x, int y, int w, unsigned style, const char* text) {
    // Captions are 8 units high, while buttons and real fields are 14.
    return {id, label, x, y, w, 8, style, 0, 0, text};
}
constexpr field_def button(int id, int x, int y, int w, unsigned style, const char* text) {
    return {id, push_button, x, y, w, 14, style, 0, 0, text};
}

// Entries keep the resource order rather than screen order. Captions keep bare identifiers because
// resource.h names none of them, and the progress bar is written out in full since no helper above
// builds that kind.
constexpr field_def search_fields[] = {
    button(select_file_button, 212, 88, 46, 0x50810000u, "Select File"),
    button(exit_button, 217, 116, 40, 0x50010000u, "Exit"),
    real(scale_field, 122, 6, 0x50830006u, "4.0000", range(0.0, 25.0)),
    caption(1004, 64, 8, 40, 0x50020000u, "Scale (A/pixel)"),
    caption(1012, 4, 56, 46, 0x50000001u, "Delta Phi"),
    caption(1015, 102, 56, 40, 0x50000001u, "Delta z"),
    real(centre_phi_field, 54, 52, 0x50830006u, "0.0000", {}),
    real(centre_z_field, 146, 52, 0x50810006u, "1.0000", range(0.1, 1000.0)),
    caption(1006, 62, 40, 80, 0x50020001u, "Center of Search:"),
    caption(1009, 62, 72, 85, 0x50020001u, "Search increments"),
    caption(1005, 146, 27, 66, 0x50020001u, "radial limit (Angstroms)"),
    real(radial_limit_field, 216, 24, 0x50830006u, "50.000", range(0.0, 2000.0)),
    caption(1013, 8, 88, 46, 0x50000001u, "Delta Phi"),
    caption(1018, 103, 88, 40, 0x50000001u, "Delta z"),
    real(step_phi_field, 56, 84, 0x50830006u, "0.10000", range(0.00001, 20.0)),
    real(step_z_field, 146, 84, 0x50830006u, "0.10000", range(0.00001, 20.0)),
    caption(progress_label, 66, 104, 74, 0x50020000u, "Search progress..."),
    button(search_button, 10, 116, 40, 0x50030000u, "SEARCH"),
    {search_progress_bar, progress_bar, 64, 116, 80, 12, 0x50820000u, 0, 0, "0", 0, {}, {}, {true, 0, 0, 100}},
    real(radial_minimum_field, 96, 24, 0x50830006u, "0.0000", range(0.0, 5000.0)),
    caption(1021, 6, 27, 84, 0x50020001u, "radial minimum (Angstroms)"),
};

// The program's only dialog, 266 by 140 units, holding every entry of search_fields.
constexpr dialog_def dialogs[] = {
    {search_dialog, 266, 140, "tunbraxel - Graphical helical search", search_fields},
};

const resource_def definition{dialogs, {}, {}, true};

}  // namespace

// Returns a reference to a namespace-scope constant, so it stays valid for the whole run.
const resource_def& resource() { return definition; }

}  // namespace tunbraxel
