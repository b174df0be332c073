// How the frame starts a display backend: the backend library hands it an
// opener (the programs' main does, through gui/x11.h), so the frame itself
// knows no display system.
#pragma once

#include <memory>

#include "gui/frame/kit_state.h"

namespace gui::frame {

// Opens the display; nothing when it cannot be opened.
using display_opener = std::unique_ptr<backend> (*)();
// The opener winitialise uses when no headless session runs; without one,
// winitialise finds no display.
void set_display_opener(display_opener open);

}  // namespace gui::frame
