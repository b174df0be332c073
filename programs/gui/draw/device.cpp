// The device under the presentation graphics: palette, paths, painting onto
// every current target, and text through pango.
#include "gui/draw/device.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "gui/draw/state.h"

namespace gui::draw {

// ===========================================================================
// Palette
// ===========================================================================
namespace {

// Each colour band runs in even steps from the full colour to near black, so
// that index 96 is the green 0, 131, 0 the programs rely on.
int band_shade(int position) { return int(std::lround(255.0 - 7.75 * position)); }

// Copies v into all three channels: grey(16) gives 0x101010.
std::uint32_t grey(int v) { return std::uint32_t(v) * 0x010101u; }

}  // namespace

// Returns 0xRRGGBB. An out-of-range index gives black and 0 gives white. Indices 1 to 15 are greys
// falling by 4 from 251. Indices 16 to 207 are six colour bands of 32, and 208 to 255 are three
// more grey ramps, falling by 4 from 60, 124 and 191.
std::uint32_t palette_rgb(int index) {
    if (index < 0 || index > 255) return 0;
    if (index == 0) return 0xFFFFFFu;
    if (index <= 15) return grey(255 - 4 * index);
    if (index >= 208 && index <= 223) return grey(60 - 4 * (index - 208));
    if (index >= 224 && index <= 239) return grey(124 - 4 * (index - 224));
    if (index >= 240) return grey(191 - 4 * (index - 240));
    // Index 207 gives band (191)/32 = 5, which takes the default case, and position 31, which
    // band_shade rounds from 14.75 to 15.
    const int band = (index - 16) / 32;  // red, yellow, green, cyan, blue, magenta
    const std::uint32_t v = std::uint32_t(band_shade((index - 16) % 32));
    switch (band) {
        case 0: return v << 16;
        case 1: return (v << 16) | (v << 8);
        case 2: return v << 8;
        case 3: return (v << 8) | v;
        case 4: return v;
        default: return (v << 16) | v;
    }
}

namespace {

void set_colour(cairo_t* cr, int index) {
    const std::uint32_t c = palette_rgb(index);
    // Unpacks the three bytes into cairo's 0 to 1 range.
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

}  // namespace

// ===========================================================================
// Shapes
// ===========================================================================
void shape::move_to(double x, double y) {
    // Each operation appends its code to ops_ and exactly its own count of numbers to values_.
    // replay relies on these counts to stay in step.
    ops_.push_back(op_move);
    values_.insert(values_.end(), {x, y});
}
void shape::line_to(double x, double y) {
    ops_.push_back(op_line);
    values_.insert(values_.end(), {x, y});
}
void shape::curve_to(double x1, double y1, double x2, double y2, double x3, double y3) {
    ops_.push_back(op_curve);
    values_.insert(values_.end(), {x1, y1, x2, y2, x3, y3});
}
void shape::close() { ops_.push_back(op_close); }
// A circle is kept as one operation of three numbers and turned into an arc only when replayed.
void shape::circle(double x, double y, double r) {
    ops_.push_back(op_circle);
    values_.insert(values_.end(), {x, y, r});
}
void shape::rectangle(const rect& r) {
    move_to(r.x0, r.y0);
    line_to(r.x1, r.y0);
    line_to(r.x1, r.y1);
    line_to(r.x0, r.y1);
    close();
}

// Adds the recorded path to the context's current path without drawing it. The caller then fills,
// strokes or clips.
void shape::replay(cairo_t* cr) const {
    const double* v = values_.data();
    for (const unsigned char op : ops_) {
        switch (op) {
            case op_move: cairo_move_to(cr, v[0], v[1]); v += 2; break;
            case op_line: cairo_line_to(cr, v[0], v[1]); v += 2; break;
            case op_curve: cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]); v += 6; break;
            case op_close: cairo_close_path(cr); break;
            case op_circle:
                // Starts a new sub-path so the circle is not joined by a line to the previous
                // point.
                cairo_new_sub_path(cr);
                cairo_arc(cr, v[0], v[1], v[2], 0, 2 * M_PI);
                cairo_close_path(cr);
                v += 3;
                break;
        }
    }
}

