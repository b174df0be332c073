// make_helix: writes a small synthetic helical volume (Gaussian subunits on
// a helix whose axis runs along the rows) and a symmetry document naming
// its symmetry, for trying out and timing gaveron_long.
//
//   make_helix volume document samples rows slices [pixel delta_phi delta_z radius]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "gaveron/volume_io.h"
#include "spider/document.h"
#include "spider/header.h"

namespace {

bool write_volume(const char* path, int samples, int rows, int slices, const std::vector<float>& v) {
    const gaveron::statistics stats = gaveron::compute_statistics(v.data(), std::int64_t(v.size()));
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    const std::vector<unsigned char> head = gaveron::header_records(samples, rows, slices, stats, when);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
    for (float x : v) {
        unsigned char b[4];
        spider::header::put_word(b, x);
        ok = ok && std::fwrite(b, 1, 4, f) == 4;
    }
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: make_helix volume document samples rows slices [pixel delta_phi delta_z radius]\n");
        return 1;
    }
    const int samples = std::atoi(argv[3]), rows = std::atoi(argv[4]), slices = std::atoi(argv[5]);
    const double pixel = argc > 6 ? std::atof(argv[6]) : 5.0;
    const double delta_phi = argc > 7 ? std::atof(argv[7]) : 22.03;
    const double delta_z = argc > 8 ? std::atof(argv[8]) : 14.0;
    const double radius = argc > 9 ? std::atof(argv[9]) : 0.25 * samples * pixel;
    if (samples < 8 || rows < 8 || slices < 8 || std::int64_t(samples) * rows * slices > 200'000'000 ||
        pixel <= 0 || delta_z <= 0) {
        std::fprintf(stderr, "make_helix: sizes must be 8 or more (at most 200,000,000 voxels), pixel and rise above 0\n");
        return 1;
    }

    // Subunit n sits at angle n x delta_phi and height n x delta_z; each is a
    // Gaussian blob of 1.5 pixels added in a small box around its centre.
    std::vector<float> volume(std::size_t(samples) * rows * slices, 0.0f);
    const double sigma = 1.5, reach = 4.5;
    const double slice_centre = slices / 2 + 1, sample_centre = samples / 2 + 1;
    const double rho = radius / pixel, rise = delta_z / pixel;
    for (int n = -2; n * rise < rows + 2; ++n) {
        const double phi = n * delta_phi * M_PI / 180.0;
        const double a = slice_centre + rho * std::cos(phi);  // slice
        const double b = sample_centre + rho * std::sin(phi); // sample
        const double c = 1.0 + n * rise;                       // row
        for (int k = int(a - reach); k <= int(a + reach) + 1; ++k)
            for (int j = int(c - reach); j <= int(c + reach) + 1; ++j)
                for (int i = int(b - reach); i <= int(b + reach) + 1; ++i) {
                    if (i < 1 || i > samples || j < 1 || j > rows || k < 1 || k > slices) continue;
                    const double d2 = (i - b) * (i - b) + (j - c) * (j - c) + (k - a) * (k - a);
                    volume[(i - 1) + std::size_t(samples) * ((j - 1) + std::size_t(rows) * (k - 1))] +=
                        float(100.0 * std::exp(-d2 / (2 * sigma * sigma)));
                }
    }
    if (!write_volume(argv[1], samples, rows, slices, volume)) {
        std::fprintf(stderr, "make_helix: cannot write \"%s\"\n", argv[1]);
        return 1;
    }

    // A refinement's symmetry document: a comment line, then one record per
    // cycle closing in on the true symmetry; the last one is exact.
    std::FILE* doc = std::fopen(argv[2], "w");
    if (!doc) {
        std::fprintf(stderr, "make_helix: cannot write \"%s\"\n", argv[2]);
        return 1;
    }
    std::fprintf(doc, " ;hlx   make_helix symmetry\n");
    for (int cycle = 1; cycle <= 3; ++cycle) {
        const float regs[] = {float(delta_phi + 0.1 * (3 - cycle)), float(delta_z - 0.05 * (3 - cycle))};
        std::fprintf(doc, "%s\n", spider::format_fixed_record(cycle, 2, regs, 6).c_str());
    }
    return std::fclose(doc) == 0 ? 0 : 1;
}
