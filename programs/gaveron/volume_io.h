// Record-wise SPIDER volume reader and writer of the symmetrization program:
// fixed-length records, every real big-endian on disk whatever the host.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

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

// Rows of every slice into volume (sample, row, slice), sample fastest.
bool spider_read(const input_header& header, float* volume, const std::string& path,
                 std::string& error);

struct statistics {
    float minimum = 0, maximum = 0, mean = 0, sigma = 0;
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

// Statistics, their lines on out, then the file. The file appears whole or
// not at all: it is written beside the destination and renamed over it.
bool spider_write(int sample_count, int row_count, int slice_count, const float* volume,
                  const std::string& path, std::FILE* out, std::string& error);

}  // namespace gaveron
