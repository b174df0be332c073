/*
 * Parses the symmetrization program's positional arguments. Paths are kept whole, minus trailing
 * blanks. Reals and integers are read from fixed-width prefixes with their blanks removed.
 * real_argument gathers a sign, digits and one point into a mantissa, checks any exponent, then
 * hands strtof one decimal string. Empty fields read as 0.
 */
#include "gaveron/arguments.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "spider/text_format.h"

namespace gaveron {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The field with its blanks removed.
std::string compact(std::string_view field) {
    std::string out;
    for (char c : field)
        if (c != ' ' && c != '\t') out.push_back(c);
    return out;
}

}  // namespace

std::string path_argument(std::string_view argument) {
    return std::string(text::trim_right(argument));
}

bool real_argument(std::string_view argument, float& value) {
    std::string_view field = argument.substr(0, 15);
    if (const std::size_t comma = field.find(','); comma != std::string_view::npos)
        field = field.substr(0, comma);
    const std::string s = compact(field);
    if (s.empty()) {
        value = 0.0f;
        return true;
    }
    std::size_t i = 0;
    // A leading '-' is kept in the mantissa; a '+' is dropped.
    std::string mantissa = s[0] == '-' ? "-" : "";
    if (s[0] == '+' || s[0] == '-') ++i;
    bool point = false;
    int digits = 0;
    for (; i < s.size(); ++i) {
        if (is_digit(s[i])) {
            ++digits;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        mantissa.push_back(s[i]);
    }
    // A field of only a sign or a point, such as "-" or ".", has no digits and is refused.
    if (digits == 0) return false;
    long exponent = 0;
    if (i < s.size()) {
        // A second point or any other character must start an exponent; d and D count like e.
        if (s[i] != 'e' && s[i] != 'E' && s[i] != 'd' && s[i] != 'D') return false;
        const std::string rest = s.substr(i + 1);
        std::size_t j = rest.empty() || (rest[0] != '+' && rest[0] != '-') ? 0 : 1;
        // An exponent marker with no digits after it, such as "1e" or "1e-", fails.
        if (j == rest.size()) return false;
        for (std::size_t k = j; k < rest.size(); ++k)
            if (!is_digit(rest[k])) return false;
        exponent = std::strtol(rest.c_str(), nullptr, 10);
    }
    // Implied decimals: "4" becomes "4e-7", which is 0.0000004, and "4e2" becomes "4e-5".
    if (!point) exponent -= 7;
    // One rounding, straight from the decimal text to the 4-byte real.
    const std::string decimal = mantissa + "e" + std::to_string(exponent);
    value = std::strtof(decimal.c_str(), nullptr);
    // A value that overflows the 4-byte real comes back infinite and is refused.
    return std::isfinite(value);
}

bool integer_argument(std::string_view argument, int& value) {
    const std::string s = compact(argument.substr(0, 12));
    if (s.empty()) {
        value = 0;
        return true;
    }
    std::size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!is_digit(s[k])) return false;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    // strtoll clamps out-of-range text with ERANGE; the bounds check keeps values outside int from
    // being narrowed.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace gaveron
