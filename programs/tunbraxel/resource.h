// tunbraxel's compiled resource: the search dialog, its fields, and the
// program icon (the file selector and the Up icon come with the kit).
#pragma once

#include "gui/resource.h"

namespace tunbraxel {

// Dialog and field identifiers.
inline constexpr int search_dialog = 102;
inline constexpr int exit_button = 1001;
inline constexpr int scale_field = 1002;
inline constexpr int select_file_button = 1003;
inline constexpr int step_phi_field = 1007;
inline constexpr int step_z_field = 1008;
inline constexpr int progress_label = 1010;
inline constexpr int radial_limit_field = 1011;
inline constexpr int search_button = 1014;
inline constexpr int centre_phi_field = 1016;
inline constexpr int centre_z_field = 1017;
inline constexpr int search_progress_bar = 1019;
inline constexpr int radial_minimum_field = 1020;

const gui::rc::resource_def& resource();

}  // namespace tunbraxel
