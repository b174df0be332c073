// Fixed-width text rules shared by all programs: formatted fields with
// asterisks on overflow, blank-padded fixed-width texts, and the console line
// forms (nine significant digits in the interactive programs; 12/15 columns
// in the symmetrization programs).
#pragma once

#include <string>
#include <string_view>

namespace text {

// Right-justified integer in width columns; too wide: width asterisks.
std::string integer_field(long long value, int width);
// Right-justified fixed-point real with decimals places (halves away from
// zero, as the value's exact binary form decides); too wide: asterisks.
std::string fixed_field(double value, int width, int decimals);

// Blank-padded text of exactly width characters (longer texts are cut).
std::string padded(std::string_view value, std::size_t width);
// What the trims drop: blanks and tabs unless told otherwise; the padding
// of a fixed-width field (blanks only, or with the NULs a C string leaves);
// the white space around a typed number.
inline constexpr std::string_view blanks_and_tabs = " \t";
inline constexpr std::string_view blanks = " ";
inline constexpr std::string_view blanks_and_nuls{" \0", 2};
inline constexpr std::string_view white_space = " \t\n\v\f\r";

// Text without trailing (and, for trim, leading) characters of drop.
std::string_view trim_right(std::string_view value, std::string_view drop = blanks_and_tabs);
std::string_view trim(std::string_view value, std::string_view drop = blanks_and_tabs);

// The interactive programs' console form of a 4-byte real: nine significant
// digits, fixed with the point for 0.1 <= |v| < 1e9 ("3.50000000"),
// otherwise d.dddddddE+xx ("0.00000000E+00").
std::string console_real(float value);

// A console line of the interactive programs: starts with a blank; one blank
// between two items unless both are texts.
class console_line {
public:
    console_line& text(std::string_view value);
    console_line& integer(long long value);
    console_line& real(float value);
    const std::string& str() const { return line_; }

private:
    void separate(bool is_text);
    std::string line_ = " ";
    bool started_ = false;
    bool last_text_ = false;
};

// The symmetrization programs' console fields: an integer right-justified in
// 12 columns; a real in 15 columns with 7 significant digits (fixed-point
// and 4 trailing blanks for 0.1 <= |v| < 1e7, else exponent form).
std::string gaveron_integer(long long value);
std::string gaveron_real(float value);

}  // namespace text
