// The computing core: subunit geometry, the match (fast search against the
// plain loop), histogram bins and the texts of the shift table and script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "brodemix/new/reconstitution.h"

namespace {

using namespace brodemix;

// Segment arrays of one reconstitution, pre-filled so that kept values show.
struct segments {
    explicit segments(std::vector<float> a, float shift = 0.0f, int flag = 0)
        : angles(std::move(a)), shifts(angles.size(), shift), deviations(angles.size(), -1.0f),
          accepted(angles.size(), flag) {}
    recon_arrays arrays() { return {angles, shifts, deviations, accepted}; }
    std::vector<float> angles, shifts, deviations;
    std::vector<int> accepted;
};

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---------------------------------------------------------------------------
// Subunit geometry
// ---------------------------------------------------------------------------
TEST(Subunits, CountInDoublePrecision) {
    EXPECT_EQ(subunit_count(4.0f, 1.0f, 1024, 100), 3696);
    EXPECT_EQ(subunit_count(4.0f, 0.1f, 1024, 100), 36959);  // 0.1f lies just above one tenth
    EXPECT_EQ(subunit_count(4.0f, 1.0f, 100, 100), 0);
    EXPECT_EQ(subunit_count(0.0f, 1.0f, 1024, 100), 0);
    EXPECT_LT(subunit_count(4.0f, 1.0f, 50, 100), 0);
    // Absurd lengths neither overflow the difference nor the count.
    EXPECT_GT(subunit_count(25.0f, 0.1f, 2147483647, -2147483647 - 1), max_subunit_count);
}

TEST(Subunits, PositionsAndAzimuths) {
    EXPECT_EQ(subunit_position(1.0f, 4.0f, 1), 0.0f);
    EXPECT_EQ(subunit_position(1.0f, 4.0f, 3), 0.5f);
    EXPECT_EQ(subunit_azimuth(166.15f, 1), 0.0f);
    EXPECT_FLOAT_EQ(subunit_azimuth(100.0f, 5), 40.0f);  // 400 less one turn
    EXPECT_FLOAT_EQ(subunit_azimuth(330.0f, 2), 330.0f);
    for (int j = 1; j <= 2000; ++j) {
        const float az = subunit_azimuth(166.15f, j);
        ASSERT_GT(az, -1.0f) << j;  // a fraction of a degree below 0 at most
        ASSERT_LT(az, 360.0f) << j;
    }
}

TEST(Subunits, FoldedDistance) {
    struct row {
        float angle, azimuth, distance;
    };
    const row rows[] = {
        {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, 20.0f}, {45.0f, 45.0f, 0.0f},
        {180.0f, 0.0f, 180.0f},  // exactly 180 is not folded
        {181.0f, 0.0f, 179.0f},   {-30.0f, 330.0f, 0.0f},
        // Beyond a turn, whole turns go first: the angular distance, never
        // below 0.
        {700.0f, 0.0f, 20.0f},    {-10.0f, 355.0f, 5.0f},   {-170.0f, 350.0f, 160.0f},
        {540.0f, 0.0f, 180.0f},   {-999.0f, 171.5f, 90.5f}, {-999.0f, 270.0f, 171.0f},
        {1e30f, 0.0f, 120.0f},  // 1e30 as a 4-byte real lies 120 past a whole turn
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.angle) + " vs " + std::to_string(r.azimuth));
        EXPECT_EQ(folded_distance(r.angle, r.azimuth), r.distance);
    }
    EXPECT_TRUE(std::isnan(folded_distance(std::numeric_limits<float>::infinity(), 0.0f)));
}

