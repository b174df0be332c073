#include "spider_fixture.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace mastelvoran::testing {
namespace {

void put_word(std::vector<unsigned char>& bytes, std::size_t word, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int b = 0; b < 4; ++b) bytes[word * 4 + b] = static_cast<unsigned char>(bits >> (24 - 8 * b));
}

}  // namespace

bool write_spider_volume(const std::string& path, const volume_spec& spec) {
    const int header_records = (256 + spec.samples - 1) / spec.samples;
    const std::size_t record_bytes = 4 * static_cast<std::size_t>(spec.samples);
    const std::size_t header_bytes = header_records * record_bytes;
    const std::size_t voxels = static_cast<std::size_t>(spec.samples) * spec.rows * spec.slices;
    std::vector<unsigned char> bytes(spec.sparse ? header_bytes : header_bytes + 4 * voxels, 0);

    put_word(bytes, 0, static_cast<float>(spec.slices));
    put_word(bytes, 1, static_cast<float>(spec.rows));
    put_word(bytes, 4, 3.0f);
    put_word(bytes, 5, spec.minmax_flag);
    put_word(bytes, 6, spec.header_max);
    put_word(bytes, 7, spec.header_min);
    put_word(bytes, 11, static_cast<float>(spec.samples));
    put_word(bytes, 12, static_cast<float>(header_records));
    put_word(bytes, 21, static_cast<float>(header_bytes));
    put_word(bytes, 22, static_cast<float>(record_bytes));

    if (spec.sparse) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(header_bytes));
            if (!out) return false;
        }
        std::error_code error;
        std::filesystem::resize_file(path, header_bytes + 4 * voxels, error);
        return !error;
    }

    std::size_t word = header_bytes / 4;
    for (int k = 1; k <= spec.slices; ++k)
        for (int j = 1; j <= spec.rows; ++j)
            for (int i = 1; i <= spec.samples; ++i) put_word(bytes, word++, spec.voxel(i, j, k));

    std::size_t length = bytes.size();
    length = spec.cut_bytes > 0 && static_cast<std::size_t>(spec.cut_bytes) < length ? length - spec.cut_bytes
                                                                                     : length;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(length));
    return static_cast<bool>(out);
}

}  // namespace mastelvoran::testing
