// Fixed-width text rules: every number the programs print or write goes
// through the decimal rounding below, so that halves go away from zero as
// the value's exact binary form decides (printf alone rounds exact ties to
// even).
#include "spider/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace text {

// ---------------------------------------------------------------------------
// Exact decimal digits
// ---------------------------------------------------------------------------
namespace {

// |value| as digits d1 d2 d3 ... with value = d1.d2d3... x 10^exponent.
struct decimal {
    std::string digits;
    int exponent = 0;
};

decimal exact_digits(double magnitude) {
    // Sixty significant digits: far past the point where a double's exact
    // expansion could make the rounding below ambiguous.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.60e", magnitude);
    decimal d;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    d.exponent = std::atoi(p + 1);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero; a carry out
// of the first digit raises the exponent. keep <= 0 leaves no digit unless
// the value rounds up to one unit of the last kept place.
void round_to(decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
        if (keep > 0) d.digits.pop_back();
    }
}

char digit_at(const decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

bool all_zero(const decimal& d) {
    for (char c : d.digits)
        if (c != '0') return false;
    return true;
}

// Digits with `decimals` places after the point, no sign.
std::string fixed_digits(double magnitude, int decimals) {
    decimal d = exact_digits(magnitude);
    const int first_exponent = d.exponent;
    round_to(d, d.exponent + 1 + decimals);
    if (d.digits.empty()) {
        // Rounded to nothing, or up to one unit of the last place.
        d.digits = "0";
        d.exponent = first_exponent;
        if (all_zero(d)) d.exponent = 0;
    }
    std::string out;
    if (d.exponent >= 0) {
        for (int i = 0; i <= d.exponent; ++i) out.push_back(digit_at(d, i));
    } else {
        out.push_back('0');
    }
    out.push_back('.');
    for (int i = 1; i <= decimals; ++i) out.push_back(digit_at(d, d.exponent + i));
    return out;
}

std::string right_justify(const std::string& value, int width) {
    if (static_cast<int>(value.size()) > width) return std::string(std::max(width, 0), '*');
    return std::string(width - value.size(), ' ') + value;
}

std::string special_value(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------
std::string integer_field(long long value, int width) {
    return right_justify(std::to_string(value), width);
}

std::string fixed_field(double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        std::string s = special_value(value);
        if (static_cast<int>(s.size()) > width && s.size() > 4) s = value < 0 ? "-Inf" : "Inf";
        return right_justify(s, width);
    }
    std::string s = fixed_digits(std::fabs(value), decimals);
    if (value < 0) s.insert(s.begin(), '-');
    // A leading zero before the point is the first thing to go when the
    // field is narrow, as in formatted output.
    if (static_cast<int>(s.size()) > width) {
        std::size_t zero = value < 0 ? 1 : 0;
        if (s.size() > zero + 1 && s[zero] == '0' && s[zero + 1] == '.') s.erase(zero, 1);
    }
    return right_justify(s, width);
}

std::string padded(std::string_view value, std::size_t width) {
    std::string out(value.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view trim_right(std::string_view value, std::string_view drop) {
    const std::size_t last = value.find_last_not_of(drop);
    return last == std::string_view::npos ? std::string_view{} : value.substr(0, last + 1);
}

std::string_view trim(std::string_view value, std::string_view drop) {
    value = trim_right(value, drop);
    const std::size_t first = value.find_first_not_of(drop);
    return first == std::string_view::npos ? std::string_view{} : value.substr(first);
}

// ---------------------------------------------------------------------------
// Console forms
// ---------------------------------------------------------------------------
namespace {

// Significant-digit form: `digits` significant digits, fixed for decimal
// exponents first_fixed..last_fixed (after rounding), else the exponent
// form; returns the fixed text in `fixed` or the exponent parts.
struct significant {
    bool fixed = false;
    std::string text;      // fixed: whole text without sign
    std::string mantissa;  // exponent form: the digits
    int exponent = 0;
};

significant round_significant(float value, int digits, int first_fixed, int last_fixed) {
    significant out;
    const double magnitude = std::fabs(static_cast<double>(value));
    decimal d = exact_digits(magnitude);
    round_to(d, digits);
    if (magnitude != 0 && d.exponent >= first_fixed && d.exponent <= last_fixed) {
        out.fixed = true;
        out.text = fixed_digits(magnitude, digits - 1 - d.exponent);
        return out;
    }
    out.mantissa = magnitude == 0 ? std::string(digits, '0') : d.digits;
    out.exponent = magnitude == 0 ? 0 : d.exponent;
    return out;
}

std::string exponent_text(int exponent) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return buffer;
}

}  // namespace

std::string console_real(float value) {
    if (!std::isfinite(value)) return special_value(value);
    significant s = round_significant(value, 9, -1, 8);
    std::string out = std::signbit(value) && value != 0 ? "-" : "";
    if (s.fixed) return out + s.text;
    out += s.mantissa.substr(0, 1) + "." + s.mantissa.substr(1) + exponent_text(s.exponent);
    return out;
}

void console_line::separate(bool is_text) {
    if (started_ && !(is_text && last_text_)) line_ += ' ';
    started_ = true;
    last_text_ = is_text;
}

console_line& console_line::text(std::string_view value) {
    separate(true);
    line_ += value;
    return *this;
}

console_line& console_line::integer(long long value) {
    separate(false);
    line_ += std::to_string(value);
    return *this;
}

console_line& console_line::real(float value) {
    separate(false);
    line_ += console_real(value);
    return *this;
}

std::string gaveron_integer(long long value) { return integer_field(value, 12); }

std::string gaveron_real(float value) {
    if (!std::isfinite(value)) return right_justify(special_value(value), 15);
    const bool negative = value < 0;
    if (value == 0) return right_justify("0.000000", 11) + "    ";
    significant s = round_significant(value, 7, -1, 6);
    if (s.fixed) return right_justify((negative ? "-" : "") + s.text, 11) + "    ";
    // Exponent form with the point before the first digit: 0.1234567E+09.
    std::string out = negative ? "-0." : "0.";
    out += s.mantissa + exponent_text(s.exponent + 1);
    return right_justify(out, 15);
}

}  // namespace text
