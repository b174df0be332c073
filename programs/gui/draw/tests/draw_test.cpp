// The drawing layer: pixels of small bitmaps, scale numbers, the contour
// core and the PostScript capture checked with Ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/detail.h"
#include "gui/headless.h"
#include "gui/draw/contour.h"
#include "gui/draw/curve.h"
#include "gui/draw/device.h"
#include "gui/draw/pgraph.h"
#include "gui/draw/scales.h"
#include "gui/kit.h"
#include "testing/scratch.h"

namespace {

using gui::draw::palette_rgb;

// Every test starts from a fresh kit in its own directory.
class Draw : public ::testing::Test {
protected:
    void SetUp() override {
        gui::detail::shutdown_drawing();
    }
    void TearDown() override {
        gui::detail::shutdown_drawing();
    }

    // A new bitmap selected as target, the whole of it the graphics area.
    int canvas(int w, int h) {
        int b = 0;
        wbitmapcreate(b, w, h);
        igrselect(2, b);
        igrarea(0, 0, 1, 1);
        return b;
    }

    static std::uint32_t pixel(int bitmap, int x, int y) {
        cairo_surface_t* s = gui::detail::bitmap_surface(bitmap);
        cairo_surface_flush(s);
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
    }
    static bool white(std::uint32_t c) { return c == 0xFFFFFFu; }
    // Near a colour, allowing for antialiasing.
    static bool near(std::uint32_t c, std::uint32_t want, int tolerance = 40) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((c >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tolerance) return false;
        return true;
    }
    static int non_white(int bitmap) {
        cairo_surface_t* s = gui::detail::bitmap_surface(bitmap);
        int n = 0;
        for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(s); ++x) n += !white(pixel(bitmap, x, y));
        return n;
    }

    testing_support::scratch_dir scratch_{"gui_draw"};
    std::string dir_ = scratch_.str();
    testing_support::scoped_cwd cwd_{scratch_.path()};
};

using testing_support::file_exists;
using testing_support::read_file;

// Ghostscript's verdict on a file: its exit status and what it printed.
struct gs_result {
    int status;
    std::string output;
};
gs_result ghostscript(const std::string& device, const std::string& file) {
    const std::string out = file + ".gs.txt";
    const std::string cmd = "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=" + device + " '" + file + "' >'" + out + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return {status, read_file(out)};
}

