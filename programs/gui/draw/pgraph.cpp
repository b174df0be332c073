// Presentation graphics: histograms, XY graphs, scatter and contour plots
// with their scales, labels, titles and legend keys. Everything is computed
// here in layout space and handed to the device, which paints the selected
// target and the capture alike.
//
// Index
//   [state]     plot settings, which of them a new plot resets
//   [geometry]  graphics area, plot area and units in layout space
//   [settings]  ipgarea ... ipgcliprectangle
//   [scales]    tick values, numbers, rows; ipgxscale ... ipgyscaleright
//   [frame]     ipgaxes, ipgborder
//   [texts]     titles and labels, kept clear of the scale numbers
//   [markers]   the twenty graphics markers
//   [data]      ipghistogram, ipgxypairs, ipgscatterplot, ipgcontour2
//   [keys]      ipgkeysingle
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gui/draw/contour.h"
#include "gui/draw/curve.h"
#include "gui/draw/device.h"
#include "gui/draw/pgraph.h"
#include "gui/draw/scales.h"
#include "gui/draw/state.h"
#include "gui/kit.h"
#include "spider/text_format.h"

namespace gui::draw {
namespace {

// ===========================================================================
// [state]
// ===========================================================================
inline constexpr int max_sets = 256;
inline constexpr int max_labelled_bars = 100;

// Default colours of the sets, cycled: set 1 is the green 96.
inline constexpr std::array<int, 10> set_colours = {96, 20, 148, 184, 120, 56, 212, 88, 28, 156};

struct set_style {
    int style1 = 0;  // line type; histogram fill: 0 hollow, 1 hatched, 2 solid
    int style2 = 0;  // marker kind (0 none); histogram hatch density
    int style3 = 0;  // histogram hatch direction
    int line_colour = 96;
    int marker_colour = 96;
    int marker = 1;
    int frequency = 1, first = 1;
};

set_style default_set(int set) {
    set_style s;
    s.line_colour = s.marker_colour = set_colours[std::size_t((set - 1) % int(set_colours.size()))];
    s.marker = (set - 1) % 20 + 1;
    return s;
}

struct axis_settings {
    float row_lo = 1, row_hi = -1;  // tick rows, plot units; lo > hi: the frame's edges
    float tick_length = 1;          // factor
    float scale_pos = 0.5f;         // gap between ticks and numbers, character sizes
    float number_angle = 0, tick_angle = 0;
    std::vector<float> user;  // user tick positions; empty: automatic
};

struct plot_state {
    // Kept from plot to plot.
    float ax1 = 0.1f, ay1 = 0.1f, ax2 = 0.9f, ay2 = 0.9f;  // plot area, fractions of the graphics area
    float ux1 = 0, uy1 = 0, ux2 = 1, uy2 = 1;
    int decimals = -1;
    std::vector<set_style> sets = std::vector<set_style>(max_sets + 1);
    // Set by each plot.
    int type = 0, set_count = 1, points = 0, style = 0;
    int next_set = 1;
    axis_settings x, y;
    std::vector<int> hist_bars;
    float title_pos = -1, xlabel_pos = -1, ylabel_pos = -1;  // -1: clear of the numbers
    bool clip_to_graphics = false;
    // How far beyond the plot area edge the scales and texts drawn so far
    // reach, layout units; texts placed later keep clear of them.
    double reach_bottom = 0, reach_top = 0, reach_left = 0, reach_right = 0;
    // How far the plot area's left edge gives way, layout units, so that the
    // left margin holds the scale's numbers and a turned label at full size;
    // settled by the plot's first drawing and kept to its end.
    bool left_settled = false;
    double left_give = 0;
    // Distance of a turned left label's inner edge from the plot area, layout
    // units; -1 while none is drawn. The left scale's numbers keep clear of it.
    double left_label_inner = -1;
    // The largest give so far of each left edge and width of the plot area:
    // plots stacked on one another keep their frames aligned, and a label
    // keeps its size from plot to plot.
    struct area_give {
        float x1, x2;
        double give;
    };
    std::vector<area_give> gives;
};

plot_state& plot() {
    static plot_state p = [] {
        plot_state s;
        for (int k = 1; k <= max_sets; ++k) s.sets[std::size_t(k)] = default_set(k);
        return s;
    }();
    return p;
}

void reset_set_styles() {
    for (int k = 1; k <= max_sets; ++k) plot().sets[std::size_t(k)] = default_set(k);
}

// A new plot: label positions, scales and texts start afresh; areas, units,
// decimals, the font and (unless asked) the set styles stay.
void begin_plot(int type, int sets, int points, int style) {
    plot_state& p = plot();
    p.type = type;
    p.set_count = std::clamp(sets, 0, max_sets);
    p.points = std::max(points, 0);
    p.style = style;
    p.next_set = 1;
    p.x = {};
    p.y = {};
    p.hist_bars.clear();
    p.title_pos = p.xlabel_pos = p.ylabel_pos = -1;
    p.clip_to_graphics = false;
    p.reach_bottom = p.reach_top = p.reach_left = p.reach_right = 0;
    p.left_label_inner = -1;
    p.left_settled = false;
    p.left_give = 0;
}

// ===========================================================================
// [geometry]
// ===========================================================================
struct geometry {
    rect graphics, area;  // layout space
    double ux1, uy1, ux2, uy2;
    double gx1, gy1, gx2, gy2;  // graphics units
    double x(double u) const { return area.x0 + (u - ux1) / (ux2 - ux1) * area.width(); }
    double y(double v) const { return area.y0 + (v - uy1) / (uy2 - uy1) * area.height(); }
    double gx(double u) const { return graphics.x0 + (u - gx1) / (gx2 - gx1) * graphics.width(); }
    double gy(double v) const { return graphics.y0 + (v - gy1) / (gy2 - gy1) * graphics.height(); }
    // Character size: the font's em in layout units.
    double em = 0.02;
    text_style text(double scale = 1) const {
        return {state().graphics.family, em * scale, state().graphics.colour};
    }
    rect data_clip() const { return plot().clip_to_graphics ? graphics : area; }
};

// The em is this share of the character height (a character cell holds
// ascenders, descenders and line spacing).
inline constexpr double em_per_character_height = 0.8;

double left_label_shortfall(const geometry& g);

bool current_geometry(geometry& g) {
    const double aspect = target_aspect();
    if (!(aspect > 0)) return false;
    const graphics_settings& gs = state().graphics;
    plot_state& p = plot();
    g.graphics = {gs.ax1 * aspect, gs.ay1, gs.ax2 * aspect, gs.ay2};
    const double w = g.graphics.width(), h = g.graphics.height();
    g.area = {g.graphics.x0 + p.ax1 * w, g.graphics.y0 + p.ay1 * h, g.graphics.x0 + p.ax2 * w,
              g.graphics.y0 + p.ay2 * h};
    g.ux1 = p.ux1, g.uy1 = p.uy1, g.ux2 = p.ux2, g.uy2 = p.uy2;
    g.gx1 = gs.ux1, g.gy1 = gs.uy1, g.gx2 = gs.ux2, g.gy2 = gs.uy2;
    g.em = em_per_character_height * gs.char_height * h;
    if (!p.left_settled) {
        // A contour map keeps its area: its frame is the section's shape.
        p.left_settled = true;
        p.left_give = 0;
        if (p.type != 8) {
            p.left_give = left_label_shortfall(g);
            auto kept = std::find_if(p.gives.begin(), p.gives.end(),
                                     [&](const plot_state::area_give& a) { return a.x1 == p.ax1 && a.x2 == p.ax2; });
            if (kept == p.gives.end()) kept = p.gives.insert(p.gives.end(), {p.ax1, p.ax2, 0.0});
            kept->give = p.left_give = std::max(kept->give, p.left_give);
        }
    }
    g.area.x0 += p.left_give;
    return true;
}

// Line widths and lengths, layout units.
inline constexpr double frame_width = 0.0018;
inline constexpr double tick_width = 0.0015;
inline constexpr double data_width = 0.0018;
inline constexpr double contour_width = 0.0014;
inline constexpr double hatch_width = 0.0012;
inline constexpr double tick_base = 0.012;
inline constexpr double marker_radius = 0.0055;

pen frame_pen(double width = frame_width) {
    pen p;
    p.colour = state().graphics.colour;
    p.width = width;
    p.round = false;
    return p;
}

bool usable(float v) { return std::isfinite(v); }

void unit_pair(float a, float b, float& lo, float& hi) {
    if (usable(a) && usable(b) && a != b) {
        lo = a;
        hi = b;
    } else {
        lo = 0;
        hi = 1;
    }
}

}  // namespace

void reset_plot_state() {
    plot() = plot_state{};
    reset_set_styles();
}

}  // namespace gui::draw

