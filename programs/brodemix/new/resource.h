// The compiled resource of brodemix: dialog 102, the reconstitution dialog,
// with its field identifiers.
#pragma once

#include "gui/resource.h"

namespace brodemix {

inline constexpr int reconstitution_dialog = 102;

// Fields of the reconstitution dialog.
inline constexpr int exit_button = 1001;
inline constexpr int scale_field = 1002;
inline constexpr int select_angles_button = 1003;
inline constexpr int image_length_field = 1007;
inline constexpr int generate_script_button = 1008;
inline constexpr int segment_length_field = 1010;
inline constexpr int max_deviation_field = 1013;
inline constexpr int angle_field = 1016;
inline constexpr int rise_field = 1017;

// Identifier the kit reports when the window manager closes the dialog.
inline constexpr int dialog_closed = 2;

const gui::rc::resource_def& resource();

}  // namespace brodemix
