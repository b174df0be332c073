// Plot windows for programs that keep every plot on screen until they end
// (their plot windows ignore close requests). The kit holds 20 windows and
// 20 bitmaps; rather than refuse the next plot, it closes the program's
// oldest plot window to make room, so the newest plots are always shown.
#pragma once

#include <optional>
#include <string_view>

namespace gui {

// A new child window (windowopenchild2 without menu, toolbar or dialog;
// it becomes the current drawing window) and a white bitmap of its size.
// When the kit has no free window or bitmap, the oldest window opened here
// is closed, with the bitmap it shows, and the attempt repeated; the window
// being opened is never the one closed. False, with both handles -1, when
// no window opened here is left to close.
bool open_plot_window(int& window, int& bitmap, int flags, std::optional<int> x, std::optional<int> y, int width,
                      int height, std::string_view title);

// A bitmap alone (a plot that is only printed), making room the same way.
bool create_plot_bitmap(int& bitmap, int width, int height);

}  // namespace gui