// ===========================================================================
// Palette
// ===========================================================================
TEST(Palette, NamedValuesAndBands) {
    const struct {
        int index;
        std::uint32_t rgb;
    } rows[] = {
        {0, 0xFFFFFF},  {1, 0xFBFBFB},  {15, 0xC3C3C3}, {16, 0xFF0000}, {96, 0x008300},
        {208, 0x3C3C3C}, {223, 0x000000}, {224, 0x7C7C7C}, {239, 0x404040}, {240, 0xBFBFBF},
        {255, 0x838383}, {-1, 0x000000}, {256, 0x000000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(palette_rgb(r.index), r.rgb);
    }
    // Each band keeps its hue: yellows have no blue, cyans no red, and so on.
    EXPECT_EQ(palette_rgb(60) & 0xFF, 0u);
    EXPECT_NE(palette_rgb(60) & 0xFF0000, 0u);
    EXPECT_EQ(palette_rgb(120) >> 16, 0u);
    EXPECT_EQ(palette_rgb(150) & 0xFFFF00, 0u);
    EXPECT_EQ(palette_rgb(180) & 0x00FF00, 0u);
}

// ===========================================================================
// Scale numbers
// ===========================================================================
TEST(ScaleNumbers, Formatting) {
    EXPECT_EQ(gui::draw::format_number(0.75, 2), "0.75");
    EXPECT_EQ(gui::draw::format_number(-0.0001, 1), "0.0");
    EXPECT_EQ(gui::draw::format_number(-4, 1), "-4.0");
    EXPECT_EQ(gui::draw::format_number(330, 0), "330");
    EXPECT_EQ(gui::draw::decimals_for_step(0.2), 1);
    EXPECT_EQ(gui::draw::decimals_for_step(50), 0);
    EXPECT_EQ(gui::draw::decimals_for_step(0.05), 2);
    // Exact values need no more; thirds are cut one decimal past the spacing.
    EXPECT_EQ(gui::draw::decimals_for_values({0, 50, 100}), 0);
    EXPECT_EQ(gui::draw::decimals_for_values({0.25f, 0.75f, 1.25f}), 2);
    EXPECT_EQ(gui::draw::decimals_for_values({1.0, 1.0 + 1 / 3.0, 1 + 2 / 3.0}), 2);
    EXPECT_DOUBLE_EQ(gui::draw::nice_step_at_least(0.13), 0.2);
    EXPECT_DOUBLE_EQ(gui::draw::nice_step_at_least(3), 5);
    EXPECT_DOUBLE_EQ(gui::draw::next_nice_step(5), 10);
}

TEST_F(Draw, AutomaticTicksAreNiceAndKeepTheirDecimals) {
    canvas(800, 800);
    ipgnewplot1(7, 1, 0);
    ipgunits(-30, 0, 330, 1);
    const std::vector<std::string> x = gui::draw::scale_numbers('B');
    ASSERT_GE(x.size(), 3u);
    for (const std::string& n : x) EXPECT_EQ(std::fmod(std::stod(n), 50.0), 0.0) << n;
    const std::vector<std::string> y = gui::draw::scale_numbers('L');
    EXPECT_EQ(y.front(), "0.0");
    EXPECT_EQ(y.back(), "1.0");
    // Fixed decimals apply to automatic ticks too.
    ipgdecimalplaces(2);
    EXPECT_EQ(gui::draw::scale_numbers('L').back(), "1.00");
}

TEST_F(Draw, LabelledHistogramBarsAreNumberedFromTheUnits) {
    canvas(800, 800);
    // Largest X shift 3.5: 17 bars over -4..4, bars 1, 3, ..., 15 labelled.
    ipgnewplot1(1, 1, 17, 8);
    ipgunits(-4, 0, 4, 10);
    ipgdecimalplaces(1);
    std::vector<int> bars;
    for (int k = 1; k <= 15; k += 2) bars.push_back(k);
    ipgxuserscalehist(bars.data(), int(bars.size()));
    const std::vector<std::string> want = {"-4.0", "-3.0", "-2.0", "-1.0", "0.0", "1.0", "2.0", "3.0"};
    EXPECT_EQ(gui::draw::scale_numbers('B'), want);
    // A bar number outside 1..NB names no bar.
    const int outside[] = {0, 1, 3, 18};
    ipgxuserscalehist(outside, 4);
    EXPECT_EQ(gui::draw::scale_numbers('B'), (std::vector<std::string>{"-4.0", "-3.0"}));
    // Neighbouring bars are too close for two numbers: the second is left out.
    const int neighbours[] = {1, 2};
    ipgxuserscalehist(neighbours, 2);
    EXPECT_EQ(gui::draw::scale_numbers('B'), (std::vector<std::string>{"-4.0"}));
}

// One decimal kept from a histogram, then a scatter plot of shifts within
// +-0.04: automatic ticks never repeat a number.
TEST_F(Draw, KeptDecimalsNeverRepeatATickNumber) {
    canvas(800, 800);
    ipgdecimalplaces(1);
    for (const float m : {0.04f, 0.3f, 2.5f}) {
        SCOPED_TRACE(m);
        ipgnewplot1(7, 1, 0);
        ipgunits(-m, -m, m, m);
        const auto numbers = gui::draw::scale_numbers('B');
        ASSERT_FALSE(numbers.empty());
        for (std::size_t i = 1; i < numbers.size(); ++i) EXPECT_NE(numbers[i], numbers[i - 1]);
    }
}

TEST_F(Draw, CrowdedUserTicksDropNumbersNotTicks) {
    canvas(200, 200);
    ipgnewplot1(6, 1, 0);
    ipgunits(0, 0, 1, 1);
    std::vector<float> ticks;
    for (int k = 0; k <= 100; ++k) ticks.push_back(k * 0.01f);
    ipgxuserscale(ticks.data(), int(ticks.size()));
    const auto numbers = gui::draw::scale_numbers('B');
    EXPECT_GE(numbers.size(), 2u);
    EXPECT_LT(numbers.size(), 20u);
}

// ===========================================================================
// Plot state across plots
// ===========================================================================
TEST_F(Draw, NewPlotKeepsAreaAndDecimalsButResetsLabelPositions) {
    const int b = canvas(100, 100);
    ipgarea(0.3f, 0.3f, 0.7f, 0.7f);
    ipgdecimalplaces(2);
    ipgnewplot1(7, 1, 0);
    ipgunits(0, 0, 1, 1);
    EXPECT_EQ(gui::draw::scale_numbers('L').back(), "1.00");
    ipgborder();
    // The frame of the kept plot area: columns 30 and 70.
    EXPECT_FALSE(white(pixel(b, 30, 50)));
    EXPECT_FALSE(white(pixel(b, 70, 50)));
    EXPECT_TRUE(white(pixel(b, 20, 50)));
    EXPECT_TRUE(white(pixel(b, 50, 50)));
}

TEST_F(Draw, EqualUnitBoundsFallBackToZeroToOne) {
    const int b = canvas(400, 400);
    ipgarea(0, 0, 1, 1);
    ipgnewplot1(7, 1, 1);
    ipgunits(3, 3, 3, 3);
    ipgmarker(1, 14);
    const float x = 0.5f, y = 0.5f;
    ipgscatterplot(&x, &y);
    EXPECT_TRUE(near(pixel(b, 200, 200), palette_rgb(96)));
    const auto numbers = gui::draw::scale_numbers('B');
    EXPECT_EQ(numbers.front(), "0.0");
    EXPECT_EQ(numbers.back(), "1.0");
}

TEST_F(Draw, ReversedUnitsRunTheOtherWay) {
    // A helical net with a negative rise: 0 at the bottom, -40 at the top.
    const int b = canvas(400, 400);
    ipgarea(0.1f, 0.1f, 0.9f, 0.9f);
    ipgnewplot1(7, 1, 2);
    ipgunits(0, 0, 360, -40);
    ipgmarker(1, 14);
    const float x[] = {0, 360}, y[] = {-40, 0};
    ipgscatterplot(x, y);
    EXPECT_TRUE(near(pixel(b, 40, 40), palette_rgb(96)));    // top left
    EXPECT_TRUE(near(pixel(b, 359, 359), palette_rgb(96)));  // bottom right
    const auto numbers = gui::draw::scale_numbers('L');
    EXPECT_EQ(numbers.front(), "0");  // bottom to top
    EXPECT_EQ(numbers.back(), "-40");
}

// ===========================================================================
// Data
// ===========================================================================
TEST_F(Draw, HistogramBarReachesItsRow) {
    const int b = canvas(100, 100);
    ipgarea(0.1f, 0.1f, 0.9f, 0.9f);
    ipgnewplot1(1, 1, 4, 8);
    ipgstyle(1, 2, 0, 0, gui::palette_black, gui::palette_black);  // solid black bars
    ipgunits(0, 0, 4, 10);
    const float counts[] = {5, 10, 0, 2.5f};
    ipghistogram(counts);
    // Slot k spans x = 10 + 20(k - 1) .. 10 + 20k; a count c reaches the
    // row 90 - 8c.
    EXPECT_FALSE(white(pixel(b, 40, 12)));  // bar 2, height 10: up to row 10
    EXPECT_TRUE(white(pixel(b, 40, 8)));
    EXPECT_FALSE(white(pixel(b, 20, 52)));  // bar 1, height 5: row 50
    EXPECT_TRUE(white(pixel(b, 20, 47)));
    EXPECT_TRUE(white(pixel(b, 60, 80)));   // bar 3 is empty
    EXPECT_FALSE(white(pixel(b, 80, 72)));  // bar 4, height 2.5: row 70
    EXPECT_TRUE(white(pixel(b, 80, 67)));
}

TEST_F(Draw, HatchedBarsShowTheirHatching) {
    const int b = canvas(200, 200);
    ipgarea(0, 0, 1, 1);
    ipgnewplot1(1, 1, 1, 8);
    ipgstyle(1, 1, 3, 1);
    ipgunits(0, 0, 1, 1);
    const float count = 1;
    ipghistogram(&count);
    // Inside the bar both hatch lines and white gaps along a row.
    int coloured = 0, blank = 0;
    for (int x = 30; x < 170; ++x) (white(pixel(b, x, 100)) ? blank : coloured)++;
    EXPECT_GT(coloured, 10);
    EXPECT_GT(blank, 10);
}

TEST_F(Draw, MarkerLandsOnItsDataPoint) {
    const int b = canvas(800, 400);
    ipgarea(0.1f, 0.1f, 0.9f, 0.9f);
    ipgnewplot1(7, 1, 2);
    ipgunits(-10, 0, 10, 100);
    ipgmarker(1, 14);
    ipgstyle(1, 1, 3);
    const float x[] = {5, -10}, y[] = {25, 100};
    ipgscatterplot(x, y);
    // (5, 25): x = 80 + 640 * 0.75 = 560, y = 360 - 320 * 0.25 = 280.
    EXPECT_TRUE(near(pixel(b, 560, 280), palette_rgb(96)));
    EXPECT_TRUE(near(pixel(b, 559, 279), palette_rgb(96)));
    EXPECT_TRUE(white(pixel(b, 570, 280)));
    // A marker on the frame's corner is drawn whole.
    EXPECT_TRUE(near(pixel(b, 80, 40), palette_rgb(96)));
    EXPECT_TRUE(near(pixel(b, 79, 39), palette_rgb(96)));
}

TEST_F(Draw, SmoothCurvePassesThroughItsPoints) {
    const int b = canvas(200, 200);
    ipgarea(0, 0, 1, 1);
    ipgnewplot1(6, 1, 5, 128);
    ipgunits(0, 0, 4, 4);
    ipgstyle(1, 0, 0, 0, gui::palette_black, gui::palette_black);
    const float x[] = {0, 1, 2, 3, 4}, y[] = {0, 3, 1, 4, 2};
    ipgxypairs(x, y);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(white(pixel(b, 50 * i, 200 - 50 * int(y[i]))));
    }
    // Between points 1 and 2 a smooth curve stays off the straight chord's
    // far side: it is not a polyline.
    int off_chord = 0;
    for (int px = 55; px < 95; ++px) {
        const double chord = 200 - 50 * (3 - 2 * (px - 50) / 50.0);
        off_chord += white(pixel(b, px, int(std::lround(chord))));
    }
    EXPECT_GT(off_chord, 5);
}

