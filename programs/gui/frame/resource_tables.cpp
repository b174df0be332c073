// Flattening of a program's resource definitions and the yyrc* lookups.
#include "gui/frame/resource_tables.h"

#include <algorithm>
#include <cstring>

namespace gui::rc {

// ===========================================================================
// Flattening
// ===========================================================================
namespace {

// The seven sub-tables no program fills sit at these dialog words; they stay
// empty, so every record holds 0 there and the sentinel 1.
constexpr int unused_subtable_words[] = {8, 9, 13, 16, 17, 18, 19};

void put_words(std::vector<std::int32_t>& table, std::initializer_list<std::int32_t> words) {
    table.insert(table.end(), words);
}

// Gives the 1-based offset where the next text appended to the pool will start: an empty pool
// gives 1, and a pool holding 5 characters gives 6.
int next_offset(const std::vector<char>& pool) { return int(pool.size()) + 1; }

void append_text(std::vector<char>& pool, const char* text) {
    pool.insert(pool.end(), text, text + std::strlen(text));
    pool.push_back('\0');
}

// Appends one dialog record whose slice words say where this dialog's rows begin in each table.
// The next record, or the sentinel, says where they end, so lookups read a dialog's rows as [this
// record, next record).
void add_dialog(flat_tables& t, const dialog_def& d) {
    std::int32_t record[dialog_words] = {};
    record[dw_id - 1] = d.id;
    // The fields table already holds size/field_words records: 20 words means 2 fields, so this
    // dialog's first field is record 3.
    record[dw_first_field - 1] = int(t.fields.size()) / field_words + 1;
    record[dw_width - 1] = d.width;
    record[dw_height - 1] = d.height;
    record[dw_style - 1] = std::int32_t(dialog_style);
    record[dw_style2 - 1] = 0;
    record[dw_title - 1] = next_offset(t.title_pool);
    record[dw_range - 1] = int(t.ranges.size()) + 1;
    record[dw_shortcut - 1] = int(t.shortcuts.size()) + 1;
    record[dw_colour - 1] = int(t.colours.size()) + 1;
    record[dw_list - 1] = int(t.lists.size()) + 1;
    record[dw_progress - 1] = int(t.progress.size()) + 1;
    t.dialogs.insert(t.dialogs.end(), record, record + dialog_words);
    // The title is stored without a NUL. The next record's title offset marks its end, and
    // yyrcdialogcheck adds 1 to the difference to leave room for a terminator.
    if (d.title) t.title_pool.insert(t.title_pool.end(), d.title, d.title + std::strlen(d.title));

    for (const field_def& f : d.fields) {
        // Word 10 takes the text offset before any text is appended. A field without text adds
        // nothing to the pool, so its offset equals the next field's, and yyrcfieldload reports
        // that as -1.
        put_words(t.fields, {f.id, f.kind, f.x, f.y, f.width, f.height, std::int32_t(f.style),
                             std::int32_t(f.ex_style), std::int32_t(f.option),
                             next_offset(t.text_pool)});
        if (f.text) append_text(t.text_pool, f.text);
        if (f.range.present) t.ranges.push_back({f.id, f.range.minimum, f.range.maximum});
        if (f.shortcut) t.shortcuts.push_back({f.id, f.shortcut});
        if (f.colour.present)
            t.colours.push_back({f.id, {f.colour.fg[0], f.colour.fg[1], f.colour.fg[2],
                                        f.colour.bg[0], f.colour.bg[1], f.colour.bg[2]}});
        if (f.list.present) {
            // first_item is the next free index in item_offsets; each item then adds its start
            // offset and its NUL-terminated text, with a null item stored as an empty string.
            t.lists.push_back({f.id, f.list.selection, int(t.item_offsets.size()) + 1});
            for (const char* item : f.list.items) {
                t.item_offsets.push_back(next_offset(t.item_pool));
                append_text(t.item_pool, item ? item : "");
            }
        }
        if (f.progress.present)
            t.progress.push_back({f.id, f.progress.position, f.progress.minimum, f.progress.maximum});
    }
}

// A menu record is its identifier and the record number of its first item; items are stored in the
// order given, with their links copied as written.
void add_menu(flat_tables& t, const menu_def& m) {
    put_words(t.menus, {m.id, int(t.menu_items.size()) / menu_item_words + 1});
    for (const menu_item_def& item : m.items) {
        put_words(t.menu_items, {item.id, std::int32_t(item.flags), item.next_sibling,
                                 item.first_child, next_offset(t.menu_text_pool), item.mnemonic});
        append_text(t.menu_text_pool, item.text ? item.text : "");
    }
    // This extra NUL falls between the menu's first item offset and the next menu's, so
    // yyrcmenucheck's text_size counts it.
    t.menu_text_pool.push_back('\0');  // each menu's texts end with one more NUL
}

// Image data is stored without a terminator; its length comes from the next image's offset or the
// pool's end (image_data_length).
void add_image(flat_tables& t, const image_def& image) {
    put_words(t.images, {image.id, image.type, image.width, image.height, next_offset(t.image_pool)});
    if (image.data) t.image_pool.insert(t.image_pool.end(), image.data, image.data + std::strlen(image.data));
}

}  // namespace

flat_tables flatten(const resource_def& resource) {
    flat_tables t;
    // The program's dialogs come before the file selectors, and find_dialog returns the first
    // match, so a program dialog with a file selector's identifier hides that selector.
    for (const dialog_def& d : resource.dialogs) add_dialog(t, d);
    for (const dialog_def& d : file_selector_dialogs()) add_dialog(t, d);

    // Sentinel: the end values that close the last real record's slices.
    std::int32_t sentinel[dialog_words] = {};
    sentinel[dw_id - 1] = sentinel_id;
    // The sentinel's slice words take the current table ends, so the last real dialog's ranges
    // close here, just as each dialog's close at the next record.
    sentinel[dw_first_field - 1] = int(t.fields.size()) / field_words + 1;
    sentinel[dw_title - 1] = next_offset(t.title_pool);
    sentinel[dw_range - 1] = int(t.ranges.size()) + 1;
    sentinel[dw_shortcut - 1] = int(t.shortcuts.size()) + 1;
    sentinel[dw_colour - 1] = int(t.colours.size()) + 1;
    sentinel[dw_list - 1] = int(t.lists.size()) + 1;
    sentinel[dw_progress - 1] = int(t.progress.size()) + 1;
    for (int w : unused_subtable_words) sentinel[w - 1] = 1;
    t.dialogs.insert(t.dialogs.end(), sentinel, sentinel + dialog_words);
    // The sentinel field record carries the pool's closing text offset, so field f+1 can always be
    // read for word 10, even after a dialog's last field.
    put_words(t.fields, {sentinel_id, 0, 0, 0, 0, 0, 0, 0, 0, next_offset(t.text_pool)});
    // item_offsets gets one closing entry past the last item, so every list's end offset can be
    // read, including the last list's.
    t.item_offsets.push_back(next_offset(t.item_pool));

    // A sub-table without rows is marked 0 in every real record.
    const std::pair<int, bool> empty_tables[] = {
        {dw_range, t.ranges.empty()}, {dw_shortcut, t.shortcuts.empty()},
        {dw_colour, t.colours.empty()}, {dw_list, t.lists.empty()},
        {dw_progress, t.progress.empty()}};
    // r counts only real records, so the sentinel keeps its nonzero words. A 0 in a slice word
    // makes subtable_rows return an empty span; for example, with no range rows at all, every
    // dialog's range word becomes 0.
    for (int r = 0; r < t.dialog_count(); ++r) {
        for (auto [w, empty] : empty_tables)
            if (empty) t.dialogs[std::size_t(r * dialog_words + w - 1)] = 0;
    }

    for (const menu_def& m : resource.menus) add_menu(t, m);
    // The sentinel menu's first-item word closes the last menu's items, and the sentinel item's
    // word 5 closes its text span.
    put_words(t.menus, {sentinel_id, int(t.menu_items.size()) / menu_item_words + 1});
    put_words(t.menu_items, {sentinel_id, 0, -1, -1, next_offset(t.menu_text_pool), -1});

    // Images get no sentinel record; lookups count every image record and use the pool size for
    // the last one's end.
    for (const image_def& image : resource.images) add_image(t, image);
    if (resource.has_program_icon) add_image(t, program_icon());
    add_image(t, up_icon());
    return t;
}

// ===========================================================================
// Lookups
// ===========================================================================
namespace {

// A function-local static holds the one set of tables; install_tables replaces it, so pointers
// into the old pools no longer hold.
flat_tables& tables_storage() {
    static flat_tables tables;
    return tables;
}

// 1-based record of the first dialog with this identifier, 0 when absent.
int find_dialog(const flat_tables& t, int dialog) {
    for (int r = 1; r <= t.dialog_count(); ++r)
        if (t.word(t.dialogs, dialog_words, r, dw_id) == dialog) return r;
    return 0;
}

int dword(const flat_tables& t, int record, int w) { return t.word(t.dialogs, dialog_words, record, w); }
int fword(const flat_tables& t, int record, int w) { return t.word(t.fields, field_words, record, w); }

// Rows [first, last) of a dialog in one sub-table; empty when the table is.
std::pair<int, int> subtable_rows(const flat_tables& t, int record, int w) {
    // record+1 always exists for a real dialog because of the sentinel. For example, range words 3
    // and 5 give rows 3 and 4.
    int first = dword(t, record, w), last = dword(t, record + 1, w);
    if (first <= 0 || last <= first) return {0, 0};
    return {first, last};
}

template <class Row>
const Row* find_row(const flat_tables& t, const std::vector<Row>& rows, int dialog, int field, int w) {
    int record = find_dialog(t, dialog);
    if (!record) return nullptr;
    auto [first, last] = subtable_rows(t, record, w);
    // Rows are 1-based, and the size check keeps a bad slice word from reading past the vector.
    // The first row in the dialog's slice whose field matches is returned.
    for (int i = first; i < last && i - 1 < int(rows.size()); ++i)
        if (rows[std::size_t(i - 1)].field == field) return &rows[std::size_t(i - 1)];
    return nullptr;
}

// Copies pool[first, last) (1-based offsets) into a buffer of length n, NUL
// terminated and cut to fit.
void copy_pool(const std::vector<char>& pool, int first, int last, char* buffer, int n) {
    // For example, a 10-character title into a buffer of 5 copies 4 characters and then a NUL. A
    // null buffer or n <= 0 writes nothing.
    if (!buffer || n <= 0) return;
    int count = std::clamp(last - first, 0, n - 1);
    if (count > 0) std::memcpy(buffer, pool.data() + (first - 1), std::size_t(count));
    buffer[count] = '\0';
}

int find_menu(const flat_tables& t, int menu) {
    // One is subtracted to leave out the sentinel menu record.
    int count = int(t.menus.size()) / menu_words - 1;
    for (int r = 1; r <= count; ++r)
        if (t.word(t.menus, menu_words, r, 1) == menu) return r;
    return 0;
}

int find_image(const flat_tables& t, int image, int type) {
    // There is no image sentinel, so every record counts; a match needs both the identifier and
    // the type.
    int count = int(t.images.size()) / image_words;
    for (int r = 1; r <= count; ++r)
        if (t.word(t.images, image_words, r, 1) == image && t.word(t.images, image_words, r, 2) == type)
            return r;
    return 0;
}

}  // namespace

void install_tables(flat_tables tables) { tables_storage() = std::move(tables); }
const flat_tables& installed_tables() { return tables_storage(); }

// An absent dialog sets both outputs to -1; the status is 0 either way.
int yyrcdialogcheck(const int& dialog, int& field_count, int& title_size) {
    const flat_tables& t = installed_tables();
    int r = find_dialog(t, dialog);
    if (!r) {
        field_count = title_size = -1;
        return 0;
    }
    // For example, first-field words 4 and 7 mean fields 4, 5 and 6, so field_count is 3.
    field_count = dword(t, r + 1, dw_first_field) - dword(t, r, dw_first_field);
    title_size = dword(t, r + 1, dw_title) - dword(t, r, dw_title) + 1;
    return 0;
}

int yyrcdialogload(const int& dialog, int& width, int& height, int& style, int& style2,
                   int& text_size, char* title, const int& title_length) {
    const flat_tables& t = installed_tables();
    int r = find_dialog(t, dialog);
    if (!r) return 0;
    width = dword(t, r, dw_width);
    height = dword(t, r, dw_height);
    style = dword(t, r, dw_style);
    style2 = dword(t, r, dw_style2);
    // The span runs from the dialog's first field text to the next dialog's first field text,
    // which the sentinel field makes readable for the last dialog. The span includes every NUL,
    // and a dialog without fields gets text_size 1.
    int first_text = fword(t, dword(t, r, dw_first_field), 10);
    int next_text = fword(t, dword(t, r + 1, dw_first_field), 10);
    text_size = next_text - first_text + 1;
    copy_pool(t.title_pool, dword(t, r, dw_title), dword(t, r + 1, dw_title), title, title_length);
    return 0;
}

// Fills parallel output arrays indexed from 0 by field position within the dialog; a null array is
// skipped. Text offsets are relative to the dialog's first text, so "OK" at 12 and "Cancel" at 15
// give 0 and 3.
int yyrcfieldload(const int& dialog, int* ids, int* kinds, int* xs, int* ys, int* widths,
                  int* heights, int* styles, int* ex_styles, int* options, int* text_offsets,
                  char* text, const int& text_length) {
    const flat_tables& t = installed_tables();
    int r = find_dialog(t, dialog);
    if (!r) return 0;
    int first = dword(t, r, dw_first_field), last = dword(t, r + 1, dw_first_field);
    int first_text = fword(t, first, 10);
    int* columns[] = {ids, kinds, xs, ys, widths, heights, styles, ex_styles, options};
    for (int f = first; f < last; ++f) {
        for (int w = 1; w <= 9; ++w)
            if (columns[w - 1]) columns[w - 1][f - first] = fword(t, f, w);
        if (text_offsets) {
            int start = fword(t, f, 10), next = fword(t, f + 1, 10);
            text_offsets[f - first] = start == next ? -1 : start - first_text;
        }
    }
    if (text && text_length > 0) {
        // The slice holds NUL-separated texts: copy bytes, not a C string.
        int count = std::clamp(fword(t, last, 10) - first_text, 0, text_length);
        if (count > 0) std::memcpy(text, t.text_pool.data() + (first_text - 1), std::size_t(count));
        // The NUL is written only when there is room; a buffer filled exactly is not terminated.
        if (count < text_length) text[count] = '\0';
    }
    return 0;
}

int yyrcfieldrange(const int& dialog, const int& field, double& minimum, double& maximum) {
    const flat_tables& t = installed_tables();
    const range_row* row = find_row(t, t.ranges, dialog, field, dw_range);
    // With no range row, minimum comes back 1.0 and maximum -1.0, so minimum is greater than
    // maximum.
    minimum = row ? row->minimum : 1.0;
    maximum = row ? row->maximum : -1.0;
    return 0;
}

int yyrcfieldshortcut(const int& dialog, const int& field, char& letter) {
    const flat_tables& t = installed_tables();
    const shortcut_row* row = find_row(t, t.shortcuts, dialog, field, dw_shortcut);
    letter = row ? row->letter : '\0';
    return 0;
}

int yyrcfieldcolour(const int& dialog, const int& field, int& fg_red, int& fg_green, int& fg_blue,
                    int& bg_red, int& bg_green, int& bg_blue) {
    const flat_tables& t = installed_tables();
    const colour_row* row = find_row(t, t.colours, dialog, field, dw_colour);
    int* out[] = {&fg_red, &fg_green, &fg_blue, &bg_red, &bg_green, &bg_blue};
    // Without a colour row, each of the six channels reads 256.
    for (int i = 0; i < 6; ++i) *out[i] = row ? row->rgb[i] : 256;
    return 0;
}

namespace {
// Items [first, last) of a list row in item_offsets (1-based indexes).
std::pair<int, int> list_items(const flat_tables& t, const list_row* row) {
    // List rows of all dialogs share one sequence, so a list ends where the next list row begins.
    // For example, first_item values 1 and 4 with 6 offsets give items 1 to 3 and 4 to 5, with
    // offset 6 closing the second list.
    int first = row->first_item;
    int last = int(t.item_offsets.size());  // the closing offset's index
    std::size_t next = std::size_t(row - t.lists.data()) + 1;
    if (next < t.lists.size()) last = t.lists[next].first_item;
    return {first, last};
}
}  // namespace

int yyrcfieldmenucheck(const int& dialog, const int& field, int& item_count, int& text_size) {
    const flat_tables& t = installed_tables();
    const list_row* row = find_row(t, t.lists, dialog, field, dw_list);
    if (!row) {
        item_count = -1;
        text_size = 0;
        return 0;
    }
    auto [first, last] = list_items(t, row);
    item_count = last - first;
    // The text size is the closing offset minus the first, plus 1, and it includes each item's
    // NUL.
    text_size = t.item_offsets[std::size_t(last - 1)] - t.item_offsets[std::size_t(first - 1)] + 1;
    return 0;
}

int yyrcfieldmenuload(const int& dialog, const int& field, int& selection, int* item_offsets,
                      char* text, const int& text_length) {
    const flat_tables& t = installed_tables();
    const list_row* row = find_row(t, t.lists, dialog, field, dw_list);
    if (!row) return 0;
    selection = row->selection;
    auto [first, last] = list_items(t, row);
    // Item offsets are returned relative to the list's first text, so the first item reads 0.
    int base = t.item_offsets[std::size_t(first - 1)];
    for (int i = first; i < last; ++i)
        if (item_offsets) item_offsets[i - first] = t.item_offsets[std::size_t(i - 1)] - base;
    if (text && text_length > 0) {
        // The texts are copied as raw bytes because they are NUL-separated; the trailing NUL is
        // added only when the buffer has room.
        int count = std::clamp(t.item_offsets[std::size_t(last - 1)] - base, 0, text_length);
        if (count > 0) std::memcpy(text, t.item_pool.data() + (base - 1), std::size_t(count));
        if (count < text_length) text[count] = '\0';
    }
    return 0;
}

int yyrcfieldprogressbar(const int& dialog, const int& field, int& position, int& minimum,
                         int& maximum) {
    const flat_tables& t = installed_tables();
    const progress_row* row = find_row(t, t.progress, dialog, field, dw_progress);
    position = row ? row->position : 0;
    minimum = row ? row->minimum : 0;
    maximum = row ? row->maximum : 0;
    return 0;
}

// Check boxes start cleared, text fields have no length limit, real fields
// no display format of their own: these tables are empty in every program.
int yyrcfieldcheckbox(const int&, const int&, int& value) { return value = 0, 0; }
int yyrcfieldlength(const int&, const int&, int& value) { return value = 0, 0; }
int yyrcfieldformatcheck(const int&, const int&, int& value) { return value = 0, 0; }
int yyrcfieldtrackbar(const int&, const int&, int& v1, int& v2, int& v3, int& v4, int& v5, int& v6) {
    v1 = v2 = v3 = v4 = v5 = v6 = 0;
    return 0;
}
int yyrcfieldtabcheck(const int&, const int&, int& count, int& size) {
    count = -1;
    size = 0;
    return 0;
}
int yyrcfieldgridcheck(const int&, const int&, int& count, int& size) {
    count = size = -1;
    return 0;
}
int yyrcfieldtreeview(const int&, const int&, int& count, int& size) {
    count = size = -1;
    return 0;
}
int yyrcfieldtabload(const int&, const int&) { return 0; }
int yyrcfieldgridload(const int&, const int&) { return 0; }
int yyrcfieldformatload(const int&, const int&) { return 0; }

// Unlike yyrcdialogcheck, text_size adds nothing here; the menu's extra closing NUL already sits
// inside the span.
int yyrcmenucheck(const int& menu, int& item_count, int& text_size) {
    const flat_tables& t = installed_tables();
    int r = find_menu(t, menu);
    if (!r) {
        item_count = text_size = -1;
        return 0;
    }
    // Menu r+1 always exists thanks to the sentinel menu record, whose first-item word closes the
    // last menu's items.
    int first = t.word(t.menus, menu_words, r, 2), last = t.word(t.menus, menu_words, r + 1, 2);
    item_count = last - first;
    text_size = t.word(t.menu_items, menu_item_words, last, 5) -
                t.word(t.menu_items, menu_item_words, first, 5);
    return 0;
}

// Sibling and child links are returned as stored, while text offsets are rebased so the menu's
// first text is 0.
int yyrcmenuload(const int& menu, int* ids, int* flags, int* next_siblings, int* first_children,
                 int* text_offsets, int* mnemonics, char* text, const int& text_length) {
    const flat_tables& t = installed_tables();
    int r = find_menu(t, menu);
    if (!r) return 0;
    int first = t.word(t.menus, menu_words, r, 2), last = t.word(t.menus, menu_words, r + 1, 2);
    int base = t.word(t.menu_items, menu_item_words, first, 5);
    for (int i = first; i < last; ++i) {
        auto w = [&](int word) { return t.word(t.menu_items, menu_item_words, i, word); };
        if (ids) ids[i - first] = w(1);
        if (flags) flags[i - first] = w(2);
        if (next_siblings) next_siblings[i - first] = w(3);
        if (first_children) first_children[i - first] = w(4);
        if (text_offsets) text_offsets[i - first] = w(5) - base;
        if (mnemonics) mnemonics[i - first] = w(6);
    }
    if (text && text_length > 0) {
        int end = t.word(t.menu_items, menu_item_words, last, 5);
        int count = std::clamp(end - base, 0, text_length);
        if (count > 0) std::memcpy(text, t.menu_text_pool.data() + (base - 1), std::size_t(count));
        if (count < text_length) text[count] = '\0';
    }
    return 0;
}

// No program has menu help texts, accelerators, toolbars or string tables.
int yyrchelpcheck(const int&, int& size) { return size = -1, 0; }
int yyrcaccelcheck(const int&, int& size) { return size = -1, 0; }
int yyrctoolbarcheck(const int&, int& size) { return size = -1, 0; }
int yyrcstringcheck(const int&, int& size) { return size = -1, 0; }
int yyrchelpload(const int&) { return 0; }
int yyrcaccelload(const int&) { return 0; }
int yyrctoolbarload(const int&) { return 0; }
int yyrcstringload(const int&) { return 0; }

int yyrcimagecheck(const int& image, const int& type, int& width, int& height) {
    const flat_tables& t = installed_tables();
    int r = find_image(t, image, type);
    // An absent image gives width and height -1.
    width = r ? t.word(t.images, image_words, r, 3) : -1;
    height = r ? t.word(t.images, image_words, r, 4) : -1;
    return 0;
}

int yyrcimageload(const int& image, const int& type, const char*& address) {
    const flat_tables& t = installed_tables();
    int r = find_image(t, image, type);
    address = nullptr;
    // The address points into image_pool with no terminator; use image_data_length for its extent.
    // It stays valid only until install_tables replaces the tables.
    if (r) address = t.image_pool.data() + (t.word(t.images, image_words, r, 5) - 1);
    return 0;
}

int image_data_length(int image, int type) {
    const flat_tables& t = installed_tables();
    int r = find_image(t, image, type);
    if (!r) return 0;
    int count = int(t.images.size()) / image_words;
    int start = t.word(t.images, image_words, r, 5);
    // The last image ends at the pool size plus 1; for example, a 100-character pool with the last
    // image at offset 61 gives a length of 40.
    int end = r < count ? t.word(t.images, image_words, r + 1, 5) : int(t.image_pool.size()) + 1;
    return end - start;
}

}  // namespace gui::rc
