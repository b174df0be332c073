#include "gaveron/volume_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "spider/text_format.h"

namespace gaveron {

// ---------------------------------------------------------------------------
// Byte order and whole transfers
// ---------------------------------------------------------------------------
namespace {

std::uint32_t to_big(std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(w);
    return w;
}

void reverse_words(float* values, std::int64_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::int64_t i = 0; i < count; ++i)
            values[i] = std::bit_cast<float>(__builtin_bswap32(std::bit_cast<std::uint32_t>(values[i])));
    }
}

void put_word(unsigned char* at, float value) {
    const std::uint32_t w = to_big(std::bit_cast<std::uint32_t>(value));
    std::memcpy(at, &w, 4);
}

float get_word(const unsigned char* at) {
    std::uint32_t w;
    std::memcpy(&w, at, 4);
    return std::bit_cast<float>(to_big(w));
}

// A header count: the real truncated toward zero, saturating where no int
// holds it (the checks then refuse it).
int count_of(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

bool read_fully(int fd, void* into, std::int64_t bytes, std::int64_t offset) {
    auto* p = static_cast<unsigned char*>(into);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, p, static_cast<std::size_t>(std::min<std::int64_t>(bytes, 1 << 30)), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= n;
        offset += n;
    }
    return true;
}

bool write_fully(int fd, const void* from, std::int64_t bytes) {
    auto* p = static_cast<const unsigned char*>(from);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, static_cast<std::size_t>(std::min<std::int64_t>(bytes, 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= n;
    }
    return true;
}

struct fd_closer {
    int fd;
    ~fd_closer() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------
bool read_input_header(const std::string& path, input_header& header, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open input volume \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    fd_closer closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "input volume \"" + path + "\" is not a regular file";
        return false;
    }
    unsigned char words[100];
    if (!read_fully(fd, words, sizeof words, 0)) {
        error = "input volume \"" + path + "\" is too short for a SPIDER header";
        return false;
    }
    auto word = [&](int n) { return count_of(get_word(words + 4 * (n - 1))); };
    header.slice_count = word(1);
    header.row_count = word(2);
    header.sample_count = word(12);
    header.header_records = word(13);
    header.header_bytes = word(22);
    header.record_bytes = word(23);
    header.file_bytes = st.st_size;
    return true;
}

std::string check_input(const input_header& h) {
    if (h.sample_count < 1 || h.row_count < 1 || h.slice_count < 1)
        return "input volume header has a sample, row or slice count of 0 or less";
    if (h.header_records < 0) return "input volume header has a negative header record count";
    if (h.record_bytes < 1) return "input volume header has a record length of 0 or less";
    if (h.record_bytes < 4 * std::int64_t{h.sample_count})
        return "input volume records are shorter than a row of samples";
    if (h.header_records > 0 && h.record_bytes / 4 > header_scratch_reals)
        return "input volume header records are longer than " +
               std::to_string(header_scratch_reals) + " words";
    // The last row must be there in full: records before it, then its samples.
    std::int64_t records = 0, bytes = 0;
    const bool overflow =
        __builtin_mul_overflow(std::int64_t{h.slice_count}, std::int64_t{h.row_count}, &records) ||
        __builtin_add_overflow(records, std::int64_t{h.header_records} - 1, &records) ||
        __builtin_mul_overflow(records, std::int64_t{h.record_bytes}, &bytes) ||
        __builtin_add_overflow(bytes, 4 * std::int64_t{h.sample_count}, &bytes);
    if (overflow || bytes > h.file_bytes) return "input volume is shorter than its header says";
    return {};
}

bool spider_read(const input_header& h, float* volume, const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open input volume \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    fd_closer closer{fd};
    const std::int64_t row_bytes = 4 * std::int64_t{h.sample_count};
    const std::int64_t rows = std::int64_t{h.row_count} * h.slice_count;
    const std::int64_t first = std::int64_t{h.header_records} * h.record_bytes;
    bool ok = true;
    if (h.record_bytes == row_bytes) {
        // Rows fill their records exactly: one transfer for the whole volume.
        ok = read_fully(fd, volume, row_bytes * rows, first);
    } else {
        for (std::int64_t n = 0; ok && n < rows; ++n)
            ok = read_fully(fd, volume + h.sample_count * n, row_bytes, first + n * h.record_bytes);
    }
    if (!ok) {
        error = "input volume \"" + path + "\": a record is missing or short";
        return false;
    }
    reverse_words(volume, h.sample_count * rows);
    return true;
}

// ---------------------------------------------------------------------------
// Statistics and header
// ---------------------------------------------------------------------------
statistics compute_statistics(const float* volume, std::int64_t count) {
    statistics s;
    s.minimum = s.maximum = volume[0];
    float sum = 0.0f, squares = 0.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        const float v = volume[i];
        if (s.minimum > v) s.minimum = v;
        if (!(s.maximum > v)) s.maximum = v;
        sum += v;
        squares += v * v;
    }
    const float n = static_cast<float>(count);
    s.mean = sum / n;
    // Rounding in the running sums can leave a tiny negative variance for a
    // flat volume; its deviation is 0, not NaN.
    const float variance = (squares - sum * sum / n) / n;
    s.sigma = variance > 0.0f ? std::sqrt(variance) : 0.0f;
    return s;
}

