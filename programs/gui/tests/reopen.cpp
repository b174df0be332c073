// Opens and closes the display again and again, each open right after the
// last client has left: what an end-to-end test does when the driver's
// display check ends and the program starts. A server that resets once its
// last client leaves drops some of the clients that connect just then, and
// the program would stop with "Cannot open X display"; the test server
// (scripts/xvfb-test) must take every one.
//
//   gui_reopen <times>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    char* end = nullptr;
    const long times = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
    if (times <= 0 || *end != '\0') {
        std::fputs("usage: gui_reopen <times>\n", stderr);
        return 2;
    }
    for (long i = 1; i <= times; ++i) {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            std::printf("gui_reopen: open %ld of %ld failed\n", i, times);
            return 1;
        }
        XCloseDisplay(display);
    }
    return 0;
}
