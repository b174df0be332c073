// The header of a SPIDER image or volume file: 4-byte reals, big-endian on
// disk whatever the host, numbered from 1 as the format counts them. Every
// reader and writer of the header, and the test fixtures that build one,
// take the word numbers and the byte order from here.
#pragma once

#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace spider::header {

// Word numbers.
inline constexpr int slice_count = 1;
inline constexpr int row_count = 2;
inline constexpr int form = 5;             // 3 for a volume
inline constexpr int minmax_set = 6;       // nonzero: words 7 to 10 hold the statistics
inline constexpr int maximum = 7;
inline constexpr int minimum = 8;
inline constexpr int mean = 9;
inline constexpr int sigma = 10;
inline constexpr int sample_count = 12;
inline constexpr int header_records = 13;  // records the header takes
inline constexpr int header_bytes = 22;    // the data start here
inline constexpr int record_bytes = 23;

inline constexpr int volume_form = 3;

// Byte offset of a word.
constexpr std::size_t offset(int word) { return 4 * static_cast<std::size_t>(word - 1); }

// The creation date (" 5-Mar-07   ") and time ("09:04:07"), as text in
// reading order, one character per byte, from word 212.
inline constexpr std::size_t date_offset = offset(212);
inline constexpr std::size_t date_length = 12;
inline constexpr std::size_t time_offset = date_offset + date_length;
inline constexpr std::size_t time_length = 8;

// A header takes whole records of 4 x sample_count bytes, at least 256 words.
inline constexpr int minimum_words = 256;
constexpr int records_for(int sample_count) {
    return minimum_words / sample_count + (minimum_words % sample_count != 0 ? 1 : 0);
}

// A count held in a header word: the real truncated toward zero. Values no
// int can hold (and NaN) saturate instead of invoking an undefined
// conversion; the readers' checks then refuse them.
inline int count_of(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

// One word between host order and the file's big-endian order, either way.
inline std::uint32_t big_endian(std::uint32_t word) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(word);
    return word;
}
inline float big_endian(float value) {
    return std::bit_cast<float>(big_endian(std::bit_cast<std::uint32_t>(value)));
}
inline float get_word(const unsigned char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    return std::bit_cast<float>(big_endian(word));
}
inline void put_word(unsigned char* at, float value) {
    const std::uint32_t word = big_endian(std::bit_cast<std::uint32_t>(value));
    std::memcpy(at, &word, 4);
}

// Machines of the other byte order (x86, and the packages that run there)
// write SPIDER files little-endian: the same header, each word's bytes
// reversed. These programs do not read them, but a header absurd as read
// that is sound read little-endian is named for what it is. Sound: whole
// counts of at least 1, and a header of whole records of 4 x samples bytes.
// bytes: the file's first bytes as on disk, words 1 to 22 at least.
inline bool sound_little_endian(const unsigned char* bytes) {
    auto count = [bytes](int word, int& out) {
        std::uint32_t stored;
        std::memcpy(&stored, bytes + offset(word), 4);
        const float value = std::bit_cast<float>(__builtin_bswap32(big_endian(stored)));
        out = count_of(value);
        return value >= 1.0f && value == static_cast<float>(out);
    };
    int slices, rows, samples, records, length;
    // Compared in words: records x samples fits 64 bits even for counts
    // saturated at INT_MAX, where four times it would not.
    return count(slice_count, slices) && count(row_count, rows) && count(sample_count, samples) &&
           count(header_records, records) && count(header_bytes, length) && length % 4 == 0 &&
           length / 4 == std::int64_t{records} * samples;
}

// How the readers refuse such a file, after their name for it ("file").
inline constexpr char little_endian_refusal[] =
    "is a little-endian SPIDER file; these programs read big-endian ones";

}  // namespace spider::header