// ===========================================================================
// Targets
// ===========================================================================
namespace {

double surface_aspect(cairo_surface_t* s) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    // A zero height would divide by zero, so 1 is used instead.
    return h > 0 ? double(w) / h : 1.0;
}

// Runs paint once per receiving target with a context whose user space is
// layout space, clipped to clip.
template <class Paint>
void each_target(const rect& clip, Paint paint, bool to_screen = true) {
    // A fill that must skip the screen passes to_screen = false and reaches only the capture.
    cairo_surface_t* s = to_screen ? target_surface() : nullptr;
    const double aspect = target_aspect();
    // A zero aspect means there is no screen and no capture in progress, so nothing is painted.
    if (aspect <= 0) return;
    auto run = [&](cairo_t* cr) {
        cairo_rectangle(cr, clip.x0, clip.y0, clip.width(), clip.height());
        cairo_clip(cr);
        paint(cr);
        cairo_destroy(cr);
    };
    if (s) {
        const double h = cairo_image_surface_get_height(s);
        cairo_t* cr = cairo_create(s);
        cairo_translate(cr, 0, h);
        // Layout space has y = 0 at the bottom and 1 at the top, with x in units of the height. On
        // an 800 × 600 surface, layout point (1, 0.5) lands on pixel (600, 300).
        cairo_scale(cr, h, -h);
        run(cr);
        mark_changed(s);
    }
    capture& cap = state().hardcopy;
    // The capture takes its own rectangle of its surface. The clip keeps drawing inside that
    // rectangle, and the x scale maps layout x from 0 to the aspect onto the full capture width.
    if (cap.collecting && cap.surface) {
        cairo_t* cr = cairo_create(cap.surface);
        cairo_rectangle(cr, cap.x, cap.y, cap.width, cap.height);
        cairo_clip(cr);
        cairo_translate(cr, cap.x, cap.y + cap.height);
        cairo_scale(cr, cap.width / aspect, -cap.height);
        run(cr);
    }
}

void apply_pen(cairo_t* cr, const pen& p) {
    set_colour(cr, p.colour);
    cairo_set_line_width(cr, p.width);
    cairo_set_line_cap(cr, p.round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, p.round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    // Dash lengths are in layout units, that is, fractions of the target height. A dot is a
    // zero-length dash, so it shows only because of the round cap forced below. Any line_type
    // other than 1 to 3 draws solid.
    static const double dashed[] = {0.012, 0.008};
    static const double dotted[] = {0.0, 0.006};
    static const double dash_dot[] = {0.012, 0.006, 0.0, 0.006};
    switch (p.line_type) {
        case 1: cairo_set_dash(cr, dashed, 2, 0); break;
        case 2:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_dash(cr, dotted, 2, 0);
            break;
        case 3:
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_dash(cr, dash_dot, 4, 0);
            break;
        default: break;
    }
}

}  // namespace

double target_aspect() {
    // The screen decides the aspect when there is one, and a capture decides it only otherwise.
    if (cairo_surface_t* s = target_surface()) return surface_aspect(s);
    const capture& cap = state().hardcopy;
    if (cap.collecting && cap.height > 0) return cap.width / cap.height;
    return 0;
}

void stroke(const shape& s, const pen& p, const rect& clip) {
    // An empty shape returns before any context is created.
    if (s.empty()) return;
    each_target(clip, [&](cairo_t* cr) {
        apply_pen(cr, p);
        s.replay(cr);
        cairo_stroke(cr);
    });
}

void fill(const shape& s, int colour, const rect& clip, bool to_screen) {
    if (s.empty()) return;
    each_target(
        clip,
        [&](cairo_t* cr) {
            set_colour(cr, colour);
            s.replay(cr);
            cairo_fill(cr);
        },
        to_screen);
}

