// Dialogs, windows, menus and messages on the headless backend.
#include <gtest/gtest.h>

#include <unistd.h>

#include "gui/frame/kit_state.h"
#include "gui/frame/placement.h"
#include "gui/headless.h"
#include "gui/kit.h"
#include "test_resource.h"

namespace hl = gui::headless;

namespace {

class frame_test : public ::testing::Test {
protected:
    void SetUp() override { use_resource(gui::testing::resource); }
    static void start() {
        winitialise();
        windowopen2(128);
    }
};

// ---------------------------------------------------------------------------
// Working copies, ranges, -999
// ---------------------------------------------------------------------------
TEST_F(frame_test, a_reloaded_dialog_starts_from_the_resource) {
    hl::session s({});
    start();
    wdialogload(102);
    wdialogputinteger(1015, 42);
    wdialogfieldstate(1016, 0);
    EXPECT_EQ(s.field_text(102, 1015), "42");
    wdialogunload();
    EXPECT_EQ(s.field_text(102, 1015), "42");  // the last copy stays readable
    wdialogload(102);
    int v = 0;
    wdialoggetinteger(1015, v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(s.field_state(102, 1016), 1);
    EXPECT_TRUE(s.logged("field state 102 1016 0"));
    EXPECT_TRUE(s.logged("dialog unload 102"));
}

TEST_F(frame_test, empty_or_invalid_fields_read_minus_999) {
    hl::session s({hl::type(103, 1020, ""), hl::type(102, 1015, "4.5"), hl::press(103, 2)});
    start();
    wdialogload(102);
    wdialogshow(-1, -1, 0, 2);
    wdialogload(103);
    wdialogshow(-1, -1, 0, 2);
    int type = 0;
    kit_message m;
    wmessage(type, m);
    float r = 0;
    wdialoggetreal(1020, r);
    EXPECT_EQ(r, -999.0f);
    wdialogselect(102);
    int i = 0;
    wdialoggetinteger(1015, i);
    EXPECT_EQ(i, -999);
    wdialoggetinteger(4711, i);  // no such field
    EXPECT_EQ(i, -999);
}

TEST_F(frame_test, puts_outside_the_range_are_refused) {
    hl::session s({});
    start();
    wdialogload(103);
    wdialogputreal(1020, 30.0f);  // stored range 0 to 25
    EXPECT_EQ(s.field_text(103, 1020), "4.0000");
    wdialogputreal(1020, 0.7f);
    EXPECT_EQ(s.field_text(103, 1020), "0.70000");
    wdialograngereal(1020, -1.0, -2.0);  // minimum above maximum: no limits
    wdialogputreal(1020, 30.0f);
    EXPECT_EQ(s.field_text(103, 1020), "30.000");

    wdialogload(102);
    wdialogputinteger(1015, 1000000);  // no range in the resource
    EXPECT_EQ(s.field_text(102, 1015), "1000000");
    wdialograngeinteger(1015, 1, 10);
    wdialogputinteger(1015, 11);
    wdialogputinteger(1015, 0);
    EXPECT_EQ(s.field_text(102, 1015), "1000000");
    wdialogputinteger(1015, 10);
    EXPECT_EQ(s.field_text(102, 1015), "10");
    wdialograngeinteger(1015, 1, 0);  // as for r = 0: no limit
    wdialogputinteger(1015, -5);
    EXPECT_EQ(s.field_text(102, 1015), "-5");
}

TEST_F(frame_test, typed_values_outside_the_range_are_read_and_shown_at_the_nearest_limit) {
    const std::string forty_digits(40, '9');
    struct row {
        int dialog, field;
        std::string typed;
        float read;
        std::string shown;
        bool ranged = true;
    };
    // 103/1020: real, 0 to 25 from the resource; 102/1015: integer, 1 to 12.
    // A number too large for the field goes to the limit it passed; without
    // a range, nothing changes and the field reads -999.
    const row rows[] = {
        {103, 1020, "30", 25.0f, "25.000"},
        {103, 1020, "-0.5", 0.0f, "0.0000"},
        {103, 1020, "12.5", 12.5f, "12.5"},
        {103, 1020, "", -999.0f, ""},
        {103, 1020, "1e9x", -999.0f, "1e9x"},
        {103, 1020, "1e39", 25.0f, "25.000"},
        {103, 1020, "-" + forty_digits, 0.0f, "0.0000"},
        {103, 1020, "1e400", -999.0f, "1e400", false},
        {102, 1015, "50", 12.0f, "12"},
        {102, 1015, "-4", 1.0f, "1"},
        {102, 1015, "99999999999", 12.0f, "12"},
        {102, 1015, "-99999999999", 1.0f, "1"},
        {102, 1015, " +" + forty_digits, 12.0f, "12"},
        {102, 1015, "99999999999", -999.0f, "99999999999", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed + (r.ranged ? "" : ", no range"));
        hl::session s({hl::type(r.dialog, r.field, r.typed), hl::close_dialog(r.dialog)});
        start();
        for (int dialog : {102, 103}) {
            wdialogload(dialog);
            wdialogshow(-1, -1, 0, 2);
        }
        wdialogselect(102);
        wdialograngeinteger(1015, 1, r.ranged ? 12 : 0);
        wdialogselect(103);
        if (!r.ranged) wdialograngereal(1020, 1.0, 0.0);
        wdialogselect(r.dialog);
        int type = 0;
        kit_message m;
        wmessage(type, m);  // the focus stays in the field: the read brings it into the range
        float value = 0;
        if (r.dialog == 102) {
            int i = 0;
            wdialoggetinteger(r.field, i);
            value = float(i);
        } else {
            wdialoggetreal(r.field, value);
        }
        EXPECT_EQ(value, r.read);
        EXPECT_EQ(s.field_text(r.dialog, r.field), r.shown);
    }
}

TEST_F(frame_test, a_real_brought_to_a_limit_shows_and_reads_a_value_inside_the_range) {
    // The limit's nearest five-digit text would lie outside: 1.2346 above
    // 1.234567, 123460 above 123456.7.
    struct row {
        double minimum, maximum;
        const char* typed;
        const char* key;  // a spinner key after typing, or none
        const char* shown;
    };
    const row rows[] = {
        {-1.234567, 1.234567, "5", nullptr, "1.2345"},
        {-1.234567, 1.234567, "-5", nullptr, "-1.2345"},
        {0.0, 123456.7, "1e6", nullptr, "0.12345E+06"},
        {-1.234567, 1.234567, "1", "Page_Up", "1.2345"},
        {-1.234567, 1.234567, "-1", "Page_Down", "-1.2345"},
        {0.0, 123456.7, "123456", "Up", "0.12345E+06"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.typed) + (r.key ? std::string(" ") + r.key : ""));
        std::vector<hl::action> script{hl::type(103, 1020, r.typed)};
        if (r.key) script.push_back(hl::key(103, r.key));
        script.push_back(hl::close_dialog(103));
        hl::session s(script);
        start();
        wdialogload(103);
        wdialogshow(-1, -1, 0, 2);
        wdialograngereal(1020, r.minimum, r.maximum);
        wdialogspinnerstep2(1020, 1.0, 5.0);
        int type = 0;
        kit_message m;
        wmessage(type, m);
        float value = 0;
        wdialoggetreal(1020, value);
        EXPECT_EQ(s.field_text(103, 1020), r.shown);
        EXPECT_GE(double(value), r.minimum);
        EXPECT_LE(double(value), r.maximum);
    }
}

TEST_F(frame_test, leaving_a_typed_field_brings_it_into_the_range_and_without_one_nothing_changes) {
    hl::session s({hl::type(103, 1020, "40"), hl::press(103, 1002), hl::type(102, 1015, "-7"),
                   hl::press(102, 1016)});
    start();
    wdialogload(103);
    wdialogshow(-1, -1, 0, 2);
    wdialogload(102);
    wdialogshow(-1, -1, 0, 2);
    int type = 0;
    kit_message m;
    wmessage(type, m);
    EXPECT_EQ(s.field_text(103, 1020), "25.000");  // left by a click on Next, before any read
    wmessage(type, m);
    int i = 0;
    wdialoggetinteger(1015, i);  // no range: read as typed
    EXPECT_EQ(i, -7);
    // What the program itself wrote stays, even beyond a range set later.
    wdialogselect(103);
    wdialogputreal(1020, 20.0f);
    wdialograngereal(1020, 0.0, 10.0);
    float r = 0;
    wdialoggetreal(1020, r);
    EXPECT_EQ(r, 20.0f);
}

TEST_F(frame_test, spinner_keys_step_by_the_small_and_the_large_step_within_the_range) {
    hl::session s({hl::type(103, 1020, "4"), hl::key(103, "Up"), hl::key(103, "Page_Up"), hl::key(103, "Down"),
                   hl::key(103, "Page_Down"), hl::key(103, "Page_Down"), hl::type(102, 1015, "7"),
                   hl::key(102, "Page_Up"), hl::key(102, "Down"), hl::press(102, 1016), hl::key(102, "Page_Up"),
                   hl::key(102, "Escape")});
    start();
    wdialogload(103);
    wdialogshow(-1, -1, 0, 2);
    wdialogspinnerstep2(1020, 0.5, 5.0);
    wdialogload(102);
    wdialogshow(-1, -1, 0, 2);
    int type = 0;
    kit_message m;
    wmessage(type, m);  // Plot
    // 4 + 0.5 + 5 - 0.5 - 5 = 4, then - 5 stops at 0; 7 + 10 - 1 = 16 (no range).
    EXPECT_EQ(s.field_text(103, 1020), "0.0000");
    EXPECT_EQ(s.field_text(102, 1015), "16");
    EXPECT_THROW(wmessage(type, m), hl::script_error);  // Page Up on Plot does nothing; Escape is no key here
    EXPECT_EQ(s.field_text(102, 1015), "16");
}

TEST(spinner, a_step_ends_on_a_value_the_field_holds_and_reads_back) {
    using gui::rc::integer_field;
    using gui::rc::real_field;
    constexpr double none = -1.0;  // a maximum below the minimum of 1: no range
    struct row {
        int kind;
        double minimum, maximum;
        const char* text;
        int direction;
        double step;
        const char* stepped;
    };
    const row rows[] = {
        {integer_field, 1, 12, "7", 1, 10, "12"},
        // Limits that are no whole numbers hold the whole numbers inside.
        {integer_field, 0, 2.5, "2", 1, 1, "2"},
        {integer_field, -14.74, 50, "-14", -1, 1, "-14"},
        {integer_field, 0.2, 0.8, "0", 1, 1, "0"},  // none inside: no step
        // Without a range, the 4-byte integer range.
        {integer_field, 1, none, "2147483647", 1, 1, "2147483647"},
        {integer_field, 1, none, "-2147483648", -1, 1, "-2147483648"},
        {integer_field, 1, none, "5", 1, 1e19, "2147483647"},
        // Beyond the 4-byte real range, the largest 4-byte real.
        {real_field, 0, 1e39, "1", 1, 1e39, "0.34028E+39"},
        {real_field, 1, none, "-1", -1, 1e39, "-0.34028E+39"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + (r.direction > 0 ? " up" : " down"));
        gui::frame::field f;
        f.kind = r.kind;
        f.minimum = r.minimum;
        f.maximum = r.maximum;
        f.text = r.text;
        f.small_step = r.step;
        gui::frame::step_spinner(f, r.direction, false);
        EXPECT_EQ(f.text, r.stepped);
    }
}

TEST_F(frame_test, alt_and_the_mnemonic_of_a_label_move_the_focus_to_the_field_after_it) {
    hl::session s({hl::key(32110, "alt+n"), hl::press(32110, 2), hl::key(32110, "alt+N"), hl::key(32110, "alt+x"),
                   hl::press(32110, 2)});
    start();
    wdialogload(32110);
    wdialogshow(-1, -1, 0, 2);
    EXPECT_EQ(s.focus(32110), 1);  // OK, the default button
    int type = 0;
    kit_message m;
    wmessage(type, m);
    EXPECT_EQ(s.focus(32110), 2);  // the click on Cancel
    wmessage(type, m);
    EXPECT_EQ(s.focus(32110), 2);  // an unknown letter leaves it
    EXPECT_EQ(s.field_text(32110, 1002), "");  // and the n was typed nowhere
}

TEST_F(frame_test, the_kit_places_the_focus_on_the_default_button_an_input_field_a_harmless_button_or_a_toggle) {
    struct row {
        const char* name;
        int dialog;
        std::vector<int> disabled;
        int focus;
    };
    const row rows[] = {
        {"default button", 102, {}, 1016},
        {"default disabled: the input field", 102, {1016}, 1015},
        {"first of two default buttons", 103, {}, 1014},
        {"then the enabled input field", 103, {1014}, 1020},
        {"then a button", 103, {1014, 1020}, 1002},
        {"never Quit (button 2)", 103, {1014, 1020, 1002}, 0},
        {"then a check box", 101, {1007}, 1017},
        {"never a button captioned Exit", 101, {1007, 1017}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        hl::session s({});
        start();
        wdialogload(r.dialog);
        for (int id : r.disabled) wdialogfieldstate(id, 0);
        wdialogshow(-1, -1);
        EXPECT_EQ(s.focus(r.dialog), r.focus);
    }
}

TEST_F(frame_test, a_disabled_focus_moves_by_the_rule_and_the_users_own_focus_stays) {
    hl::session s({hl::press(103, 1002), hl::press(103, 1002)});
    start();
    wdialogload(103);
    wdialogshow(-1, -1);
    wdialogfieldstate(1014, 0);  // Previous, holding the focus
    EXPECT_EQ(s.focus(103), 1020);
    int type = 0;
    kit_message m;
    wmessage(type, m);
    EXPECT_EQ(s.focus(103), 1002);
    wdialogfieldstate(1020, 0);  // not the focus: nothing moves
    wdialogshow(-1, -1);         // only raised
    EXPECT_EQ(s.focus(103), 1002);
    wdialogfieldstate(1014, 1);
    wdialogshow(-1, -1, 0);  // a placement the program asks for
    EXPECT_EQ(s.focus(103), 1014);
    wmessage(type, m);
    wdialogfieldstate(1002, 0);
    EXPECT_EQ(s.focus(103), 1014);
}

TEST_F(frame_test, a_focus_that_found_no_field_is_placed_when_the_program_next_waits) {
    // An action disables every field that could take the focus, then
    // enables them again: by the next wait the focus is placed by the rule,
    // where Up steps the spinner, instead of staying nowhere (under X: on
    // whatever the toolkit passed it to, Exit perhaps).
    hl::session s({hl::key(103, "Up"), hl::press(103, 2)});
    start();
    wdialogload(103);
    wdialogfieldstate(1014, 0);
    wdialogshow(-1, -1);
    ASSERT_EQ(s.focus(103), 1020);
    for (int state : {0, 1})
        for (int id : {1020, 1002}) wdialogfieldstate(id, state);
    EXPECT_EQ(s.focus(103), 0);
    int type = 0;
    kit_message m;
    wmessage(type, m);
    EXPECT_EQ(s.field_text(103, 1020), "5.0000");
}

TEST(placement, windows_are_centred_and_kept_whole_on_the_screen) {
    using gui::frame::position;
    EXPECT_EQ(gui::frame::centred(300, 100, 1600, 1200), (position{650, 550}));
    EXPECT_EQ(gui::frame::centred(2000, 1300, 1600, 1200), (position{0, 0}));
    struct row {
        const char* name;
        position wanted;
        int width, height;
        position placed;
    };
    const row rows[] = {
        {"fits where asked", {100, 200}, 800, 800, {100, 200}},
        {"up just enough", {300, 900}, 800, 800, {300, 400}},
        {"left and up", {1000, 1100}, 800, 300, {800, 900}},
        {"flush with the corner", {800, 400}, 800, 800, {800, 400}},
        {"taller than the screen", {300, 900}, 800, 1500, {300, 0}},
        {"larger than the screen", {50, 60}, 1700, 1300, {0, 0}},
        {"left of the screen", {-20, 10}, 100, 100, {0, 10}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(gui::frame::kept_on_screen(r.wanted, r.width, r.height, 1600, 1200), r.placed);
    }
}

TEST_F(frame_test, progress_bar_sets_and_adds_within_its_range) {
    hl::session s({});
    start();
    wdialogload(103);
    wdialograngeprogressbar(1019, 0, 21);
    wdialogputprogressbar(1019, 5);
    wdialogputprogressbar(1019, 3, 1);
    EXPECT_EQ(s.progress_position(103, 1019), 8);
    wdialogputprogressbar(1019, 100);
    EXPECT_EQ(s.progress_position(103, 1019), 21);
}

// ---------------------------------------------------------------------------
// Messages from the script
// ---------------------------------------------------------------------------
TEST_F(frame_test, presses_enter_and_dialog_close_become_button_messages) {
    hl::session s({hl::press(101, 1017), hl::press(101, 1007), hl::enter(101), hl::enter(103),
                   hl::close_dialog(101)});
    start();
    wdialogload(101);
    wdialogshow(990, 700, 0, 2);
    wdialogload(103);
    wdialogshow(1200, 700);
    wdialogselect(101);
    struct expected { int win, id; };
    // The check box press toggles without a message; Enter gives the default
    // button (the first of two marked ones in 103); the close gives 2.
    const expected rows[] = {{101, 1007}, {101, 1007}, {103, 1014}, {101, 2}};
    for (const expected& e : rows) {
        int type = 0;
        kit_message m;
        wmessage(type, m);
        EXPECT_EQ(type, msg_push_button);
        EXPECT_EQ(m.win, e.win);
        EXPECT_EQ(m.param1, e.id);
    }
    int checked = 0;
    wdialoggetcheckbox(1017, checked);
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(s.script_done());
}

TEST_F(frame_test, enter_without_default_button_gives_1_and_on_a_greyed_default_nothing) {
    hl::session s({hl::enter(101), hl::enter(101), hl::enter(102)});
    use_resource(gui::testing::plain_resource);
    start();
    wdialogload(101);
    wdialogshow(-1, -1, 0, 2);
    int type = 0;
    kit_message m;
    wmessage(type, m);
    EXPECT_EQ(m.param1, 1);

    use_resource(gui::testing::resource);
    wdialogload(101);
    wdialogshow(-1, -1, 0, 2);
    wdialogfieldstate(1007, 0);
    wdialogload(102);
    wdialogshow(-1, -1);
    wmessage(type, m);
    EXPECT_EQ(m.win, 102);
    EXPECT_EQ(m.param1, 1016);
}

TEST_F(frame_test, impossible_user_actions_fail_the_script) {
    struct row { const char* name; hl::action a; };
    const row rows[] = {
        {"disabled button", hl::press(101, 1007)},
        {"dialog not shown", hl::press(102, 1016)},
        {"no such field", hl::press(101, 4711)},
        {"typing into a label", hl::type(101, 1001, "x")},
        {"closed window", hl::close_window(5)},
        {"answer where a message is awaited", hl::answer_box(true)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        hl::session s({r.a});
        start();
        wdialogload(102);
        wdialogload(101);
        wdialogfieldstate(1007, 0);
        wdialogshow(-1, -1, 0, 2);
        int type = 0;
        kit_message m;
        EXPECT_THROW(wmessage(type, m), hl::script_error);
    }
    hl::session s({});
    start();
    int type = 0;
    kit_message m;
    EXPECT_THROW(wmessage(type, m), hl::script_error);  // ran out: never a hang
}

// ---------------------------------------------------------------------------
// Windows and menus
// ---------------------------------------------------------------------------
TEST_F(frame_test, twenty_child_windows_then_minus_one_until_one_closes) {
    hl::session s({});
    start();
    int h = 0;
    for (int i = 1; i <= 20; ++i) {
        windowopenchild2(h, 1, {}, {}, 800, 800, {}, {}, {}, "Plot");
        EXPECT_EQ(h, i);
    }
    windowopenchild2(h, 1, {}, {}, 800, 800, {}, {}, {}, "Plot");
    EXPECT_EQ(h, -1);
    windowclosechild(7);
    windowopenchild2(h, 1, {}, {}, 640, 480, {}, {}, {}, "Again");
    EXPECT_EQ(h, 7);
    EXPECT_TRUE(s.logged("window open 7 Again 640x480"));
    EXPECT_TRUE(s.logged("window close 7"));
    auto windows = s.windows();
    ASSERT_EQ(windows.size(), 21u);
    EXPECT_FALSE(windows[6].open);
    EXPECT_EQ(windows.back().title, "Again");
    windowclose();
    for (const auto& w : s.windows()) EXPECT_FALSE(w.open);
}

TEST_F(frame_test, menus_follow_their_window_and_greyed_states) {
    hl::session s({hl::choose_menu(40002), hl::choose_menu(40004), hl::choose_menu(40007),
                   hl::choose_menu(40005), hl::choose_menu(40004), hl::close_window(1)});
    start();
    int main_window = 0, net = 0;
    windowopenchild2(main_window, 7, {}, {}, 1200, 800, 30001, {}, {}, "Symmetry Plotter");
    for (int item : {40004, 40007, 40009}) wmenusetstate(item, 1, 0);
    EXPECT_TRUE(s.logged("menu state 1 40007 0"));
    int type = 0;
    kit_message m;
    wmessage(type, m);
    EXPECT_EQ(type, msg_menu_select);
    EXPECT_EQ(m.param1, 40002);
    EXPECT_EQ(m.win, main_window);
    EXPECT_THROW(wmessage(type, m), hl::script_error);  // 40004 only opens its pop-up
    EXPECT_THROW(wmessage(type, m), hl::script_error);  // Helical Net greyed
    EXPECT_THROW(wmessage(type, m), hl::script_error);  // child of the greyed Print
    // In the net window's menu 40004 is a command of its own.
    windowopenchild2(net, 1, {}, {}, 800, 800, 30002, {}, {}, "Helical Net");
    wmessage(type, m);
    EXPECT_EQ(m.param1, 40004);
    EXPECT_EQ(m.win, net);
    wmessage(type, m);
    EXPECT_EQ(type, msg_close_request);
    EXPECT_EQ(m.win, 1);
    // With the net window closed, menu states reach the main window again.
    windowclosechild(net);
    wmenusetstate(40007, 1, 1);
    EXPECT_TRUE(s.logged("menu state 1 40007 1"));
}

// ---------------------------------------------------------------------------
// Message boxes and the file dialog
// ---------------------------------------------------------------------------
TEST_F(frame_test, message_boxes_take_the_next_answer) {
    hl::session s({hl::answer_box(false), hl::answer_box(false), hl::cancel_file()});
    start();
    wmessagebox(3, 2, 1, "Is this okay?", "Output Result?");
    EXPECT_EQ(winfodialog(4), 0);
    wmessagebox(0, 1, 1, "Maximum of 50 files allowed!", "Error");
    EXPECT_EQ(winfodialog(4), 1);  // an OK box has no other answer
    EXPECT_TRUE(s.logged("message box Output Result?|Is this okay?"));
    EXPECT_THROW(wmessagebox(0, 0, 1, "x", "y"), hl::script_error);
}

TEST_F(frame_test, file_dialog_returns_the_full_path_or_keeps_the_name) {
    hl::session s({hl::answer_file("data/vol.spi"), hl::cancel_file(), hl::answer_file("/tmp/a.ps")});
    start();
    std::string name(256, ' ');
    wselectfile2("Spider dat file (*.dat,*.DAT)|*.dat;*.DAT|All files|*.*|", 128, name, "Open File");
    EXPECT_EQ(winfodialog(4), 1);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    std::string expected = std::string(cwd) + "/data/vol.spi";
    EXPECT_EQ(name.size(), 256u);
    EXPECT_EQ(name.substr(0, expected.size()), expected);
    EXPECT_EQ(name.find_first_not_of(' ', expected.size()), std::string::npos);

    std::string kept = name;
    wselectfile2("Postscript files (*.ps)|*.ps|", 3, name, "Save File");
    EXPECT_EQ(name, kept);
    EXPECT_EQ(winfodialog(4), 0);

    std::string shorter(4, ' ');
    wselectfile2("Postscript files (*.ps)|*.ps|", 3, shorter, "Save File");
    EXPECT_EQ(shorter, "/tmp/a.ps");
    EXPECT_TRUE(s.logged("file dialog Save File"));
}

}  // namespace