using namespace gui::draw;

// ===========================================================================
// [settings]
// ===========================================================================
void ipgnewplot1(int type, int sets, int points, int style, int reset) {
    begin_plot(type, sets, points, style);
    if (reset == 1) reset_set_styles();
}

void ipgnewplot2(int type, int sets, int nx, int ny) {
    (void)nx, (void)ny;  // the grid's own size comes with ipgcontour2
    begin_plot(type, sets, 0, 0);
}

void ipgarea(float x1, float y1, float x2, float y2) {
    if (!usable(x1) || !usable(y1) || !usable(x2) || !usable(y2)) return;
    x1 = std::clamp(x1, 0.0f, 1.0f), x2 = std::clamp(x2, 0.0f, 1.0f);
    y1 = std::clamp(y1, 0.0f, 1.0f), y2 = std::clamp(y2, 0.0f, 1.0f);
    if (!(x2 > x1) || !(y2 > y1)) return;
    plot_state& p = plot();
    p.ax1 = x1, p.ay1 = y1, p.ax2 = x2, p.ay2 = y2;
    p.left_settled = false;
    p.left_give = 0;
}

void ipgunits(float x1, float y1, float x2, float y2) {
    plot_state& p = plot();
    unit_pair(x1, x2, p.ux1, p.ux2);
    unit_pair(y1, y2, p.uy1, p.uy2);
}

void ipgstyle(int set, int style1, int style2, int style3, std::optional<int> colour1,
              std::optional<int> colour2) {
    if (set < 1 || set > max_sets) return;
    set_style& s = plot().sets[std::size_t(set)];
    s.style1 = style1, s.style2 = style2, s.style3 = style3;
    if (colour1 && *colour1 >= 0 && *colour1 < palette_size) s.line_colour = *colour1;
    if (colour2 && *colour2 >= 0 && *colour2 < palette_size) s.marker_colour = *colour2;
}

void ipgmarker(int set, int marker) {
    if (set < 1 || set > max_sets) return;
    plot().sets[std::size_t(set)].marker = (marker >= 1 && marker <= 20) ? marker : 1;
}

void ipgmarkerfrequency(int set, int frequency, int first) {
    if (set < 1 || set > max_sets) return;
    set_style& s = plot().sets[std::size_t(set)];
    s.frequency = std::max(frequency, 1);
    s.first = std::max(first, 1);
}

