// SPIDER image and volume files: the whole-file reader that the search and
// contour programs share.
//
// One load is: open_spider, read_spider_file into a caller-owned buffer,
// swap_bytes1 + swap_bytes2 (every 4-byte word reversed: files are big-endian
// on any host), read_spider_header, read_spider_toreal into the caller's
// volume array. Nothing here prints or stops; failures come back as a
// spider::status the caller turns into its own message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "spider/header.h"

namespace spider {

enum class status {
    ok,
    cannot_open,     // path cannot be opened
    short_read,      // fewer bytes than the file size ("ERROR IN FILE READ!")
    truncated,       // file shorter than its header says it needs
    bad_counts,      // counts or header length of 0 or less / absurd
    too_large,       // more voxels than the caller's capacity
    not_regular,     // a folder, pipe or device: nothing with a size to read
    little_endian,   // counts absurd as read, sound read little-endian
};

// One-line English description of a status, for message boxes and stderr.
const char* describe(status s);

// Bytes a file needs before its header can be read (words 1 to 22).
constexpr std::int64_t minimum_file_bytes = header::offset(header::header_bytes) + 4;

struct file_handle {
    int fd = -1;
    status failure = status::ok;  // cannot_open or not_regular when fd is -1
};

// Leading and trailing blanks of path are ignored. Gives handle.fd -1 and
// size -1 when the file cannot be opened or is not a regular file; a FIFO
// without a writer is refused without waiting for one.
void open_spider(std::string_view path, file_handle& handle, std::int64_t& size);
// One read of size bytes; status::short_read when fewer arrive.
status read_spider_file(file_handle& handle, unsigned char* buffer, std::int64_t size);
void swap_bytes1(unsigned char* buffer, std::int64_t size);
void swap_bytes2(unsigned char* buffer, std::int64_t size);
// Header words in host order (after the swaps); buffer holds at least
// minimum_file_bytes.
void read_spider_header(const unsigned char* buffer, int& sample_count, int& row_count,
                        int& slice_count, int& header_bytes, float& minimum, float& maximum,
                        int& minmax_flag);
// Copies sample_count x row_count x slice_count voxels (sample fastest) from
// byte 4 x (header_bytes / 4); with flag 0 replaces minimum and maximum by
// the data's (a NaN voxel never becomes the minimum, always the maximum).
void read_spider_toreal(std::int64_t size, int sample_count, int row_count, int slice_count,
                        const unsigned char* buffer, float* volume, int header_bytes,
                        float& minimum, float& maximum, int minmax_flag);

// Checks a loaded buffer against its header before the copy: counts of at
// least 1, data inside the file, voxel count within capacity.
status check_volume(std::int64_t size, int sample_count, int row_count, int slice_count,
                    int header_bytes, std::int64_t capacity);

// Whole load in one call (open, read, swap, header, check, copy). volume must
// hold capacity floats. On success the counts, extremes and flag are set.
struct volume_info {
    int sample_count = 0, row_count = 0, slice_count = 0, header_bytes = 0;
    float minimum = 0, maximum = 0;
    int minmax_flag = 0;
};
status load_volume(std::string_view path, float* volume, std::int64_t capacity, volume_info& info);
// The same load for a caller that sizes its array to the volume: take is
// asked for the array (of the given number of floats) only once the header
// has passed its checks; what it throws leaves the load.
status load_volume(std::string_view path, std::int64_t capacity,
                   const std::function<float*(std::int64_t voxels)>& take, volume_info& info);

}  // namespace spider
