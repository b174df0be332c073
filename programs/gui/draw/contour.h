// Contour lines of a regular grid by marching squares: the pure core of the
// contour plot, in grid coordinates (sample index, row index, from 0).
#pragma once

#include <vector>

namespace gui::draw {

struct grid_point {
    float i, j;
};
using contour_line = std::vector<grid_point>;  // a closed ring repeats its first point

// True when every level is finite and each lies strictly above the one before.
bool levels_rise(const float* levels, int count);

// Work space reused across the levels of one plot.
class contour_tracer {
public:
    // grid: nx x ny values, first index fastest; nx, ny >= 2.
    contour_tracer(const float* grid, int nx, int ny);
    // The lines where the grid crosses level, joined across cells. A corner
    // counts as inside when its value is at least the level; a cell with a
    // value that is not a number draws nothing.
    std::vector<contour_line> trace(float level);

private:
    struct segment {
        int edge[2];
        grid_point p[2];
    };
    grid_point crossing(int edge, float level) const;
    const float* grid_;
    int nx_, ny_;
    std::vector<int> edge_segments_;  // two per edge, -1 none
    std::vector<segment> segments_;
    std::vector<int> touched_;
};

}  // namespace gui::draw