// The curve of style 128 on its own: through every point, never beyond the
// two points a piece joins (a residual valley, a step, a lone spike, uneven
// spacing, x running backwards), and smooth where pieces meet.
TEST(SmoothCurve, MonotoneCubicNeverOvershootsItsPoints) {
    using gui::draw::curve_point;
    const std::vector<std::vector<curve_point>> cases = {
        {{-6, 20}, {-4, 12}, {-2, 10.5}, {0, 10}, {2, 10.2}, {4, 14}, {6, 20}},
        {{0, 0}, {1, 0}, {2, 10}, {3, 10}, {4, 10}},
        {{0, 1}, {1, 1}, {2, 50}, {3, 1}, {4, 1}},
        {{0, 5}, {0.1, 4}, {3, 0}, {3.2, 6}, {9, 6.5}},
        {{4, 2}, {3, 4}, {2, 1}, {1, 3}, {0, 0}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        const std::vector<curve_point>& p = cases[k];
        const std::vector<gui::draw::curve_piece> pieces = gui::draw::monotone_curve(p);
        ASSERT_EQ(pieces.size(), p.size() - 1);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto& c = pieces[i];
            const curve_point a = p[i], b = p[i + 1];
            EXPECT_EQ(c.x3, b.x);
            EXPECT_EQ(c.y3, b.y);
            const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            for (int step = 0; step <= 100; ++step) {
                const double t = step / 100.0, u = 1 - t;
                const double x = u * u * u * a.x + 3 * u * u * t * c.x1 + 3 * u * t * t * c.x2 + t * t * t * c.x3;
                const double y = u * u * u * a.y + 3 * u * u * t * c.y1 + 3 * u * t * t * c.y2 + t * t * t * c.y3;
                EXPECT_GE(y, lo - 1e-9) << "piece " << i << " t " << t;
                EXPECT_LE(y, hi + 1e-9) << "piece " << i << " t " << t;
                EXPECT_GE(x, std::min(a.x, b.x) - 1e-9);
                EXPECT_LE(x, std::max(a.x, b.x) + 1e-9);
            }
            // One tangent at each inner point: the control points on both
            // sides of it lie on one line through it.
            if (i + 1 < pieces.size()) {
                const auto& d = pieces[i + 1];
                const double cross = (b.x - c.x2) * (d.y1 - b.y) - (b.y - c.y2) * (d.x1 - b.x);
                EXPECT_NEAR(cross, 0, 1e-9);
            }
        }
    }
    // x that stalls or turns back: no curve (the caller draws straight lines).
    EXPECT_TRUE(gui::draw::monotone_curve({{0, 1}, {1, 2}, {1, 3}}).empty());
    EXPECT_TRUE(gui::draw::monotone_curve({{0, 1}, {2, 2}, {1, 3}}).empty());
}

