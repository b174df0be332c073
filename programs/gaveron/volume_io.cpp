#include "gaveron/volume_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "spider/header.h"
#include "spider/text_format.h"

namespace gaveron {

// ---------------------------------------------------------------------------
// Byte order and whole transfers
// ---------------------------------------------------------------------------
namespace {

namespace header = spider::header;

// Reals between the file's byte order and the host's, in place.
void reverse_words(float* values, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i)
        values[i] = header::big_endian(values[i]);
}

bool read_fully(int fd, void* into, std::int64_t bytes, std::int64_t offset) {
    auto* p = static_cast<unsigned char*>(into);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd, p, static_cast<std::size_t>(std::min<std::int64_t>(bytes, 1 << 30)), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = 0;  // the end of the file, not a failed read
        if (n <= 0) return false;
        p += n;
        bytes -= n;
        offset += n;
    }
    return true;
}

struct fd_closer {
    int fd;
    ~fd_closer() {
        if (fd >= 0) ::close(fd);
    }
};

const char* file_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// The input opened for reading, its status in st. Without O_NONBLOCK a FIFO
// with no writer would block the open itself for ever; anything but a
// regular file is refused before it is read.
int open_input(const std::string& path, struct stat& st, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open input volume \"" + path + "\": " + std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        error = "cannot read input volume \"" + path + "\": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "input volume \"" + path + "\" is not a regular file (" + file_kind(st.st_mode) + ")";
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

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

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------
bool read_input_header(const std::string& path, input_header& h, std::string& error) {
    struct stat st;
    const int fd = open_input(path, st, error);
    if (fd < 0) return false;
    fd_closer closer{fd};
    unsigned char words[header::offset(26)];  // words 1 to 25
    if (!read_fully(fd, words, sizeof words, 0)) {
        error = "input volume \"" + path + "\" is too short for a SPIDER header";
        return false;
    }
    auto word = [&](int n) { return header::count_of(header::get_word(words + header::offset(n))); };
    h.slice_count = word(header::slice_count);
    h.row_count = word(header::row_count);
    h.sample_count = word(header::sample_count);
    h.header_records = word(header::header_records);
    h.header_bytes = word(header::header_bytes);
    h.record_bytes = word(header::record_bytes);
    h.file_bytes = st.st_size;
    if (!check_input(h).empty() && header::sound_little_endian(words)) {
        error = "input volume \"" + path + "\" " + header::little_endian_refusal;
        return false;
    }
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

input_volume::~input_volume() {
    if (bytes_) ::munmap(bytes_, size_);
}

bool input_volume::open(const input_header& h, const std::string& path, std::string& error) {
    struct stat st;
    const int fd = open_input(path, st, error);
    if (fd < 0) return false;
    fd_closer closer{fd};
    // Only the bytes the records need are read; check_input made sure the
    // file held them, but it may have been cut short since.
    const std::int64_t needed = (std::int64_t{h.slice_count} * h.row_count + h.header_records - 1) *
                                    h.record_bytes + 4 * std::int64_t{h.sample_count};
    // Huge pages where the system allows them: a page fault for every 4 KiB
    // of a volume of hundreds of MB would cost more than the read itself.
    const std::size_t size = static_cast<std::size_t>(needed);
    void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bytes == MAP_FAILED) {
        error = "cannot allocate memory for input volume \"" + path + "\"";
        return false;
    }
    ::madvise(bytes, size, MADV_HUGEPAGE);
    if (!read_fully(fd, bytes, needed, 0)) {
        error = errno == 0 ? "input volume \"" + path + "\": a record is missing or short"
                           : "cannot read input volume \"" + path + "\": " + std::strerror(errno);
        ::munmap(bytes, size);
        return false;
    }
    if (bytes_) ::munmap(bytes_, size_);
    bytes_ = bytes;
    size_ = size;
    view_.data = static_cast<const unsigned char*>(bytes);
    view_.first = std::int64_t{h.header_records} * h.record_bytes;
    view_.row_stride = h.record_bytes;
    view_.slice_stride = std::int64_t{h.record_bytes} * h.row_count;
    view_.big_endian = true;
    return true;
}

bool spider_read(const input_header& h, float* volume, const std::string& path, std::string& error) {
    input_volume input;
    if (!input.open(h, path, error)) return false;
    const volume_view view = input.view();
    const std::int64_t rows = std::int64_t{h.row_count} * h.slice_count;
    for (std::int64_t n = 0; n < rows; ++n) {
        float* row = volume + std::int64_t{h.sample_count} * n;
        std::memcpy(row, view.data + view.first + n * view.row_stride, 4 * std::size_t(h.sample_count));
        reverse_words(row, h.sample_count);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Statistics and header
// ---------------------------------------------------------------------------
void running_statistics::add(const float* values, std::int64_t count) {
    if (count <= 0) return;
    if (!started_) {
        minimum_ = maximum_ = values[0];
        started_ = true;
    }
    float lo = minimum_, hi = maximum_, sum = sum_, squares = squares_;
    for (std::int64_t i = 0; i < count; ++i) {
        const float v = values[i];
        if (lo > v) lo = v;
        if (!(hi > v)) hi = v;
        sum += v;
        squares += v * v;
    }
    minimum_ = lo;
    maximum_ = hi;
    sum_ = sum;
    squares_ = squares;
    count_ += count;
}

statistics running_statistics::result() const {
    statistics s;
    s.minimum = minimum_;
    s.maximum = maximum_;
    const float n = static_cast<float>(count_);
    s.mean = sum_ / n;
    // Rounding in the running sums can leave a tiny negative variance for a
    // flat volume; its deviation is 0, not NaN.
    const float variance = (squares_ - sum_ * sum_ / n) / n;
    s.sigma = variance > 0.0f ? std::sqrt(variance) : 0.0f;
    return s;
}

statistics compute_statistics(const float* volume, std::int64_t count) {
    running_statistics running;
    running.add(volume, count);
    return running.result();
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
    const int records = header::records_for(sample_count);
    std::vector<unsigned char> bytes(std::size_t(4) * sample_count * records, 0);
    auto word = [&](int n, float value) { header::put_word(bytes.data() + header::offset(n), value); };
    word(header::slice_count, static_cast<float>(slice_count));
    word(header::row_count, static_cast<float>(row_count));
    word(header::form, static_cast<float>(header::volume_form));
    word(header::minmax_set, 1.0f);
    word(header::maximum, stats.maximum);
    word(header::minimum, stats.minimum);
    word(header::mean, stats.mean);
    word(header::sigma, stats.sigma);
    word(header::sample_count, static_cast<float>(sample_count));
    word(header::header_records, static_cast<float>(records));
    word(header::header_bytes, static_cast<float>(4 * std::int64_t{sample_count} * records));
    word(header::record_bytes, static_cast<float>(4 * std::int64_t{sample_count}));
    const std::string date = creation_date(when), time = creation_time(when);
    std::memcpy(bytes.data() + header::date_offset, date.data(), header::date_length);
    std::memcpy(bytes.data() + header::time_offset, time.data(), header::time_length);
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
namespace {

// The file being written, for the signal handler: a fixed buffer, since the
// handler may not allocate, and a flag that says it names a file to remove.
// One output is written at a time.
char temporary_name[PATH_MAX + 16];
volatile sig_atomic_t temporary_armed = 0;

// What each signal did before the cleanup took it over: a handler ends by
// handing the signal back to it, so that the process still dies (or, under
// a sanitizer, still reports) as it would have.
struct sigaction previous_actions[NSIG];

// The signals the cleanup takes: every one that can be caught and whose
// default ends the process (the few the C library keeps for itself no set
// takes). The file-size limit's is not among them: it is ignored, so that a
// write beyond the limit fails with an error the run reports.
const sigset_t& cleanup_signals() {
    static const sigset_t set = [] {
        sigset_t signals;
        sigemptyset(&signals);
        for (int sig = 1; sig <= SIGRTMAX; ++sig) {
            switch (sig) {
                case SIGKILL: case SIGSTOP:
                case SIGCHLD: case SIGCONT: case SIGTSTP: case SIGTTIN: case SIGTTOU: case SIGURG: case SIGWINCH:
                case SIGXFSZ:
                    break;
                default:
                    sigaddset(&signals, sig);
            }
        }
        return signals;
    }();
    return set;
}

// A fault of the program's own instructions, not a signal sent to it.
bool raised_by_a_fault(int sig, const siginfo_t* info) {
    const bool fault_signal = sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE ||
                              sig == SIGTRAP;
    return fault_signal && info != nullptr && info->si_code > 0 && info->si_code != SI_KERNEL;
}

extern "C" void remove_temporary_and_die(int sig, siginfo_t* info, void*) {
    if (temporary_armed) ::unlink(temporary_name);
    ::sigaction(sig, &previous_actions[sig], nullptr);
    // A fault comes back to the previous action when its instruction runs
    // again; anything else is sent again, delivered as the handler returns.
    if (!raised_by_a_fault(sig, info)) ::raise(sig);
}

// Installed once, before the first output is opened; a signal the process
// was started to ignore (nohup) stays ignored.
void install_cleanup() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ::signal(SIGXFSZ, SIG_IGN);
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        if (sigismember(&cleanup_signals(), sig) != 1) continue;
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_sigaction = remove_temporary_and_die;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        previous_actions[sig] = old;
        ::sigaction(sig, &action, nullptr);
    }
}

// The cleanup signals held back while the temporary file and its name in
// temporary_name change together.
class signals_held {
public:
    signals_held() {
        ::sigprocmask(SIG_BLOCK, &cleanup_signals(), &old_);
    }
    ~signals_held() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

private:
    sigset_t old_;
};

// The file a write to path lands on: symbolic links followed to their end,
// which need not exist yet (a link to a file still to be made is followed
// too). false with errno set when the links loop or cannot be read.
bool follow_links(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (hops == 40) {
            errno = ELOOP;
            return false;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) == link.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        const std::size_t slash = target.rfind('/');
        target = link.front() == '/' || slash == std::string::npos ? link : target.substr(0, slash + 1) + link;
    }
}

// The longest name the file system takes in folder, or 0 where it does not
// say.
std::size_t name_limit(const std::string& folder) {
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : 0;
}

// What of the output's name base the temporary name beside it takes: it adds
// a dot before and ".XXXXXX" after, and must still be a name the file system
// accepts, also one that takes only valid UTF-8, so a cut falls between two
// characters (a character is at most 4 bytes).
std::string temporary_stem(const std::string& base, std::size_t limit) {
    const std::size_t added = std::strlen("..XXXXXX");
    std::size_t cut = (limit > added ? limit : NAME_MAX) - added;
    if (cut >= base.size()) return base;
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    return base.substr(0, cut);
}

// Whether a sticky folder keeps this process from replacing a file of
// another user in it, though it may create files there.
bool sticky_forbids(const std::string& folder, const struct stat& file) {
    struct stat dir;
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
    const uid_t me = ::geteuid();
    return (dir.st_mode & S_ISVTX) != 0 && me != 0 && file.st_uid != me && dir.st_uid != me;
}

// The mode for the file that replaces one of mode old, given whether its
// owner and group could be kept: set-id bits only for the same owner, and
// where the group differs its members get no more than everyone else had.
mode_t replacement_mode(mode_t old, bool owner_kept, bool group_kept) {
    mode_t mode = old & 07777;
    if (!owner_kept) mode &= ~mode_t(S_ISUID | S_ISGID);
    if (!group_kept) mode = (mode & ~mode_t(S_ISGID | 070)) | (mode & 070 & ((mode & 07) << 3));
    return mode;
}

// The whole new content written over the file fd. Room for all of it is
// taken first, so that a disk too full for it or a file-size limit below it
// fails while the old file is still whole; where the file system cannot
// reserve room, the file is written as it comes. false with errno set, and
// overwritten saying whether the old content was touched.
bool overwrite(int fd, const unsigned char* bytes, std::int64_t size, bool& overwritten) {
    overwritten = false;
    rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(size) > limit.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    struct stat before;
    if (::fstat(fd, &before) != 0) return false;
    // Kept to the old size, so that a reservation that fails changes nothing
    // anyone can read.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        const int why = errno;
        // Some file systems keep what a failed reservation took, beyond the
        // end of the file; cutting it to its own length gives that back.
        struct stat after;
        if (::fstat(fd, &after) == 0 && after.st_blocks > before.st_blocks) ::ftruncate(fd, before.st_size);
        errno = why;
        return false;
    }
    overwritten = true;
    errno = 0;
    return ::lseek(fd, 0, SEEK_SET) == 0 && write_fully(fd, bytes, size) && ::ftruncate(fd, size) == 0;
}

}  // namespace