namespace {

// Figures are pre-drawn at this many sub-pixel offsets per axis.
constexpr int stamp_phases = 4;

struct stamp_set {
    // half is the stamp's reach from its centre pixel, and size = 2·half + 1 is odd, so a centre
    // pixel exists. coverage holds the 16 masks, indexed by py·4 + px.
    int size = 0, half = 0;
    std::vector<std::vector<unsigned char>> coverage;  // per phase, size x size
};

stamp_set make_stamps(const shape& filled, const shape& outlined, double outline_width, double extent,
                      double scale) {
    stamp_set set;
    // For example, extent 0.01, outline width 0.002 and scale 600 give ceil(6 + 1.2) + 2 = 10, so
    // the stamp is 21 pixels square.
    set.half = int(std::ceil(extent * scale + outline_width * scale)) + 2;
    set.size = 2 * set.half + 1;
    for (int py = 0; py < stamp_phases; ++py)
        for (int px = 0; px < stamp_phases; ++px) {
            // A8 surfaces hold alpha only, so what is drawn becomes a coverage mask from 0 to 255
            // per pixel.
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, set.size, set.size);
            cairo_t* cr = cairo_create(s);
            // The figure's origin sits px/4, py/4 past the centre pixel's corner.
            cairo_translate(cr, set.half + double(px) / stamp_phases, set.half + double(py) / stamp_phases);
            // The negative y scale turns the figure's y-up layout units into pixel rows.
            cairo_scale(cr, scale, -scale);
            filled.replay(cr);
            cairo_fill(cr);
            cairo_set_line_width(cr, outline_width);
            outlined.replay(cr);
            cairo_stroke(cr);
            cairo_destroy(cr);
            cairo_surface_flush(s);
            std::vector<unsigned char> cover(std::size_t(set.size) * std::size_t(set.size));
            const unsigned char* data = cairo_image_surface_get_data(s);
            const int stride = cairo_image_surface_get_stride(s);
            for (int y = 0; y < set.size; ++y)
                std::copy(data + y * stride, data + y * stride + set.size, cover.begin() + std::ptrdiff_t(y) * set.size);
            cairo_surface_destroy(s);
            set.coverage.push_back(std::move(cover));
        }
    return set;
}

struct marker_figure {
    shape filled, outlined;
    double outline_width, extent;
};

const cairo_user_data_key_t figure_key{};

// Called by cairo to draw the one glyph. The figure comes from the user data that marker_font
// attached to the face.
cairo_status_t render_marker(cairo_scaled_font_t* font, unsigned long, cairo_t* cr, cairo_text_extents_t* extents) {
    const auto* figure = static_cast<const marker_figure*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &figure_key));
    if (!figure) return CAIRO_STATUS_USER_FONT_ERROR;
    // Glyph units are extents: back to layout units about the origin.
    const double k = 1.0 / figure->extent;
    // The font matrix set in stamp multiplies glyph units by extent, and this factor divides it
    // out again.
    cairo_scale(cr, k, k);
    figure->filled.replay(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, figure->outline_width);
    figure->outlined.replay(cr);
    cairo_stroke(cr);
    *extents = {-1.5, -1.5, 3, 3, 0, 0};
    return CAIRO_STATUS_SUCCESS;
}

// A font face of one glyph, index 1: the figure. A new face for every
// figure, as cairo caches glyphs by face.
cairo_font_face_t* marker_font(const shape& filled, const shape& outlined, double outline_width, double extent) {
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face, render_marker);
    // The face holds its own copy of the shapes. The destroy callback deletes that copy when cairo
    // drops the face's last reference.
    auto* figure = new marker_figure{filled, outlined, outline_width, extent};
    cairo_font_face_set_user_data(face, &figure_key, figure,
                                  [](void* p) { delete static_cast<marker_figure*>(p); });
    return face;
}

}  // namespace

