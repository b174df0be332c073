// The flat resource tables and their lookup operations.
//
// A program hands the kit its resource as readable definitions (resource.h);
// use_resource flattens them once into the tables below: integer records with
// a closing sentinel (identifier -1 ... -999), character pools addressed by
// 1-based offsets, and the five field sub-tables. The kit builds every dialog,
// menu and image only through the yyrc* lookups, each of which takes its
// arguments by reference and returns the status 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/resource.h"

namespace gui::rc {

inline constexpr int sentinel_id = -999;
inline constexpr int dialog_words = 19, field_words = 10, menu_words = 2, menu_item_words = 6,
                     image_words = 5;

// Dialog record words (1-based, as stored).
inline constexpr int dw_id = 1, dw_first_field = 2, dw_width = 3, dw_height = 4, dw_style = 5,
                     dw_style2 = 6, dw_title = 7, dw_range = 10, dw_shortcut = 11, dw_colour = 12,
                     dw_list = 14, dw_progress = 15;

struct range_row {
    int field;
    double minimum, maximum;
};
struct shortcut_row {
    int field;
    char letter;
};
struct colour_row {
    int field;
    int rgb[6];
};
struct list_row {
    int field;
    int selection;
    int first_item;  // 1-based index into item_offsets
};
struct progress_row {
    int field;
    int position, minimum, maximum;
};

struct flat_tables {
    // Records, each a run of words; record r (1-based) starts at (r-1)*words.
    std::vector<std::int32_t> dialogs, fields, menus, menu_items, images;
    std::vector<char> text_pool, title_pool, menu_text_pool, item_pool, image_pool;
    std::vector<range_row> ranges;
    std::vector<shortcut_row> shortcuts;
    std::vector<colour_row> colours;
    std::vector<list_row> lists;
    std::vector<std::int32_t> item_offsets;  // 1-based offsets into item_pool, one past the last
    std::vector<progress_row> progress;

    int dialog_count() const { return int(dialogs.size()) / dialog_words - 1; }  // without sentinel
    int word(const std::vector<std::int32_t>& table, int words, int record, int w) const {
        return table[std::size_t((record - 1) * words + (w - 1))];
    }
};

// Builds the tables of a program's resource: its own dialogs, then the file
// selectors 32110/32111; its own images, then the program icon (when it has
// one) and the Up icon.
flat_tables flatten(const resource_def& resource);

// The tables the lookups answer from (set by use_resource; empty before).
void install_tables(flat_tables tables);
const flat_tables& installed_tables();

// --- lookups ----------------------------------------------------------------
int yyrcdialogcheck(const int& dialog, int& field_count, int& title_size);
int yyrcdialogload(const int& dialog, int& width, int& height, int& style, int& style2,
                   int& text_size, char* title, const int& title_length);
int yyrcfieldload(const int& dialog, int* ids, int* kinds, int* xs, int* ys, int* widths,
                  int* heights, int* styles, int* ex_styles, int* options, int* text_offsets,
                  char* text, const int& text_length);
int yyrcfieldrange(const int& dialog, const int& field, double& minimum, double& maximum);
int yyrcfieldshortcut(const int& dialog, const int& field, char& letter);
int yyrcfieldcolour(const int& dialog, const int& field, int& fg_red, int& fg_green, int& fg_blue,
                    int& bg_red, int& bg_green, int& bg_blue);
int yyrcfieldmenucheck(const int& dialog, const int& field, int& item_count, int& text_size);
int yyrcfieldmenuload(const int& dialog, const int& field, int& selection, int* item_offsets,
                      char* text, const int& text_length);
int yyrcfieldprogressbar(const int& dialog, const int& field, int& position, int& minimum,
                         int& maximum);
int yyrcfieldcheckbox(const int& dialog, const int& field, int& value);
int yyrcfieldlength(const int& dialog, const int& field, int& value);
int yyrcfieldformatcheck(const int& dialog, const int& field, int& value);
int yyrcfieldtrackbar(const int& dialog, const int& field, int& v1, int& v2, int& v3, int& v4,
                      int& v5, int& v6);
int yyrcfieldtabcheck(const int& dialog, const int& field, int& count, int& size);
int yyrcfieldgridcheck(const int& dialog, const int& field, int& count, int& size);
int yyrcfieldtreeview(const int& dialog, const int& field, int& count, int& size);
int yyrcfieldtabload(const int& dialog, const int& field);
int yyrcfieldgridload(const int& dialog, const int& field);
int yyrcfieldformatload(const int& dialog, const int& field);
int yyrcmenucheck(const int& menu, int& item_count, int& text_size);
int yyrcmenuload(const int& menu, int* ids, int* flags, int* next_siblings, int* first_children,
                 int* text_offsets, int* mnemonics, char* text, const int& text_length);
int yyrchelpcheck(const int& id, int& size);
int yyrcaccelcheck(const int& id, int& size);
int yyrctoolbarcheck(const int& id, int& size);
int yyrcstringcheck(const int& id, int& size);
int yyrchelpload(const int& id);
int yyrcaccelload(const int& id);
int yyrctoolbarload(const int& id);
int yyrcstringload(const int& id);
int yyrcimagecheck(const int& image, const int& type, int& width, int& height);
int yyrcimageload(const int& image, const int& type, const char*& address);

// Image data length in characters (up to the next image or the pool's end).
int image_data_length(int image, int type);

}  // namespace gui::rc
