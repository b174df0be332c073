// Record-wise SPIDER volume reader and writer of the symmetrization program:
// fixed-length records, every real big-endian on disk whatever the host.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "gaveron/symmetrize.h"

namespace gaveron {

// Fixed arrays of the record reader and writer.
inline constexpr int header_scratch_reals = 4096;
inline constexpr int record_buffer_reals = 10000;

// All of bytes written to fd, taken up again after a signal or a short
// write; false when a write fails (errno set) or takes nothing (errno as it
// was).
bool write_fully(int fd, const void* from, std::int64_t bytes);

struct input_header {
    int slice_count = 0, row_count = 0, sample_count = 0;
    int header_records = 0, header_bytes = 0, record_bytes = 0;
    std::int64_t file_bytes = 0;
};

// Reads words 1 to 25 of the file. false with a one-line reason in error,
// also for anything but a regular file (refused before it could block) and
// for a little-endian SPIDER file, which check_input would refuse as absurd.
bool read_input_header(const std::string& path, input_header& header, std::string& error);

// Why the volume cannot be read record by record (counts of 0 or less,
// records shorter than a row, header records beyond the scratch array, a
// file shorter than its records), or empty when it can.
std::string check_input(const input_header& header);

// The input file's records read into memory as they are on disk: the
// resampling reads the big-endian records where they lie. They are read, not
// mapped, so that a file cut short while the program runs is the "record is
// missing or short" error, never a bus error.
class input_volume {
public:
    input_volume() = default;
    ~input_volume();
    input_volume(const input_volume&) = delete;
    input_volume& operator=(const input_volume&) = delete;
    // header must have passed check_input.
    bool open(const input_header& header, const std::string& path, std::string& error);
    volume_view view() const { return view_; }

private:
    void* bytes_ = nullptr;  // anonymous memory, never backed by the file
    std::size_t size_ = 0;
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
// in last. A symbolic link is followed to the file it names, which is the one
// replaced. A file replaced keeps its mode, and its owner and group where the
// process may set them (where it may not, no one gains access through the
// group); a new file gets the mode the umask leaves. Where the folder does
// not let the file be replaced but the file itself is writable, the output
// is held in memory and written into the file at finish, once room for all
// of it is reserved where the file system can reserve room. Until then any
// signal that would end the process removes the file being written and
// leaves the old one whole; a write beyond the file-size limit is an error
// like any other, not the end of the process.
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
    std::string path_, target_, temporary_;
    int fd_ = -1;
    std::int64_t header_bytes_ = 0;
    std::unique_ptr<unsigned char[]> held_;  // the whole file, when written in place
    std::int64_t held_bytes_ = 0, held_used_ = 0;
    int sample_count_ = 0, row_count_ = 0, slice_count_ = 0;
    running_statistics stats_;
    int failure_ = 0;  // errno of the first failed write
    std::vector<float> buffer_;
};

// Statistics, their lines on out, then the file (through volume_writer).
bool spider_write(int sample_count, int row_count, int slice_count, const float* volume,
                  const std::string& path, std::FILE* out, std::string& error);

}  // namespace gaveron