void ipgxtickpos(float y_bottom, float y_top) { plot().x.row_lo = y_bottom, plot().x.row_hi = y_top; }
void ipgytickpos(float x_left, float x_right) { plot().y.row_lo = x_left, plot().y.row_hi = x_right; }
void ipgxticklength(float factor) {
    if (usable(factor)) plot().x.tick_length = std::clamp(factor, 0.0f, 10.0f);
}
void ipgyticklength(float factor) {
    if (usable(factor)) plot().y.tick_length = std::clamp(factor, 0.0f, 10.0f);
}
void ipgxscalepos(float position) {
    if (usable(position)) plot().x.scale_pos = std::clamp(position, 0.0f, 10.0f);
}
void ipgyscalepos(float position) {
    if (usable(position)) plot().y.scale_pos = std::clamp(position, 0.0f, 10.0f);
}
void ipgxscaleangle(float number_angle, float tick_angle) {
    plot().x.number_angle = number_angle, plot().x.tick_angle = tick_angle;
}
void ipgyscaleangle(float number_angle, float tick_angle) {
    plot().y.number_angle = number_angle, plot().y.tick_angle = tick_angle;
}

namespace {
void user_ticks(std::vector<float>& list, const float* positions, int count) {
    list.clear();
    if (positions && count > 0) list.assign(positions, positions + std::min(count, 1000));
}
}  // namespace

void ipgxuserscale(const float* positions, int count) { user_ticks(plot().x.user, positions, count); }
void ipgyuserscale(const float* positions, int count) { user_ticks(plot().y.user, positions, count); }

void ipgxuserscalehist(const int* bars, int count) {
    std::vector<int>& list = plot().hist_bars;
    list.clear();
    if (!bars || count <= 0) return;
    // The kit keeps the first hundred of a longer list.
    list.assign(bars, bars + std::min(count, max_labelled_bars));
}

void ipgdecimalplaces(int places) { plot().decimals = std::clamp(places, -1, 8); }

void ipgtitlepos(float position) {
    if (usable(position)) plot().title_pos = std::clamp(position, 0.0f, 1.0f);
}
void ipgxlabelpos(float position) {
    if (usable(position)) plot().xlabel_pos = std::clamp(position, 0.0f, 1.0f);
}
void ipgylabelpos(float position) {
    if (usable(position)) plot().ylabel_pos = std::clamp(position, 0.0f, 1.0f);
}

void ipgcliprectangle(std::string_view which) {
    const std::string_view w = ::text::trim_right(which, ::text::blanks);
    plot().clip_to_graphics = !w.empty() && (w[0] == 'G' || w[0] == 'g');
}

