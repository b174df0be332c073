#include "gui/frame/value_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "spider/text_format.h"

namespace gui::frame {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The digits of an integer field's text, digits with an optional sign and
// blanks around, and whether the sign is minus; nothing for another text.
std::optional<std::string_view> integer_digits(std::string_view text, bool& negative) {
    text = ::text::trim(text, ::text::white_space);
    negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), digit)) return std::nullopt;
    return text;
}

// The value of a decimal number with optional sign, fraction and exponent
// (E or D), blanks around; beyond the range of doubles, infinite.
std::optional<double> read_decimal(std::string_view text) {
    text = ::text::trim(text, ::text::white_space);
    // Check the shape first: strtod alone would also take "inf", "nan" and
    // hexadecimal forms, which no user types into a number field.
    std::string s(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        s[i++] = 'e';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < s.size() && digit(s[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return std::strtod(s.c_str(), nullptr);
}

constexpr double largest_real = std::numeric_limits<float>::max();

}  // namespace

std::optional<int> parse_integer(std::string_view text) {
    bool negative = false;
    const std::optional<std::string_view> digits = integer_digits(text, negative);
    if (!digits) return std::nullopt;
    long long value = 0;
    for (char c : *digits) {
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

std::optional<float> parse_real(std::string_view text) {
    std::optional<double> value = read_decimal(text);
    if (!value || std::fabs(*value) > largest_real) return std::nullopt;
    return float(*value);
}

int integer_beyond_range(std::string_view text) {
    bool negative = false;
    if (!integer_digits(text, negative) || parse_integer(text)) return 0;
    return negative ? -1 : 1;
}

int real_beyond_range(std::string_view text) {
    std::optional<double> value = read_decimal(text);
    if (!value || std::fabs(*value) <= largest_real) return 0;
    return *value < 0 ? -1 : 1;
}

double real_limit(double limit) { return std::clamp(limit, -largest_real, largest_real); }

namespace {

// Fortran-style E: 0.ddddE+xx with `digits` digits after the point.
std::string e_format(double value, int digits) {
    if (value == 0.0) {
        std::string s = "0." + std::string(std::size_t(digits), '0') + "E+00";
        return s;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(value));
    // buffer: d.dddde+xx -> 0.ddddd, exponent + 1
    std::string mantissa;
    mantissa += buffer[0];
    for (const char* p = buffer + 1; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(value < 0 ? "-" : "") + "0." + mantissa + tail;
}

// Fortran-style G with `digits` significant digits, trailing blanks dropped.
std::string g_format(double value, int digits) {
    if (value == 0.0) return "0." + std::string(std::size_t(digits - 1), '0');
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(value));
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1);  // after rounding
    if (exponent < -1 || exponent >= digits) return e_format(value, digits);
    int decimals = digits - 1 - exponent;
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string s = buffer;
    if (decimals == 0) s += '.';
    return s;
}

// The value at `digits` significant digits, rounded toward zero or away from
// it: the nearest such number, else the one a unit in the last place beyond.
double round_significant(double value, int digits, bool toward_zero) {
    const double magnitude = std::fabs(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, magnitude);
    const double nearest = std::strtod(buffer, nullptr);
    if (toward_zero ? nearest <= magnitude : nearest >= magnitude) return std::copysign(nearest, value);
    long long unit = 1, mantissa = 0;
    for (const char* p = buffer; *p != 'e'; ++p)
        if (digit(*p)) mantissa = mantissa * 10 + (*p - '0'), unit *= 10;
    unit /= 10;  // the mantissa's leading digit alone: 10000 for five digits
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1) - (digits - 1);
    if (!toward_zero) {
        ++mantissa;
    } else if (mantissa == unit) {
        // Below 1.0000 lies 0.99999, a digit further down.
        mantissa = 10 * unit - 1;
        --exponent;
    } else {
        --mantissa;
    }
    std::snprintf(buffer, sizeof buffer, "%llde%d", mantissa, exponent);
    return std::copysign(std::strtod(buffer, nullptr), value);
}

}  // namespace

// No number to write: what a division by zero or an invalid operation left.
std::optional<std::string> special_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return std::nullopt;
}

std::string format_real(float value) {
    if (auto special = special_text(value)) return *special;
    return g_format(value, 5);
}

std::string format_real_within(double value, double minimum, double maximum) {
    const float held = float(real_limit(value));
    minimum = real_limit(minimum);
    maximum = real_limit(maximum);
    if (special_text(held) || !(minimum <= maximum)) return format_real(held);
    // The program reads the field as a 4-byte real and holds its limits as
    // such: a text is inside when it reads back so between them.
    const float low = float(minimum), high = float(maximum);
    auto inside = [&](const std::string& text) {
        std::optional<float> back = parse_real(text);
        return back && *back >= low && *back <= high;
    };
    for (int digits = 5; digits < 9; ++digits) {
        std::string nearest = g_format(held, digits);
        if (inside(nearest)) return nearest;
        // Rounding down from beyond the maximum, up from below the minimum;
        // a range narrower than five digits resolve takes more.
        const bool toward_zero = (std::strtod(nearest.c_str(), nullptr) > held) == (held > 0.0f);
        std::string inward = g_format(round_significant(held, digits, toward_zero), digits);
        if (inside(inward)) return inward;
    }
    // Nine significant digits read back as the very 4-byte real, which lies
    // in the range. (The largest 4-byte real, whose nearest text of eight or
    // nine digits reads as beyond it, has taken its inward eight above.)
    return g_format(held, 9);
}

std::string format_real(float value, std::string_view format) {
    std::string_view f = ::text::trim(format, ::text::white_space);
    if (!f.empty() && f.front() == '(') f.remove_prefix(1);
    if (!f.empty() && f.back() == ')') f.remove_suffix(1);
    f = ::text::trim(f, ::text::white_space);
    if (f.empty() || special_text(value)) return format_real(value);
    char kind = char(std::toupper(static_cast<unsigned char>(f.front())));
    f.remove_prefix(1);
    std::size_t dot = f.find('.');
    if (dot == std::string_view::npos) return format_real(value);
    auto width = parse_integer(f.substr(0, dot));
    auto decimals = parse_integer(f.substr(dot + 1));
    if (!width || !decimals || *width <= 0 || *width > 64 || *decimals < 0 || *decimals > 40)
        return format_real(value);
    std::string s;
    if (kind == 'F') {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "%.*f", *decimals, double(value));
        s = buffer;
    } else if (kind == 'E') {
        s = e_format(value, std::max(*decimals, 1));
    } else if (kind == 'G') {
        s = g_format(value, std::max(*decimals, 1));
    } else {
        return format_real(value);
    }
    if (int(s.size()) > *width) return std::string(std::size_t(*width), '*');
    return s;
}

unit_scale dialog_unit_scale(int narrowest, int widest, int ascent, int descent) {
    int h = int(1.1 * (narrowest + widest) / 2.0);
    int v = int(1.1 * (ascent + descent));
    return {h < 1 ? 1 : h, v < 1 ? 1 : v};
}

}  // namespace gui::frame