// ---------------------------------------------------------------------------
// Reconstitution
// ---------------------------------------------------------------------------
TEST(Reconwork, NegativeRotationIsTurnedPositive) {
    segments s({330.0f, 300.0f});
    float delta_phi = -30.0f;
    ASSERT_EQ(reconwork(4.0f, delta_phi, 1.0f, 1024, 100, s.arrays(), 0.0f), recon_status::ok);
    EXPECT_EQ(delta_phi, 330.0f);
    // 330 is subunit 2 (position 0.25); 300 is subunit 3 (660 - 360).
    EXPECT_EQ(s.shifts[0], 0.25f);
    EXPECT_EQ(s.deviations[0], 0.0f);
    EXPECT_EQ(s.accepted[0], 1);  // an exact match passes a limit of 0
    EXPECT_EQ(s.shifts[1], 0.5f);
}

TEST(Reconwork, TiesGoToTheLowestSubunit) {
    // Azimuths 0, 90, 180, 270, 0, 90, ...: 45 is as near to 0 as to 90.
    segments s({45.0f, 135.0f, 90.0f, 315.0f});
    float delta_phi = 90.0f;
    reconwork(4.0f, delta_phi, 1.0f, 1024, 100, s.arrays(), 45.0f);
    EXPECT_EQ(s.shifts[0], 0.0f);
    EXPECT_EQ(s.shifts[1], 0.25f);
    EXPECT_EQ(s.shifts[2], 0.25f);
    EXPECT_EQ(s.shifts[3], 0.0f);  // 270 (j = 4) and 0 (j = 1) across the fold
    EXPECT_EQ(s.deviations[0], 45.0f);
    EXPECT_EQ(s.accepted[0], 1);
}

TEST(Reconwork, AnglesOutsideOneTurnMatchTheNearestSubunit) {
    // Azimuths 0, 90, 180, 270 (subunits 1 to 4, shifts 0 to 0.75). Each
    // angle, inside a turn or not, gets the subunit at the least angular
    // distance (the first on ties), that distance as its deviation and the
    // flag the limit of 30 gives.
    std::vector<float> angles;
    for (int a = -1000; a <= 1000; a += 5) angles.push_back(static_cast<float>(a));
    angles.push_back(-999.0f);
    segments s(angles);
    float delta_phi = 90.0f;
    reconwork(4.0f, delta_phi, 1.0f, 101, 100, s.arrays(), 30.0f);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        double deviation = 1e9;
        float shift = -1.0f;
        for (int k = 0; k < 4; ++k) {
            const double d = std::fabs(std::remainder(angles[i] - 90.0 * k, 360.0));
            if (d < deviation) deviation = d, shift = 0.25f * static_cast<float>(k);
        }
        SCOPED_TRACE(angles[i]);
        EXPECT_EQ(s.deviations[i], static_cast<float>(deviation));
        EXPECT_EQ(s.shifts[i], shift);
        EXPECT_EQ(s.accepted[i], deviation <= 30.0 ? 1 : 0);
    }
}

TEST(Reconwork, NoSubunitsKeepsShiftsAndFlags) {
    for (int image_length : {100, 60}) {
        segments s({10.0f, 20.0f}, 7.0f, 1);
        float delta_phi = 30.0f;
        reconwork(4.0f, delta_phi, 1.0f, image_length, 100, s.arrays(), 0.0f);
        EXPECT_EQ(s.deviations, std::vector<float>(2, 100.0f));
        EXPECT_EQ(s.shifts, std::vector<float>(2, 7.0f));
        EXPECT_EQ(s.accepted, std::vector<int>(2, 1));
    }
}

TEST(Reconwork, NothingNearerThan100Degrees) {
    // One subunit at 0; a segment at 150 is 150 away: deviation 100, shift
    // kept, flagged only when the limit reaches 100.
    for (float limit : {99.0f, 100.0f}) {
        segments s({150.0f}, 3.0f, 1);
        float delta_phi = 30.0f;
        reconwork(1.0f, delta_phi, 1.0f, 101, 100, s.arrays(), limit);
        EXPECT_EQ(s.deviations[0], 100.0f);
        EXPECT_EQ(s.shifts[0], 3.0f);
        EXPECT_EQ(s.accepted[0], limit >= 100.0f ? 1 : 0);
    }
}