TEST_F(Draw, DataClipsToThePlotAreaUnlessToldGraphics) {
    for (const bool graphics : {false, true}) {
        SCOPED_TRACE(graphics);
        gui::detail::shutdown_drawing();
        const int b = canvas(100, 100);
        ipgarea(0.2f, 0.2f, 0.8f, 0.8f);
        ipgnewplot1(6, 1, 2);
        if (graphics) ipgcliprectangle("G");
        ipgunits(0, 0, 1, 1);
        ipgstyle(1, 0, 0, 0, gui::palette_black, gui::palette_black);
        const float x[] = {0, 2}, y[] = {0.5f, 0.5f};  // runs out to the right
        ipgxypairs(x, y);
        EXPECT_FALSE(white(pixel(b, 50, 50)));
        EXPECT_EQ(white(pixel(b, 90, 50)), !graphics);
    }
}

TEST_F(Draw, LegendKeysOutsideTheGraphicsAreaAreClipped) {
    const int b = canvas(100, 100);
    igrarea(0, 0, 1, 0.5f);
    ipgnewplot1(6, 1, 0);
    ipgcliprectangle("G");
    ipgstyle(1, 0, 3, 0, gui::palette_black, gui::palette_black);
    ipgkeysingle(1, 0.1f, 1.02f, "hidden");
    EXPECT_EQ(non_white(b), 0);
    ipgkeysingle(1, 0.1f, 0.5f, "shown");
    EXPECT_GT(non_white(b), 0);
}

