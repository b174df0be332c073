// The drawing layer's state: bitmaps, window backing surfaces, the current
// target, the PostScript capture and the basic-graphics settings. One
// instance for the program's life; shutdown_drawing returns it to the start.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>

#include "gui/detail.h"
#include "gui/draw/device.h"
#include "gui/kit.h"

namespace gui::draw {

inline constexpr int max_windows = gui::max_child_windows;

struct bitmap_slot {
    cairo_surface_t* surface = nullptr;
    std::uint64_t created = 0;  // creation order, to reuse the oldest first
};

struct window_slot {
    cairo_surface_t* backing = nullptr;
    int viewed_bitmap = 0;  // 0: the window shows its backing surface
    bool open = false;      // between the frame's open and close notices
};

enum class target_kind { none, window, bitmap };

// A page of the PostScript driver: the drawing of width x height points, its
// left edge at x_origin points, centred vertically on a landscape A4 sheet.
inline constexpr double page_width = 842, page_height = 595;

struct hardcopy_options {
    int width = 0, height = 0;  // points; 0: the whole sheet less margins
    int x_origin = -1;          // points; -1: centred
};

struct capture {
    bool open = false;        // between igrhardcopy(name) and "S"
    bool collecting = false;  // drawing goes into it (until its page is written)
    std::string path;
    std::string bytes;  // the PostScript so far; the file is written whole
    cairo_surface_t* surface = nullptr;
    double x = 0, y = 0, width = 0, height = 0;  // drawing, points, y downwards
};

struct graphics_settings {
    // Graphics area as fractions of the target, y upwards.
    float ax1 = 0, ay1 = 0, ax2 = 1, ay2 = 1;
    // Graphics units over that area.
    float ux1 = 0, uy1 = 0, ux2 = 1, uy2 = 1;
    int colour = defaults.colour;
    int family = defaults.family;
    float char_width = 0.0093f;  // fractions of the graphics area
    float char_height = 0.028f;
};

struct draw_state {
    std::array<bitmap_slot, gui::max_bitmaps + 1> bitmaps{};  // 1-based
    std::array<window_slot, max_windows + 1> windows{};      // 0..20
    std::uint64_t bitmap_counter = 0;
    target_kind kind = target_kind::none;
    int handle = 0;
    int last_window = 0;  // the window wbitmapput/wbitmapview act on
    int current_window = 0;  // the frame's, as it last told
    int driver = 2;       // 2 PostScript
    hardcopy_options options;
    capture hardcopy;
    graphics_settings graphics;
    std::array<bool, max_windows + 1> dirty{};  // windows to repaint
    int repaint_depth = 0;
};

draw_state& state();
// The hooks the frame registered; they outlive shutdown_drawing.
const gui::detail::drawing_hooks& hooks();
// The handle holds a bitmap / a window with a backing surface.
bool valid_bitmap(int bitmap);
bool valid_window(int window);
// The frame opened the window and has not closed it.
bool window_open(int window);
// One line through the log hook.
void log_event(std::string_view line);

// The surface drawing goes to on screen, nullptr when none.
cairo_surface_t* target_surface();
// Ends the capture: its page is written to its file, whole or not at all.
// A capture that ends without its page (the next hard copy, the kit's end)
// is written only while its file is still there: a program that deleted
// its spool file before closing the kit does not get it back.
void finish_capture(bool page_ended);
// Marks every window that shows this surface for a repaint.
void mark_changed(cairo_surface_t* surface);
// Resets the presentation-graphics state (pgraph.cpp).
void reset_plot_state();

}  // namespace gui::draw