TEST(Reconwork, RefusesAHelixBeyondAFourByteCount) {
    segments s({10.0f});
    float delta_phi = -10.0f;
    EXPECT_EQ(reconwork(25.0f, delta_phi, 0.1f, 2000000000, 0, s.arrays(), 1.0f), recon_status::too_many_subunits);
    EXPECT_EQ(s.deviations[0], -1.0f);  // untouched
}

// The fast search must reproduce the plain loop bit for bit: same shift,
// deviation and flag for every segment.
void expect_same_as_plain(float pixel_size, float delta_phi, float delta_z, int image_length, int segment_length,
                          const std::vector<float>& angles, float max_deviation) {
    segments fast(angles), plain(angles);
    for (std::size_t i = 0; i < angles.size(); ++i) fast.shifts[i] = plain.shifts[i] = static_cast<float>(i) + 0.5f;
    float phi_fast = delta_phi, phi_plain = delta_phi;
    reconwork(pixel_size, phi_fast, delta_z, image_length, segment_length, fast.arrays(), max_deviation);
    reconwork_plain(pixel_size, phi_plain, delta_z, image_length, segment_length, plain.arrays(), max_deviation);
    EXPECT_EQ(phi_fast, phi_plain);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        ASSERT_TRUE(same_bits(fast.deviations[i], plain.deviations[i]) && same_bits(fast.shifts[i], plain.shifts[i]) &&
                    fast.accepted[i] == plain.accepted[i])
            << "segment " << i << " angle " << angles[i] << ": fast " << fast.deviations[i] << "/" << fast.shifts[i]
            << "/" << fast.accepted[i] << ", plain " << plain.deviations[i] << "/" << plain.shifts[i] << "/"
            << plain.accepted[i];
    }
}

TEST(Reconwork, FastSearchMatchesThePlainLoop) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> any_angle(-1000.0f, 1000.0f), usual(0.0f, 360.0f);
    std::uniform_int_distribution<int> whole(-400, 800);
    struct config {
        float delta_phi, delta_z;
        int image_length;
    };
    const config configs[] = {
        {166.15f, 1.0f, 1024},  {-30.0f, 1.0f, 400},  {90.0f, 2.0f, 600},   {30.0f, 0.5f, 300},
        {359.9f, 0.7f, 900},    {0.1f, 1.0f, 500},    {137.508f, 0.3f, 800}, {1e7f, 1.0f, 500},
        {-720.5f, 1.0f, 300},   {45.0f, -999.0f, -900},
        // Azimuths packed closer than a float distance resolves: long runs
        // of equally near subunits on one side.
        {1e-7f, 1.0f, 300},     {3e-6f, 1.0f, 300},
        // Azimuths many turns apart, beyond 1e31 and infinite: distances
        // over many turns and ones that overflow.
        {3e38f, 1.0f, 300},
    };
    for (const config& c : configs) {
        SCOPED_TRACE("delta_phi " + std::to_string(c.delta_phi));
        std::vector<float> angles;
        for (int i = 0; i < 300; ++i) angles.push_back(usual(random));
        for (int i = 0; i < 200; ++i) angles.push_back(any_angle(random));
        for (int i = 0; i < 200; ++i) angles.push_back(static_cast<float>(whole(random)));  // ties
        for (int j = 1; j <= 50; ++j) angles.push_back(subunit_azimuth(c.delta_phi < 0 ? c.delta_phi + 360 : c.delta_phi, j));
        for (float f : {0.0f, -0.0f, 180.0f, 540.0f, 541.0f, -541.0f, 1e30f, -1e30f,
                        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()})
            angles.push_back(f);
        for (float limit : {0.0f, 2.5f, 400.0f}) expect_same_as_plain(4.0f, c.delta_phi, c.delta_z, c.image_length, 100, angles, limit);
    }
}