void stamp(const shape& filled, const shape& outlined, double outline_width, double extent,
           const std::vector<double>& places, int colour, const rect& clip) {
    // places holds x, y pairs in layout space. A trailing odd value is ignored, as the loops step
    // by two.
    if (places.empty() || (filled.empty() && outlined.empty())) return;
    if (cairo_surface_t* s = target_surface();
        s && cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24) {
        const int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
        const double scale = height;
        const stamp_set set = make_stamps(filled, outlined, outline_width, extent, scale);
        // The clip in whole pixels (its edges are pixel edges on screen).
        const int cx0 = std::max(0, int(std::lround(clip.x0 * scale)));
        const int cx1 = std::min(width, int(std::lround(clip.x1 * scale)));
        const int cy0 = std::max(0, int(std::lround(height - clip.y1 * scale)));
        const int cy1 = std::min(height, int(std::lround(height - clip.y0 * scale)));
        const std::uint32_t rgb = palette_rgb(colour);
        const int cr = int(rgb >> 16 & 0xFF), cg = int(rgb >> 8 & 0xFF), cb = int(rgb & 0xFF);
        // Flush before touching pixel data directly, and mark the surface dirty after (below), as
        // cairo requires for direct pixel access.
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (std::size_t k = 0; k + 1 < places.size(); k += 2) {
            const double dx = places[k] * scale, dy = height - places[k + 1] * scale;
            // Places far off the surface are skipped before they are converted to int.
            if (!(std::fabs(dx) < 1e6 && std::fabs(dy) < 1e6)) continue;
            // The place is rounded to the nearest quarter pixel, and the fraction picks the mask.
            // dx = 10.3 gives qx = 10.25, ix = 10, px = 1. dy = 5.9 gives qy = 6, iy = 6, py = 0.
            // So the phase is 0·4 + 1 = 1.
            const double qx = std::round(dx * stamp_phases) / stamp_phases;
            const double qy = std::round(dy * stamp_phases) / stamp_phases;
            const int ix = int(std::floor(qx)), iy = int(std::floor(qy));
            const int phase = int(std::lround((qy - iy) * stamp_phases)) * stamp_phases +
                              int(std::lround((qx - ix) * stamp_phases));
            const std::vector<unsigned char>& cover = set.coverage[std::size_t(phase)];
            // Places the stamp's top-left so that its centre pixel falls on (ix, iy).
            const int x0 = ix - set.half, y0 = iy - set.half;
            // Each loop starts at the later of the stamp's edge and the clip's edge and stops at
            // whichever ends first, so writes stay inside both the surface and the clip.
            for (int v = std::max(0, cy0 - y0); v < set.size && y0 + v < cy1; ++v) {
                // An RGB24 pixel is a 32-bit word with red in bits 16 to 23.
                auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y0 + v) * stride);
                const unsigned char* c = cover.data() + std::ptrdiff_t(v) * set.size;
                for (int u = std::max(0, cx0 - x0); u < set.size && x0 + u < cx1; ++u) {
                    const int a = c[u];
                    if (!a) continue;
                    std::uint32_t& p = row[x0 + u];
                    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
                    // A rounded blend of the pixel towards the colour by coverage a. At a = 255
                    // the colour replaces the pixel exactly; red 255 under a = 128 towards 0 gives
                    // 127.
                    p = std::uint32_t((r * (255 - a) + cr * a + 127) / 255) << 16 |
                        std::uint32_t((g * (255 - a) + cg * a + 127) / 255) << 8 |
                        std::uint32_t((b * (255 - a) + cb * a + 127) / 255);
                }
            }
        }
        cairo_surface_mark_dirty(s);
        mark_changed(s);
    }
    // Print: the figure becomes the one glyph of a font and every marker a
    // glyph of it, a few bytes each instead of a path each.
    const capture& cap = state().hardcopy;
    // Without a capture collecting onto a surface, the screen pass was all there is to do.
    if (!cap.collecting || !cap.surface) return;
    cairo_font_face_t* face = marker_font(filled, outlined, outline_width, extent);
    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(places.size() / 2);
    for (std::size_t k = 0; k + 1 < places.size(); k += 2)
        if (std::fabs(places[k]) < 1e4 && std::fabs(places[k + 1]) < 1e4)
            glyphs.push_back({1, places[k], places[k + 1]});
    each_target(
        clip,
        [&](cairo_t* cr) {
            set_colour(cr, colour);
            cairo_set_font_face(cr, face);
            // Glyph space is layout space about the marker's place, y upwards
            // as everywhere else here.
            cairo_matrix_t m;
            // Glyph units become extent layout units, which render_marker undoes, so a figure
            // drawn in layout units about its origin shows at its true size.
            cairo_matrix_init_scale(&m, extent, extent);
            cairo_set_font_matrix(cr, &m);
            cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
        },
        /*to_screen=*/false);
    // Drops this function's reference. The figure is freed once cairo lets go of the face as well.
    cairo_font_face_destroy(face);
}

