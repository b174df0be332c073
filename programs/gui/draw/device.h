// The drawing layer's device: a few painting operations that every target
// understands (stroke, fill, hatch, text) and the list of targets that one
// operation reaches: the selected bitmap or window and, while a hard copy
// collects, the PostScript capture. Everything above this file computes in
// layout space, so screen and print run the same code.
//
// Layout space: the target's height is 1, its width its aspect ratio (W/H),
// y runs upwards from the bottom edge. Lengths (line widths, marker sizes,
// font sizes) are therefore fractions of the target's height and the picture
// scales with the target without changing its proportions.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/kit.h"

namespace gui::draw {

// What drawing starts with until the program chooses otherwise, in one
// place: black lines and text, text in Times. The pen, the text style and
// the basic-graphics settings take their defaults from here.
struct drawing_defaults {
    int colour;
    int family;
};
inline constexpr drawing_defaults defaults{.colour = gui::palette_black, .family = gui::font_times};

// ===========================================================================
// Palette
// ===========================================================================
inline constexpr int palette_size = 256;
// 0xRRGGBB of a palette index; indices outside 0..255 give black.
std::uint32_t palette_rgb(int index);

// ===========================================================================
// Shapes (layout space)
// ===========================================================================
struct rect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 <= x1, y0 <= y1
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    bool contains(double x, double y, double slack = 0) const {
        return x >= x0 - slack && x <= x1 + slack && y >= y0 - slack && y <= y1 + slack;
    }
};

// A path recorded once and replayed onto every target.
class shape {
public:
    void move_to(double x, double y);
    void line_to(double x, double y);
    void curve_to(double x1, double y1, double x2, double y2, double x3, double y3);
    void close();
    void circle(double x, double y, double r);
    void rectangle(const rect& r);
    bool empty() const { return ops_.empty(); }
    void clear() {
        ops_.clear();
        values_.clear();
    }
    void replay(cairo_t* cr) const;
private:
    enum op : unsigned char { op_move, op_line, op_curve, op_close, op_circle };
    std::vector<unsigned char> ops_;
    std::vector<double> values_;
};

// Line types: 0 solid, 1 dashed, 2 dotted, 3 dash-dot; others solid.
struct pen {
    int colour = defaults.colour;
    double width = 0.0015;
    int line_type = 0;
    bool round = true;  // round caps and joins
};

// ===========================================================================
// Targets
// ===========================================================================
// Aspect ratio (W/H) of what is drawn on: the selected bitmap or window, else
// the open capture's drawing; 0 when nothing would receive a drawing.
double target_aspect();

// Painting; clip is the region (layout space) outside which nothing shows.
void stroke(const shape& s, const pen& p, const rect& clip);
// to_screen false: the capture alone.
void fill(const shape& s, int colour, const rect& clip, bool to_screen = true);
// Parallel lines at angle (degrees) and spacing across the inside of s.
void hatch(const shape& s, int colour, double spacing, double angle, double line_width,
           const rect& clip);
// The same small figure (filled part, outlined part, both drawn about the
// origin and reaching at most extent from it) in one colour at many places
// (x, y pairs). Bitmaps get it stamped from a few pre-drawn copies, which is
// what makes a 100,000-point scatter plot quick; print gets the paths.
void stamp(const shape& filled, const shape& outlined, double outline_width, double extent,
           const std::vector<double>& places, int colour, const rect& clip);
// Fills the region white on the selected target only (a clear, not a drawing).
void clear_target(const rect* region);

// ===========================================================================
// Text
// ===========================================================================
struct text_style {
    int family = defaults.family;  // Times, anything else a sans family
    double em = 0.02;              // font size, layout units
    int colour = defaults.colour;
};
struct text_size {
    double width = 0, height = 0;  // logical extents, layout units
};
text_size measure_text(std::string_view text, const text_style& style);
// The inked part of a text: its height and how far its middle lies above
// the middle of the logical box (layout units).
struct text_ink {
    double height = 0, rise = 0;
};
text_ink measure_ink(std::string_view text, const text_style& style);
// anchor_x/anchor_y: which point of the text's logical box sits at (x, y),
// 0 left/bottom, 0.5 centre, 1 right/top; angle in degrees counter-clockwise.
void draw_text(std::string_view text, double x, double y, double anchor_x, double anchor_y,
               double angle, const text_style& style, const rect& clip);

// ===========================================================================
// Repaint bookkeeping
// ===========================================================================
// Windows whose picture changed are repainted when the outermost scope of a
// kit call ends, once per call rather than once per primitive.
class repaint_scope {
public:
    repaint_scope();
    ~repaint_scope();
    repaint_scope(const repaint_scope&) = delete;
    repaint_scope& operator=(const repaint_scope&) = delete;
};

}  // namespace gui::draw