TEST(Reconwork, FastSearchAcrossSubunitChunks) {
    // More than a million subunits: the search works in chunks, and a repeat
    // in a later chunk must not take over from the first subunit.
    std::vector<float> angles = {0.0f, 15.0f, 29.5f, 100.0f, 359.0f, 1000.0f};
    expect_same_as_plain(1.0f, 30.0f, 1.0f, 1100100, 100, angles, 1.0f);
    expect_same_as_plain(1.0f, 166.15f, 1.0f, 1100100, 100, angles, 1.0f);
}

// ---------------------------------------------------------------------------
// Histograms
// ---------------------------------------------------------------------------
TEST(Histograms, ShiftBins) {
    struct row {
        float shift;
        int bin;
    };
    const row rows[] = {{0.0f, 1}, {49.9f, 1}, {50.0f, 1}, {50.01f, 2}, {100.0f, 2}, {949.0f, 19},
                        {999.0f, 20}, {1000.0f, 20}, {1001.0f, 0},  // beyond the last of 20 bins
                        {-1.0f, 0}, {-60.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.shift);
        EXPECT_EQ(shift_bin(r.shift, 20), r.bin);
    }
    EXPECT_EQ(shift_bin_count(1024), 20);
    EXPECT_EQ(shift_bin_count(49), 0);

    const std::vector<float> shifts = {0.0f, 50.0f, 75.0f, 2000.0f, 10.0f};
    const std::vector<int> flags = {1, 1, 1, 1, 0};
    std::vector<float> bins(3, 9.0f);
    bin_shifts(shifts, flags, bins);
    EXPECT_EQ(bins, (std::vector<float>{2.0f, 1.0f, 0.0f}));
}

TEST(Histograms, ShiftTicks) {
    const std::pair<int, std::array<int, 5>> rows[] = {
        {20, {2, 6, 10, 14, 18}}, {5, {1, 2, 3, 4, 5}}, {0, {0, 0, 0, 0, 0}}, {1, {0, 0, 1, 1, 1}}};
    for (const auto& [bins, expected] : rows) {
        int ticks[5];
        shift_ticks(bins, ticks);
        EXPECT_EQ(std::vector<int>(ticks, ticks + 5), std::vector<int>(expected.begin(), expected.end())) << bins;
    }
}

// The number the kit writes at a ticked bar k.
double bar_label(const histogram_scale& s, int bins, int k) {
    return s.x1 + (k - 1) * (static_cast<double>(s.x2) - s.x1) / (bins - 1);
}

TEST(Histograms, TickLabelsAreBinCentres) {
    const histogram_scale shifts = shift_scale(shift_bin_count(1024));
    EXPECT_EQ(std::vector<int>(shifts.ticks, shifts.ticks + 5), (std::vector<int>{2, 6, 10, 14, 18}));
    std::vector<double> labels;
    for (int k : shifts.ticks) labels.push_back(bar_label(shifts, 20, k));
    EXPECT_EQ(labels, (std::vector<double>{75, 275, 475, 675, 875}));

    const double width = deviation_bin_width(8.0f);
    const histogram_scale deviations = deviation_scale(width);
    EXPECT_EQ(std::vector<int>(deviations.ticks, deviations.ticks + 5), (std::vector<int>{2, 4, 6, 8, 10}));
    for (int k : deviations.ticks) EXPECT_NEAR(bar_label(deviations, 10, k), (k - 0.5) * width, 1e-5) << k;
}

TEST(Histograms, LargestDeviationLandsInBinTen) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> ranges(0.001f, 360.0f);
    std::vector<float> tried = {5, 10, 20, 45, 90, 100, 1, 3, 7, 33.3f};
    for (int i = 0; i < 2000; ++i) tried.push_back(ranges(random));
    for (float range : tried) {
        ASSERT_EQ(deviation_bin(range, deviation_bin_width(range)), 10) << range;
        ASSERT_EQ(deviation_bin(0.0f, deviation_bin_width(range)), 1) << range;
    }
    EXPECT_EQ(deviation_bin(5.0f, deviation_bin_width(10.0f)), 5);  // 5 * 9.99... + 1
    EXPECT_EQ(deviation_bin(5.01f, deviation_bin_width(10.0f)), 6);
}

