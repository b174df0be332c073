// Writers of tiny SPIDER files with any header a test wants, big-endian as
// on disk, and a reader of one stored word.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Stores value big-endian at the byte offset, growing bytes when short.
inline void put_be(std::vector<unsigned char>& bytes, std::size_t offset, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    for (int b = 0; b < 4; ++b) bytes[offset + b] = static_cast<unsigned char>(bits >> (24 - 8 * b));
}

inline float get_be(const std::string& bytes, std::size_t offset) {
    std::uint32_t bits = 0;
    for (int b = 0; b < 4; ++b) bits = bits << 8 | static_cast<unsigned char>(bytes[offset + b]);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A SPIDER file: the given header words (1-based) in a header of
// header_bytes bytes, then the voxels.
inline std::vector<unsigned char> spider_bytes(const std::map<int, float>& words, int header_bytes,
                                               const std::vector<float>& voxels) {
    std::vector<unsigned char> bytes(header_bytes, 0);
    for (auto [n, v] : words) put_be(bytes, 4 * (n - 1), v);
    bytes.resize(header_bytes);
    const std::size_t start = 4 * (header_bytes / 4);
    for (std::size_t i = 0; i < voxels.size(); ++i) put_be(bytes, start + 4 * i, voxels[i]);
    return bytes;
}

// The header of a volume as the symmetrization program writes it: whole
// records of 4 * samples bytes, at least 256 words, holding the slice, row
// and sample counts, the volume's form (3), and the header's own size.
inline std::vector<unsigned char> spider_volume_header(int samples, int rows, int slices) {
    const int header_records = (256 + samples - 1) / samples;
    const std::size_t record_bytes = 4 * static_cast<std::size_t>(samples);
    const std::size_t header_bytes = header_records * record_bytes;
    std::vector<unsigned char> bytes(header_bytes, 0);
    put_be(bytes, 4 * 0, static_cast<float>(slices));
    put_be(bytes, 4 * 1, static_cast<float>(rows));
    put_be(bytes, 4 * 4, 3.0f);
    put_be(bytes, 4 * 11, static_cast<float>(samples));
    put_be(bytes, 4 * 12, static_cast<float>(header_records));
    put_be(bytes, 4 * 21, static_cast<float>(header_bytes));
    put_be(bytes, 4 * 22, static_cast<float>(record_bytes));
    return bytes;
}

// That header followed by the voxels, sample fastest, then row, then slice.
inline std::vector<unsigned char> spider_volume_bytes(int samples, int rows, int slices,
                                                      const std::vector<float>& voxels) {
    std::vector<unsigned char> bytes = spider_volume_header(samples, rows, slices);
    const std::size_t start = bytes.size();
    bytes.resize(start + 4 * voxels.size());
    for (std::size_t n = 0; n < voxels.size(); ++n) put_be(bytes, start + 4 * n, voxels[n]);
    return bytes;
}

// Writes the bytes; false when the file could not be written.
inline bool write_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace testing_support