volume_writer::~volume_writer() { discard(); }

void volume_writer::discard() {
    signals_held held;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_armed = 0;
    }
    temporary_.clear();
    held_.reset();
    held_bytes_ = held_used_ = 0;
}

bool volume_writer::open(const std::string& path, int sample_count, int row_count, int slice_count,
                         std::string& error) {
    discard();
    install_cleanup();
    const std::string refusal = "cannot open output volume \"" + path + "\" for writing";
    std::string target;
    if (path.empty()) {
        error = refusal;
        return false;
    }
    if (!follow_links(path, target)) {
        error = refusal + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) {
        error = refusal;
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // Refused here, not when the finished file is renamed to it.
    const std::size_t limit = name_limit(folder);
    if (limit > 0 && base.size() > limit) {
        error = refusal + ": " + std::strerror(ENAMETOOLONG);
        return false;
    }
    const std::string pattern = folder + "." + temporary_stem(base, limit) + ".XXXXXX";
    header_bytes_ = 4 * std::int64_t{sample_count} * header::records_for(sample_count);

    int fd = -1, why = 0;
    if (!(exists && sticky_forbids(folder, st))) {
        if (pattern.size() >= sizeof temporary_name) {
            why = ENAMETOOLONG;
        } else {
            signals_held held;
            std::memcpy(temporary_name, pattern.c_str(), pattern.size() + 1);
            fd = ::mkstemp(temporary_name);
            why = errno;
            if (fd >= 0) {
                temporary_ = temporary_name;
                temporary_armed = 1;
            }
        }
    }
    if (fd < 0 && !(exists && (why == 0 || why == EACCES || why == EPERM || why == EROFS))) {
        error = refusal + ": " + std::strerror(why);
        return false;
    }
    if (fd < 0) {
        // The file may be written but not replaced: it is written in place,
        // after the whole computation, from the output held until then.
        fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = refusal + ": " + std::strerror(errno);
            return false;
        }
        held_bytes_ = header_bytes_ + 4 * std::int64_t{sample_count} * row_count * slice_count;
        held_.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(held_bytes_)]);
        if (!held_) {
            ::close(fd);
            error = refusal + ": " + std::strerror(ENOMEM);
            return false;
        }
        held_used_ = header_bytes_;
    }
    fd_ = fd;
    path_ = path;
    target_ = target;
    sample_count_ = sample_count;
    row_count_ = row_count;
    slice_count_ = slice_count;
    stats_ = running_statistics();
    failure_ = 0;
    if (held_) return true;

    if (exists) {
        const bool owner_kept = ::fchown(fd_, st.st_uid, st.st_gid) == 0;
        const bool group_kept = owner_kept || ::fchown(fd_, uid_t(-1), st.st_gid) == 0;
        ::fchmod(fd_, replacement_mode(st.st_mode, owner_kept, group_kept));
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_, 0666 & ~mask);
    }
    // The header, which carries the statistics, is written last.
    if (::lseek(fd_, header_bytes_, SEEK_SET) != header_bytes_) failure_ = errno ? errno : EIO;
    return true;
}

