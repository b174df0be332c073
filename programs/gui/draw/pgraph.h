// What the presentation graphics would draw now, for the kit's own checks.
#pragma once

#include <string>
#include <vector>

namespace gui::draw {

// The numbers a scale would write with the current plot settings, in order
// along the axis: side 'B' bottom, 'T' top, 'L' left, 'R' right. Numbers left
// out because they would touch their neighbour are not listed.
std::vector<std::string> scale_numbers(char side);

}  // namespace gui::draw
