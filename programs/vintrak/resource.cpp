#include "vintrak/resource.h"

namespace vintrak::res {
namespace {

using namespace gui::rc;

// ---------------------------------------------------------------------------
// Dialog 101: how many subunits the helical net shows
// ---------------------------------------------------------------------------
constexpr unsigned centred = 0x1u;

constexpr field_def helical_net_fields[] = {
    // 0x50830006: child, visible, border, tab stop, group, numeric bits 2 and 4.
    {.id = subunit_count_field, .kind = integer_field, .x = 60, .y = 32, .width = 40, .height = 14,
     .style = style_child | style_visible | style_border | style_group | style_tab_stop | 0x6u, .ex_style = 0,
     .option = option_spinner, .text = "100"},
    // 0x50020001
    {.id = subunit_prompt_label, .kind = label, .x = 20, .y = 20, .width = 110, .height = 8,
     .style = style_child | style_visible | style_group | centred, .ex_style = 0, .option = 0,
     .text = "How many subunits in helical net?"},
    // 0x50030001
    {.id = ok_button, .kind = push_button, .x = 62, .y = 60, .width = 40, .height = 14,
     .style = style_child | style_visible | style_group | style_tab_stop | style_default_button, .ex_style = 0,
     .option = 0, .text = "OK"},
};
static_assert(helical_net_fields[0].style == 0x50830006u);
static_assert(helical_net_fields[1].style == 0x50020001u);
static_assert(helical_net_fields[2].style == 0x50030001u);

constexpr dialog_def dialogs[] = {
    {.id = helical_net_dialog, .width = 160, .height = 80, .title = "Helical Net",
     .fields = helical_net_fields},
};

// ---------------------------------------------------------------------------
// Menus: the main window's bar and the helical-net window's bar
// ---------------------------------------------------------------------------
// Positions count from 0 within each menu; a pop-up's children follow it.
constexpr menu_item_def main_menu_items[] = {
    {file_menu, menu_popup, 3, 1, "File", 0},
    {open_item, 0, 2, -1, "Open", 0},
    {exit_item, 0, -1, -1, "Exit", 1},
    {helical_net_item, 0, 4, -1, "Helical Net", -1},
    {print_item, menu_popup, -1, 5, "Print", -1},
    {print_mono_item, 0, 6, -1, "Black and White", -1},
    {print_colour_item, 0, 7, -1, "Color", -1},
    {print_to_file_item, 0, -1, -1, "Print to File", -1},
};

// Here 40004 is the net's own print command, not a pop-up.
constexpr menu_item_def net_menu_items[] = {
    {print_item, 0, 1, -1, "Print", -1},
    {close_item, 0, -1, -1, "Close", -1},
};

constexpr menu_def menus[] = {
    {main_menu, main_menu_items},
    {net_menu, net_menu_items},
};

// ---------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------
// Bitmap 2001 is carried but shown nowhere; it reuses the program icon's
// picture. The icon itself and the Up icon come with the kit.
const image_def* images() {
    static const image_def& icon = gui::rc::program_icon();
    static const image_def table[] = {
        {spare_bitmap, image_bitmap, icon.width, icon.height, icon.data},
    };
    return table;
}

}  // namespace

const resource_def& resource() {
    static const resource_def definition{
        .dialogs = dialogs,
        .menus = menus,
        .images = std::span<const image_def>(images(), 1),
        .has_program_icon = true,
    };
    return definition;
}

}  // namespace vintrak::res