// ===========================================================================
// [scales]
// ===========================================================================
namespace {

enum class side { bottom, top, left, right };

bool horizontal(side s) { return s == side::bottom || s == side::top; }
// +1 when outward is up or right.
double outward(side s) { return (s == side::top || s == side::right) ? 1.0 : -1.0; }

struct scale_tick {
    double at;  // layout coordinate along the axis
    std::string number;
    bool numbered = true;
};

struct scale_plan {
    std::vector<scale_tick> ticks;
    double row = 0;       // layout coordinate across the axis
    double tick_len = 0;  // layout units
};

// The rows of the two scales of an axis: given tick rows in plot units, or
// the frame's edges. A second row at the first one's place would stack two
// scales on each other, so that scale goes to the far edge instead.
std::pair<double, double> scale_rows(const geometry& g, const axis_settings& a, bool x_axis) {
    const double lo_edge = x_axis ? g.area.y0 : g.area.x0;
    const double hi_edge = x_axis ? g.area.y1 : g.area.x1;
    if (!usable(a.row_lo) || !usable(a.row_hi) || a.row_lo > a.row_hi) return {lo_edge, hi_edge};
    auto map = [&](double v) { return std::clamp(x_axis ? g.y(v) : g.x(v), lo_edge, hi_edge); };
    const double r1 = map(a.row_lo), r2 = map(a.row_hi);
    const double lo = std::min(r1, r2), hi = std::max(r1, r2);
    const double tol = 1e-6;
    return {lo, hi - lo > tol ? hi : hi_edge};
}

text_size number_size(const geometry& g, const std::string& text) { return measure_text(text, g.text()); }

scale_plan plan_scale(const geometry& g, side s, bool numbers) {
    const plot_state& p = plot();
    const bool x_axis = horizontal(s);
    const axis_settings& a = x_axis ? p.x : p.y;
    scale_plan plan;
    const auto rows = scale_rows(g, a, x_axis);
    plan.row = (s == side::bottom || s == side::left) ? rows.first : rows.second;
    plan.tick_len = tick_base * a.tick_length * g.graphics.height();

    const double u1 = x_axis ? g.ux1 : g.uy1, u2 = x_axis ? g.ux2 : g.uy2;
    const double lo = std::min(u1, u2), hi = std::max(u1, u2);
    auto to_layout = [&](double v) { return x_axis ? g.x(v) : g.y(v); };
    const double length = x_axis ? g.area.width() : g.area.height();
    const double gap = (x_axis ? 0.6 : 0.35) * g.em;

    std::vector<double> values, positions;
    bool automatic = false;
    if (x_axis && p.type == 1 && !p.hist_bars.empty()) {
        // Labelled bars: bar k sits in the k-th of NB equal slots across the
        // units and is numbered x1 + (k - 1)(x2 - x1)/(NB - 1).
        const int nb = p.points;
        for (int k : p.hist_bars) {
            if (k < 1 || k > nb) continue;
            const double centre = g.ux1 + (k - 0.5) * (g.ux2 - g.ux1) / nb;
            positions.push_back(to_layout(centre));
            values.push_back(nb > 1 ? g.ux1 + (k - 1) * (g.ux2 - g.ux1) / (nb - 1) : g.ux1);
        }
    } else if (!a.user.empty()) {
        const double slack = 1e-5 * (hi - lo);
        for (float v : a.user) {
            if (!usable(v) || v < lo - slack || v > hi + slack) continue;
            positions.push_back(to_layout(v));
            values.push_back(v);
        }
    } else {
        automatic = true;
    }

    if (!automatic) {
        const int d = p.decimals >= 0 ? p.decimals : decimals_for_values(values);
        for (std::size_t i = 0; i < values.size(); ++i)
            plan.ticks.push_back({positions[i], numbers ? format_number(values[i], d) : std::string()});
    } else {
        // The smallest 1-2-5 step whose numbers fit side by side.
        double step = nice_step_at_least((hi - lo) / 10.0);
        for (int tries = 0; tries < 40; ++tries, step = next_nice_step(step)) {
            const std::vector<double> ticks = ticks_for_step(lo, hi, step);
            const int d = p.decimals >= 0 ? p.decimals : decimals_for_step(step);
            double widest = 0;
            std::vector<scale_tick> candidate;
            for (double v : ticks) {
                std::string text = numbers ? format_number(v, d) : std::string();
                if (numbers) {
                    const text_size sz = number_size(g, text);
                    widest = std::max(widest, x_axis ? sz.width : sz.height);
                }
                candidate.push_back({to_layout(v), std::move(text)});
            }
            const double spacing = step / (hi - lo) * length;
            // Decimals kept from an earlier plot can be too few for a fine
            // step: two ticks must not carry the same number.
            bool distinct = true;
            for (std::size_t i = 1; i < candidate.size(); ++i)
                if (numbers && candidate[i].number == candidate[i - 1].number) distinct = false;
            if (!numbers || ((spacing >= widest + gap || ticks.size() <= 2) && distinct)) {
                plan.ticks = std::move(candidate);
                break;
            }
        }
    }

    // Numbers that would touch the one before are left out, the tick stays.
    if (numbers) {
        std::sort(plan.ticks.begin(), plan.ticks.end(),
                  [](const scale_tick& l, const scale_tick& r) { return l.at < r.at; });
        double last_end = -1e300;
        for (scale_tick& t : plan.ticks) {
            const text_size sz = number_size(g, t.number);
            const double half = 0.5 * (x_axis ? sz.width : sz.height);
            if (t.at - half < last_end + gap) {
                t.numbered = false;
            } else {
                last_end = t.at + half;
            }
        }
    } else {
        for (scale_tick& t : plan.ticks) t.numbered = false;
    }
    return plan;
}

// Distance of the numbers' near edge from the row.
double number_offset(const geometry& g, side s, const scale_plan& plan, bool outward_ticks) {
    const axis_settings& a = horizontal(s) ? plot().x : plot().y;
    const double unit = horizontal(s) ? g.em : 0.5 * g.em;
    const double ticks = outward_ticks ? plan.tick_len : 0;
    auto offset_for = [&](float scale_pos) { return ticks + scale_pos * unit + 0.15 * g.em; };
    const double offset = offset_for(a.scale_pos);
    const double label = plot().left_label_inner;
    if (s != side::left || label < 0) return offset;
    // A turned label drawn before the scale was placed clear of the numbers
    // as the settings then gave them; a wider gap asked for since would set
    // the numbers onto it, so the gap narrows as far as the default one.
    double across = 0;
    for (const scale_tick& t : plan.ticks)
        if (t.numbered) across = std::max(across, number_size(g, t.number).width);
    const double allowed = label - 0.35 * g.em - across - (g.area.x0 - plan.row);
    const double narrowest = offset_for(axis_settings{}.scale_pos);
    return offset <= allowed ? offset : std::max(allowed, narrowest);
}

// How far a scale reaches beyond the plot area's edge on its side.
double scale_reach(const geometry& g, side s, const scale_plan& plan, bool numbers, bool outward_ticks) {
    const double edge = s == side::bottom ? g.area.y0
                        : s == side::top  ? g.area.y1
                        : s == side::left ? g.area.x0
                                          : g.area.x1;
    double reach = (plan.row - edge) * outward(s) + (outward_ticks ? plan.tick_len : 0);
    if (numbers) {
        double across = 0;
        for (const scale_tick& t : plan.ticks) {
            if (!t.numbered) continue;
            const text_size sz = number_size(g, t.number);
            across = std::max(across, horizontal(s) ? sz.height : sz.width);
        }
        if (across > 0)
            reach = std::max(reach, (plan.row - edge) * outward(s) + number_offset(g, s, plan, outward_ticks) +
                                        across);
    }
    return std::max(reach, 0.0);
}

double& reach_of(side s) {
    plot_state& p = plot();
    switch (s) {
        case side::bottom: return p.reach_bottom;
        case side::top: return p.reach_top;
        case side::left: return p.reach_left;
        default: return p.reach_right;
    }
}

}  // namespace

// (Defined here, beside the scales it measures, for the geometry above.)
namespace gui::draw {
namespace {
// How much wider the left margin must be to hold one line of a turned label
// at the font's size beside the left scale's numbers (as the settings now
// give them); 0 when it is wide enough, and for a margin that does not even
// hold the numbers (a plot area meant to fill the graphics area). The plot
// area gives up at most half its width.
double left_label_shortfall(const geometry& g) {
    const scale_plan plan = plan_scale(g, side::left, true);
    const double clear = scale_reach(g, side::left, plan, true, true);
    const double thickness = measure_text("Frequency", g.text()).height;  // one line, whatever the text
    const double needed = clear + 0.35 * g.em + thickness + 0.25 * g.em;
    const double margin = g.area.x0 - g.graphics.x0;
    if (!(needed > margin) || !(clear < margin)) return 0;
    return std::min(needed - margin + 1e-9, 0.5 * g.area.width());
}
}  // namespace
}  // namespace gui::draw

