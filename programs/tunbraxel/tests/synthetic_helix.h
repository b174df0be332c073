// A synthetic helical filament for tests and the benchmark: Gaussian
// subunits on a helix about the row axis, placed with the search's own
// conventions (angle from the slice axis toward the sample axis, copies
// climbing the rows).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace tunbraxel::synthetic {

struct helix {
    int sample_count, row_count, slice_count;
    float pixel_size;    // Angstrom per pixel
    float delta_phi;     // degrees per subunit
    float delta_z;       // Angstrom per subunit
    float radius;        // pixels from the axis
    float sigma;         // pixels, blob width
};

// V(sample, row, slice), samples fastest.
inline std::vector<float> make_volume(const helix& h) {
    const int M = h.sample_count, R = h.row_count, S = h.slice_count;
    std::vector<float> V(static_cast<std::size_t>(M) * R * S, 0.0f);
    const double slice_centre = S / 2 + 1, sample_centre = M / 2 + 1;
    const double rise = h.delta_z / h.pixel_size;
    const int reach = static_cast<int>(std::ceil(3 * h.sigma));
    const int first = static_cast<int>(std::floor(-reach / rise)) - 1;
    const int last = static_cast<int>(std::ceil((R + reach) / rise)) + 1;
    for (int n = first; n <= last; ++n) {
        const double angle = n * h.delta_phi * 3.14159265358979 / 180.0;
        // Two blobs per subunit, so the motif has a direction.
        for (int part = 0; part < 2; ++part) {
            const double rho = h.radius * (part == 0 ? 1.0 : 0.6);
            const double turn = angle + (part == 0 ? 0.0 : 0.35);
            const double a = slice_centre + rho * std::cos(turn);
            const double b = sample_centre + rho * std::sin(turn);
            const double z = 1.0 + n * rise + (part == 0 ? 0.0 : 0.4 * rise);
            const double weight = part == 0 ? 1.0 : 0.7;
            for (int k = std::max(1, int(a) - reach); k <= std::min(S, int(a) + reach + 1); ++k)
                for (int j = std::max(1, int(z) - reach); j <= std::min(R, int(z) + reach + 1); ++j)
                    for (int i = std::max(1, int(b) - reach); i <= std::min(M, int(b) + reach + 1); ++i) {
                        const double d2 = (k - a) * (k - a) + (j - z) * (j - z) + (i - b) * (i - b);
                        V[(i - 1) + static_cast<std::size_t>(M) * ((j - 1) + static_cast<std::size_t>(R) * (k - 1))] +=
                            static_cast<float>(weight * std::exp(-d2 / (2.0 * h.sigma * h.sigma)));
                    }
        }
    }
    return V;
}

}  // namespace tunbraxel::synthetic
