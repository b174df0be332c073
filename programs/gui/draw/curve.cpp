#include "gui/draw/curve.h"

#include <cmath>

namespace gui::draw {

std::vector<curve_piece> monotone_curve(const std::vector<curve_point>& points) {
    const std::size_t n = points.size();
    if (n < 2) return {};
    // Slopes are taken against x running left to right; a falling x is the
    // same curve read backwards.
    const double direction = points[1].x > points[0].x ? 1.0 : -1.0;
    std::vector<double> h(n - 1), delta(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = (points[i + 1].x - points[i].x) * direction;
        if (!(h[i] > 0)) return {};
        delta[i] = (points[i + 1].y - points[i].y) / h[i];
    }
    // Tangents: the mean of the neighbouring secants, flat where the data
    // turn, the end secants at the ends.
    std::vector<double> m(n);
    m[0] = delta[0];
    m[n - 1] = delta[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i)
        m[i] = delta[i - 1] * delta[i] <= 0 ? 0.0 : 0.5 * (delta[i - 1] + delta[i]);
    // Tangents too steep for their piece would make it overshoot: scaled back
    // into the circle of radius 3 that keeps each piece monotone.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (delta[i] == 0) {
            m[i] = m[i + 1] = 0;
            continue;
        }
        const double a = m[i] / delta[i], b = m[i + 1] / delta[i];
        const double r = a * a + b * b;
        if (r > 9) {
            const double t = 3 / std::sqrt(r);
            m[i] = t * a * delta[i];
            m[i + 1] = t * b * delta[i];
        }
    }
    std::vector<curve_piece> pieces(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const curve_point& p = points[i];
        const curve_point& q = points[i + 1];
        const double third = h[i] / 3;
        pieces[i] = {p.x + direction * third, p.y + m[i] * third, q.x - direction * third, q.y - m[i + 1] * third,
                     q.x, q.y};
    }
    return pieces;
}

}  // namespace gui::draw
