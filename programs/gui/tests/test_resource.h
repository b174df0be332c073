// A small resource in the shape of the programs' own: two dialogs that both
// hold a field 1001, a dialog with two default-marked buttons, the two menus
// of the convergence plotter, and one bitmap image.
#pragma once

#include "gui/resource.h"

namespace gui::testing {

using namespace gui::rc;

inline constexpr unsigned vis = 0x50000000u;

// The one dialog whose fields set colours: label 1001 carries the colour entry, and the other
// three fields stop after their text.
inline constexpr field_def plots_fields[] = {
    {1001, label, 24, 12, 40, 8, 0x50820001u, 0x1u, 0, "Histograms", 0, {}, {true, {256, 256, 256}, {255, 255, 0}}},
    {1007, push_button, 32, 32, 60, 14, 0x50030001u, 0, 0, "X-shifts"},
    {1017, check_box, 220, 152, 40, 30, 0x50031003u, 0, 0, "Print"},
    {1012, push_button, 240, 200, 40, 14, 0x50010000u, 0, 0, "Exit"},
};

// Integer field 1015 is a spinner showing "1" with no range set, so any whole number it reads is
// accepted.
inline constexpr field_def bin_fields[] = {
    {1015, integer_field, 16, 25, 40, 14, 0x50830006u, 0, option_spinner, "1"},
    {1001, label, 68, 28, 40, 8, 0x50020000u, 0, 0, "Bin Size"},
    {1016, push_button, 40, 55, 40, 14, 0x50030001u, 0, 0, "Plot"},
};

// Real field 1020 shows "4.0000", the five-digit real display, inside a set range of 0 to 25;
// progress bar 1019 is the only field with a progress entry.
inline constexpr field_def sections_fields[] = {
    {1020, real_field, 90, 4, 40, 14, 0x50830006u, 0, option_spinner, "4.0000", 0, {true, 0.0, 25.0}},
    {1014, push_button, 31, 3, 40, 14, 0x50030001u, 0, 0, "Previous"},
    {1002, push_button, 31, 25, 40, 14, 0x50030001u, 0, 0, "Next"},
    {1019, progress_bar, 64, 116, 80, 12, 0x50820000u, 0, 0, "0", 0, {}, {}, {true, 0, 0, 100}},
    {2, push_button, 31, 47, 40, 14, 0x50010000u, 0, 0, "Quit"},
};

// Ids 101 to 103, each with its width, height, title and field table.
inline constexpr dialog_def dialogs[] = {
    {101, 290, 220, "quorandels", plots_fields},
    {102, 130, 80, "Set Histogram Bin Size", bin_fields},
    {103, 140, 70, "Sections", sections_fields},
};

// Id 40004 "Print" also appears in net_items, so an identifier is shared between the two menus.
inline constexpr menu_item_def main_items[] = {
    {40001, menu_popup, 3, 1, "File", 0},       {40002, 0, 2, -1, "Open", 0},
    {40003, 0, -1, -1, "Exit", 1},              {40007, 0, 4, -1, "Helical Net", -1},
    {40004, menu_popup, -1, 5, "Print", -1},    {40005, 0, 6, -1, "Black and White", -1},
    {40006, 0, 7, -1, "Color", -1},             {40009, 0, -1, -1, "Print to File", -1},
};
inline constexpr menu_item_def net_items[] = {
    {40004, 0, 1, -1, "Print", -1},
    {40008, 0, -1, -1, "Close", -1},
};
inline constexpr menu_def menus[] = {{30001, main_items}, {30002, net_items}};

// One 2 by 2 bitmap, id 2001.
inline constexpr image_def images[] = {{2001, image_bitmap, 2, 2, "kwwk"}};

// The final true is false in plain_resource, which has no program icon.
inline constexpr resource_def resource{dialogs, menus, images, true};

// Without ranges, colours, progress bars, menus or a program icon.
inline constexpr field_def plain_fields[] = {
    {1001, push_button, 4, 4, 40, 14, 0x50010000u, 0, 0, "Exit"},
};
// Reuses dialog 101 and field 1001, here as a push button rather than a label.
inline constexpr dialog_def plain_dialogs[] = {{101, 100, 40, "plain", plain_fields}};
inline constexpr resource_def plain_resource{plain_dialogs, {}, {}, false};

}  // namespace gui::testing
