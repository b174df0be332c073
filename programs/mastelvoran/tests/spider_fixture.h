// Small SPIDER volumes for the tests and the benchmark, written the way the
// symmetrization program writes them (big-endian, header padded to whole
// records).
#pragma once

#include <functional>
#include <string>

namespace mastelvoran::testing {

struct volume_spec {
    int samples = 8, rows = 8, slices = 4;
    float minmax_flag = 0.0f;  // nonzero: the header's extremes are used
    float header_min = 0.0f, header_max = 0.0f;
    // Voxel (i, j, k) from 1.
    std::function<float(int, int, int)> voxel = [](int, int, int) { return 0.0f; };
    long cut_bytes = 0;  // drop this many bytes from the end (a truncated file)
    // Write the header only and extend the file to its full size with a hole
    // (large volumes without writing their voxels).
    bool sparse = false;
};

// Writes the file and returns false when it could not be written.
bool write_spider_volume(const std::string& path, const volume_spec& spec);

}  // namespace mastelvoran::testing
