// SPIDER image and volume files, read whole. The six operations keep the
// classic load sequence; check_volume and load_volume add the checks that
// keep a damaged or hostile file from reading past its data or writing past
// the caller's array.
#include "spider/spider_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "spider/header.h"
#include "spider/text_format.h"

namespace spider {

namespace {

// A header word of a buffer already in host order (after the two swaps).
float word(const unsigned char* buffer, int number) {
    float value;
    std::memcpy(&value, buffer + header::offset(number), 4);
    return value;
}

using header::count_of;

}  // namespace

const char* describe(status s) {
    switch (s) {
        case status::ok: return "no error";
        case status::cannot_open: return "cannot open the file";
        case status::short_read: return "ERROR IN FILE READ!";
        case status::truncated: return "file is shorter than its header says";
        case status::bad_counts: return "header counts are zero, negative or absurd";
        case status::too_large: return "volume is larger than this program can hold";
        case status::not_regular: return "not a regular file (a folder, pipe or device)";
        case status::little_endian: {
            static const std::string text = std::string("file ") + header::little_endian_refusal;
            return text.c_str();
        }
    }
    return "unknown error";
}

// ---------------------------------------------------------------------------
// The six operations
// ---------------------------------------------------------------------------
void open_spider(std::string_view path, file_handle& handle, std::int64_t& size) {
    handle.fd = -1;
    handle.failure = status::cannot_open;
    size = -1;
    const std::string name(text::trim(path));
    if (name.empty()) return;
    // Opened without blocking: a FIFO without a writer would block the open
    // for ever. A folder opens for reading too, but has no size to read.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    const bool measured = ::fstat(fd, &st) == 0;
    if (!measured || !S_ISREG(st.st_mode)) {
        if (measured) handle.failure = status::not_regular;
        ::close(fd);
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return;
    }
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return;
    }
    handle.fd = fd;
    handle.failure = status::ok;
    size = end;
}

status read_spider_file(file_handle& handle, unsigned char* buffer, std::int64_t size) {
    if (handle.fd < 0 || size < 0) return status::cannot_open;
    // One logical read; the kernel hands out large files in pieces.
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(handle.fd, buffer + done, static_cast<std::size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return status::short_read;
        done += n;
    }
    return status::ok;
}

void swap_bytes1(unsigned char* buffer, std::int64_t size) {
    for (std::int64_t i = 0; i + 1 < size; i += 2) std::swap(buffer[i], buffer[i + 1]);
}

void swap_bytes2(unsigned char* buffer, std::int64_t size) {
    for (std::int64_t i = 0; i + 3 < size; i += 4) {
        std::swap(buffer[i], buffer[i + 2]);
        std::swap(buffer[i + 1], buffer[i + 3]);
    }
}

void read_spider_header(const unsigned char* buffer, int& sample_count, int& row_count,
                        int& slice_count, int& header_bytes, float& minimum, float& maximum,
                        int& minmax_flag) {
    slice_count = count_of(word(buffer, header::slice_count));
    row_count = count_of(word(buffer, header::row_count));
    sample_count = count_of(word(buffer, header::sample_count));
    header_bytes = count_of(word(buffer, header::header_bytes));
    maximum = word(buffer, header::maximum);
    minimum = word(buffer, header::minimum);
    minmax_flag = count_of(word(buffer, header::minmax_set)) != 0 ? 1 : 0;
}

void read_spider_toreal(std::int64_t /*size*/, int sample_count, int row_count, int slice_count,
                        const unsigned char* buffer, float* volume, int header_bytes,
                        float& minimum, float& maximum, int minmax_flag) {
    std::int64_t count = 0;
    if (sample_count > 0 && row_count > 0 && slice_count > 0)
        count = std::int64_t{sample_count} * row_count * slice_count;
    const unsigned char* data = buffer + 4 * std::int64_t{header_bytes / 4};
    if (count > 0) std::memcpy(volume, data, static_cast<std::size_t>(count) * 4);
    if (minmax_flag != 0) return;
    // NaN voxels: never below the minimum, always "not below" the maximum.
    float lo = volume[0], hi = volume[0];
    for (std::int64_t i = 0; i < count; ++i) {
        const float v = volume[i];
        if (lo > v) lo = v;
        if (!(hi > v)) hi = v;
    }
    minimum = lo;
    maximum = hi;
}

// ---------------------------------------------------------------------------
// Checks and the whole load
// ---------------------------------------------------------------------------
status check_volume(std::int64_t size, int sample_count, int row_count, int slice_count,
                    int header_bytes, std::int64_t capacity) {
    if (size < minimum_file_bytes) return status::truncated;
    if (sample_count < 1 || row_count < 1 || slice_count < 1 || header_bytes < 0)
        return status::bad_counts;
    // Each factor is below 2^31, so two products fit; the third is checked.
    std::int64_t count = std::int64_t{sample_count} * row_count;
    if (__builtin_mul_overflow(count, std::int64_t{slice_count}, &count)) return status::bad_counts;
    const std::int64_t data_start = 4 * std::int64_t{header_bytes / 4};
    if (count > (size - data_start) / 4 || data_start > size) return status::truncated;
    if (count > capacity) return status::too_large;
    return status::ok;
}

status load_volume(std::string_view path, float* volume, std::int64_t capacity, volume_info& info) {
    return load_volume(path, capacity, [volume](std::int64_t) { return volume; }, info);
}

status load_volume(std::string_view path, std::int64_t capacity,
                   const std::function<float*(std::int64_t voxels)>& take, volume_info& info) {
    file_handle handle;
    std::int64_t size = 0;
    open_spider(path, handle, size);
    if (handle.fd < 0) return handle.failure;
    struct closer {
        int fd;
        ~closer() { ::close(fd); }
    } close_at_end{handle.fd};

    // Check the header before the big buffer is taken, so that a damaged
    // file is refused without allocating its claimed size.
    unsigned char head[minimum_file_bytes];
    if (size < minimum_file_bytes) return status::truncated;
    if (::pread(handle.fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
        return status::short_read;
    const bool little_endian = header::sound_little_endian(head);
    swap_bytes1(head, sizeof head);
    swap_bytes2(head, sizeof head);
    volume_info h;
    read_spider_header(head, h.sample_count, h.row_count, h.slice_count, h.header_bytes,
                       h.minimum, h.maximum, h.minmax_flag);
    const status checked =
        check_volume(size, h.sample_count, h.row_count, h.slice_count, h.header_bytes, capacity);
    if ((checked == status::bad_counts || checked == status::truncated) && little_endian)
        return status::little_endian;
    if (checked != status::ok) return checked;
    float* const volume = take(std::int64_t{h.sample_count} * h.row_count * h.slice_count);

    // Bytes after the last voxel are never used, so they are not read. The
    // header values checked above are the ones used, whatever the second
    // read finds.
    const std::int64_t needed = std::max<std::int64_t>(
        minimum_file_bytes, 4 * std::int64_t{h.header_bytes / 4} +
                                4 * std::int64_t{h.sample_count} * h.row_count * h.slice_count);
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[needed]);
    if (!buffer) return status::too_large;
    const status read = read_spider_file(handle, buffer.get(), needed);
    if (read != status::ok) return read;
    swap_bytes1(buffer.get(), needed);
    swap_bytes2(buffer.get(), needed);
    read_spider_toreal(needed, h.sample_count, h.row_count, h.slice_count, buffer.get(), volume,
                       h.header_bytes, h.minimum, h.maximum, h.minmax_flag);
    info = h;
    return status::ok;
}

}  // namespace spider