namespace {

void draw_scale(side s, std::string_view options) {
    geometry g;
    if (!current_geometry(g)) return;
    repaint_scope scope;
    bool out = false, in = false, numbers = false;
    for (char c : options) {
        if (c == 'T' || c == 't') out = true;
        if (c == 'I' || c == 'i') in = true;
        if (c == 'N' || c == 'n') numbers = true;
    }
    const scale_plan plan = plan_scale(g, s, numbers);
    const bool x_axis = horizontal(s);
    const double dir = outward(s);
    shape ticks;
    for (const scale_tick& t : plan.ticks) {
        const double from = plan.row + (in ? -dir * plan.tick_len : 0);
        const double to = plan.row + (out ? dir * plan.tick_len : 0);
        if (from == to) continue;
        if (x_axis) {
            ticks.move_to(t.at, from);
            ticks.line_to(t.at, to);
        } else {
            ticks.move_to(from, t.at);
            ticks.line_to(to, t.at);
        }
    }
    stroke(ticks, frame_pen(tick_width), g.graphics);
    if (numbers) {
        const double offset = number_offset(g, s, plan, out);
        const text_style style = g.text();
        for (const scale_tick& t : plan.ticks) {
            if (!t.numbered) continue;
            switch (s) {
                case side::bottom: draw_text(t.number, t.at, plan.row - offset, 0.5, 1, 0, style, g.graphics); break;
                case side::top: draw_text(t.number, t.at, plan.row + offset, 0.5, 0, 0, style, g.graphics); break;
                case side::left: draw_text(t.number, plan.row - offset, t.at, 1, 0.5, 0, style, g.graphics); break;
                case side::right: draw_text(t.number, plan.row + offset, t.at, 0, 0.5, 0, style, g.graphics); break;
            }
        }
    }
    double& reach = reach_of(s);
    reach = std::max(reach, scale_reach(g, s, plan, numbers, out));
}

}  // namespace

std::vector<std::string> gui::draw::scale_numbers(char which) {
    geometry g;
    if (!current_geometry(g)) return {};
    const side s = which == 'T' ? side::top : which == 'L' ? side::left : which == 'R' ? side::right : side::bottom;
    std::vector<std::string> out;
    for (const scale_tick& t : plan_scale(g, s, true).ticks)
        if (t.numbered) out.push_back(t.number);
    return out;
}

void ipgxscale(std::string_view options) { draw_scale(side::bottom, options); }
void ipgxscaletop(std::string_view options) { draw_scale(side::top, options); }
void ipgyscaleleft(std::string_view options) { draw_scale(side::left, options); }
void ipgyscaleright(std::string_view options) { draw_scale(side::right, options); }

// ===========================================================================
// [frame]
// ===========================================================================
void ipgaxes(std::optional<float> x, std::optional<float> y) {
    geometry g;
    if (!current_geometry(g)) return;
    repaint_scope scope;
    const double ax = std::clamp(x && usable(*x) ? g.x(*x) : g.area.x0, g.area.x0, g.area.x1);
    const double ay = std::clamp(y && usable(*y) ? g.y(*y) : g.area.y0, g.area.y0, g.area.y1);
    shape s;
    s.move_to(g.area.x0, ay);
    s.line_to(g.area.x1, ay);
    s.move_to(ax, g.area.y0);
    s.line_to(ax, g.area.y1);
    stroke(s, frame_pen(), g.graphics);
}

void ipgborder() {
    geometry g;
    if (!current_geometry(g)) return;
    repaint_scope scope;
    shape s;
    s.rectangle(g.area);
    stroke(s, frame_pen(), g.graphics);
}

