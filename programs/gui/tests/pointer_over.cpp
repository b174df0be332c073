// Tells whether the pointer is over a window, not over another window on top
// of it: without a window manager the screen's own child under the pointer
// is the shown top-level window that takes a click there.
//
//   gui_pointer_over <window id>     (status 0: over it, 1: not)
#include "window_tool.h"

int main(int argc, char** argv) {
    Window window = 0;
    Display* display = nullptr;
    if (!start_window_tool(argc, argv, "gui_pointer_over", window, display)) return 2;
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int mask = 0;
    const bool over = XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y,
                                    &mask) &&
                      child == window;
    XCloseDisplay(display);
    return over ? 0 : 1;
}
