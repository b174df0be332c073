// Record-wise SPIDER volume reader and writer of the symmetrization program:
// fixed-length records, every real big-endian on disk whatever the host.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "gaveron/symmetrize.h"

namespace gaveron {

// Fixed arrays of the record reader and writer.
inline constexpr int header_scratch_reals = 4096;
inline constexpr int record_buffer_reals = 10000;

struct input_header {
    int slice_count = 0, row_count = 0, sample_count = 0;
    int header_records = 0, header_bytes = 0, record_bytes = 0;
    std::int64_t file_bytes = 0;
};

// Reads words 1 to 25 of the file. false with a one-line reason in error.
bool read_input_header(const std::string& path, input_header& header, std::string& error);

// Why the volume cannot be read record by record (counts of 0 or less,
// records shorter than a row, header records beyond the scratch array, a
// file shorter than its records), or empty when it can.
std::string check_input(const input_header& header);

// The input file mapped read-only: the resampling reads its big-endian
// records in place, so the volume is never copied.
class mapped_input {
public:
    mapped_input() = default;
    ~mapped_input();
    mapped_input(const mapped_input&) = delete;
    mapped_input& operator=(const mapped_input&) = delete;
    // header must have passed check_input.
    bool open(const input_header& header, const std::string& path, std::string& error);
    volume_view view() const { return view_; }

private:
    void* map_ = nullptr;
    std::size_t bytes_ = 0;
    volume_view view_;
};

// Rows of every slice into volume (sample, row, slice), sample fastest.
bool spider_read(const input_header& header, float* volume, const std::string& path,
                 std::string& error);

struct statistics {
    float minimum = 0, maximum = 0, mean = 0, sigma = 0;
};
// Running statistics in storage order, every value a 4-byte real: the
// extremes start from the first voxel, then the minimum is replaced by a
// smaller voxel and the maximum by any voxel it is not above.
class running_statistics {
public:
    void add(const float* values, std::int64_t count);
    statistics result() const;

private:
    bool started_ = false;
    float minimum_ = 0, maximum_ = 0, sum_ = 0, squares_ = 0;
    std::int64_t count_ = 0;
};
statistics compute_statistics(const float* volume, std::int64_t count);
// The five console lines.
std::string statistics_lines(const statistics& stats);

// The 12-character date (" 5-Mar-07   ") and 8-character time ("09:04:07").
std::string creation_date(const std::tm& when);
std::string creation_time(const std::tm& when);

// The header records as they go to disk: ceil(256 / sample_count) records
// of 4 x sample_count bytes.
std::vector<unsigned char> header_records(int sample_count, int row_count, int slice_count,
                                          const statistics& stats, const std::tm& when);

// Why an output of this many samples cannot be written, or empty.
std::string check_output_shape(int sample_count);

// The output written as its slices arrive. The file appears whole or not at
// all: it is written beside the destination and renamed over it at finish,
// after the statistics lines; the header, which holds the statistics, goes
// in last.
class volume_writer {
public:
    volume_writer() = default;
    ~volume_writer();
    volume_writer(const volume_writer&) = delete;
    volume_writer& operator=(const volume_writer&) = delete;
    // A destination that cannot be written fails here.
    bool open(const std::string& path, int sample_count, int row_count, int slice_count,
              std::string& error);
    void add(const float* values, std::int64_t count);
    // Statistics lines on out, header, rename.
    bool finish(std::FILE* out, std::string& error);
    // Drops the partial file.
    void discard();

private:
    std::string path_, temporary_;
    int fd_ = -1;
    int sample_count_ = 0, row_count_ = 0, slice_count_ = 0;
    running_statistics stats_;
    int failure_ = 0;  // errno of the first failed write
    std::vector<float> buffer_;
};

// Statistics, their lines on out, then the file (through volume_writer).
bool spider_write(int sample_count, int row_count, int slice_count, const float* volume,
                  const std::string& path, std::FILE* out, std::string& error);

}  // namespace gaveron
