// The X11/Motif display backend. A program's main calls use_x11_display
// before the program starts, so winitialise opens the display named by
// DISPLAY; without it (the headless tests), only a headless session gives
// the kit a backend.
#pragma once

namespace gui {
void use_x11_display();
}  // namespace gui
