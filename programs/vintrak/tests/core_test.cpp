// The computing core: document reading, the common record count, the
// retained ranges, the plot rules and the helical net's points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/scratch.h"
#include "vintrak/core.h"

using namespace vintrak;

namespace {

using testing_support::scratch_dir;

struct columns {
    std::vector<float> keys, phi, z;
    explicit columns(int n) : keys(n, -1.0f), phi(n, -1.0f), z(n, -1.0f) {}
    document_read read(const std::string& path, int capacity) {
        return read_symmetry_document(path, keys.data(), phi.data(), z.data(), capacity);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------
TEST(ReadSymmetryDocument, ReadsRecordsAfterOneWholeHeaderLine) {
    scratch_dir dir;
    // The header line is skipped whatever it holds; keys are taken as reals,
    // a record may run over two lines, surplus values are dropped.
    const std::string path = dir.write("doc.dat",
                                       " ;hdr 1 2 3 4\n"
                                       "    1 2     12.5000      4.7500\n"
                                       "  2.5,2, -12.6 , 4.74  99 98\n"
                                       "\n"
                                       "    3 2  13.0\n"
                                       "  -1.5\n");
    columns c(10);
    const document_read r = c.read(path, 10);
    ASSERT_EQ(r.status, read_status::ok);
    EXPECT_EQ(r.records, 3);
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(c.keys[1], 2.5f);
    EXPECT_EQ(c.phi[0], 12.5f);
    EXPECT_EQ(c.phi[1], -12.6f);  // the sign is kept until the load folds it
    EXPECT_EQ(c.z[2], -1.5f);
    EXPECT_EQ(c.keys[3], -1.0f);  // nothing written past the records
}

TEST(ReadSymmetryDocument, LastLineWithTooFewValuesIsNotARecord) {
    scratch_dir dir;
    const std::string path = dir.write("doc.dat", "header\n 1 2 30.0 5.0\n 2 2 31.0\n");
    columns c(10);
    const document_read r = c.read(path, 10);
    EXPECT_EQ(r.status, read_status::ok);
    EXPECT_EQ(r.records, 1);
}

TEST(ReadSymmetryDocument, KeepsOnlyTheCapacityAndSaysSo) {
    scratch_dir dir;
    std::string text = "header\n";
    for (int i = 1; i <= 7; ++i) text += " " + std::to_string(i) + " 2 30.0 5.0\n";
    const std::string path = dir.write("doc.dat", text);
    columns c(6);  // one more slot than the capacity, to see nothing lands there
    const document_read r = c.read(path, 5);
    EXPECT_EQ(r.records, 5);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(c.keys[5], -1.0f);

    columns exact(5);
    const std::string five = dir.write("five.dat", "header\n 1 2 1 1\n 2 2 1 1\n 3 2 1 1\n 4 2 1 1\n 5 2 1 1\n");
    const document_read full = exact.read(five, 5);
    EXPECT_EQ(full.records, 5);
    EXPECT_FALSE(full.truncated);
}

TEST(ReadSymmetryDocument, Failures) {
    scratch_dir dir;
    struct row {
        const char* name;
        std::string content;  // "-": no such file
        read_status status;
        int records;
        std::string reason = "";  // what the reader says beyond the status
    };
    const std::string endless(70000, ' ');
    const row rows[] = {
        {"missing", "-", read_status::cannot_open, 0},
        {"empty", "", read_status::no_header, 0},
        {"header only", "header\n", read_status::ok, 0},
        {"comment after header", "header\n 1 2 30 5\n ; comment\n", read_status::bad_value, 0},
        {"asterisks", "header\n 1 2 ******* 5\n", read_status::bad_value, 0},
        {"endless header", endless, read_status::no_header, 0, "line 1 is longer than 65536 characters"},
        {"endless record", "header\n 1 2 30 5\n" + endless, read_status::bad_value, 0,
         "line 3 is longer than 65536 characters"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path =
            r.content != "-" ? dir.write("f.dat", r.content) : (dir.write("x", "") + "-absent");
        columns c(4);
        const document_read result = c.read(path, 4);
        EXPECT_EQ(result.status, r.status);
        EXPECT_EQ(result.reason, r.reason);
        if (r.status == read_status::ok) {
            EXPECT_EQ(result.records, r.records);
        }
    }
}

// ---------------------------------------------------------------------------
// Record count and ranges
// ---------------------------------------------------------------------------
TEST(CommonRecordCount, IsTheSmallestCountSoFar) {
    int count = common_record_count(true, 0, 12);
    EXPECT_EQ(count, 12);
    count = common_record_count(false, count, 20);
    EXPECT_EQ(count, 12);
    count = common_record_count(false, count, 7);
    EXPECT_EQ(count, 7);
    // A first document sets the count whatever came before.
    EXPECT_EQ(common_record_count(true, 3, 20), 20);
}

TEST(AbsorbDocument, EveryLoadWidensTheRetainedRanges) {
    std::vector<float> phi(4, 30.0f), z(4, 5.0f);
    value_range angle, rise;
    absorb_document(phi.data(), z.data(), 4, true, angle, rise);
    EXPECT_EQ(angle.lower, 30.0f - 0.3f);
    EXPECT_EQ(angle.upper, 30.0f + 0.3f);
    EXPECT_FLOAT_EQ(angle.lower, 29.7f);
    EXPECT_FLOAT_EQ(angle.upper, 30.3f);
    // The same document again: the margins go onto the retained bounds.
    absorb_document(phi.data(), z.data(), 4, false, angle, rise);
    EXPECT_EQ(angle.lower, (30.0f - 0.3f) - 0.3f);
    EXPECT_EQ(angle.upper, (30.0f + 0.3f) + 0.3f);
    EXPECT_FLOAT_EQ(angle.lower, 29.4f);
    EXPECT_FLOAT_EQ(angle.upper, 30.6f);
    EXPECT_FLOAT_EQ(rise.lower, 4.4f);
    EXPECT_FLOAT_EQ(rise.upper, 5.6f);
}

TEST(AbsorbDocument, RotationsBecomeAbsoluteRisesKeepTheirSign) {
    std::vector<float> phi = {-20.0f, 22.0f, -25.0f, -99.0f};
    std::vector<float> z = {-3.0f, 4.0f, 2.0f, 50.0f};
    value_range angle{0.0f, 0.0f}, rise{0.0f, 0.0f};
    absorb_document(phi.data(), z.data(), 3, true, angle, rise);  // only 3 rows count
    EXPECT_EQ(phi, (std::vector<float>{20.0f, 22.0f, 25.0f, -99.0f}));
    EXPECT_EQ(angle.lower, 20.0f - 0.3f);
    EXPECT_EQ(angle.upper, 25.0f + 0.3f);
    EXPECT_EQ(rise.lower, -3.0f - 0.3f);
    EXPECT_EQ(rise.upper, 4.0f + 0.3f);
}

TEST(AbsorbDocument, FirstDocumentStartsFromTheFixedBounds) {
    // The scan starts from (1000, -1000), not from the first value: rises
    // all above 1000 leave the lower bound at 1000 less the margin.
    std::vector<float> phi(2, 10.0f), z = {2000.0f, 3000.0f};
    value_range angle{5.0f, 6.0f}, rise{5.0f, 6.0f};  // stale ranges of nothing
    absorb_document(phi.data(), z.data(), 2, true, angle, rise);
    EXPECT_EQ(angle.lower, 10.0f - 0.3f);
    EXPECT_EQ(angle.upper, 10.0f + 0.3f);
    EXPECT_EQ(rise.lower, 1000.0f - 0.3f);
    EXPECT_EQ(rise.upper, 3000.0f + 0.3f);
}

// ---------------------------------------------------------------------------
// Plot rules
// ---------------------------------------------------------------------------
TEST(PlotRules, ColourStepMarkerNumberLegendPosition) {
    EXPECT_EQ(colour_step(1), 254);
    EXPECT_EQ(colour_step(3), 84);
    EXPECT_EQ(colour_step(50), 5);
    EXPECT_EQ(50 * colour_step(50), 250);

    const std::pair<int, int> markers[] = {{1, 13}, {8, 20},  {9, 1},  {27, 19}, {28, 0},
                                           {29, 1}, {47, 19}, {48, 0}, {49, 1},  {50, 2}};
    for (const auto& [set, marker] : markers) {
        SCOPED_TRACE(set);
        EXPECT_EQ(marker_number(set), marker);
    }

    EXPECT_EQ(legend_key_y(1), 0.5f);
    EXPECT_FLOAT_EQ(legend_key_y(13), 0.98f);
    EXPECT_GT(legend_key_y(14), 1.0f);  // clipped away at the graphics area
}

// ---------------------------------------------------------------------------
// Helical net
// ---------------------------------------------------------------------------
TEST(NetPoints, Examples) {
    struct row {
        const char* name;
        float rotation, rise;
        std::vector<float> azimuth, height;
    };
    const row rows[] = {
        {"90/10/5", 90.0f, 10.0f, {0, 90, 180, 270, 0}, {0, 10, 20, 30, 40}},
        {"400/2/3", 400.0f, 2.0f, {0, 40, 80}, {0, 2, 4}},
        {"one subunit", 123.0f, 7.0f, {0}, {0}},
        {"negative rise", 30.0f, -1.5f, {0, 30, 60}, {0, -1.5f, -3.0f}},
        {"zero rise", 200.0f, 0.0f, {0, 200, 40}, {0, 0, 0}},
        {"negative rotation", -90.0f, 1.0f, {0, 270, 180}, {0, 1, 2}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const int n = int(r.azimuth.size());
        std::vector<float> azimuth(n + 1, -7.0f), height(n + 1, -7.0f);
        net_points(r.rotation, r.rise, n, azimuth.data(), height.data());
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(azimuth[i], r.azimuth[i]) << "point " << i + 1;
            EXPECT_EQ(height[i], r.height[i]) << "point " << i + 1;
        }
        EXPECT_EQ(azimuth[n], -7.0f);
        EXPECT_EQ(height[n], -7.0f);
    }
}

TEST(NetPoints, QuotientRoundedBeforeTruncationCanGive360) {
    // 0.9f * 400 lies 1e-5 below 360: its quotient by 360 rounds up to 1 as a
    // 4-byte real, the remainder turns slightly negative, 360 is added back
    // and the stored azimuth is 360 itself, not a value near 0.
    std::vector<float> azimuth(401), height(401);
    net_points(0.9f, 1.0f, 401, azimuth.data(), height.data());
    EXPECT_EQ(azimuth[400], 360.0f);
    EXPECT_EQ(height[400], 400.0f);
    // Exact multiples stay at 0.
    net_points(36.0f, 1.0f, 11, azimuth.data(), height.data());
    EXPECT_EQ(azimuth[10], 0.0f);
}
