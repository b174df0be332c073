// SPIDER document files. The free-format reader follows list-directed input:
// a record starts on a fresh line, values may run over lines, and what is
// left of the line that completes a record is dropped.
#include "spider/document.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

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

bool document_reader::open(std::string_view path) {
    close();
    const std::string name(text::trim(path));
    if (name.empty()) return false;
    file_ = std::fopen(name.c_str(), "r");
    pending_.clear();
    return file_ != nullptr;
}

void document_reader::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    pending_.clear();
}

bool document_reader::next_line(std::string& line) {
    line.clear();
    if (!file_) return false;
    bool any = false;
    int c;
    while ((c = std::fgetc(file_)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool document_reader::skip_header(int lines, header_skip how) {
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
}

read_status document_reader::read_record(std::span<const value_kind> kinds,
                                         std::span<document_value> values) {
    const std::size_t wanted = std::min(kinds.size(), values.size());
    std::size_t got = 0;
    bool comma = false;  // a comma already in the separator since the last value
    while (got < wanted) {
        if (!next_line(pending_)) return got == 0 ? read_status::end_of_file : read_status::cut_short;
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
    std::string line;
    if (!next_line(line)) return read_status::end_of_file;
    return parse_fixed_record(line, key, register_count, registers) ? read_status::ok
                                                                    : read_status::bad_value;
}

std::string format_fixed_record(int key, int register_count, std::span<const float> registers,
                                int decimals) {
    std::string line = text::integer_field(key, 5) + text::integer_field(register_count, 2);
    for (float r : registers) line += text::fixed_field(r, 12, decimals);
    return line;
}

}  // namespace spider
