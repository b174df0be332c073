// The seam between the kit's frame (windows, dialogs, messages, backends) and
// its drawing layer (bitmaps, basic and presentation graphics, hard copy).
// Not for programs.
#pragma once

#include <cairo.h>

#include <string_view>

namespace gui::detail {

// --- provided by the drawing layer (draw/) ---------------------------------
// A new child window gets a white backing surface of its size; closing it
// frees the surface and the bitmap it views.
void on_window_open(int window, int width, int height);
void on_window_close(int window);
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

// --- provided by the frame (frame/, backends/) -----------------------------
// The window's picture changed: the display shows it again.
void repaint_window(int window);
bool window_is_open(int window);
int current_window();  // the last window opened or selected, 0 none
// One line in the headless session's log (e.g. "hardcopy open quorandels.ps");
// nothing happens without a session.
void log_event(std::string_view line);
// True while a headless session runs the program.
bool headless_active();

}  // namespace gui::detail