// The turned left label and the left scale's numbers, each drawn alone into
// a bitmap of its own, stay apart: wide numbers in a narrow margin
// (a histogram of thousands with two decimals, label pushed outwards) as
// well as the ordinary case.
TEST_F(Draw, TurnedLeftLabelKeepsClearOfTheNumbers) {
    struct row {
        float top;
        int decimals;
        float label_pos;  // < 0: the kit's own position
    };
    for (const row r : {row{3700, 2, 1.0f}, row{3700, 2, -1}, row{4, 1, -1}, row{1.1f, 2, 1.0f}}) {
        SCOPED_TRACE(r.top);
        auto setup = [&] {
            const int b = canvas(800, 800);
            ipgarea(0.12f, 0.12f, 0.88f, 0.88f);
            ipgnewplot1(1, 1, 10, 8);
            ipgunits(0, 0, 10, r.top);
            ipgdecimalplaces(r.decimals);
            return b;
        };
        const int numbers = setup();
        ipgyscaleleft("TN");
        const int label = setup();
        if (r.label_pos >= 0) ipgylabelpos(r.label_pos);
        ipgylabelleft("Frequency", "C9");
        // Touching counts too: a number within 3 pixels of the label's ink.
        int label_ink = 0, shared = 0;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 96; ++x) {
                if (white(pixel(label, x, y))) continue;
                ++label_ink;
                for (int dx = -3; dx <= 3; ++dx)
                    if (x + dx >= 0 && !white(pixel(numbers, x + dx, y))) ++shared;
            }
        EXPECT_GT(label_ink, 200);
        EXPECT_EQ(shared, 0);
    }
}

// A label drawn before the program widens the gap to the numbers was placed
// for the narrower gap: the numbers keep clear of it all the same (two plots
// stacked as in the symmetry-per-cycle window, angles of six characters).
TEST_F(Draw, NumbersKeepClearOfALabelDrawnBeforeTheirGapWidened) {
    for (const float top : {-165.7f, 6.0f}) {
        SCOPED_TRACE(top);
        const int label = canvas(660, 440);
        ipgnewplot1(6, 1, 12, 0, 1);
        ipgunits(0, top - 0.7f, 12, top);
        ipgarea(0.1f, 0.55f, 0.65f, 0.9f);
        wgrtextfont(std::nullopt, std::nullopt, 0.0133f, 0.04f);
        ipgtitlepos(0.6f);
        ipgtitle("delta theta", "C");
        ipgylabelpos(0.8f);
        ipgylabelleft("Angle", "C9");
        const int numbers = canvas(660, 440);
        ipgytickpos(1.0f, -1.0f);
        ipgyscalepos(1.5f);
        ipgyscaleleft("NT");
        int label_ink = 0, number_ink = 0, shared = 0;
        for (int y = 0; y < 440; ++y)
            for (int x = 0; x < 66; ++x) {
                number_ink += !white(pixel(numbers, x, y));
                if (white(pixel(label, x, y))) continue;
                ++label_ink;
                for (int dx = -3; dx <= 3; ++dx)
                    if (x + dx >= 0 && !white(pixel(numbers, x + dx, y))) ++shared;
            }
        EXPECT_GT(label_ink, 50);
        EXPECT_GT(number_ink, 50);
        EXPECT_EQ(shared, 0);
    }
}