// ===========================================================================
// [texts]
// ===========================================================================
namespace {

// Where a text's centre line goes beyond an edge of the plot area: at the
// requested share of the margin (automatic: just clear of what was drawn
// there), never onto the scale numbers, never past the graphics area.
double text_distance(double position, double margin, double clear_of, double thickness, double em) {
    const double nearest = clear_of + 0.35 * em + 0.5 * thickness;
    const double farthest = margin - 0.5 * thickness - 0.25 * em;
    double d = position >= 0 ? position * margin : nearest;
    d = std::max(d, nearest);
    return std::min(d, std::max(farthest, 0.5 * thickness));
}

// A text longer than the room it has is set smaller rather than cut.
text_style fitting(std::string_view text, text_style style, double room) {
    const text_size sz = measure_text(text, style);
    if (sz.width > room && room > 0) style.em *= room / sz.width;
    return style;
}

enum class text_place { title, bottom_label, top_label, left_label };

void place_text(text_place where, std::string_view raw, std::string_view options) {
    const std::string_view text = ::text::trim_right(raw, ::text::blanks);
    if (text.empty()) return;
    geometry g;
    if (!current_geometry(g)) return;
    repaint_scope scope;
    plot_state& p = plot();
    const bool turned = options.find('9') != std::string_view::npos;
    const double centre_x = 0.5 * (g.area.x0 + g.area.x1), centre_y = 0.5 * (g.area.y0 + g.area.y1);
    switch (where) {
        case text_place::left_label: {
            // The numbers a left scale would draw are known now, also when
            // the label comes first.
            const scale_plan plan = plan_scale(g, side::left, true);
            const double clear = std::max(p.reach_left, scale_reach(g, side::left, plan, true, true));
            const double margin = g.area.x0 - g.graphics.x0;
            if (turned) {
                const text_style style = fitting(text, g.text(), g.graphics.height());
                const text_size size = measure_text(text, style);
                double thickness = size.height;
                double d = text_distance(p.ylabel_pos, margin, clear, thickness, g.em);
                double x = g.area.x0 - d;
                const double room = margin - clear;  // between the numbers and the edge
                if (room > 0 && clear + 0.35 * g.em + thickness + 0.25 * g.em > margin) {
                    // Numbers wider than the plot area made room for (set
                    // after its first drawing): the label's ink, at its full
                    // size, is centred in the room they leave.
                    const text_ink ink = measure_ink(text, style);
                    d = clear + 0.5 * room;
                    thickness = ink.height;
                    x = g.area.x0 - d + ink.rise;  // turned: the text's up is leftwards
                }
                const double length = size.width;
                const double y = std::clamp(centre_y, g.graphics.y0 + 0.5 * length,
                                            std::max(g.graphics.y0 + 0.5 * length, g.graphics.y1 - 0.5 * length));
                draw_text(text, x, y, 0.5, 0.5, 90, style, g.graphics);
                p.reach_left = std::max(p.reach_left, d + 0.5 * thickness);
                p.left_label_inner = d - 0.5 * thickness;
            } else {
                const text_style style = fitting(text, g.text(), std::max(margin - clear, 0.0));
                const double thickness = measure_text(text, style).width;
                const double d = text_distance(p.ylabel_pos, margin, clear, thickness, g.em);
                draw_text(text, g.area.x0 - d, centre_y, 0.5, 0.5, 0, style, g.graphics);
                p.reach_left = std::max(p.reach_left, d + 0.5 * thickness);
            }
            break;
        }
        case text_place::bottom_label: {
            const scale_plan plan = plan_scale(g, side::bottom, true);
            const double clear = std::max(p.reach_bottom, scale_reach(g, side::bottom, plan, true, true));
            const text_style style = fitting(text, g.text(), g.graphics.width());
            const text_size sz = measure_text(text, style);
            const double d = text_distance(p.xlabel_pos, g.area.y0 - g.graphics.y0, clear, sz.height, g.em);
            const double x = std::clamp(centre_x, g.graphics.x0 + 0.5 * sz.width,
                                        std::max(g.graphics.x0 + 0.5 * sz.width, g.graphics.x1 - 0.5 * sz.width));
            draw_text(text, x, g.area.y0 - d, 0.5, 0.5, 0, style, g.graphics);
            p.reach_bottom = std::max(p.reach_bottom, d + 0.5 * sz.height);
            break;
        }
        case text_place::top_label:
        case text_place::title: {
            const bool title = where == text_place::title;
            const text_style style = fitting(text, g.text(title ? 1.15 : 1.0), g.graphics.width());
            const text_size sz = measure_text(text, style);
            const double position = title ? p.title_pos : -1;
            const double d = text_distance(position, g.graphics.y1 - g.area.y1, p.reach_top, sz.height, g.em);
            const double x = std::clamp(centre_x, g.graphics.x0 + 0.5 * sz.width,
                                        std::max(g.graphics.x0 + 0.5 * sz.width, g.graphics.x1 - 0.5 * sz.width));
            draw_text(text, x, g.area.y1 + d, 0.5, 0.5, 0, style, g.graphics);
            p.reach_top = std::max(p.reach_top, d + 0.5 * sz.height);
            break;
        }
    }
}

}  // namespace

void ipgxlabel(std::string_view text, std::string_view options) {
    place_text(text_place::bottom_label, text, options);
}
void ipgxlabeltop(std::string_view text, std::string_view options) {
    place_text(text_place::top_label, text, options);
}
void ipgylabelleft(std::string_view text, std::string_view options) {
    place_text(text_place::left_label, text, options);
}
void ipgtitle(std::string_view text, std::string_view options) { place_text(text_place::title, text, options); }

// ===========================================================================
// [markers]
// ===========================================================================
namespace {

// Adds marker number m at (x, y) to the filled or the stroked shape.
void add_marker(int m, double x, double y, double r, shape& filled, shape& outlined) {
    auto polygon = [&](shape& s, int corners, double radius, double start) {
        for (int k = 0; k < corners; ++k) {
            const double a = (start + 360.0 * k / corners) * M_PI / 180.0;
            const double px = x + radius * std::cos(a), py = y + radius * std::sin(a);
            if (k == 0) s.move_to(px, py);
            else s.line_to(px, py);
        }
        s.close();
    };
    auto star = [&](shape& s) {
        for (int k = 0; k < 10; ++k) {
            const double a = (90.0 + 36.0 * k) * M_PI / 180.0;
            const double radius = k % 2 ? 0.45 * r * 1.2 : r * 1.2;
            const double px = x + radius * std::cos(a), py = y + radius * std::sin(a);
            if (k == 0) s.move_to(px, py);
            else s.line_to(px, py);
        }
        s.close();
    };
    auto plus = [&](double k) {
        outlined.move_to(x - k * r, y);
        outlined.line_to(x + k * r, y);
        outlined.move_to(x, y - k * r);
        outlined.line_to(x, y + k * r);
    };
    auto cross = [&](double k) {
        const double d = k * r * 0.7071;
        outlined.move_to(x - d, y - d);
        outlined.line_to(x + d, y + d);
        outlined.move_to(x - d, y + d);
        outlined.line_to(x + d, y - d);
    };
    switch (m) {
        case 2: cross(1.2); break;
        case 3: plus(1.1); cross(1.1); break;
        case 4: polygon(outlined, 4, r * 1.2, 45); break;
        case 5: polygon(outlined, 4, r * 1.2, 90); break;
        case 6: polygon(outlined, 3, r * 1.2, 90); break;
        case 7: polygon(outlined, 3, r * 1.2, 270); break;
        case 8: outlined.circle(x, y, r); break;
        case 9: polygon(filled, 4, r * 1.2, 45); break;
        case 10: polygon(filled, 4, r * 1.25, 90); break;
        case 11: polygon(filled, 3, r * 1.3, 90); break;
        case 12: polygon(filled, 3, r * 1.3, 270); break;
        case 13: outlined.circle(x, y, r); filled.circle(x, y, 0.3 * r); break;
        case 14: filled.circle(x, y, r); break;
        case 15: polygon(outlined, 4, r * 1.2, 45); cross(1.2); break;
        case 16: outlined.circle(x, y, r); plus(1.0); break;
        case 17: star(outlined); break;
        case 18: star(filled); break;
        case 19:
            filled.move_to(x - r, y - r);
            filled.line_to(x + r, y - r);
            filled.line_to(x - r, y + r);
            filled.line_to(x + r, y + r);
            filled.close();
            break;
        case 20: polygon(filled, 5, r * 1.15, 90); break;
        default: plus(1.2); break;
    }
}

// Marker m at every place (x, y pairs).
void paint_markers(int m, const std::vector<double>& places, int colour, const rect& clip) {
    shape filled, outlined;
    add_marker(m, 0, 0, marker_radius, filled, outlined);
    stamp(filled, outlined, tick_width, 1.5 * marker_radius, places, colour, clip);
}

}  // namespace

