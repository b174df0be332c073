// The display backends the frame can start.
#pragma once

#include <memory>

#include "gui/frame/kit_state.h"

namespace gui::frame {

// Opens the X display (DISPLAY); nothing when it cannot be opened.
std::unique_ptr<backend> open_x11_backend();

}  // namespace gui::frame