std::string statistics_lines(const statistics& s) {
    return "  statistics for new SPIDER file:\n"
           "  fmin= " + text::gaveron_real(s.minimum) + "\n"
           "  fmax= " + text::gaveron_real(s.maximum) + "\n"
           "  fmean= " + text::gaveron_real(s.mean) + "\n"
           "  sigma= " + text::gaveron_real(s.sigma) + "\n";
}

std::string creation_date(const std::tm& when) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%2d-%s-%02d   ", when.tm_mday % 100,
                  months[(when.tm_mon % 12 + 12) % 12], ((when.tm_year + 1900) % 100 + 100) % 100);
    return buffer;
}

std::string creation_time(const std::tm& when) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", when.tm_hour % 100, when.tm_min % 100,
                  when.tm_sec % 100);
    return buffer;
}

std::vector<unsigned char> header_records(int sample_count, int row_count, int slice_count,
                                          const statistics& stats, const std::tm& when) {
    const int records = 256 / sample_count + (256 % sample_count != 0 ? 1 : 0);
    std::vector<unsigned char> bytes(std::size_t(4) * sample_count * records, 0);
    auto word = [&](int n, float value) { put_word(bytes.data() + 4 * (n - 1), value); };
    word(1, static_cast<float>(slice_count));
    word(2, static_cast<float>(row_count));
    word(5, 3.0f);
    word(6, 1.0f);
    word(7, stats.maximum);
    word(8, stats.minimum);
    word(9, stats.mean);
    word(10, stats.sigma);
    word(12, static_cast<float>(sample_count));
    word(13, static_cast<float>(records));
    word(22, static_cast<float>(4 * std::int64_t{sample_count} * records));
    word(23, static_cast<float>(4 * std::int64_t{sample_count}));
    // Text goes in reading order, one character per byte.
    const std::string date = creation_date(when), time = creation_time(when);
    std::memcpy(bytes.data() + 844, date.data(), 12);
    std::memcpy(bytes.data() + 856, time.data(), 8);
    return bytes;
}

std::string check_output_shape(int sample_count) {
    if (sample_count < 1) return "output would have no samples per row";
    if (sample_count > record_buffer_reals)
        return "output rows of " + std::to_string(sample_count) + " samples exceed the " +
               std::to_string(record_buffer_reals) + "-sample record buffer";
    return {};
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------
bool spider_write(int sample_count, int row_count, int slice_count, const float* volume,
                  const std::string& path, std::FILE* out, std::string& error) {
    // Open first: a destination that cannot be written fails before the
    // statistics are printed.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 &&
        (!S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0)) {
        error = "cannot open output volume \"" + path + "\" for writing";
        return false;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temporary = folder + "." + base + ".XXXXXX";
    const int fd = path.empty() ? -1 : ::mkstemp(temporary.data());
    if (fd < 0) {
        error = "cannot open output volume \"" + path + "\" for writing: " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    {
        fd_closer closer{fd};
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);

        const std::int64_t count = std::int64_t{sample_count} * row_count * slice_count;
        const statistics stats = compute_statistics(volume, count);
        std::fputs(statistics_lines(stats).c_str(), out);
        std::fflush(out);

        const std::time_t now = std::time(nullptr);
        std::tm when{};
        localtime_r(&now, &when);
        const std::vector<unsigned char> head =
            header_records(sample_count, row_count, slice_count, stats, when);
        ok = write_fully(fd, head.data(), static_cast<std::int64_t>(head.size()));

        // Rows go out in chunks through one conversion buffer.
        constexpr std::int64_t chunk = 1 << 18;
        std::unique_ptr<float[]> buffer(new float[chunk]);
        for (std::int64_t done = 0; ok && done < count; done += chunk) {
            const std::int64_t n = std::min(chunk, count - done);
            std::memcpy(buffer.get(), volume + done, sizeof(float) * n);
            reverse_words(buffer.get(), n);
            ok = write_fully(fd, buffer.get(), 4 * n);
        }
        if (ok) {
            ok = ::close(closer.fd) == 0;
            closer.fd = -1;
        }
    }
    if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        error = "cannot write output volume \"" + path + "\": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace gaveron
