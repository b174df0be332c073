// The smooth curve of XY graphs (style 128), apart from the drawing so that
// its shape can be checked on its own.
#pragma once

#include <vector>

namespace gui::draw {

struct curve_point {
    double x, y;
};

// One cubic piece from the previous piece's end (or the first point) to
// (x3, y3), with Bezier control points (x1, y1) and (x2, y2).
struct curve_piece {
    double x1, y1, x2, y2, x3, y3;
};

// A monotone cubic (Fritsch-Carlson) through the points: piece i joins
// point i to point i + 1 and stays within the values of those two, so the
// curve shows no minimum or maximum that no point has. The x must rise or
// fall strictly; otherwise there is no such curve and the result is empty.
std::vector<curve_piece> monotone_curve(const std::vector<curve_point>& points);

}  // namespace gui::draw
