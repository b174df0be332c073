// The drawing layer's side of its seam with the kit's frame. The frame tells
// the drawing layer about windows (opened, closed, which one is current) and
// registers the two hooks the drawing layer calls back through; the drawing
// layer calls nothing of the frame and knows no backend. Not for programs.
#pragma once

#include <cairo.h>

#include <string_view>

namespace gui::detail {

// A new child window gets a white backing surface of its size; closing it
// frees the surface and the bitmap it views. keep_picture: the window is
// closed for drawing, but its surfaces stay until shutdown_drawing, so
// what was drawn can still be looked at.
void on_window_open(int window, int width, int height);
void on_window_close(int window, bool keep_picture = false);
// The frame's current window (the last opened or the one that took over),
// 0 none: wbitmapput and wbitmapview act on it when the last drawing
// window has closed.
void on_current_window(int window);
// What a window shows: the bitmap it views, else its backing surface.
cairo_surface_t* window_picture(int window);
// nullptr when the handle holds no bitmap.
cairo_surface_t* bitmap_surface(int bitmap);
int bitmap_viewed_by(int window);  // 0 none
// wbitmapcreate would find a slot (a free one or one it may reuse).
bool bitmap_available();
// Makes window the drawing target (windowopenchild2 does).
void select_window_target(int window);
// Ends the hard copy and frees every surface (windowclose).
void shutdown_drawing();

// What the drawing layer calls back: repaint, when an open window's picture
// changed (once per kit call); log, one line of what it did ("hardcopy open
// quorandels.ps"). Absent hooks: nothing happens.
struct drawing_hooks {
    void (*repaint)(int window) = nullptr;
    void (*log)(std::string_view line) = nullptr;
};
void set_drawing_hooks(const drawing_hooks& hooks);

}  // namespace gui::detail
