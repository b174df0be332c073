/*
 * Opens plot windows, each a child window paired with a bitmap. When the kit has no free window
 * slot or no bitmap left, it closes the oldest window marked reclaimable, one at a time, until
 * room appears or none is left to close. open_plot_window marks its own window reclaimable, so
 * later plots may close it, while create_bitmap_keeping spares the window it is filling. Handles
 * run from 1 to max_child_windows in the kit's window table.
 */
#include "gui/plot_windows.h"

#include "gui/detail.h"
#include "gui/frame/kit_state.h"
#include "gui/kit.h"

namespace gui {

namespace {

bool window_handle_free() {
    for (int h = 1; h <= max_child_windows; ++h)
        if (!frame::kit().windows[std::size_t(h)].open) return true;
    return false;
}

// Closes the oldest plot window other than keep; false when there is none.
bool close_oldest_plot_window(int keep) {
    const frame::window* oldest = nullptr;
    for (int h = 1; h <= max_child_windows; ++h) {
        const frame::window& w = frame::kit().windows[std::size_t(h)];
        if (w.open && w.reclaimable && h != keep && (!oldest || w.opened < oldest->opened)) oldest = &w;
    }
    if (!oldest) return false;
    windowclosechild(oldest->handle);
    return true;
}

bool create_bitmap_keeping(int& bitmap, int width, int height, int keep) {
    bitmap = -1;
    while (!detail::bitmap_available())
        if (!close_oldest_plot_window(keep)) return false;
    wbitmapcreate(bitmap, width, height);
    return bitmap >= 1;
}

}  // namespace

bool open_plot_window(int& window, int& bitmap, int flags, std::optional<int> x, std::optional<int> y, int width,
                      int height, std::string_view title) {
    window = bitmap = -1;
    // Each pass closes one window, so the loop ends once a slot frees up or nothing reclaimable
    // remains.
    while (!window_handle_free())
        if (!close_oldest_plot_window(0)) return false;
    windowopenchild2(window, flags, x, y, width, height, {}, {}, {}, title);
    if (window < 1) return false;
    frame::kit().windows[std::size_t(window)].reclaimable = true;
    // If no bitmap can be had, the new window is closed again, so a failure leaves no window
    // behind.
    if (create_bitmap_keeping(bitmap, width, height, window)) return true;
    windowclosechild(window);
    window = -1;
    return false;
}

bool create_plot_bitmap(int& bitmap, int width, int height) { return create_bitmap_keeping(bitmap, width, height, 0); }

}  // namespace gui
