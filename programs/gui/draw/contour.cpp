/*
 * Finds the lines where a regular grid of floats crosses a level, and checks that a list of levels
 * rises. A contour_tracer is built once per grid and keeps only the grid pointer, so the grid must
 * stay valid for every call to trace. For each cell, trace records one or two short segments
 * between crossings on the cell's edges, and notes in edge_segments_ which segments pass through
 * each edge. It then walks these shared edges to chain the segments into whole lines. touched_
 * lists the slots that were filled, so the next trace resets only those.
 */
#include "gui/draw/contour.h"

#include <algorithm>
#include <cmath>

namespace gui::draw {

bool levels_rise(const float* levels, int count) {
    // A null array or a count below one is rejected.
    if (!levels || count < 1) return false;
    for (int k = 0; k < count; ++k) {
        if (!std::isfinite(levels[k])) return false;
        // The negated comparison rejects equal neighbours as well as falling ones, so 1, 1 fails.
        if (k > 0 && !(levels[k] > levels[k - 1])) return false;
    }
    return true;
}

contour_tracer::contour_tracer(const float* grid, int nx, int ny)
    : grid_(grid), nx_(nx), ny_(ny), edge_segments_(std::size_t(nx) * std::size_t(ny) * 4, -1) {}

// Edges are numbered from the grid point at their lower end: 2 n for the
// edge towards +i, 2 n + 1 for the edge towards +j, n = j nx + i. Both cells
// beside an edge compute its crossing from the same two values in the same
// order, so joined lines meet exactly.
grid_point contour_tracer::crossing(int edge, float level) const {
    const int n = edge / 2;
    // For example, with nx = 3, edge 7 gives n = 3 and so i = 0, j = 1; 7 is odd, so the edge runs
    // towards +j.
    const int i = n % nx_, j = n / nx_;
    const bool along_i = edge % 2 == 0;
    const float a = grid_[n];
    const float b = along_i ? grid_[n + 1] : grid_[n + nx_];
    // t is the fraction of the way from a to b at which the level lies: a = 1, b = 3, level 2
    // gives t = 0.5. Only edges with one end at or above the level and the other below get here,
    // so a ≠ b; the clamp keeps rounding from pushing the point off the edge.
    const double t = std::clamp((double(level) - a) / (double(b) - a), 0.0, 1.0);
    return along_i ? grid_point{float(i + t), float(j)} : grid_point{float(i), float(j + t)};
}

std::vector<contour_line> contour_tracer::trace(float level) {
    // Only slots registered by the previous call are reset, so a call costs time in proportion to
    // its segments rather than to the whole grid.
    segments_.clear();
    for (int e : touched_) {
        edge_segments_[std::size_t(e) * 2] = -1;
        edge_segments_[std::size_t(e) * 2 + 1] = -1;
    }
    touched_.clear();

    // Stores the segment and puts its index into the first free slot of each of its two edges. A
    // cell adds at most one segment per edge, and an edge borders at most two cells, so two slots
    // are enough.
    auto add = [&](int e1, int e2) {
        const int index = int(segments_.size());
        segments_.push_back({{e1, e2}, {crossing(e1, level), crossing(e2, level)}});
        for (int e : {e1, e2}) {
            int* slot = &edge_segments_[std::size_t(e) * 2];
            // The first registration on an edge records it, so that the reset at the start of the
            // next call finds it.
            if (slot[0] < 0 && slot[1] < 0) touched_.push_back(e);
            (slot[0] < 0 ? slot[0] : slot[1]) = index;
        }
    };

    for (int j = 0; j + 1 < ny_; ++j) {
        const float* row = grid_ + std::size_t(j) * std::size_t(nx_);
        for (int i = 0; i + 1 < nx_; ++i) {
            const float v00 = row[i], v10 = row[i + 1], v01 = row[i + nx_], v11 = row[i + nx_ + 1];
            // Bit 0 is the lower-left corner, then lower-right, upper-right and upper-left, going
            // round the cell. If only v00 is at or above the level, c = 1 and the segment cuts off
            // that corner between left and bottom. Codes c and 15 − c produce the same segment.
            const int c = (v00 >= level) | (v10 >= level) << 1 | (v11 >= level) << 2 | (v01 >= level) << 3;
            // A NaN corner compares false and so counts as outside; the next line then drops any
            // cell that has one.
            if (c == 0 || c == 15) continue;
            if (std::isnan(v00) || std::isnan(v10) || std::isnan(v01) || std::isnan(v11)) continue;
            const int n = j * nx_ + i;
            // right is the +j edge of the next point and top is the +i edge of the point one row
            // up, so neighbouring cells name a shared edge by the same number.
            const int bottom = 2 * n, left = 2 * n + 1, right = 2 * (n + 1) + 1, top = 2 * (n + nx_);
            switch (c) {
                case 1: case 14: add(left, bottom); break;
                case 2: case 13: add(bottom, right); break;
                case 3: case 12: add(left, right); break;
                case 4: case 11: add(right, top); break;
                case 6: case 9: add(bottom, top); break;
                case 7: case 8: add(left, top); break;
                case 5: case 10: {
                    // Saddle: the cell's mean decides which corners connect.
                    const bool centre_in = 0.25 * (double(v00) + v10 + v01 + v11) >= level;
                    // With c = 5 (v00 and v11 inside) and the mean inside, the inside region links
                    // the two diagonally, so the segments cut off the outside corners v10 and v01.
                    // In every other case the inside corners are cut off apart from each other.
                    if ((c == 5) == centre_in) {
                        add(bottom, right);
                        add(top, left);
                    } else {
                        add(left, bottom);
                        add(right, top);
                    }
                    break;
                }
            }
        }
    }

    // Join the segments into lines through their shared edges.
    std::vector<contour_line> lines;
    // Marks segments already placed in a line, so each segment is used exactly once.
    std::vector<char> used(segments_.size(), 0);
    // Returns the segment on the far side of edge from segment from, or -1 when the edge has no
    // other segment or that one is already used.
    auto next_on = [&](int edge, int from) {
        const int* slot = &edge_segments_[std::size_t(edge) * 2];
        const int other = slot[0] == from ? slot[1] : slot[0];
        return (other >= 0 && !used[std::size_t(other)]) ? other : -1;
    };
    for (std::size_t s = 0; s < segments_.size(); ++s) {
        if (used[s]) continue;
        used[s] = 1;
        contour_line forward{segments_[s].p[0], segments_[s].p[1]};
        // Forward from the second end, then backward from the first.
        int edge = segments_[s].edge[1], cur = int(s);
        for (int nxt; (nxt = next_on(edge, cur)) >= 0; cur = nxt) {
            used[std::size_t(nxt)] = 1;
            const segment& g = segments_[std::size_t(nxt)];
            // end selects the end of g that does not lie on the shared edge. Its point extends the
            // line and its edge becomes the next step.
            const int end = g.edge[0] == edge ? 1 : 0;
            forward.push_back(g.p[end]);
            edge = g.edge[end];
        }
        // A walk that comes back to the first segment's starting edge has gone round a ring. It
        // stops there because the first segment is already marked used.
        const bool closed = edge == segments_[s].edge[0] && forward.size() > 2;
        if (closed) {
            // The header's rule that a ring repeats its first point is made exact here.
            forward.back() = forward.front();
        } else {
            // An open line may also extend from the first end. That part is walked, reversed and
            // placed in front, so the points run in order from one end to the other.
            contour_line backward;
            edge = segments_[s].edge[0];
            cur = int(s);
            for (int nxt; (nxt = next_on(edge, cur)) >= 0; cur = nxt) {
                used[std::size_t(nxt)] = 1;
                const segment& g = segments_[std::size_t(nxt)];
                const int end = g.edge[0] == edge ? 1 : 0;
                backward.push_back(g.p[end]);
                edge = g.edge[end];
            }
            if (!backward.empty()) {
                std::reverse(backward.begin(), backward.end());
                backward.insert(backward.end(), forward.begin(), forward.end());
                forward.swap(backward);
            }
        }
        lines.push_back(std::move(forward));
    }
    return lines;
}

}  // namespace gui::draw
