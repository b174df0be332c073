/*
 * Builds a SPIDER volume in memory: the shared test header for the given dimensions, its min/max
 * fields overwritten from the spec, then one big-endian float per voxel, with samples varying
 * fastest, then rows, then slices. A sparse spec writes the header alone and grows the file to
 * full size; cut_bytes trims the tail.
 */
#include "spider_fixture.h"

#include <filesystem>
#include <vector>

#include "testing/spider_bytes.h"

namespace mastelvoran::testing {

bool write_spider_volume(const std::string& path, const volume_spec& spec) {
    using testing_support::put_be;
    std::vector<unsigned char> bytes = testing_support::spider_volume_header(spec.samples, spec.rows, spec.slices);
    const std::size_t header_bytes = bytes.size();
    const std::size_t voxels = static_cast<std::size_t>(spec.samples) * spec.rows * spec.slices;
    namespace header = spider::header;
    put_be(bytes, header::offset(header::minmax_set), spec.minmax_flag);
    put_be(bytes, header::offset(header::maximum), spec.header_max);
    put_be(bytes, header::offset(header::minimum), spec.header_min);

    if (spec.sparse) {
        if (!testing_support::write_bytes(path, bytes)) return false;
        std::error_code error;
        std::filesystem::resize_file(path, header_bytes + 4 * voxels, error);
        return !error;
    }

    bytes.resize(header_bytes + 4 * voxels);
    std::size_t offset = header_bytes;
    for (int k = 1; k <= spec.slices; ++k)
        for (int j = 1; j <= spec.rows; ++j)
            for (int i = 1; i <= spec.samples; ++i, offset += 4) put_be(bytes, offset, spec.voxel(i, j, k));

    // A cut that is zero, negative or not smaller than the whole file leaves the file complete.
    if (spec.cut_bytes > 0 && static_cast<std::size_t>(spec.cut_bytes) < bytes.size())
        bytes.resize(bytes.size() - spec.cut_bytes);
    return testing_support::write_bytes(path, bytes);
}

}  // namespace mastelvoran::testing
