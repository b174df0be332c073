// The X11/Motif display backend. A program's main calls use_x11_display
// before the program starts, so winitialise opens the display named by
// DISPLAY; without it (the headless tests), only a headless session gives
// the kit a backend.
#pragma once

namespace gui {
void use_x11_display();

// The whole main of an interactive program: standard output line-buffered
// (a user following the console lines in a log file or through a pipe sees
// each line as it is written, not in blocks), the X display as the kit's
// backend, then run; its status, or that of a stop.
int run_on_x11_display(int (*run)());
}  // namespace gui
