// The flat resource tables and the yyrc* lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/frame/kit_state.h"
#include "gui/frame/resource_tables.h"
#include "test_resource.h"

using namespace gui::rc;

namespace {

class lookups : public ::testing::Test {
protected:
    // Each test installs tables flattened from the shared test resource, so every yyrc* lookup
    // answers from that resource.
    void SetUp() override { install_tables(flatten(gui::testing::resource)); }
};

TEST_F(lookups, dialog_check_answers_sizes_or_absent) {
    int count = 0, title_size = 0;
    // The title size counts the closing NUL: "Set Histogram Bin Size" has 22 characters, giving
    // 23.
    yyrcdialogcheck(102, count, title_size);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(title_size, int(std::strlen("Set Histogram Bin Size")) + 1);
    yyrcdialogcheck(32110, count, title_size);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(title_size, 1);  // empty title: the kit sets it at run time
    // An unknown dialog sets both outputs to -1.
    yyrcdialogcheck(999, count, title_size);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(title_size, -1);
}

TEST_F(lookups, dialog_load_gives_record_and_text_slice) {
    // style2 starts at 1, so the expected 0 proves the call wrote it.
    int w = 0, h = 0, style = 0, style2 = 1, text_size = 0;
    char title[64];
    yyrcdialogload(102, w, h, style, style2, text_size, title, 64);
    EXPECT_EQ(w, 130);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(unsigned(style), dialog_style);
    EXPECT_EQ(style2, 0);
    EXPECT_STREQ(title, "Set Histogram Bin Size");
    // "1\0Bin Size\0Plot\0" plus one
    EXPECT_EQ(text_size, 2 + 9 + 5 + 1);
}

TEST_F(lookups, field_texts_are_offsets_into_the_dialog_slice) {
    constexpr int n = 10;
    // These are parallel arrays with one slot per field, ten being the count the dialog check
    // gives for 32110.
    int ids[n], kinds[n], xs[n], ys[n], ws[n], hs[n], st[n], ex[n], op[n], off[n];
    std::vector<char> text(200);
    // Each off[i] is an offset into the 200-byte text buffer, or -1 when the field has no text.
    yyrcfieldload(32110, ids, kinds, xs, ys, ws, hs, st, ex, op, off, text.data(), 200);
    EXPECT_EQ(ids[0], 1007);
    EXPECT_STREQ(text.data() + off[0], "Current directory");
    EXPECT_EQ(off[1], -1);  // the read-only directory field has no text
    EXPECT_EQ(kinds[3], list_box);
    EXPECT_EQ(ids[4], 1004);
    EXPECT_STREQ(text.data() + off[4], "File name");  // stored without the mnemonic mark
    // The OK button has no text: -1, not the offset of "Cancel" that follows.
    EXPECT_EQ(ids[8], 1);
    EXPECT_EQ(off[8], -1);
    EXPECT_STREQ(text.data() + off[9], "Cancel");
    EXPECT_EQ(off[6], -1);  // label 1005 without text
}

TEST_F(lookups, field_queries_go_through_the_dialog) {
    // Field 1001: a label in 101 and 102, the file list in 32110.
    int fg[3], bg[3];
    // Colour lookups are keyed by both dialog and field, so the same id 1001 gives different
    // answers in dialogs 101 and 102.
    yyrcfieldcolour(101, 1001, fg[0], fg[1], fg[2], bg[0], bg[1], bg[2]);
    EXPECT_EQ(bg[0], 255);
    EXPECT_EQ(bg[2], 0);
    EXPECT_EQ(fg[0], 256);
    yyrcfieldcolour(102, 1001, fg[0], fg[1], fg[2], bg[0], bg[1], bg[2]);
    EXPECT_EQ(bg[0], 256);
    int count = 0, size = 0;
    // A label has no menu and answers -1 and 0. The file list in 32110 has no items, and its size
    // of 1 covers only a closing NUL.
    yyrcfieldmenucheck(101, 1001, count, size);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(size, 0);
    yyrcfieldmenucheck(32110, 1001, count, size);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(size, 1);
    int selection = 7;
    // Null buffers with size 0 are accepted, and the selection is still set to -1.
    yyrcfieldmenuload(32110, 1001, selection, nullptr, nullptr, 0);
    EXPECT_EQ(selection, -1);
    char letter = 'x';
    // The shortcut is the marked letter of "File name". A field without one gives '\0'.
    yyrcfieldshortcut(32110, 1004, letter);
    EXPECT_EQ(letter, 'n');
    yyrcfieldshortcut(101, 1001, letter);
    EXPECT_EQ(letter, '\0');
}

TEST_F(lookups, range_and_progress_rows_or_defaults) {
    double lo = 0, hi = 0;
    // Field 1020 of dialog 103 has limits 0 to 25. A field with no row gets the inverted pair 1
    // and -1.
    yyrcfieldrange(103, 1020, lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 25.0);
    yyrcfieldrange(102, 1015, lo, hi);  // no row: no limits
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, -1.0);
    int pos = 1, mn = 1, mx = 1;
    // The row for 1019 gives a maximum of 100. Without a row, the test checks only that the three
    // outputs add up to 0.
    yyrcfieldprogressbar(103, 1019, pos, mn, mx);
    EXPECT_EQ(mx, 100);
    yyrcfieldprogressbar(102, 1015, pos, mn, mx);
    EXPECT_EQ(pos + mn + mx, 0);
}

