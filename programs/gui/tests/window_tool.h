// The start shared by the driver's small X tools, each given one window id:
// the id checked, the display opened, and a line on stderr when either
// fails (the tool then exits with status 2).
#pragma once

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

inline bool start_window_tool(int argc, char** argv, const char* tool, Window& window, Display*& display) {
    char* end = nullptr;
    window = argc == 2 ? Window(std::strtoul(argv[1], &end, 0)) : 0;
    if (window == 0 || *end != '\0') {
        std::fprintf(stderr, "usage: %s <window id>\n", tool);
        return false;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: no display\n", tool);
        return false;
    }
    return true;
}
