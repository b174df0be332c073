// Drawing targets: off-screen bitmaps, the windows' backing surfaces, the
// target selection, the basic-graphics settings and the PostScript capture
// (the state they share is in state.cpp).
//
// Index
//   [windows]    the frame's hooks: backing surfaces, views, shutdown
//   [bitmaps]    wbitmapcreate, wbitmapput, wbitmapview, igrselect
//   [graphics]   windowclear, igrarea, igrareaclear, igrunits, colour, font
//   [hard copy]  igrhardcopyselect/options, igrhardcopy, igrendpage
#include <cairo-ps.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gui/detail.h"
#include "gui/draw/device.h"
#include "gui/draw/state.h"
#include "gui/kit.h"
#include "spider/text_format.h"

namespace gui::draw {

namespace {

// The surface has no alpha and starts painted white. It returns nullptr when cairo reports an
// error status, so each caller checks for that.
cairo_surface_t* white_surface(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

// An empty slot is left alone, so this can run on every handle, as shutdown does. Otherwise the
// slot is reset, a target on it is dropped, and every window showing it falls back to its backing.
void free_bitmap(int h) {
    draw_state& st = state();
    bitmap_slot& b = st.bitmaps[std::size_t(h)];
    if (!b.surface) return;
    cairo_surface_destroy(b.surface);
    b = {};
    if (st.kind == target_kind::bitmap && st.handle == h) st.kind = target_kind::none;
    for (window_slot& w : st.windows)
        if (w.viewed_bitmap == h) w.viewed_bitmap = 0;
}

// The window wbitmapput and wbitmapview act on: the one last made the
// drawing target, else the frame's current window.
int acting_window() {
    const draw_state& st = state();
    // Only an open window counts here, whereas the current window needs just a backing surface. -1
    // means neither qualifies.
    if (window_open(st.last_window)) return st.last_window;
    const int w = st.current_window;
    return valid_window(w) ? w : -1;
}

}  // namespace

}  // namespace gui::draw

using namespace gui::draw;

// ===========================================================================
// [windows]
// ===========================================================================
namespace gui::detail {

// The slot is first run through on_window_close. It then gets a fresh white backing whose sides
// are at least 1, so a zero or negative size gives a 1-pixel surface. If that creation fails, the
// window stays invalid.
void on_window_open(int window, int width, int height) {
    if (window < 0 || window > max_windows) return;
    on_window_close(window);
    window_slot& w = state().windows[std::size_t(window)];
    w.backing = white_surface(std::max(width, 1), std::max(height, 1));
    w.viewed_bitmap = 0;
    w.open = true;
}

// With keep_picture the backing survives, so valid_window and window_picture still work, but
// window_open fails and igrselect rejects the window. Otherwise the bitmap the window showed is
// freed as well.
void on_window_close(int window, bool keep_picture) {
    if (window < 0 || window > max_windows) return;
    draw_state& st = state();
    window_slot& w = st.windows[std::size_t(window)];
    w.open = false;
    if (keep_picture) return;
    if (w.viewed_bitmap) free_bitmap(w.viewed_bitmap);
    if (w.backing) cairo_surface_destroy(w.backing);
    w = {};
    st.dirty[std::size_t(window)] = false;
    // The target and last_window must stop naming this window, or later drawing would reach the
    // destroyed surface.
    if (st.kind == target_kind::window && st.handle == window) st.kind = target_kind::none;
    if (st.last_window == window) st.last_window = 0;
}

void on_current_window(int window) { state().current_window = window; }

// Returns the bitmap the window views while it is still valid, else the window's own backing.
cairo_surface_t* window_picture(int window) {
    if (!valid_window(window)) return nullptr;
    const window_slot& w = state().windows[std::size_t(window)];
    if (valid_bitmap(w.viewed_bitmap)) return state().bitmaps[std::size_t(w.viewed_bitmap)].surface;
    return w.backing;
}

cairo_surface_t* bitmap_surface(int bitmap) {
    return valid_bitmap(bitmap) ? state().bitmaps[std::size_t(bitmap)].surface : nullptr;
}

int bitmap_viewed_by(int window) {
    if (!valid_window(window)) return 0;
    return state().windows[std::size_t(window)].viewed_bitmap;
}

// Unlike igrselect, this needs only a backing surface, not an open window.
void select_window_target(int window) {
    if (!valid_window(window)) return;
    draw_state& st = state();
    st.kind = target_kind::window;
    st.handle = window;
    st.last_window = window;
}

void shutdown_drawing() {
    draw_state& st = state();
    // Ending with page_ended false writes the unfinished page only if its spool file still exists.
    finish_capture(false);
    st.hardcopy = {};
    for (int h = 1; h <= gui::max_bitmaps; ++h) free_bitmap(h);
    for (int w = 0; w <= max_windows; ++w) {
        window_slot& slot = st.windows[std::size_t(w)];
        if (slot.backing) cairo_surface_destroy(slot.backing);
        slot = {};
    }
    // Resetting the struct alone would drop the pointers without destroying the surfaces, so they
    // are all freed first. reset_plot_state then clears the presentation-graphics side. The
    // registered hooks are kept, since they are stored apart from this state.
    st = draw_state{};
    reset_plot_state();
}

}  // namespace gui::detail

// ===========================================================================
// [bitmaps]
// ===========================================================================
namespace {

// The slot a new bitmap takes: a free one, else the oldest bitmap that no
// open window shows and that is not the current target; 0 when none.
int bitmap_slot_for_new() {
    const draw_state& st = state();
    // A free slot is taken in handle order before any bitmap is reused.
    for (int h = 1; h <= gui::max_bitmaps; ++h)
        if (!st.bitmaps[std::size_t(h)].surface) return h;
    int slot = 0;
    std::uint64_t oldest = UINT64_MAX;
    for (int h = 1; h <= gui::max_bitmaps; ++h) {
        bool viewed = false;
        for (int w = 0; w <= max_windows; ++w)
            if (st.windows[std::size_t(w)].viewed_bitmap == h && st.windows[std::size_t(w)].backing) viewed = true;
        const bool target = st.kind == target_kind::bitmap && st.handle == h;
        // The created values rise from 1 with each bitmap, so the smallest one is the oldest.
        if (!viewed && !target && st.bitmaps[std::size_t(h)].created < oldest) {
            oldest = st.bitmaps[std::size_t(h)].created;
            slot = h;
        }
    }
    return slot;
}

}  // namespace

bool gui::detail::bitmap_available() { return bitmap_slot_for_new() != 0; }

// Every failure leaves handle at -1: a side outside 1..8192, no reusable slot, or a failed
// surface. Reusing a slot destroys its old bitmap before the new surface is made.
void wbitmapcreate(int& handle, int width, int height) {
    handle = -1;
    if (width < 1 || height < 1 || width > 8192 || height > 8192) return;
    draw_state& st = state();
    const int slot = bitmap_slot_for_new();
    if (!slot) return;
    free_bitmap(slot);
    cairo_surface_t* s = white_surface(width, height);
    if (!s) return;
    // Each creation gets the next counter value, which bitmap_slot_for_new compares.
    st.bitmaps[std::size_t(slot)] = {s, ++st.bitmap_counter};
    handle = slot;
}

// The mode and scale arguments are ignored.
void wbitmapput(int handle, int /*mode*/, int /*scale*/) {
    const int w = acting_window();
    if (w < 0 || !valid_bitmap(handle)) return;
    repaint_scope scope;
    cairo_surface_t* dst = state().windows[std::size_t(w)].backing;
    cairo_t* cr = cairo_create(dst);
    cairo_set_source_surface(cr, state().bitmaps[std::size_t(handle)].surface, 0, 0);
    // SOURCE replaces the window's pixels instead of blending with them. The bitmap is placed at
    // the origin, so a larger bitmap is cut off and a smaller one leaves the rest of the backing
    // as it was.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // If the window is currently viewing a bitmap, the copy lands in its hidden backing but still
    // flags the window.
    mark_changed(dst);
}

// Nothing is copied: the window shows the bitmap itself, so later drawing into that bitmap marks
// this window through mark_changed.
void wbitmapview(int handle) {
    const int w = acting_window();
    if (w < 0 || !valid_bitmap(handle)) return;
    repaint_scope scope;
    state().windows[std::size_t(w)].viewed_bitmap = handle;
    state().dirty[std::size_t(w)] = true;
}

// A window must be open, and selecting one also makes it the window that wbitmapput and
// wbitmapview act on; selecting a bitmap leaves that window as it was. Kinds other than 1 and 2
// change nothing.
void igrselect(int kind, int handle) {
    draw_state& st = state();
    if (kind == 1 && window_open(handle)) {
        st.kind = target_kind::window;
        st.handle = handle;
        st.last_window = handle;
    } else if (kind == 2 && valid_bitmap(handle)) {
        st.kind = target_kind::bitmap;
        st.handle = handle;
    } else if (kind == 1 || kind == 2) {
        // A handle the kit never gave (a failed creation): nothing is drawn
        // on screen until a valid target is selected.
        st.kind = target_kind::none;
    }
}

// ===========================================================================
// [graphics]
// ===========================================================================
namespace {

// NaN, infinite, empty or reversed boxes are rejected.
bool fraction_box(float x1, float y1, float x2, float y2) {
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) &&
           x2 > x1 && y2 > y1;
}

// Equal or unusable ends give 0 to 1, as in the presentation graphics.
void unit_pair(float a, float b, float& lo, float& hi) {
    if (std::isfinite(a) && std::isfinite(b) && a != b) {
        lo = a;
        hi = b;
    } else {
        lo = 0;
        hi = 1;
    }
}

}  // namespace

