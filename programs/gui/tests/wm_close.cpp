// Asks a window to close the way a window manager does: a WM_DELETE_WINDOW
// client message. The end-to-end tests run without a window manager, and
// destroying the window outright would not be a close request.
//
//   gui_wm_close <window id>
#include "window_tool.h"

int main(int argc, char** argv) {
    Window window = 0;
    Display* display = nullptr;
    if (!start_window_tool(argc, argv, "gui_wm_close", window, display)) return 2;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // The message must reach the server before the test looks for its effect.
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