void volume_writer::add(const float* values, std::int64_t count) {
    stats_.add(values, count);
    if (failure_ != 0) return;
    if (held_) {
        const std::int64_t n = std::min(count, (held_bytes_ - held_used_) / 4);
        for (std::int64_t i = 0; i < n; ++i) header::put_word(held_.get() + held_used_ + 4 * i, values[i]);
        held_used_ += 4 * n;
        return;
    }
    constexpr std::int64_t chunk = 1 << 16;
    buffer_.resize(chunk);
    for (std::int64_t done = 0; done < count; done += chunk) {
        const std::int64_t n = std::min(chunk, count - done);
        for (std::int64_t i = 0; i < n; ++i)
            buffer_[i] = header::big_endian(values[done + i]);
        errno = 0;
        if (!write_fully(fd_, buffer_.data(), 4 * n)) {
            failure_ = errno ? errno : EIO;
            return;
        }
    }
}

bool volume_writer::finish(std::FILE* out, std::string& error) {
    const statistics stats = stats_.result();
    std::fputs(statistics_lines(stats).c_str(), out);
    std::fflush(out);
    bool overwritten = false;
    if (failure_ == 0) {
        const std::time_t now = std::time(nullptr);
        std::tm when{};
        localtime_r(&now, &when);
        const std::vector<unsigned char> head =
            header_records(sample_count_, row_count_, slice_count_, stats, when);
        if (held_) {
            // Written over and cut to length only now, with the computation
            // done and the signals held back so that none leaves it half
            // written.
            std::memcpy(held_.get(), head.data(), head.size());
            signals_held held;
            if (!overwrite(fd_, held_.get(), held_used_, overwritten)) failure_ = errno ? errno : EIO;
        } else {
            std::int64_t done = 0;
            while (done < static_cast<std::int64_t>(head.size())) {
                const ssize_t n = ::pwrite(fd_, head.data() + done, head.size() - done, done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    failure_ = errno ? errno : EIO;
                    break;
                }
                done += n;
            }
        }
    }
    if (failure_ == 0 && ::close(fd_) != 0) failure_ = errno ? errno : EIO;
    else if (failure_ != 0) ::close(fd_);
    fd_ = -1;
    if (failure_ == 0 && !temporary_.empty()) {
        signals_held held;
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            failure_ = errno ? errno : EIO;
        } else {
            temporary_armed = 0;
            temporary_.clear();
        }
    }
    if (failure_ != 0) {
        error = "cannot write output volume \"" + path_ + "\": " + std::strerror(failure_) +
                (overwritten ? " (the file was partly overwritten)" : "");
        discard();
        return false;
    }
    held_.reset();
    return true;
}

bool spider_write(int sample_count, int row_count, int slice_count, const float* volume,
                  const std::string& path, std::FILE* out, std::string& error) {
    volume_writer writer;
    if (!writer.open(path, sample_count, row_count, slice_count, error)) return false;
    writer.add(volume, std::int64_t{sample_count} * row_count * slice_count);
    return writer.finish(out, error);
}

}  // namespace gaveron
