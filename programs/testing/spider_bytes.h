// Writers of tiny SPIDER files with any header a test wants, big-endian as
// on disk, and a reader of one stored word. Tests that check a written
// header spell its byte offsets out themselves, so that a wrong word number
// here or in spider/header.h cannot agree with itself.
#pragma once

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "spider/header.h"

namespace testing_support {

// Stores value big-endian at the byte offset, growing bytes when short.
inline void put_be(std::vector<unsigned char>& bytes, std::size_t offset, float value) {
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    spider::header::put_word(bytes.data() + offset, value);
}

inline float get_be(const std::string& bytes, std::size_t offset) {
    return spider::header::get_word(reinterpret_cast<const unsigned char*>(bytes.data()) + offset);
}

// A SPIDER file: the given header words (1-based) in a header of
// header_bytes bytes, then the voxels.
inline std::vector<unsigned char> spider_bytes(const std::map<int, float>& words, int header_bytes,
                                               const std::vector<float>& voxels) {
    std::vector<unsigned char> bytes(header_bytes, 0);
    for (auto [n, v] : words) put_be(bytes, spider::header::offset(n), v);
    bytes.resize(header_bytes);
    const std::size_t start = 4 * (header_bytes / 4);
    for (std::size_t i = 0; i < voxels.size(); ++i) put_be(bytes, start + 4 * i, voxels[i]);
    return bytes;
}

// The header of a volume as the symmetrization program writes it: whole
// records of 4 * samples bytes, at least 256 words, holding the slice, row
// and sample counts, the volume's form (3), and the header's own size.
inline std::vector<unsigned char> spider_volume_header(int samples, int rows, int slices) {
    namespace header = spider::header;
    const int header_records = header::records_for(samples);
    const std::size_t record_bytes = 4 * static_cast<std::size_t>(samples);
    const std::size_t header_bytes = header_records * record_bytes;
    std::vector<unsigned char> bytes(header_bytes, 0);
    put_be(bytes, header::offset(header::slice_count), static_cast<float>(slices));
    put_be(bytes, header::offset(header::row_count), static_cast<float>(rows));
    put_be(bytes, header::offset(header::form), static_cast<float>(header::volume_form));
    put_be(bytes, header::offset(header::sample_count), static_cast<float>(samples));
    put_be(bytes, header::offset(header::header_records), static_cast<float>(header_records));
    put_be(bytes, header::offset(header::header_bytes), static_cast<float>(header_bytes));
    put_be(bytes, header::offset(header::record_bytes), static_cast<float>(record_bytes));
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

// The same file as a little-endian machine writes it: the bytes of every
// 4-byte word reversed.
inline std::vector<unsigned char> little_endian(std::vector<unsigned char> bytes) {
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) std::reverse(bytes.begin() + i, bytes.begin() + i + 4);
    return bytes;
}

// Writes the bytes; false when the file could not be written.
inline bool write_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace testing_support
