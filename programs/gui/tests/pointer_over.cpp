// Tells whether the pointer is over a window, not over another window on top
// of it: without a window manager the screen's own child under the pointer
// is the shown top-level window that takes a click there.
//
//   gui_pointer_over <window id>     (status 0: over it, 1: not)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    char* end = nullptr;
    const Window window = argc == 2 ? Window(std::strtoul(argv[1], &end, 0)) : 0;
    if (window == 0 || *end != '\0') {
        std::fputs("usage: gui_pointer_over <window id>\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("gui_pointer_over: no display\n", stderr);
        return 2;
    }
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int mask = 0;
    const bool over = XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y,
                                    &mask) &&
                      child == window;
    XCloseDisplay(display);
    return over ? 0 : 1;
}
