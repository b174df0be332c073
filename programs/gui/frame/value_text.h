// Text of the numeric dialog fields: what a get reads and a put writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gui::frame {

inline constexpr int empty_value = -999;  // what a get gives for an empty or invalid field

// Whole number with an optional sign, blanks around allowed; nothing for an
// empty text, other characters or a value beyond 4-byte range.
std::optional<int> parse_integer(std::string_view text);
// Decimal number with optional sign, fraction and exponent (E or D);
// nothing for an empty or malformed text or one beyond 4-byte real range.
std::optional<float> parse_real(std::string_view text);
// For a number of a field's own form that the field cannot hold, the side
// of the 4-byte range it lies on: 1 above, -1 below; 0 for a text that reads
// or that is no such number. An integer field's form is digits with an
// optional sign, a real field's any decimal number parse_real takes.
int integer_beyond_range(std::string_view text);
int real_beyond_range(std::string_view text);
// A real field's limit as the field can hold it: one beyond the 4-byte range
// stands for the largest 4-byte real of its sign.
double real_limit(double limit);

// A real field's own display: five significant digits, fixed notation for
// magnitudes from 0.1 to below 100000 ("4.0000", "0.50000", "50.000"), else
// "0.12345E+06"; zero is "0.0000"; "NaN", "Infinity", "-Infinity".
std::string format_real(float value);
// The field's own display of a value the kit brought into minimum..maximum
// (a typed value clamped, a spinner step): as format_real, unless that text,
// read back as a 4-byte real as the programs read a field, lies outside the
// range's limits taken as 4-byte reals; then rounded toward the inside at
// the same precision, with more digits (up to the nine that give back any
// 4-byte real) only where the range is narrower than five digits resolve.
// Without a range, format_real. A value or limit beyond the 4-byte range is
// taken at real_limit, so the text always reads back as a number.
std::string format_real_within(double value, double minimum, double maximum);
// With a format "(Fw.d)", "(Ew.d)" or "(Gw.d)" (parentheses optional): the
// value so written, leading blanks dropped; w asterisks when it does not fit.
// An unreadable format falls back to the field's own display.
std::string format_real(float value, std::string_view format);

// True when a range is set (minimum not above maximum) and value lies
// outside it; a value that is not a number lies outside every range.
inline bool outside_range(double value, double minimum, double maximum) {
    return minimum <= maximum && !(value >= minimum && value <= maximum);
}

// Pixels of dialog units for a font: H is 1.1 times the mean of the
// narrowest and widest character widths, V 1.1 times ascent plus descent,
// each truncated and at least 1; x = units * H / 4, y = units * V / 8.
struct unit_scale {
    int h, v;
    int x(int units) const { return units * h / 4; }
    int y(int units) const { return units * v / 8; }
};
unit_scale dialog_unit_scale(int narrowest, int widest, int ascent, int descent);

}  // namespace gui::frame