// Four-digit counts with two decimals leave the label no room beside the
// numbers: the plot area gives way and the label keeps the size it has with
// narrow numbers, which is no smaller than the numbers' own. The frame and
// the label are drawn into bitmaps of their own, set up alike.
TEST_F(Draw, TurnedLeftLabelKeepsItsSizeAndThePlotAreaGivesWay) {
    struct drawn {
        int frame_left = -1;              // first column of the frame
        int label_width = 0;              // columns the turned label inks
        int digit_height = 0;             // rows the numbers ink, at their tallest
    };
    auto draw = [&](float top) {
        auto setup = [&] {
            const int b = canvas(800, 800);
            ipgarea(0.12f, 0.12f, 0.88f, 0.88f);
            ipgnewplot1(1, 1, 10, 8);
            ipgunits(0, 0, 10, top);
            ipgdecimalplaces(2);
            return b;
        };
        drawn d;
        const int frame = setup();
        ipgborder();
        for (int x = 0; x < 800 && d.frame_left < 0; ++x)
            if (!white(pixel(frame, x, 400))) d.frame_left = x;
        const int label = setup();
        ipgylabelleft("Frequency", "C9");
        int first = 800, last = -1;
        for (int x = 0; x < 400; ++x)
            for (int y = 0; y < 800; ++y)
                if (!white(pixel(label, x, y))) first = std::min(first, x), last = std::max(last, x);
        d.label_width = last - first + 1;
        const int numbers = setup();
        ipgyscaleleft("N");
        for (int y0 = 0; y0 < 800;) {
            int y = y0;
            auto inked = [&](int row) {
                for (int x = 0; x < 400; ++x)
                    if (!white(pixel(numbers, x, row))) return true;
                return false;
            };
            while (y < 800 && !inked(y)) ++y;
            int end = y;
            while (end < 800 && inked(end)) ++end;
            d.digit_height = std::max(d.digit_height, end - y);
            y0 = end + 1;
        }
        return d;
    };
    const drawn narrow = draw(3.7f), wide = draw(3700);
    EXPECT_NEAR(narrow.frame_left, 96, 1);
    EXPECT_GT(wide.frame_left, 100);
    EXPECT_NEAR(wide.label_width, narrow.label_width, 1);
    EXPECT_GE(wide.label_width, wide.digit_height);
}

// ===========================================================================
// Contours
// ===========================================================================
std::vector<float> radial_grid(int n, float centre) {
    std::vector<float> g(std::size_t(n) * std::size_t(n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) g[std::size_t(j * n + i)] = std::hypot(i - centre, j - centre);
    return g;
}

TEST(Contour, RadialFunctionGivesOneClosedRingOfTheLevel) {
    const std::vector<float> grid = radial_grid(41, 20);
    gui::draw::contour_tracer tracer(grid.data(), 41, 41);
    for (const float radius : {5.0f, 12.5f}) {
        SCOPED_TRACE(radius);
        const auto lines = tracer.trace(radius);
        ASSERT_EQ(lines.size(), 1u);
        const auto& ring = lines[0];
        EXPECT_GT(ring.size(), 16u);
        EXPECT_EQ(ring.front().i, ring.back().i);
        EXPECT_EQ(ring.front().j, ring.back().j);
        for (const auto& p : ring) EXPECT_NEAR(std::hypot(p.i - 20, p.j - 20), radius, 0.1);
    }
    // A level above every value, or one that is not a number, draws nothing.
    EXPECT_TRUE(tracer.trace(1000).empty());
    EXPECT_TRUE(tracer.trace(NAN).empty());
}

TEST(Contour, OpenLinesEndAtTheGridEdge) {
    // A ramp along i: every level is one straight line from row 0 to the top.
    std::vector<float> grid(10 * 6);
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 10; ++i) grid[std::size_t(j * 10 + i)] = float(i);
    gui::draw::contour_tracer tracer(grid.data(), 10, 6);
    const auto lines = tracer.trace(4.5f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 6u);
    for (const auto& p : lines[0]) EXPECT_FLOAT_EQ(p.i, 4.5f);
}

TEST(Contour, LevelsMustRise) {
    const float rising[] = {0.5f, 0.7f, 0.9f}, flat[] = {1, 1}, falling[] = {2, 1};
    EXPECT_TRUE(gui::draw::levels_rise(rising, 3));
    EXPECT_FALSE(gui::draw::levels_rise(flat, 2));
    EXPECT_FALSE(gui::draw::levels_rise(falling, 2));
    EXPECT_FALSE(gui::draw::levels_rise(rising, 0));
}

TEST_F(Draw, ContourPlotDrawsTheRingAtItsRadius) {
    const int b = canvas(400, 400);
    ipgarea(0, 0, 1, 1);
    const std::vector<float> grid = radial_grid(41, 20);
    ipgnewplot2(8, 1, 41, 41);
    ipgstyle(1, 0, 0, 0, gui::palette_black, gui::palette_black);
    ipgunits(0, 0, 41, 41);
    const float level = 10;
    ipgcontour2(grid.data(), 41, 41, &level);
    // Grid point i sits at i * 41/40 units, 400/41 pixels per unit: the ring
    // of radius 10 grid steps has a radius of 100 pixels about the centre.
    int hits = 0;
    for (int a = 0; a < 360; a += 10) {
        const double t = a * M_PI / 180;
        hits += !white(pixel(b, int(std::floor(200 + 100 * std::cos(t))), int(std::floor(200 - 100 * std::sin(t)))));
    }
    EXPECT_EQ(hits, 36);
    EXPECT_TRUE(white(pixel(b, 200, 200)));
    EXPECT_TRUE(white(pixel(b, 200, 200 + 105)));
    EXPECT_TRUE(white(pixel(b, 200, 200 + 95)));
}

