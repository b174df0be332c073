// Writes the small SPIDER volume the end-to-end test loads: 32 x 24 x 4,
// two blobs that move from section to section.
#include <cmath>
#include <cstdio>

#include "spider_fixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mastelvoran_make_volume <path>\n");
        return 2;
    }
    mastelvoran::testing::volume_spec spec;
    spec.samples = 32;
    spec.rows = 24;
    spec.slices = 4;
    spec.voxel = [](int i, int j, int k) {
        const double a = std::exp(-((i - 8.0 - k) * (i - 8.0 - k) + (j - 12.0) * (j - 12.0)) / 20.0);
        const double b = std::exp(-((i - 24.0) * (i - 24.0) + (j - 6.0 - k) * (j - 6.0 - k)) / 30.0);
        return static_cast<float>(2.0 * a + 1.5 * b);
    };
    return mastelvoran::testing::write_spider_volume(argv[1], spec) ? 0 : 1;
}