void hatch(const shape& s, int colour, double spacing, double angle, double line_width,
           const rect& clip) {
    // A zero, negative or NaN spacing would give no finite line count, so it draws nothing.
    if (s.empty() || !(spacing > 0)) return;
    each_target(clip, [&](cairo_t* cr) {
        s.replay(cr);
        // Clipping to the shape confines the lines to it. The clip extents then give the box, in
        // layout space, that the lines must cover.
        cairo_clip(cr);
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        if (!(x1 > x0 && y1 > y0)) return;
        // Lines n * spacing from the origin along the normal, so that the
        // hatching of neighbouring shapes lines up.
        const double a = angle * M_PI / 180.0;
        const double dx = std::cos(a), dy = std::sin(a);  // along the lines
        const double nx = -dy, ny = dx;                    // normal
        // lo and hi are the smallest and largest normal distances of the box's corners, which
        // bound the lines that can cross it.
        double lo = 1e300, hi = -1e300;
        for (double cx : {x0, x1})
            for (double cy : {y0, y1}) {
                const double d = cx * nx + cy * ny;
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
        // Each line runs reach to both sides of the point level with the box centre, which is
        // longer than the box's diagonal, so it crosses the whole box.
        const double reach = std::hypot(x1 - x0, y1 - y0) + spacing;
        const double mx = 0.5 * (x0 + x1), my = 0.5 * (y0 + y1);
        const double along = mx * dx + my * dy;
        // With spacing 0.01, lo = −0.034 and hi = 0.021, lines k = −4 to 3 are drawn.
        const long first = long(std::floor(lo / spacing)), last = long(std::ceil(hi / spacing));
        // A very small spacing against a large box would mean too many lines, so above 100000 none
        // are drawn.
        if (last - first > 100000) return;
        for (long k = first; k <= last; ++k) {
            const double d = double(k) * spacing;
            // The point on line k that is level, along the lines, with the box centre.
            const double px = nx * d + dx * along, py = ny * d + dy * along;
            cairo_move_to(cr, px - dx * reach, py - dy * reach);
            cairo_line_to(cr, px + dx * reach, py + dy * reach);
        }
        set_colour(cr, colour);
        cairo_set_line_width(cr, line_width);
        cairo_stroke(cr);
    });
}

// Paints white onto the screen only, with no clip. A region is given in layout space with the same
// mapping as each_target; null clears the whole surface.
void clear_target(const rect* region) {
    cairo_surface_t* s = target_surface();
    if (!s) return;
    const double h = cairo_image_surface_get_height(s);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    if (region) {
        cairo_translate(cr, 0, h);
        cairo_scale(cr, h, -h);
        cairo_rectangle(cr, region->x0, region->y0, region->width(), region->height());
        cairo_fill(cr);
    } else {
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    mark_changed(s);
}

// ===========================================================================
// Text
// ===========================================================================
namespace {

// Text is laid out at this size and scaled: pango's integer units would round
// a layout-space size (a few hundredths) to nothing.
constexpr double layout_size = 100.0;

const char* family_name(int family) {
    return family == gui::font_times ? "Nimbus Roman, Liberation Serif, Times, serif"
                         : "Nimbus Sans, Liberation Sans, Helvetica, sans";
}

// Unhinted metrics, so that a text measures the same at every scale and on
// every target: layout decisions never depend on the target.
cairo_font_options_t* font_options() {
    // Built once, shared by every layout, and kept for the program's life.
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        return o;
    }();
    return options;
}

void setup_layout(PangoLayout* layout, std::string_view text, int family) {
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), font_options());
    // Tells the layout that its context changed, so it stops using metrics cached under other
    // options.
    pango_layout_context_changed(layout);
    PangoFontDescription* desc = pango_font_description_from_string(family_name(family));
    // Absolute size in pango units: 100 units tall whatever the target.
    pango_font_description_set_absolute_size(desc, layout_size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // The length is passed, so the text need not end in a NUL.
    pango_layout_set_text(layout, text.data(), int(text.size()));
}

// Pango wants valid UTF-8; document paths may hold anything.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Any byte outside printable ASCII becomes '?', so a multi-byte character turns into several.
    for (unsigned char c : text) out.push_back(c >= 0x20 && c < 0x7F ? char(c) : '?');
    return out;
}

