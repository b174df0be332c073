// The parts of the resource every program carries alike: the file-selector
// dialogs 32110/32111, the Up icon and the program icon.
#include <array>
#include <cmath>
#include <string>

#include "gui/frame/images.h"
#include "gui/resource.h"

namespace gui::rc {

namespace {

constexpr unsigned base = style_child | style_visible;
constexpr unsigned list_bits = style_vscroll | 0x1u | 0x40u | 0x80u;
constexpr unsigned extended_selection = 0x800u;
constexpr unsigned drop_down_list = 0x3u;

constexpr list_def empty_list{true, -1, {}};

// Field order and identifiers are the kit's contract with its own file
// dialog; the positions are this kit's layout (dialog units). The two
// selectors differ only in their file list.
constexpr std::array<field_def, 10> selector_fields(field_def file_list) {
    return {{
        {1007, label, 7, 6, 80, 8, base, 0, 0, "Current directory"},
        {1008, string_field, 7, 16, 226, 12, base | style_border | style_read_only | 0x80u},
        {32103, push_button, 240, 14, 21, 16, base | style_icon, 0, 0, "Up"},
        file_list,
        {1004, label, 7, 150, 40, 8, base, 0, 0, "File name", 'n'},
        {1002, string_field, 50, 148, 150, 12, base | style_border | style_tab_stop | 0x80u},
        {1005, label, 7, 168, 40, 8, base},
        {1003, combo_box, 50, 166, 150, 60, base | style_tab_stop | style_vscroll | 0x200u | drop_down_list, 0, 0,
         nullptr, 0, {}, {}, {}, empty_list},
        {1, push_button, 211, 147, 50, 14, base | style_tab_stop | style_default_button},
        {2, push_button, 211, 165, 50, 14, base | style_tab_stop, 0, 0, "Cancel"},
    }};
}

constexpr auto single_fields = selector_fields(
    {1001, list_box, 7, 34, 254, 108, base | style_border | style_tab_stop | list_bits, 0, 0, nullptr, 0, {}, {}, {}, empty_list});
constexpr auto multiple_fields = selector_fields({2001, list_box, 7, 34, 254, 108,
                                                  base | style_border | style_tab_stop | list_bits | extended_selection, 0, 0,
                                                  nullptr, 0, {}, {}, {}, empty_list});

constexpr dialog_def selectors[] = {
    {32110, 268, 190, "", single_fields},
    {32111, 268, 190, "", multiple_fields},
};

// Up icon, 16 x 16: an arrow over a folder (see images.h for the letters).
constexpr char up_pixels[] =
    "................"
    ".......kk......."
    "......kbbk......"
    ".....kbbbbk....."
    "....kbbbbbbk...."
    "...kkkkbbkkkk..."
    "......kbbk......"
    "......kbbk......"
    ".kkkkkkbbkkk...."
    ".kyyyykbbkyyk..."
    ".kkkkkkkkkkkkkk."
    ".kyyyyyyyyyyyyk."
    ".kyyyyyyyyyyyyk."
    ".kyyyyyyyyyyyyk."
    ".kkkkkkkkkkkkkk."
    "................";

// Program icon, 32 x 32: two strands of a helix with subunits, computed once.
std::string helix_picture() {
    constexpr int n = 32;
    std::string pixels(n * n, 'w');
    for (int i = 0; i < n; ++i) {
        pixels[std::size_t(i)] = pixels[std::size_t((n - 1) * n + i)] = 'k';
        pixels[std::size_t(i * n)] = pixels[std::size_t(i * n + n - 1)] = 'k';
    }
    for (int y = 2; y < n - 2; ++y) {
        double phase = (y - 2) * 6.28318 / 14.0;
        int a = 16 + int(std::lround(10.0 * std::sin(phase)));
        int b = 16 - int(std::lround(10.0 * std::sin(phase)));
        for (int dx = -1; dx <= 1; ++dx) {
            pixels[std::size_t(y * n + a + dx)] = 'b';
            pixels[std::size_t(y * n + b + dx)] = 'r';
        }
        if (y % 4 == 0)
            for (int x = std::min(a, b) + 2; x < std::max(a, b) - 1; ++x) pixels[std::size_t(y * n + x)] = 'd';
    }
    return pixels;
}

}  // namespace

std::span<const dialog_def> file_selector_dialogs() { return selectors; }

const image_def& up_icon() {
    static const image_def icon{32103, image_icon, 16, 16, up_pixels};
    return icon;
}

const image_def& program_icon() {
    static const std::string pixels = helix_picture();
    static const image_def icon{-1, image_icon, 32, 32, pixels.c_str()};
    return icon;
}

}  // namespace gui::rc