void windowclear() {
    draw_state& st = state();
    repaint_scope scope;
    if (st.kind == target_kind::window && valid_window(st.handle)) {
        // A cleared window shows its own (white) surface again.
        st.windows[std::size_t(st.handle)].viewed_bitmap = 0;
        st.dirty[std::size_t(st.handle)] = true;
    }
    // When the target is a bitmap, only this step runs.
    clear_target(nullptr);
}

void igrarea(float x1, float y1, float x2, float y2) {
    if (!fraction_box(x1, y1, x2, y2)) return;
    graphics_settings& g = state().graphics;
    g.ax1 = std::clamp(x1, 0.0f, 1.0f);
    g.ay1 = std::clamp(y1, 0.0f, 1.0f);
    g.ax2 = std::clamp(x2, 0.0f, 1.0f);
    g.ay2 = std::clamp(y2, 0.0f, 1.0f);
    // Clamping can collapse a box lying outside 0..1. For example, (1.2, 0, 1.5, 1) becomes (1, 0,
    // 1, 1), which falls back to the whole target.
    if (g.ax2 <= g.ax1 || g.ay2 <= g.ay1) g.ax1 = 0, g.ay1 = 0, g.ax2 = 1, g.ay2 = 1;
}

void igrareaclear() {
    const double aspect = target_aspect();
    if (aspect <= 0) return;
    repaint_scope scope;
    const graphics_settings& g = state().graphics;
    // x fractions are scaled by the target's aspect while y stays a plain fraction. A non-positive
    // aspect clears nothing.
    const rect area{g.ax1 * aspect, g.ay1, g.ax2 * aspect, g.ay2};
    clear_target(&area);
    // A capture page starts white; clearing it paints the area white so
    // that the print shows what the screen shows.
    shape s;
    s.rectangle(area);
    fill(s, 0, area, /*to_screen=*/false);
}