TEST_F(lookups, fixed_answers_of_the_empty_tables) {
    // The start values of 5 show each call writes its answer even though these tables are empty.
    int v = 5, c = 5, s = 5;
    yyrcfieldcheckbox(101, 1017, v);
    EXPECT_EQ(v, 0);
    yyrcfieldtabcheck(101, 1017, c, s);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(s, 0);
    yyrcaccelcheck(30001, s);
    EXPECT_EQ(s, -1);
    yyrcstringcheck(1, s);
    EXPECT_EQ(s, -1);
}

TEST_F(lookups, menu_item_40004_is_a_popup_in_one_menu_only) {
    int count = 0, size = 0;
    // Traced, the sum is 69 bytes of texts with their NULs plus 1 for the menu's closing NUL,
    // giving 70.
    yyrcmenucheck(30001, count, size);
    EXPECT_EQ(count, 8);
    // Texts with their NULs and the menu's closing NUL.
    EXPECT_EQ(size, 5 + 5 + 5 + 12 + 6 + 16 + 6 + 14 + 1);
    int ids[8], flags[8], next[8], child[8], off[8], mn[8];
    // The buffer is one byte longer than size, while the load is told exactly size.
    std::vector<char> text(static_cast<std::size_t>(size) + 1);
    yyrcmenuload(30001, ids, flags, next, child, off, mn, text.data(), size);
    EXPECT_EQ(ids[4], 40004);
    // The popup at index 4 has 5 as its child value.
    EXPECT_EQ(unsigned(flags[4]), menu_popup);
    EXPECT_EQ(child[4], 5);
    EXPECT_STREQ(text.data() + off[2], "Exit");
    EXPECT_EQ(mn[2], 1);

    // The same id, 40004, is a plain item in menu 30002 (flags 0), so the popup mark belongs to
    // the item within one menu.
    yyrcmenucheck(30002, count, size);
    EXPECT_EQ(count, 2);
    yyrcmenuload(30002, ids, flags, next, child, off, mn, text.data(), size);
    EXPECT_EQ(ids[0], 40004);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(off[0], 0);  // offsets start at the menu's first text
    EXPECT_STREQ(text.data() + off[1], "Close");

    // An unknown menu answers -1 for both count and size.
    yyrcmenucheck(30003, count, size);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(size, -1);
}

TEST_F(lookups, images_match_identifier_and_type) {
    int w = 0, h = 0;
    // An image must match both id and type: 32103 exists as an icon only. Data lengths are width
    // times height, so 16×16 gives 256 and the id -1 icon gives 32×32.
    yyrcimagecheck(32103, image_icon, w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    yyrcimagecheck(32103, image_bitmap, w, h);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    yyrcimagecheck(-1, image_icon, w, h);
    EXPECT_EQ(w, 32);
    const char* data = nullptr;
    yyrcimageload(2001, image_bitmap, data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, 4), "kwwk");
    EXPECT_EQ(image_data_length(2001, image_bitmap), 4);
    EXPECT_EQ(image_data_length(32103, image_icon), 256);
    EXPECT_EQ(image_data_length(-1, image_icon), 32 * 32);
}

TEST(flat_tables, empty_subtables_hold_zero_and_the_sentinel_one) {
    // The tables are flattened directly here, without being installed. Dialog row 4 holds
    // sentinel_id, with 1 in its range word and in word 19.
    flat_tables t = flatten(gui::testing::plain_resource);
    ASSERT_EQ(t.dialog_count(), 3);  // 101, 32110, 32111
    EXPECT_EQ(t.word(t.dialogs, dialog_words, 1, dw_range), 0);
    EXPECT_EQ(t.word(t.dialogs, dialog_words, 4, dw_id), sentinel_id);
    EXPECT_EQ(t.word(t.dialogs, dialog_words, 4, dw_range), 1);
    EXPECT_EQ(t.word(t.dialogs, dialog_words, 4, 19), 1);
    // The file selectors' rows: two shortcuts, four lists.
    EXPECT_EQ(t.shortcuts.size(), 2u);
    EXPECT_EQ(t.lists.size(), 4u);
    // There are twenty-two field rows in all.
    EXPECT_EQ(t.fields.size() / field_words, 1u + 20u + 1u);
    // No program icon: the images are the Up icon alone.
    EXPECT_EQ(t.images.size() / image_words, 1u);
}

TEST_F(lookups, built_dialogs_take_defaults_and_first_default_button) {
    // Field texts and limits come from the defaults, such as "4.0000" and 100. The default button
    // is the first one in field order, and an unknown dialog gives an empty result.
    auto sections = gui::frame::build_dialog(103);
    ASSERT_TRUE(sections);
    EXPECT_EQ(sections->default_button(), 1014);  // Previous before Next
    EXPECT_EQ(sections->find(1019)->range_max, 100);
    EXPECT_EQ(sections->find(1020)->text, "4.0000");
    auto selector = gui::frame::build_dialog(32110);
    EXPECT_EQ(selector->default_button(), 1);
    EXPECT_EQ(selector->find(1)->text, "");
    EXPECT_EQ(selector->find(1004)->shortcut, 'n');
    // first_focus_field skips the Up button because it is no tab stop.
    EXPECT_EQ(selector->first_focus_field(), 1001);  // the Up button is no tab stop
    EXPECT_FALSE(gui::frame::build_dialog(104));
    // Menu 30002 builds into two entries. The first entry, 40004, is no popup there.
    auto net = gui::frame::build_menu(30002);
    ASSERT_EQ(net.size(), 2u);
    EXPECT_FALSE(net[0].popup());
    EXPECT_EQ(net[1].text, "Close");
}

}  // namespace