PangoLayout* measuring_layout() {
    // One layout on a 1 × 1 surface serves every measurement. With hinting off, the sizes do not
    // depend on that surface.
    static PangoLayout* layout = [] {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cr = cairo_create(s);
        PangoLayout* l = pango_cairo_create_layout(cr);
        return l;  // kept for the program's life with its context
    }();
    return layout;
}

}  // namespace

text_size measure_text(std::string_view text, const text_style& style) {
    const std::string t = printable(text);
    PangoLayout* layout = measuring_layout();
    setup_layout(layout, t, style.family);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Converts pango units at size 100 to layout units at size em. A width of 250·PANGO_SCALE with
    // em 0.03 gives 250 × 0.03 / 100 = 0.075.
    const double k = style.em / layout_size / PANGO_SCALE;
    return {logical.width * k, logical.height * k};
}

text_ink measure_ink(std::string_view text, const text_style& style) {
    const std::string t = printable(text);
    PangoLayout* layout = measuring_layout();
    setup_layout(layout, t, style.family);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double k = style.em / layout_size / PANGO_SCALE;
    // Text with no ink, such as blanks, gives an empty result.
    if (ink.height <= 0) return {};
    // Pango measures downwards from the logical top.
    const double ink_middle = ink.y + 0.5 * ink.height, logical_middle = logical.y + 0.5 * logical.height;
    // The second value is how far the ink's middle sits above the logical middle. Pango's y runs
    // downwards, so the subtraction comes out positive when the ink is higher.
    return {ink.height * k, (logical_middle - ink_middle) * k};
}

void draw_text(std::string_view text, double x, double y, double anchor_x, double anchor_y,
               double angle, const text_style& style, const rect& clip) {
    // Empty text, a non-positive or NaN size and non-finite places are skipped.
    if (text.empty() || !(style.em > 0) || !std::isfinite(x) || !std::isfinite(y)) return;
    const std::string t = printable(text);
    // The anchor uses the same unhinted size that measure_text reports to callers.
    const text_size size = measure_text(t, style);
    const double k = style.em / layout_size;
    each_target(clip, [&](cairo_t* cr) {
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle * M_PI / 180.0);
        cairo_scale(cr, k, -k);  // y downwards for pango, text upright
        // A pango-cairo layout belongs to one context, so each target gets its own, released after
        // showing.
        PangoLayout* layout = pango_cairo_create_layout(cr);
        setup_layout(layout, t, style.family);
        // Moves so that the anchor lands on (x, y). anchor_x 0 puts the left edge there and 1 the
        // right edge. anchor_y 0 puts the bottom edge there and 1 the top edge. The offsets are
        // divided by k because the context is scaled by k.
        cairo_move_to(cr, -anchor_x * size.width / k, -(1.0 - anchor_y) * size.height / k);
        set_colour(cr, style.colour);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    });
}

// ===========================================================================
// Repaint bookkeeping
// ===========================================================================
repaint_scope::repaint_scope() { ++state().repaint_depth; }

repaint_scope::~repaint_scope() {
    draw_state& st = state();
    // Only the outermost scope repaints, so nested scopes collapse into one repaint per window.
    if (--st.repaint_depth > 0) return;
    // Windows 0 to max_windows inclusive are checked. Each window's flag is cleared before its
    // hook runs, and the hook is called only for an open window when a hook is set.
    for (int w = 0; w <= max_windows; ++w) {
        if (!st.dirty[std::size_t(w)]) continue;
        st.dirty[std::size_t(w)] = false;
        if (window_open(w) && hooks().repaint) hooks().repaint(w);
    }
}

}  // namespace gui::draw
