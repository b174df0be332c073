// The drawing layer's one state, the current target, and the hooks the frame
// registered: what every other drawing file reads, calling none of them.
#include "gui/draw/state.h"

namespace gui::draw {

// The single instance is a function-local static, built on the first call and shared by every
// caller.
draw_state& state() {
    static draw_state s;
    return s;
}

namespace {
gui::detail::drawing_hooks registered_hooks;
}  // namespace

const gui::detail::drawing_hooks& hooks() { return registered_hooks; }

void log_event(std::string_view line) {
    if (registered_hooks.log) registered_hooks.log(line);
}

bool valid_bitmap(int h) {
    // Bitmap handles start at 1 so that 0 can mean "no bitmap", as in window_slot::viewed_bitmap.
    // A handle counts only while its slot holds a surface.
    return h >= 1 && h <= gui::max_bitmaps && state().bitmaps[std::size_t(h)].surface;
}

bool valid_window(int h) {
    // Window 0 is a usable handle, unlike bitmap 0.
    return h >= 0 && h <= max_windows && state().windows[std::size_t(h)].backing;
}

bool window_open(int window) { return valid_window(window) && state().windows[std::size_t(window)].open; }

cairo_surface_t* target_surface() {
    const draw_state& st = state();
    switch (st.kind) {
        case target_kind::bitmap:
            return valid_bitmap(st.handle) ? st.bitmaps[std::size_t(st.handle)].surface : nullptr;
        case target_kind::window:
            return valid_window(st.handle) ? st.windows[std::size_t(st.handle)].backing : nullptr;
        default: return nullptr;
    }
}

// A window is flagged both when the surface is its own backing and when it is the bitmap the
// window shows in place of that backing. Windows without a backing are skipped.
void mark_changed(cairo_surface_t* surface) {
    cairo_surface_mark_dirty(surface);
    draw_state& st = state();
    for (int w = 0; w <= max_windows; ++w) {
        const window_slot& slot = st.windows[std::size_t(w)];
        if (!slot.backing) continue;
        if (slot.backing == surface ||
            (slot.viewed_bitmap && st.bitmaps[std::size_t(slot.viewed_bitmap)].surface == surface))
            st.dirty[std::size_t(w)] = true;
    }
}

}  // namespace gui::draw

// log_event does nothing until this has stored a log hook.
void gui::detail::set_drawing_hooks(const drawing_hooks& hooks) { gui::draw::registered_hooks = hooks; }