TEST(Histograms, DeviationsOutsideTheRangeStayInTheTenBins) {
    EXPECT_EQ(deviation_bin(0.0f, deviation_bin_width(0.0f)), 1);   // range 0
    EXPECT_EQ(deviation_bin(-340.0f, deviation_bin_width(10.0f)), 1);
    EXPECT_EQ(deviation_bin(-std::numeric_limits<float>::infinity(), deviation_bin_width(10.0f)), 1);
    EXPECT_EQ(deviation_bin(-5.0f, deviation_bin_width(-5.0f)), 1);  // negative range

    const std::vector<float> deviations = {3.0f, 1.0f, 10.0f, 2.5f, -200.0f};
    const std::vector<int> flags = {0, 1, 0, 1, 1};
    const float range = deviation_range(deviations, flags);
    EXPECT_EQ(range, 3.0f);  // segment 1 counts whatever its flag; 10 is rejected
    std::array<float, 10> bins;
    bins.fill(5.0f);
    bin_deviations(deviations, flags, deviation_bin_width(range), bins);
    EXPECT_EQ(bins, (std::array<float, 10>{1, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(deviation_range({}, {}), 0.0f);
}

TEST(Histograms, DeviationTitle) {
    EXPECT_EQ(deviation_title(1024), "Deviations for length=1024              ");
    EXPECT_EQ(deviation_title(1024).size(), 40u);
    EXPECT_EQ(deviation_title(10000).substr(0, 26), "Deviations for length=****");
    EXPECT_EQ(deviation_title(64).substr(0, 26), "Deviations for length=  64");
}

// ---------------------------------------------------------------------------
// Shift table and script texts
// ---------------------------------------------------------------------------
TEST(Texts, ShiftTableLines) {
    EXPECT_EQ(zshift_line(12, 3.5f, -1.25f, 1), "   12 3    3.500000   -1.250000    1.000000");
    EXPECT_EQ(zshift_line(12, 3.5f, -1.25f, 1).size(), 43u);
    EXPECT_EQ(zshift_line(7, 0.0f, 100.0f, 0), "    7 3    0.000000  100.000000    0.000000");
    EXPECT_EQ(zshift_line(100000, 1.0f, 1.0f, 5).substr(0, 7), "***** 3");
    EXPECT_EQ(zshift_line(99999, 1.0f, 1.0f, 5).substr(0, 7), "99999 3");

    const std::vector<float> shifts = {1.0f, 2.0f}, deviations = {0.5f, 7.0f};
    const std::vector<int> flags = {1, 0};
    EXPECT_EQ(zshift_text(shifts, deviations, flags),
              "    1 3    1.000000    0.500000    1.000000\n"
              "    2 3    2.000000    7.000000    0.000000\n");
}

TEST(Texts, X91LineAndScriptPath) {
    EXPECT_EQ(x91_line(1024), "x91= 1024");
    EXPECT_EQ(x91_line(99999), "x91=99999");
    EXPECT_EQ(x91_line(-9999), "x91=-9999");
    EXPECT_EQ(x91_line(100000), "x91=*****");
    EXPECT_EQ(x91_line(-10000), "x91=*****");

    // The whole path, however long: a cut one names a file nobody chose.
    const std::string long_name = "/tmp/" + std::string(200, 'a') + "/" + std::string(200, 'b');
    EXPECT_EQ(script_path(long_name), long_name);
    EXPECT_EQ(script_path(long_name + "   "), long_name);
    EXPECT_EQ(script_path("/tmp/a b.spi" + std::string(244, ' ')), "/tmp/a b.spi");
    EXPECT_EQ(script_path(std::string(256, ' ')), "");
    EXPECT_EQ(script_path(std::string(118, 'x') + "  yy"), std::string(118, 'x') + "  yy");
}

}  // namespace
