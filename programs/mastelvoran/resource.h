// The compiled resource of the contour program: the parameter dialog 102,
// the section browser's dialog 103, and the identifiers the code uses.
#pragma once

#include "gui/resource.h"

namespace mastelvoran {

// Dialogs.
inline constexpr int contour_dialog = 102;
inline constexpr int sections_dialog = 103;

// Fields of contour_dialog.
inline constexpr int exit_button = 1001;
inline constexpr int plot_button = 1003;
inline constexpr int first_section_field = 1004;
inline constexpr int last_section_field = 1005;
inline constexpr int contour_steps_field = 1009;
inline constexpr int first_contour_field = 1012;
inline constexpr int select_file_button = 1013;

// Fields of sections_dialog.
inline constexpr int cancel_button = 2;  // "Quit"; also a dialog closed from the window manager
inline constexpr int next_button = 1002;
inline constexpr int previous_button = 1014;
inline constexpr int print_button = 1015;
inline constexpr int print_to_file_button = 1016;

const gui::rc::resource_def& resource();

}  // namespace mastelvoran
