// Child windows on the headless backend: the expose and resize messages and
// the plot windows that make room for themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/headless.h"
#include "gui/kit.h"
#include "gui/plot_windows.h"
#include "test_resource.h"

namespace hl = gui::headless;

namespace {

class window_test : public ::testing::Test {
protected:
    void SetUp() override { use_resource(gui::testing::resource); }
    static void start() {
        winitialise();
        windowopen2(128);
    }
    // A window that shows a bitmap view of its own.
    static int viewing_window() {
        int w = 0, b = 0;
        windowopenchild2(w, 1, {}, {}, 100, 100, {}, {}, {}, "view");
        wbitmapcreate(b, 100, 100);
        igrselect(1, w);
        wbitmapview(b);
        return w;
    }
};

// ---------------------------------------------------------------------------
// Expose and resize
// ---------------------------------------------------------------------------
TEST_F(window_test, expose_and_resize_come_only_from_windows_without_a_bitmap_view) {
    hl::session s({hl::expose(2), hl::resize(2, 50, 50), hl::expose(1), hl::resize(1, 640, 480),
                   hl::close_window(2), hl::expose(3)});
    start();
    int plain = 0;
    windowopenchild2(plain, 7, {}, {}, 800, 600, {}, {}, {}, "plain");
    ASSERT_EQ(plain, 1);
    ASSERT_EQ(viewing_window(), 2);
    int type = 0;
    kit_message m;
    wmessage(type, m);  // the viewing window's two pass unreported
    EXPECT_EQ(type, msg_expose);
    EXPECT_EQ(m.win, 1);
    EXPECT_EQ(m.x, 0);
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(m.param1, 800);
    EXPECT_EQ(m.param2, 600);
    wmessage(type, m);
    EXPECT_EQ(type, msg_resize);
    EXPECT_EQ(m.win, 1);
    EXPECT_EQ(m.param1, 640);
    EXPECT_EQ(m.param2, 480);
    wmessage(type, m);
    EXPECT_EQ(type, msg_close_request);
    // A window that is not open cannot be exposed.
    EXPECT_THROW(wmessage(type, m), hl::script_error);
}

// Once the plain window shows a bitmap, it sends no more of them.
TEST_F(window_test, a_window_that_starts_viewing_a_bitmap_stops_reporting) {
    hl::session s({hl::expose(1), hl::expose(1), hl::close_window(1)});
    start();
    int w = 0, b = 0;
    windowopenchild2(w, 1, {}, {}, 200, 200, {}, {}, {}, "later");
    int type = 0;
    kit_message m;
    wmessage(type, m);
    EXPECT_EQ(type, msg_expose);
    wbitmapcreate(b, 200, 200);
    igrselect(1, w);
    wbitmapview(b);
    wmessage(type, m);
    EXPECT_EQ(type, msg_close_request);
    EXPECT_TRUE(s.script_done());
}

// ---------------------------------------------------------------------------
// Plot windows
// ---------------------------------------------------------------------------
TEST_F(window_test, a_plot_window_beyond_the_twenty_replaces_the_oldest_plot_window) {
    hl::session s({});
    start();
    viewing_window();  // opened as an ordinary window: never closed to make room
    std::vector<int> handles;
    for (int k = 0; k < 19; ++k) {
        int w = 0, b = 0;
        ASSERT_TRUE(gui::open_plot_window(w, b, 1, 10, 10, 100, 100, "plot " + std::to_string(k)));
        igrselect(1, w);
        wbitmapview(b);
        handles.push_back(w);
    }
    int w = 0, b = 0;
    ASSERT_TRUE(gui::open_plot_window(w, b, 1, 10, 10, 100, 100, "plot 19"));
    // The window opened first is no plot window: plot 0 gives way.
    EXPECT_EQ(w, handles[0]);
    EXPECT_GE(b, 1);
    const std::vector<hl::window_info> windows = s.windows();
    ASSERT_EQ(windows.size(), 21u);
    EXPECT_TRUE(windows[0].open);
    EXPECT_FALSE(windows[1].open);
    EXPECT_EQ(windows[1].title, "plot 0");
    EXPECT_NE(windows[1].bitmap, 0);  // it was showing its plot when closed
    EXPECT_TRUE(windows[20].open);
    igrselect(1, w);
    wbitmapview(b);

    // Every bitmap is shown now: a print's bitmap also closes the oldest plot.
    int print = 0;
    ASSERT_TRUE(gui::create_plot_bitmap(print, 800, 800));
    EXPECT_GE(print, 1);
    EXPECT_FALSE(s.windows()[2].open);
    EXPECT_TRUE(s.logged("window close " + std::to_string(handles[1])));
}

TEST_F(window_test, without_plot_windows_to_close_the_kit_still_refuses) {
    hl::session s({});
    start();
    for (int k = 0; k < gui::max_child_windows; ++k) viewing_window();
    int w = 7, b = 7;
    EXPECT_FALSE(gui::open_plot_window(w, b, 1, {}, {}, 100, 100, "plot"));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(b, -1);
    EXPECT_FALSE(gui::create_plot_bitmap(b, 100, 100));
    EXPECT_EQ(b, -1);
    EXPECT_EQ(s.windows().size(), std::size_t(gui::max_child_windows));
}

}  // namespace
