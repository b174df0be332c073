// Numeric field text: reading (-999 rules), the real display, dialog units.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/frame/value_text.h"

using namespace gui::frame;

namespace {

TEST(value_text, integers_read_whole_numbers_only) {
    struct row { const char* text; std::optional<int> value; };
    const row rows[] = {
        {"1024", 1024}, {"  -7 ", -7}, {"+3", 3}, {"", std::nullopt}, {"   ", std::nullopt},
        {"4.0", std::nullopt}, {"12a", std::nullopt}, {"-", std::nullopt},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parse_integer(r.text), r.value);
    }
}

TEST(value_text, reals_read_decimal_forms_only) {
    struct row { const char* text; std::optional<float> value; };
    const row rows[] = {
        {"4.0000", 4.0f}, {" 0.1 ", 0.1f}, {"-2.5e1", -25.0f}, {"1.5D2", 150.0f}, {".5", 0.5f},
        {"7.", 7.0f}, {"3", 3.0f}, {"", std::nullopt}, {".", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"0x10", std::nullopt}, {"1e", std::nullopt}, {"1e400", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(parse_real(r.text), r.value);
    }
}

TEST(value_text, numbers_too_large_for_a_field_say_which_side_they_lie_on) {
    struct row { const char* text; int integer_side, real_side; };
    const row rows[] = {
        {"99999999999", 1, 0},           {" -99999999999 ", -1, 0},     {"+2147483648", 1, 0},
        {"-2147483649", -1, 0},          {"2147483647", 0, 0},          {"1e39", 0, 1},
        {"-1.5D40", 0, -1},              {"1e400", 0, 1},               {"3.4e38", 0, 0},
        {"1e-400", 0, 0},                {"12a", 0, 0},                 {"", 0, 0},
        {"-", 0, 0},                     {"inf", 0, 0},
        {"1234567890123456789012345678901234567890", 1, 1},
        {"-1234567890123456789012345678901234567890.5", 0, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(integer_beyond_range(r.text), r.integer_side);
        EXPECT_EQ(real_beyond_range(r.text), r.real_side);
    }
}

TEST(value_text, real_display_has_five_significant_digits) {
    struct row { float value; const char* text; };
    const row rows[] = {
        {4.0f, "4.0000"}, {0.5f, "0.50000"}, {50.0f, "50.000"}, {0.1f, "0.10000"}, {0.0f, "0.0000"},
        {-1.25f, "-1.2500"}, {12345.0f, "12345."}, {9.99996f, "10.000"}, {123456.0f, "0.12346E+06"},
        {0.05f, "0.50000E-01"}, {0.7f, "0.70000"}, {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"}, {std::nanf(""), "NaN"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(format_real(r.value), r.text);
    }
}

TEST(value_text, a_value_brought_into_a_range_shows_a_text_inside_it) {
    struct row { double value, minimum, maximum; const char* text; };
    const row rows[] = {
        // Five digits round outward: down from above the maximum, up from
        // below the minimum, across a decade and into the other notation.
        {1.234567, -1.234567, 1.234567, "1.2345"},   {-1.234567, -1.234567, 1.234567, "-1.2345"},
        {123456.7, 0.0, 123456.7, "0.12345E+06"},    {0.123454, 0.123454, 1.0, "0.12346"},
        {0.999996, 0.0, 0.999996, "0.99999"},        {-0.999996, -0.999996, 0.0, "-0.99999"},
        {99999.95, 0.0, 99999.95, "99999."},         {0.0999996, 0.0, 0.0999996, "0.99999E-01"},
        {1.23456, 0.0, 1.234567, "1.2345"},  // inside, but its nearest text is not
        // No five-digit number lies inside: as many digits as it takes.
        {1.234567, 1.234561, 1.234567, "1.234567"},
        // The field is read as a 4-byte real: a limit that is one takes the
        // digits that read back as it, not those of its double.
        {1.2345678f, 1.2345678f, 1.2345678f, "1.2345678"},
        {1000.00006f, 1000.00006f, 1000.00006f, "1000.00006"},  // nine digits
        // A value or limit beyond the 4-byte range stands for the largest
        // 4-byte real, whose nearest eight and nine digits read as beyond it.
        {1e39, 0.0, 1e39, "0.34028E+39"},            {1e300, 1e300, 1e300, "0.34028234E+39"},
        {-1e300, -1e300, -1e300, "-0.34028234E+39"}, {1e39, 1.0, -1.0, "0.34028E+39"},
        // Texts that read back inside stay as the field's own display.
        {25.0, 0.0, 25.0, "25.000"},                 {0.1, 0.1, 1000.0, "0.10000"},
        {1e-5, 1e-5, 20.0, "0.10000E-04"},           {1.23456, 0.0, 1.2346, "1.2346"},
        {5.0, 1.0, -1.0, "5.0000"},  // no range
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(format_real_within(r.value, r.minimum, r.maximum), r.text);
    }
}

TEST(value_text, explicit_formats) {
    EXPECT_EQ(format_real(3.14159f, "(F8.3)"), "3.142");
    EXPECT_EQ(format_real(12345.0f, "F4.1"), "****");
    EXPECT_EQ(format_real(1500.0f, "(E10.3)"), "0.150E+04");
    EXPECT_EQ(format_real(2.0f, "(Q9)"), "2.0000");  // unreadable: the field's own display
    EXPECT_EQ(format_real(std::nanf(""), "(F8.3)"), "NaN");
}

TEST(value_text, dialog_units_follow_the_font) {
    // Narrowest 2 and widest 12 pixels: H = int(1.1 * 7) = 7; ascent 11 and
    // descent 3: V = int(1.1 * 14) = 15.
    unit_scale s = dialog_unit_scale(2, 12, 11, 3);
    EXPECT_EQ(s.h, 7);
    EXPECT_EQ(s.v, 15);
    EXPECT_EQ(s.x(268), 268 * 7 / 4);
    EXPECT_EQ(s.y(190), 190 * 15 / 8);
    EXPECT_EQ(s.x(3), 5);  // truncated
    unit_scale tiny = dialog_unit_scale(0, 0, 0, 0);
    EXPECT_EQ(tiny.h, 1);
    EXPECT_EQ(tiny.v, 1);
}

TEST(value_text, ranges_apply_only_when_set) {
    EXPECT_FALSE(outside_range(5, 1.0, -1.0));  // no limits
    EXPECT_TRUE(outside_range(0, 1, 10));
    EXPECT_FALSE(outside_range(10, 1, 10));
    EXPECT_TRUE(outside_range(1e9, 0, 1000));
    EXPECT_TRUE(outside_range(std::nan(""), 0, 1000));
    EXPECT_FALSE(outside_range(std::nan(""), 1.0, -1.0));
}

}  // namespace
