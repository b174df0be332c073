// Where the kit puts the windows it opens on the screen, in pixels.
#pragma once

#include <algorithm>

namespace gui::frame {

struct position {
    int x = 0, y = 0;
    bool operator==(const position&) const = default;
};

// The top-left corner that centres a width x height window on the screen; a
// window larger than the screen starts at its top-left corner.
inline position centred(int width, int height, int screen_width, int screen_height) {
    return {std::max(0, (screen_width - width) / 2), std::max(0, (screen_height - height) / 2)};
}

// The wanted corner moved up and left just enough for the whole window to
// show; a window larger than the screen starts at its top-left corner. A
// corner left of or above the screen comes onto it.
inline position kept_on_screen(position wanted, int width, int height, int screen_width, int screen_height) {
    return {std::max(0, std::min(wanted.x, screen_width - width)),
            std::max(0, std::min(wanted.y, screen_height - height))};
}

}  // namespace gui::frame