// Unlike igrarea, reversed ends are kept, so 10 to 0 runs that axis backwards. Only equal or
// non-finite ends fall back to 0 to 1.
void igrunits(float x1, float y1, float x2, float y2) {
    graphics_settings& g = state().graphics;
    unit_pair(x1, x2, g.ux1, g.ux2);
    unit_pair(y1, y2, g.uy1, g.uy2);
}

// A colour outside the palette is ignored.
void igrcolourn(int colour) {
    if (colour >= 0 && colour < palette_size) state().graphics.colour = colour;
}

// The type is ignored and the family is stored unchecked. Sizes count only when they lie in (0,
// 1].
void wgrtextfont(std::optional<int> family, std::optional<int> /*type*/, std::optional<float> width,
                 std::optional<float> height) {
    graphics_settings& g = state().graphics;
    if (family) g.family = *family;
    if (width && std::isfinite(*width) && *width > 0 && *width <= 1) g.char_width = *width;
    if (height && std::isfinite(*height) && *height > 0 && *height <= 1) g.char_height = *height;
}

// ===========================================================================
// [hard copy]
// ===========================================================================
namespace {

// This is cairo's write callback: the PostScript is appended in memory, so writing never fails
// here.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The file appears whole or not at all: written beside its final name and
// renamed over it.
void write_whole_file(const std::string& path, const std::string& bytes) {
    // mkstemp fills in the X's in place. The temporary file sits in the target's directory, so the
    // rename stays on one filesystem.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        // Short writes are continued from where they stopped; a zero or negative result gives up.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += std::size_t(n);
    }
    if (::close(fd) != 0) ok = false;
    if (ok) {
        // mkstemp made it private; a print file is an ordinary file.
        const mode_t mask = umask(0);
        umask(mask);
        chmod(temp.c_str(), 0666 & ~mask);
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    }
    // On any failure only the temporary file is removed; a file already under the final name is
    // untouched.
    if (!ok) std::remove(temp.c_str());
}

}  // namespace

