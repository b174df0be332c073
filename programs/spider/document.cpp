// SPIDER document files. The free-format reader follows list-directed input:
// a record starts on a fresh line, values may run over lines, and what is
// left of the line that completes a record is dropped.
#include "spider/document.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "spider/text_format.h"

namespace spider {

// ---------------------------------------------------------------------------
// Number syntax
// ---------------------------------------------------------------------------
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool parse_integer(std::string_view token, int& out) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (i == token.size()) return false;
    for (std::size_t j = i; j < token.size(); ++j)
        if (!is_digit(token[j])) return false;
    const std::string s(token);
    errno = 0;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// A decimal number: [sign] digits [. digits] [exponent], at least one digit
// in the mantissa; the exponent letter may be E or D (or lowercase). With
// implied > 0 and no point, the mantissa digits get that many decimals.
bool parse_real(std::string_view token, float& out, int implied = 0) {
    std::string mantissa, exponent;
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    bool point = false;
    int digits = 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (is_digit(c)) {
            mantissa.push_back(c);
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
            mantissa.push_back(c);
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i < token.size()) {
        const char c = token[i];
        if (c != 'e' && c != 'E' && c != 'd' && c != 'D') return false;
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) exponent.push_back(token[i++]);
        const std::size_t first = i;
        for (; i < token.size(); ++i) {
            if (!is_digit(token[i])) return false;
            exponent.push_back(token[i]);
        }
        if (i == first) return false;
    }
    // Decimal text straight to the nearest 4-byte real: one rounding only.
    std::string text = (negative ? "-" : "") + mantissa;
    // The exponent saturates far beyond any 4-byte real, so an absurdly long
    // one still comes out as overflow (refused) or underflow, never wrapped.
    int scale = 0;
    for (char c : exponent)
        if (is_digit(c)) scale = std::min(scale * 10 + (c - '0'), 100000);
    if (!exponent.empty() && exponent[0] == '-') scale = -scale;
    if (!point && implied > 0) scale -= implied;
    if (scale != 0) text += "e" + std::to_string(scale);
    out = std::strtof(text.c_str(), nullptr);
    return std::isfinite(out);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// ---------------------------------------------------------------------------
// Free-format reader
// ---------------------------------------------------------------------------
document_reader::~document_reader() { close(); }

namespace {

// A FIFO opened without blocking, before it is read: true once a program
// holds it open for writing (first is then its first byte, or EOF when none
// has arrived yet) or has been and gone; false when none came in wait_ms.
// A plain blocking open would wait for ever for a writer that never comes.
bool wait_for_writer(int fd, int wait_ms, int& first) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    bool hung_up = false;
    for (;;) {
        unsigned char c;
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) {
            first = c;
            return true;
        }
        // Without a writer the read sees an end of file; with one that has
        // not written yet, nothing to read now.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno != EINTR) return false;
        if (n == 0 && hung_up) return true;  // a writer left without writing: an empty document
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // A FIFO that never had a writer reports nothing; one whose writer
        // has been and gone reports a hang-up.
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        hung_up = r > 0 && (p.revents & POLLHUP) != 0;
    }
}

}  // namespace

bool document_reader::open(std::string_view path) {
    close();
    failure_.clear();
    line_number_ = 0;
    int fd = -1;  // the stream's once fdopen has taken it, until then closed here
    try {
        const std::string name(text::trim_right(path));
        if (name.empty()) {
            failure_ = std::strerror(ENOENT);
            return false;
        }
        // Opened without blocking, since a FIFO without a writer would block
        // the open itself; what it is decides the rest.
        fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            failure_ = std::strerror(errno);
            return false;
        }
        struct stat st;
        int first = EOF;
        if (::fstat(fd, &st) != 0) {
            failure_ = std::strerror(errno);
        } else if (S_ISDIR(st.st_mode)) {
            failure_ = std::strerror(EISDIR);
        } else if (S_ISFIFO(st.st_mode) && !wait_for_writer(fd, writer_wait_ms, first)) {
            failure_ = "it is a pipe that no program writes to";
        } else {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) failure_ = std::strerror(errno);
        }
        if (failure_.empty()) {
            file_ = ::fdopen(fd, "r");
            if (!file_) failure_ = std::strerror(errno);
        }
        if (!file_) {
            ::close(fd);
            return false;
        }
        if (first != EOF) std::ungetc(first, file_);
        pending_.clear();
        return true;
    } catch (const std::bad_alloc&) {
        if (!file_ && fd >= 0) ::close(fd);
        close();
        failure_ = out_of_memory_text;
        return false;
    }
}

void document_reader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    pending_.clear();
}