TEST_F(Draw, ContourLevelsThatDoNotRiseDrawNothing) {
    const int b = canvas(100, 100);
    const std::vector<float> grid = radial_grid(21, 10);
    ipgnewplot2(8, 2, 21, 21);
    ipgunits(0, 0, 21, 21);
    const float levels[] = {5, 5};
    ipgcontour2(grid.data(), 21, 21, levels);
    EXPECT_EQ(non_white(b), 0);
}

// ===========================================================================
// Bitmaps and targets
// ===========================================================================
// Solid black bars filling the whole target.
void fill_black() {
    ipgarea(0, 0, 1, 1);
    ipgnewplot1(1, 1, 1, 8);
    ipgstyle(1, 2, 0, 0, gui::palette_black, gui::palette_black);
    ipgunits(0, 0, 1, 1);
    const float one = 1;
    ipghistogram(&one);
}

std::uint32_t picture_pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
}

TEST_F(Draw, BitmapsAreWhiteAndReusedOnlyWhenFreeOfUse) {
    int handles[20];
    for (int k = 0; k < 20; ++k) {
        wbitmapcreate(handles[k], 8, 8);
        EXPECT_EQ(handles[k], k + 1);
    }
    igrselect(2, 1);
    fill_black();
    ASSERT_FALSE(white(pixel(1, 4, 4)));
    // All twenty taken: the oldest that is not the target comes back, white.
    int next = 0;
    wbitmapcreate(next, 8, 8);
    EXPECT_EQ(next, 2);
    EXPECT_TRUE(white(pixel(next, 4, 4)));
    EXPECT_FALSE(white(pixel(1, 4, 4)));
    // Absurd sizes are refused.
    wbitmapcreate(next, 0, 8);
    EXPECT_EQ(next, -1);
}

TEST_F(Draw, WindowShowsTheBitmapItViewsUntilClosed) {
    gui::headless::session session({});
    int w = 0;
    windowopenchild2(w, 1, {}, {}, 60, 40, {}, {}, {}, "Plot");
    ASSERT_GE(w, 1);
    ASSERT_TRUE(white(picture_pixel(gui::detail::window_picture(w), 30, 20)));
    const int b = canvas(60, 40);
    fill_black();
    EXPECT_TRUE(white(picture_pixel(gui::detail::window_picture(w), 30, 20)));  // not shown yet

    igrselect(1, w);
    wbitmapput(b, 0, 1);
    wbitmapview(b);
    EXPECT_EQ(gui::detail::bitmap_viewed_by(w), b);
    EXPECT_EQ(gui::detail::window_picture(w), gui::detail::bitmap_surface(b));
    EXPECT_EQ(session.bitmap_pixel(b, 30, 20), 0x000000u);

    // A viewed bitmap is not reused while its window is open.
    int more[19];
    for (int& h : more) wbitmapcreate(h, 4, 4);
    igrselect(2, more[0]);
    int next = 0;
    wbitmapcreate(next, 4, 4);
    EXPECT_NE(next, b);
    EXPECT_NE(next, more[0]);

    // A cleared window shows its own white surface again.
    igrselect(1, w);
    windowclear();
    EXPECT_EQ(gui::detail::bitmap_viewed_by(w), 0);
    EXPECT_TRUE(white(picture_pixel(gui::detail::window_picture(w), 30, 20)));

    wbitmapview(b);
    windowclosechild(w);
    EXPECT_EQ(gui::detail::window_picture(w), nullptr);
    EXPECT_EQ(gui::detail::bitmap_surface(b), nullptr);  // freed with its window
}

TEST_F(Draw, NothingSelectedDrawsNowhereWithoutHarm) {
    igrselect(2, -1);
    ipgnewplot1(7, 1, 1);
    const float x = 0, y = 0;
    ipgscatterplot(&x, &y);
    ipgxscale("TN");
    ipgtitle("nothing");
    igrareaclear();
    SUCCEED();
}

// ===========================================================================
// Hard copy
// ===========================================================================
void draw_sample_plot() {
    ipgarea(0.1f, 0.1f, 0.9f, 0.9f);
    ipgnewplot1(7, 1, 3);
    ipgunits(0, 0, 10, 10);
    ipgmarker(1, 14);
    ipgstyle(1, 1, 3);
    ipgxscale("TN");
    ipgyscaleleft("TN");
    ipgborder();
    ipgxlabel("X label");
    ipgylabelleft("Y label", "C9");
    ipgtitle("Title");
    const float x[] = {1, 5, 9}, y[] = {1, 5, 9};
    ipgscatterplot(x, y);
}

