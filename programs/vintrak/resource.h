// vintrak's compiled resource: the helical-net dialog, the two menus and the
// images, with the identifiers the program code uses.
#pragma once

#include "gui/resource.h"

namespace vintrak::res {

// Dialog 101 and its fields.
inline constexpr int helical_net_dialog = 101;
inline constexpr int subunit_count_field = 1001;
inline constexpr int subunit_prompt_label = 1002;
inline constexpr int ok_button = 1;

// Menus and their items.
inline constexpr int main_menu = 30001;
inline constexpr int net_menu = 30002;
inline constexpr int file_menu = 40001;
inline constexpr int open_item = 40002;
inline constexpr int exit_item = 40003;
inline constexpr int print_item = 40004;
inline constexpr int print_mono_item = 40005;
inline constexpr int print_colour_item = 40006;
inline constexpr int helical_net_item = 40007;
inline constexpr int close_item = 40008;
inline constexpr int print_to_file_item = 40009;

// Images: the unused 32 x 32 bitmap and the program icon.
inline constexpr int spare_bitmap = 2001;
inline constexpr int program_icon = -1;

const gui::rc::resource_def& resource();

}  // namespace vintrak::res