// ===========================================================================
// [data]
// ===========================================================================
namespace {

// Points far outside the target would overflow the device's coordinates;
// lines are cut at a box well outside it, which changes nothing visible.
bool clip_segment(double& x0, double& y0, double& x1, double& y1, const rect& box) {
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - box.x0, box.x1 - x0, y0 - box.y0, box.y1 - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
        } else {
            const double t = q[k] / p[k];
            if (p[k] < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return false;
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
    x0 = ax, y0 = ay, x1 = bx, y1 = by;
    return true;
}

struct point {
    double x, y;
};

// Straight pieces between finite points; a point that is not a number
// breaks the line.
void add_polyline(shape& s, const std::vector<point>& pts, const rect& box) {
    bool pen_down = false;
    double pen_x = 0, pen_y = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        double x0 = pts[i - 1].x, y0 = pts[i - 1].y, x1 = pts[i].x, y1 = pts[i].y;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) ||
            !clip_segment(x0, y0, x1, y1, box)) {
            pen_down = false;
            continue;
        }
        if (!pen_down || x0 != pen_x || y0 != pen_y) s.move_to(x0, y0);
        s.line_to(x1, y1);
        pen_down = true;
        pen_x = x1, pen_y = y1;
    }
}

// A smooth curve through the points that never overshoots them, each run of
// finite points on its own. Points that do not advance along x have no such
// curve and are joined by straight lines.
void add_smooth(shape& s, const std::vector<point>& pts, const rect& box) {
    std::size_t start = 0;
    while (start < pts.size()) {
        while (start < pts.size() && !(std::isfinite(pts[start].x) && std::isfinite(pts[start].y))) ++start;
        std::size_t end = start;
        bool inside = true;
        while (end < pts.size() && std::isfinite(pts[end].x) && std::isfinite(pts[end].y)) {
            if (!box.contains(pts[end].x, pts[end].y)) inside = false;
            ++end;
        }
        const std::vector<point> run(pts.begin() + std::ptrdiff_t(start), pts.begin() + std::ptrdiff_t(end));
        std::vector<curve_piece> pieces;
        if (inside && run.size() >= 3) {
            std::vector<curve_point> through;
            for (const point& q : run) through.push_back({q.x, q.y});
            pieces = monotone_curve(through);
        }
        if (pieces.empty()) {
            add_polyline(s, run, box);
        } else {
            s.move_to(run[0].x, run[0].y);
            for (const curve_piece& c : pieces) s.curve_to(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
        }
        start = end;
    }
}

pen set_pen(const set_style& s, double width) {
    pen p;
    p.colour = s.line_colour;
    p.width = width;
    p.line_type = s.style1;
    return p;
}

int take_set() {
    plot_state& p = plot();
    const int set = std::clamp(p.next_set, 1, max_sets);
    p.next_set = std::min(p.next_set + 1, max_sets);
    return set;
}

rect far_box(const geometry& g) {
    return {g.graphics.x0 - 2, g.graphics.y0 - 2, g.graphics.x1 + 2, g.graphics.y1 + 2};
}

void draw_markers(const geometry& g, const set_style& style, const float* x, const float* y, int n,
                  int every, int first) {
    std::vector<double> places;
    const rect where = g.data_clip();
    for (int i = std::max(first, 1); i <= n; i += std::max(every, 1)) {
        const double px = g.x(x[i - 1]), py = g.y(y[i - 1]);
        if (!std::isfinite(px) || !std::isfinite(py) || !where.contains(px, py, 1e-9)) continue;
        places.push_back(px);
        places.push_back(py);
    }
    // Markers on the frame stay whole: they are kept by their centre and
    // clipped only at the graphics area.
    paint_markers(style.marker, places, style.marker_colour, g.graphics);
}

}  // namespace