TEST_F(Draw, HardCopyIsOneLandscapePageWrittenWholeAtEndOfPage) {
    canvas(800, 800);
    igrhardcopyselect(1, 2);
    igrhardcopyoptions(1, 440);
    igrhardcopyoptions(2, 440);
    igrhardcopyoptions(3, 100);
    igrhardcopy("spool file.ps");
    draw_sample_plot();
    EXPECT_EQ(read_file("spool file.ps"), "");  // nothing half-written meanwhile
    igrendpage("P");
    ASSERT_TRUE(file_exists("spool file.ps"));
    igrhardcopy("S");

    const std::string ps = read_file("spool file.ps");
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
    EXPECT_NE(ps.find("%%Pages: 1"), std::string::npos);
    EXPECT_NE(ps.find("%%DocumentMedia: 297x210mm 842 595"), std::string::npos);  // A4, wide side across

    const gs_result pages = ghostscript("nullpage", "spool file.ps");
    EXPECT_EQ(pages.status, 0) << pages.output;
    // The drawing lies in its 440 x 440 points at x 100, centred vertically.
    const gs_result box = ghostscript("bbox", "spool file.ps");
    ASSERT_EQ(box.status, 0) << box.output;
    double x0, y0, x1, y1;
    const auto at = box.output.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << box.output;
    ASSERT_EQ(std::sscanf(box.output.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4);
    EXPECT_GE(x0, 99.0);
    EXPECT_LE(x1, 541.0);
    EXPECT_GE(y0, 77.0);
    EXPECT_LE(y1, 519.0);
    EXPECT_GT(x1 - x0, 300);  // it shows the drawing, not an empty page
}

TEST_F(Draw, CaptureOverwritesAndDefaultsToWintplot) {
    canvas(100, 100);
    igrhardcopy("    ");
    draw_sample_plot();
    igrendpage("P");
    igrhardcopy("S");
    ASSERT_TRUE(file_exists("wintplot.ps"));
    const std::string first = read_file("wintplot.ps");

    igrhardcopy("wintplot.ps");
    ipgnewplot1(7, 1, 0);
    ipgborder();
    igrendpage("P");
    igrhardcopy("S");
    const std::string second = read_file("wintplot.ps");
    EXPECT_LT(second.size(), first.size());
    EXPECT_EQ(ghostscript("nullpage", "wintplot.ps").status, 0);
}

TEST_F(Draw, OpenCaptureCollectsUntilTheNextHardCopyOrTheEnd) {
    canvas(100, 100);
    igrhardcopy("net.ps");
    draw_sample_plot();
    // Closed without a page: the next hard copy ends it and its file is whole.
    igrhardcopy("other.ps");
    ASSERT_TRUE(file_exists("net.ps"));
    EXPECT_EQ(ghostscript("nullpage", "net.ps").status, 0);
    draw_sample_plot();
    gui::detail::shutdown_drawing();
    ASSERT_TRUE(file_exists("other.ps"));
    EXPECT_EQ(ghostscript("nullpage", "other.ps").status, 0);

    // A program that deletes its spool file before the kit ends keeps it
    // deleted, even with the capture still open.
    canvas(100, 100);
    igrhardcopy("gone.ps");
    draw_sample_plot();
    std::remove("gone.ps");
    gui::detail::shutdown_drawing();
    EXPECT_FALSE(file_exists("gone.ps"));
}

TEST_F(Draw, PrintMatchesScreen) {
    // The capture receives the same drawing: a marker in the middle of the
    // screen is in the middle of the printed drawing.
    canvas(100, 100);
    igrhardcopyoptions(1, 200);
    igrhardcopyoptions(2, 200);
    igrhardcopyoptions(3, 100);
    igrhardcopy("m.ps");
    ipgarea(0, 0, 1, 1);
    ipgnewplot1(7, 1, 1);
    ipgunits(0, 0, 1, 1);
    ipgmarker(1, 14);
    const float half = 0.5f;
    ipgscatterplot(&half, &half);
    igrendpage("P");
    const gs_result box = ghostscript("bbox", "m.ps");
    double x0, y0, x1, y1;
    const auto at = box.output.find("%%HiResBoundingBox:");
    ASSERT_NE(at, std::string::npos) << box.output;
    ASSERT_EQ(std::sscanf(box.output.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1), 4);
    EXPECT_NEAR(0.5 * (x0 + x1), 200, 1.5);
    EXPECT_NEAR(0.5 * (y0 + y1), 297.5, 1.5);
    EXPECT_LT(x1 - x0, 6);
}

}  // namespace
