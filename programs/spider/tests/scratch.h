// Test helpers: a private temporary folder and a writer of tiny SPIDER files
// with any header the test wants (big-endian, as on disk).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Makes a new uniquely named directory under the system temporary path and removes it, with its
// contents, when the object is destroyed.
class scratch_dir {
public:
    scratch_dir() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must end with those six
        // characters. path_ is then taken from the rewritten string.
        std::string pattern = (std::filesystem::temp_directory_path() / "helix-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // The error_code overload makes a failed removal leave files behind rather than throw from the
    // destructor.
    ~scratch_dir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void write_text(const std::string& path, const std::string& content) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // any later read.
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the float's bit pattern most significant byte first, growing the vector when the word
// lies past its end. For example, 1.0f (bits 0x3F800000) becomes 3F 80 00 00.
inline void put_be(std::vector<unsigned char>& bytes, std::size_t offset, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    for (int b = 0; b < 4; ++b) bytes[offset + b] = static_cast<unsigned char>(bits >> (24 - 8 * b));
}

// Reverses put_be. offset + 4 must not exceed bytes.size().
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
    // Word n lands at byte 4(n-1), so word 22 lands at byte 84.
    for (auto [n, v] : words) put_be(bytes, 4 * (n - 1), v);
    // Cuts away any words that put_be placed at or beyond header_bytes.
    bytes.resize(header_bytes);
    // Voxels start at the header length rounded down to a whole word. For example, a header length
    // of 1030 puts the first voxel at 1028.
    const std::size_t start = 4 * (header_bytes / 4);
    for (std::size_t i = 0; i < voxels.size(); ++i) put_be(bytes, start + 4 * i, voxels[i]);
    return bytes;
}

inline void write_bytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