bool document_reader::next_line(std::string& line) {
    line.clear();
    if (!file_ || !failure_.empty()) return false;
    bool any = false;
    int c;
    while ((c = std::getc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        // A CR just at the limit may still be the first half of a CR LF end,
        // which is no part of the line: it is taken, and only what follows
        // it makes the line too long.
        if (line.size() > line_limit || (line.size() == line_limit && c != '\r')) {
            failure_ = "line " + std::to_string(line_number_ + 1) + " is longer than " +
                       std::to_string(line_limit) + " characters";
            line.clear();
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF && std::ferror(file_)) {
        failure_ = "line " + std::to_string(line_number_ + 1) + " cannot be read: " + std::strerror(errno);
        line.clear();
        return false;
    }
    if (!any) return false;
    ++line_number_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool document_reader::skip_header(int lines, header_skip how) {
    try {
        std::string line;
        pending_.clear();
        for (int n = 0; n < lines; ++n) {
            if (how == header_skip::whole_line) {
                if (!next_line(line)) return false;
            } else {
                do {
                    if (!next_line(line)) return false;
                } while (text::trim(line).empty());
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        failure_ = out_of_memory_text;
        return false;
    }
}

read_status document_reader::read_record(std::span<const value_kind> kinds,
                                         std::span<document_value> values) {
    try {
        return read_free(kinds, values);
    } catch (const std::bad_alloc&) {
        failure_ = out_of_memory_text;
        return read_status::bad_value;
    }
}

read_status document_reader::read_free(std::span<const value_kind> kinds,
                                       std::span<document_value> values) {
    const std::size_t wanted = std::min(kinds.size(), values.size());
    std::size_t got = 0;
    bool comma = false;  // a comma already in the separator since the last value
    while (got < wanted) {
        if (!next_line(pending_)) {
            if (!failure_.empty()) return read_status::bad_value;
            return got == 0 ? read_status::end_of_file : read_status::cut_short;
        }
        std::size_t i = 0;
        const std::string& line = pending_;
        while (got < wanted) {
            while (i < line.size() && (is_blank(line[i]) || line[i] == ',')) {
                // Two commas in one separator would be an empty value, which
                // no document of ours holds: refuse it rather than guess.
                if (line[i] == ',') {
                    if (comma) return read_status::bad_value;
                    comma = true;
                }
                ++i;
            }
            if (i >= line.size()) break;
            std::size_t end = i;
            while (end < line.size() && !is_blank(line[end]) && line[end] != ',') ++end;
            const std::string_view token(line.data() + i, end - i);
            document_value& v = values[got];
            if (kinds[got] == value_kind::integer) {
                if (!parse_integer(token, v.integer)) return read_status::bad_value;
            } else {
                if (!parse_real(token, v.real)) return read_status::bad_value;
            }
            ++got;
            comma = false;
            i = end;
        }
    }
    pending_.clear();
    return read_status::ok;
}

// ---------------------------------------------------------------------------
// Fixed columns
// ---------------------------------------------------------------------------
namespace {

// A field with its blanks removed; a line shorter than the field reads as if
// padded with blanks.
std::string field_text(std::string_view line, std::size_t start, std::size_t width) {
    std::string out;
    for (std::size_t i = start; i < start + width && i < line.size(); ++i)
        if (!is_blank(line[i])) out.push_back(line[i]);
    return out;
}

}  // namespace

bool parse_fixed_record(std::string_view line, int& key, int& register_count,
                        std::span<float> registers) {
    const std::string k = field_text(line, 0, 5);
    const std::string c = field_text(line, 5, 2);
    int key_value = 0, count_value = 0;
    if (!k.empty() && !parse_integer(k, key_value)) return false;
    if (!c.empty() && !parse_integer(c, count_value)) return false;
    key = key_value;
    register_count = count_value;
    for (std::size_t n = 0; n < registers.size(); ++n) {
        const std::string f = field_text(line, 7 + 12 * n, 12);
        float value = 0.0f;
        if (!f.empty() && !parse_real(f, value, 3)) return false;
        registers[n] = value;
    }
    return true;
}

read_status document_reader::read_fixed_record(int& key, int& register_count,
                                               std::span<float> registers) {
    try {
        std::string line;
        if (!next_line(line)) return failure_.empty() ? read_status::end_of_file : read_status::bad_value;
        return parse_fixed_record(line, key, register_count, registers) ? read_status::ok
                                                                        : read_status::bad_value;
    } catch (const std::bad_alloc&) {
        failure_ = out_of_memory_text;
        return read_status::bad_value;
    }
}

std::string format_fixed_record(int key, int register_count, std::span<const float> registers,
                                int decimals) {
    std::string line = text::integer_field(key, 5) + text::integer_field(register_count, 2);
    for (float r : registers) line += text::fixed_field(r, 12, decimals);
    return line;
}

}  // namespace spider
