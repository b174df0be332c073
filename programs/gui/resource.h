// The compiled resource: each program's dialogs, menus and images.
//
// A program writes its resource as constant, readable definitions (one
// field_def per field, in the order of its resource script). The kit flattens
// them once into the tables of the resource model (dialog, field, menu,
// menu-item and image records with sentinel records, text/title/menu pools,
// sub-tables) and answers the yyrc* lookups from those tables only.
#pragma once

#include <span>

namespace gui::rc {

// Field kinds.
inline constexpr int label = 1, picture = 2, group_box = 3, string_field = 4, integer_field = 5,
                     real_field = 6, double_field = 7, push_button = 8, check_box = 9,
                     radio_button = 10, combo_box = 11, list_box = 12, progress_bar = 14;

// Style bits that carry behaviour.
inline constexpr unsigned style_child = 0x40000000u;
inline constexpr unsigned style_visible = 0x10000000u;
inline constexpr unsigned style_border = 0x00800000u;
inline constexpr unsigned style_tab_stop = 0x00010000u;  // Tab reaches the field
inline constexpr unsigned style_group = 0x00020000u;
inline constexpr unsigned style_vscroll = 0x00200000u;
inline constexpr unsigned style_default_button = 0x1u;   // push button
inline constexpr unsigned style_icon = 0x40u;            // push button with image
inline constexpr unsigned style_push_like = 0x1000u;     // check box shown as a toggle button
inline constexpr unsigned style_read_only = 0x800u;      // string
inline constexpr unsigned ex_modal_frame = 0x1u;
inline constexpr unsigned option_spinner = 0x8000u;
inline constexpr unsigned dialog_style = 0x80C80084u;

struct range_def {
    bool present = false;
    double minimum = 1.0, maximum = -1.0;
};
struct colour_def {
    bool present = false;
    int fg[3] = {256, 256, 256};
    int bg[3] = {256, 256, 256};
};
struct progress_def {
    bool present = false;
    int position = 0, minimum = 0, maximum = 0;
};
struct list_def {
    bool present = false;
    int selection = -1;
    std::span<const char* const> items = {};
};

struct field_def {
    int id;
    int kind;
    int x, y, width, height;  // dialog units
    unsigned style = 0;
    unsigned ex_style = 0;
    unsigned option = 0;
    const char* text = nullptr;  // nullptr: the field has no text
    char shortcut = 0;           // mnemonic letter (not marked in text)
    range_def range = {};
    colour_def colour = {};
    progress_def progress = {};
    list_def list = {};
};

struct dialog_def {
    int id;
    int width, height;  // dialog units
    const char* title;
    std::span<const field_def> fields;
};

inline constexpr unsigned menu_popup = 0x10000u;
inline constexpr unsigned menu_separator = 0x1u;
inline constexpr unsigned menu_disabled = 0x2u;

struct menu_item_def {
    int id;
    unsigned flags;
    int next_sibling;  // position within the menu from 0, -1 none
    int first_child;   // position within the menu from 0, -1 none
    const char* text;  // without mnemonic mark
    int mnemonic;      // position of the mnemonic letter in text, -1 none
};

struct menu_def {
    int id;
    std::span<const menu_item_def> items;
};

inline constexpr int image_bitmap = 1, image_icon = 2;

struct image_def {
    int id;
    int type;  // 1 bitmap, 2 icon
    int width, height;
    const char* data;  // kit encoding: one char per pixel, row by row
};

struct resource_def {
    std::span<const dialog_def> dialogs;
    std::span<const menu_def> menus;
    std::span<const image_def> images;  // the program's own; file selector parts are added by the kit
    bool has_program_icon = true;
};

// The file-selector dialogs 32110/32111 and the Up icon 32103, carried by
// every program.
std::span<const dialog_def> file_selector_dialogs();
const image_def& up_icon();
const image_def& program_icon();

}  // namespace gui::rc
