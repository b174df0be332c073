// The kit's printable pixel encoding: one letter per pixel, row by row.
#pragma once

#include <cstdint>
#include <optional>

namespace gui::frame {

// 0xRRGGBB of an encoded pixel; nothing for '.' (transparent) and unknown
// letters, which show the background.
inline std::optional<std::uint32_t> image_pixel(char letter) {
    switch (letter) {
    case 'k': return 0x000000u;
    case 'w': return 0xFFFFFFu;
    case 'y': return 0xF0D040u;
    case 'b': return 0x2050C0u;
    case 'r': return 0xC03020u;
    case 'g': return 0x30A040u;
    case 'd': return 0x606060u;
    case 'l': return 0xC0C0C0u;
    default: return std::nullopt;
    }
}

}  // namespace gui::frame