namespace gui::draw {

void finish_capture(bool page_ended) {
    capture& cap = state().hardcopy;
    if (!cap.surface) return;
    // Finishing flushes the rest of the PostScript through append_bytes into cap.bytes.
    cairo_surface_finish(cap.surface);
    struct stat st;
    const bool ok = cairo_surface_status(cap.surface) == CAIRO_STATUS_SUCCESS &&
                    (page_ended || stat(cap.path.c_str(), &st) == 0);
    cairo_surface_destroy(cap.surface);
    cap.surface = nullptr;
    // open stays set, so after a page the capture remains until "S" or the next igrhardcopy. A
    // second call finds no surface and writes nothing.
    cap.collecting = false;
    if (ok) write_whole_file(cap.path, cap.bytes);
    cap.bytes.clear();
    cap.bytes.shrink_to_fit();
}

}  // namespace gui::draw

// Only the pair (1, 2) is accepted, and it stores the value the state already starts with.
void igrhardcopyselect(int what, int driver) {
    if (what == 1 && driver == 2) state().driver = driver;
}

// Values are clamped to the sheet, e.g. width 1000 becomes 842. Unknown options are ignored, and
// the settings apply from the next igrhardcopy.
void igrhardcopyoptions(int option, int value) {
    hardcopy_options& o = state().options;
    switch (option) {
        case 1: o.width = std::clamp(value, 0, int(page_width)); break;
        case 2: o.height = std::clamp(value, 0, int(page_height)); break;
        case 3: o.x_origin = std::clamp(value, -1, int(page_width)); break;
        default: break;
    }
}

void igrhardcopy(std::string_view name_or_option) {
    const std::string_view name = text::trim(name_or_option, text::blanks);
    draw_state& st = state();
    if (name == "S" || name == "s") {
        if (!st.hardcopy.open) return;
        finish_capture(false);
        st.hardcopy = {};
        log_event("hardcopy close");
        return;
    }
    // A capture still open ends here; its file holds what it collected.
    if (st.hardcopy.open) {
        finish_capture(false);
        st.hardcopy = {};
        log_event("hardcopy close");
    }
    capture& cap = st.hardcopy;
    // An empty name falls back to the default file name.
    cap.path = name.empty() ? std::string("wintplot.ps") : std::string(name);
    const double margin = 36;
    // With the default options the drawing is 770 x 523 points, and x = y = 36. A width of 400
    // with x_origin -1 gives x = 0.5 × (842 - 400) = 221.
    cap.width = st.options.width > 0 ? st.options.width : page_width - 2 * margin;
    cap.height = st.options.height > 0 ? st.options.height : page_height - 2 * margin;
    cap.x = st.options.x_origin >= 0 ? st.options.x_origin : 0.5 * (page_width - cap.width);
    cap.y = 0.5 * (page_height - cap.height);
    // The stream closure points into the state's capture, whose address is fixed because the state
    // is a single static.
    cap.surface = cairo_ps_surface_create_for_stream(append_bytes, &cap.bytes, page_width, page_height);
    if (cairo_surface_status(cap.surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(cap.surface);
        cap = {};
        return;
    }
    cairo_ps_surface_restrict_to_level(cap.surface, CAIRO_PS_LEVEL_2);
    // The file exists from here on, as the spool file the program knows of;
    // an earlier print under the name stays whole until the page replaces it.
    const int fd = ::open(cap.path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    // O_EXCL leaves an existing file as it is. The descriptor is closed at once, and a failure to
    // open is ignored.
    if (fd >= 0) ::close(fd);
    cap.open = true;
    cap.collecting = true;
    log_event("hardcopy open " + cap.path);
}

void igrendpage(std::string_view /*option*/) {
    capture& cap = state().hardcopy;
    // Only a capture still collecting can end its page; the option is ignored.
    if (!cap.open || !cap.collecting) return;
    finish_capture(true);
    log_event("hardcopy page");
}