void ipghistogram(const float* values) {
    geometry g;
    plot_state& p = plot();
    if (!values || !current_geometry(g) || p.points < 1) return;
    repaint_scope scope;
    const int nb = p.points;
    const int sets = std::max(p.set_count, 1);
    const double pitch = (g.ux2 - g.ux1) / nb;
    const double width = (p.style == 8 ? 0.92 : 0.7) * pitch;
    const double base = std::clamp(0.0, std::min(g.uy1, g.uy2), std::max(g.uy1, g.uy2));
    const rect clip = g.data_clip();
    for (int s = 1; s <= sets; ++s) {
        const set_style& style = p.sets[std::size_t(s)];
        shape bars;
        for (int k = 1; k <= nb; ++k) {
            const double v = values[std::size_t(s - 1) * std::size_t(nb) + std::size_t(k - 1)];
            if (!std::isfinite(v) || v == base) continue;
            const double left = g.ux1 + (k - 1) * pitch + 0.5 * (pitch - width) + (s - 1) * width / sets;
            const double right = left + width / sets;
            double x0 = g.x(left), x1 = g.x(right), y0 = g.y(base), y1 = g.y(v);
            if (x0 > x1) std::swap(x0, x1);
            if (y0 > y1) std::swap(y0, y1);
            const rect box = far_box(g);
            bars.rectangle({std::max(x0, box.x0), std::max(y0, box.y0), std::min(x1, box.x1), std::min(y1, box.y1)});
        }
        if (style.style1 == 2) {
            fill(bars, style.marker_colour, clip);
        } else if (style.style1 == 1) {
            static const double directions[] = {45, 135, 0, 90};
            const double angle = directions[std::size_t(std::max(style.style3 - 1, 0) % 4)];
            const double spacing = 0.03 / std::clamp(style.style2, 1, 10);
            hatch(bars, style.marker_colour, spacing, angle, hatch_width, clip);
        }
        pen outline = set_pen(style, frame_width);
        outline.line_type = 0;
        outline.round = false;
        stroke(bars, outline, clip);
    }
}

void ipgxypairs(const float* x, const float* y) {
    geometry g;
    plot_state& p = plot();
    if (!x || !y || !current_geometry(g)) return;
    repaint_scope scope;
    const int set = take_set();
    const set_style& style = p.sets[std::size_t(set)];
    const int n = p.points;
    std::vector<point> pts(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) pts[std::size_t(i)] = {g.x(x[i]), g.y(y[i])};
    shape line;
    if (p.style == 128) add_smooth(line, pts, far_box(g));
    else add_polyline(line, pts, far_box(g));
    if (style.style1 >= 0) stroke(line, set_pen(style, data_width), g.data_clip());
    if (style.style2 != 0) draw_markers(g, style, x, y, n, style.frequency, style.first);
}

void ipgscatterplot(const float* x, const float* y) {
    geometry g;
    plot_state& p = plot();
    if (!x || !y || !current_geometry(g)) return;
    repaint_scope scope;
    const int set = take_set();
    const set_style& style = p.sets[std::size_t(set)];
    draw_markers(g, style, x, y, p.points, 1, 1);
}

void ipgcontour2(const float* grid, int nx, int ny, const float* levels, const float* x, const float* y) {
    geometry g;
    const plot_state& p = plot();
    const int count = p.set_count;
    if (!grid || nx < 2 || ny < 2 || count < 1 || !levels_rise(levels, count) || !current_geometry(g)) return;
    // The tracer keeps four words per grid point; a section of 4096 x 4096
    // is the most it takes.
    if (std::size_t(nx) * std::size_t(ny) > (std::size_t(1) << 24)) return;
    repaint_scope scope;
    // Grid index to plot units: the given coordinates, or the grid spread
    // evenly so that its first and last samples and rows lie on the frame.
    auto along = [](const float* coords, int n, double u1, double u2, double f) {
        if (!coords) return u1 + f * (u2 - u1) / (n - 1);
        const int i = std::clamp(int(f), 0, n - 2);
        return coords[i] + (f - i) * (double(coords[i + 1]) - coords[i]);
    };
    contour_tracer tracer(grid, nx, ny);
    const rect box = far_box(g);
    for (int k = 1; k <= count; ++k) {
        const std::vector<contour_line> lines = tracer.trace(levels[k - 1]);
        if (lines.empty()) continue;
        shape s;
        std::vector<point> pts;
        for (const contour_line& line : lines) {
            pts.clear();
            for (const grid_point& q : line)
                pts.push_back({g.x(along(x, nx, g.ux1, g.ux2, q.i)), g.y(along(y, ny, g.uy1, g.uy2, q.j))});
            add_polyline(s, pts, box);
        }
        stroke(s, set_pen(p.sets[std::size_t(k)], contour_width), g.data_clip());
    }
}

// ===========================================================================
// [keys]
// ===========================================================================
void ipgkeysingle(int set, float x, float y, std::string_view text) {
    geometry g;
    const plot_state& p = plot();
    if (set < 1 || set > max_sets || !usable(x) || !usable(y) || !current_geometry(g)) return;
    repaint_scope scope;
    const set_style& style = p.sets[std::size_t(set)];
    const double kx = g.gx(x), ky = g.gy(y);
    const double sample = 2.5 * g.em;
    const rect clip = g.graphics;  // a key sits in graphics units, beside the plot
    if (p.type == 1) {
        shape box;
        box.rectangle({kx, ky - 0.3 * g.em, kx + sample, ky + 0.3 * g.em});
        if (style.style1 == 2) fill(box, style.marker_colour, clip);
        if (style.style1 == 1) hatch(box, style.marker_colour, 0.03 / std::clamp(style.style2, 1, 10), 45, hatch_width, clip);
        pen outline = set_pen(style, frame_width);
        outline.line_type = 0;
        stroke(box, outline, clip);
    } else {
        if (p.type != 7 && style.style1 >= 0) {
            shape line;
            line.move_to(kx, ky);
            line.line_to(kx + sample, ky);
            stroke(line, set_pen(style, data_width), clip);
        }
        if (p.type == 7 || style.style2 != 0) {
            paint_markers(style.marker, {kx + 0.5 * sample, ky}, style.marker_colour, clip);
        }
    }
    draw_text(::text::trim_right(text, ::text::blanks), kx + sample + 0.5 * g.em, ky, 0, 0.5, 0, g.text(), clip);
}
