/*
 * Pins the text forms of spider/text_format.h by exact expected strings. These cover integer and
 * fixed-point fields that overflow to asterisks, half-away-from-zero rounding decided by the
 * stored binary value, padding and trimming, nine-digit console reals, console_line spacing, and
 * the 15-column reals of the symmetrization programs.
 */
#include "spider/text_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// -12345 needs six characters in a width of five, so the field becomes five asterisks.
// gaveron_integer uses a width of 12.
TEST(TextFormat, IntegerFieldsOverflowToAsterisks) {
    EXPECT_EQ(text::integer_field(7, 5), "    7");
    EXPECT_EQ(text::integer_field(-1234, 5), "-1234");
    EXPECT_EQ(text::integer_field(-12345, 5), "*****");
    EXPECT_EQ(text::integer_field(100000, 5), "*****");
    EXPECT_EQ(text::gaveron_integer(337), "         337");
}

TEST(TextFormat, FixedFieldsRoundHalvesAwayFromZero) {
    struct row {
        double value;
        int width, decimals;
        const char* expected;
    };
    const row rows[] = {
        {3.5, 12, 6, "    3.500000"},
        {-1.25, 12, 6, "   -1.250000"},
        {0.125, 6, 2, "  0.13"},   // exact tie: away from zero, not to even
        {-0.125, 6, 2, " -0.13"},
        {2.5, 3, 0, " 3."},
        {0.1, 6, 2, "  0.10"},     // 0.1 is slightly above: no tie
        {9.9996, 7, 3, " 10.000"}, // carry into a new digit
        {0.0004, 6, 3, " 0.000"},
        {0.0006, 6, 3, " 0.001"},
        {0.5, 4, 3, ".500"},       // leading zero dropped when narrow
        {1e10, 12, 6, "************"},
        {-123456.5, 12, 6, "************"},
        {0.0, 12, 6, "    0.000000"},
    };
    // -123456.5 with six decimals is "-123456.500000", 14 characters. It does not fit in 12 even
    // after the leading-zero rule, so it becomes twelve asterisks. 1e10 overflows the same way.
    for (const row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(text::fixed_field(r.value, r.width, r.decimals), r.expected);
    }
}

// padded cuts longer text to the width. Both trims drop blanks and tabs by default.
TEST(TextFormat, PaddingAndTrimming) {
    EXPECT_EQ(text::padded("abc", 5), "abc  ");
    EXPECT_EQ(text::padded("abcdef", 4), "abcd");
    EXPECT_EQ(text::trim("  a b  "), "a b");
    EXPECT_EQ(text::trim_right("  a b \t"), "  a b");
}

// 0.1f is stored as about 0.10000000149, so nine significant digits give "0.100000001". 0.05f lies
// below 0.1 and 1e9f reaches 1e9, so both use the exponent form, as does zero.
TEST(TextFormat, ConsoleRealHasNineSignificantDigits) {
    struct row {
        float value;
        const char* expected;
    };
    const row rows[] = {
        {3.5f, "3.50000000"},
        {0.0f, "0.00000000E+00"},
        {-2.25f, "-2.25000000"},
        {0.1f, "0.100000001"},
        {0.05f, "5.00000007E-02"},
        {123456792.0f, "123456792."},
        {1e9f, "1.00000000E+09"},
        {-1.5e-7f, "-1.50000005E-07"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(text::console_real(r.value), r.expected);
    }
}

// The line starts with a blank, and a blank goes between items unless both are texts. So "Best"
// and " rise" join directly, as do "a" and "b", while the real and the integer are each set off by
// a blank.
TEST(TextFormat, ConsoleLineSpacing) {
    text::console_line line;
    line.text("Best").text(" rise").real(3.5f).integer(7).text("a").text("b");
    EXPECT_EQ(line.str(), " Best rise 3.50000000 7 ab");
}

// Fixed values are right-justified in 11 columns with 4 trailing blanks. The exponent form puts
// the point before the first digit and raises the exponent by one, so 12345678 rounds to seven
// digits as "0.1234568E+08". Every result is 15 characters.
TEST(TextFormat, GaveronRealFifteenColumns) {
    struct row {
        float value;
        const char* expected;
    };
    const row rows[] = {
        {-1.5f, "  -1.500000    "},
        {0.0f, "   0.000000    "},
        {1e8f, "  0.1000000E+09"},
        {12345678.0f, "  0.1234568E+08"},
        {0.25f, "  0.2500000    "},
        {0.05f, "  0.5000000E-01"},
        {9999999.0f, "   9999999.    "},
        {-10500.25f, "  -10500.25    "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected);
        const std::string s = text::gaveron_real(r.value);
        EXPECT_EQ(s, r.expected);
        EXPECT_EQ(s.size(), 15u);
    }
}

}  // namespace
