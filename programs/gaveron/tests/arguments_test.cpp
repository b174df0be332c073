/*
 * Tests the argument parsers: real fields with seven implied decimals, whole-number lengths cut to
 * their first 12 characters, and paths kept whole with trailing blanks dropped.
 */
#include "gaveron/arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(Arguments, RealFieldsWithSevenImpliedDecimals) {
    struct row {
        const char* argument;
        float expected;
    };
    // Without a written point the digits carry seven implied decimals, so "123" becomes 0.0000123,
    // while an exponent or point overrides that.
    const row rows[] = {
        {"4.2", 4.2f},
        {"4", 0.0000004f},
        {"123", 0.0000123f},
        {"2.", 2.0f},
        {"0.", 0.0f},
        {"50.", 50.0f},
        {"1.5E1", 15.0f},
        {"-3.5", -3.5f},
        {" 4 . 2 ", 4.2f},               // blanks are ignored
        {"", 0.0f},
        {"   ", 0.0f},
        {"12.5,99", 12.5f},              // a comma ends the field
        {"1.0000000000000009", 1.0f},    // only 15 characters are read: 1.0000000000000
        {"123456789012345678.", 12345678.9012345f},  // cut to 15: no point left
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.argument);
        // Starting at -1 shows that an empty or blank field stores 0 rather than leaving the value
        // untouched.
        float value = -1.0f;
        ASSERT_TRUE(gaveron::real_argument(r.argument, value));
        EXPECT_EQ(value, r.expected);
    }
    for (const char* bad : {"abc", "4.2x", "1.5E", "--1", "1.2.3", "."}) {
        SCOPED_TRACE(bad);
        float value;
        EXPECT_FALSE(gaveron::real_argument(bad, value));
    }
}

TEST(Arguments, OutputLengthIsAWholeNumber) {
    int value = -1;
    EXPECT_TRUE(gaveron::integer_argument("400", value));
    EXPECT_EQ(value, 400);
    EXPECT_TRUE(gaveron::integer_argument(" 4 00 ", value));
    EXPECT_EQ(value, 400);
    EXPECT_TRUE(gaveron::integer_argument("", value));
    EXPECT_EQ(value, 0);
    // Of these 13 characters only the first 12 count, "000000000012", so the trailing 3 is
    // dropped.
    EXPECT_TRUE(gaveron::integer_argument("0000000000123", value));  // 12 characters read
    EXPECT_EQ(value, 12);
    // Eleven nines lie within the 12 characters read but exceed any 4-byte integer, so the field
    // is refused.
    EXPECT_FALSE(gaveron::integer_argument("99999999999", value));
    EXPECT_FALSE(gaveron::integer_argument("400.", value));
    EXPECT_FALSE(gaveron::integer_argument("4e2", value));
}

TEST(Arguments, PathsAreTakenWhole) {
    // Unlike the 15- and 12-character numeric fields, a 300-character path is returned whole.
    const std::string long_path(300, 'a');
    EXPECT_EQ(gaveron::path_argument(long_path), long_path);
    EXPECT_EQ(gaveron::path_argument("out file.spi   "), "out file.spi");
}

}  // namespace
