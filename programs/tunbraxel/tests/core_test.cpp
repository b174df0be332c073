// The search's computing core: grid derivation, polar resampling, copy
// geometry, residual scans and the best-value rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tunbraxel/core.h"
#include "tunbraxel/tests/reference_scan.h"
#include "tunbraxel/tests/synthetic_helix.h"

namespace tunbraxel {
namespace {

struct captured {
    std::vector<std::string> lines;
    console sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

std::uint32_t bits(float value) {
    std::uint32_t b;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// ---------------------------------------------------------------------------
// Constants and grid
// ---------------------------------------------------------------------------
TEST(Constants, AreTheStatedFourByteReals) {
    EXPECT_EQ(bits(one_degree), 0x3C8EFA2Eu);
    EXPECT_EQ(bits(two_pi), 0x40C90FD0u);
}

TEST(DeriveGrid, RingsAndAngularSamples) {
    polar_grid g;
    ASSERT_EQ(derive_grid(4.0f, 0.0f, 50.0f, 100, g), grid_problem::none);
    EXPECT_EQ(g.inner_ring, 0);
    EXPECT_EQ(g.outer_ring, 13);  // 12.5 rounds away from zero
    EXPECT_EQ(g.angular_samples, 78);
    ASSERT_EQ(derive_grid(2.0f, 10.0f, 100.0f, 200, g), grid_problem::none);
    EXPECT_EQ(g.inner_ring, 5);
    EXPECT_EQ(g.outer_ring, 50);
    EXPECT_EQ(g.angular_samples, 314);
}

TEST(DeriveGrid, RefusesValuesThatGiveNoGrid) {
    struct row {
        const char* name;
        float pixel, inner, outer;
        int rows;
        grid_problem expected;
    } rows[] = {
        {"zero pixel size", 0.0f, 0.0f, 50.0f, 100, grid_problem::pixel_size},
        {"empty scale field", -999.0f, 0.0f, 50.0f, 100, grid_problem::pixel_size},
        {"negative inner radius", 4.0f, -8.0f, 50.0f, 100, grid_problem::inner_radius},
        {"empty outer field", 4.0f, 0.0f, -999.0f, 100, grid_problem::outer_radius},
        {"inverted rings", 4.0f, 60.0f, 50.0f, 100, grid_problem::inverted_rings},
        {"no angular sample", 4.0f, 0.0f, 0.5f, 100, grid_problem::angular_samples},
        {"beyond the polar capacity", 1.0f, 0.0f, 2000.0f, 100, grid_problem::polar_capacity},
        {"tiny pixel size", 1e-30f, 0.0f, 50.0f, 100, grid_problem::outer_radius},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        polar_grid g;
        EXPECT_EQ(derive_grid(r.pixel, r.inner, r.outer, r.rows, g), r.expected);
    }
}

// ---------------------------------------------------------------------------
// Polar resampling
// ---------------------------------------------------------------------------
struct resampled {
    int M, R, S;
    polar_grid grid;
    std::vector<float> V, B, P;
    captured out;
    float at(int ring, int t, int j) const {  // ring absolute, t and j from 1
        return P[(ring - grid.inner_ring) + grid.rings() * ((t - 1) + grid.angular_samples * (j - 1))];
    }
};

// V(i, j, k) = i + 1000 k + 100000 j: bilinear interpolation reproduces it.
void resample_linear(resampled& s) {
    s.V.assign(static_cast<std::size_t>(s.M) * s.R * s.S, 0.0f);
    for (int k = 1; k <= s.S; ++k)
        for (int j = 1; j <= s.R; ++j)
            for (int i = 1; i <= s.M; ++i)
                s.V[(i - 1) + s.M * ((j - 1) + s.R * (k - 1))] = float(i + 1000 * k + 100000 * j);
    s.B.assign(s.V.size(), -1.0f);
    s.P.assign(static_cast<std::size_t>(s.grid.rings()) * s.grid.angular_samples * s.R, -1.0f);
    work(s.M, s.R, s.S, s.V.data(), s.B.data(), s.P.data(), 4.0f, s.grid.inner_ring, s.grid.outer_ring,
         s.grid.angular_samples, s.out.sink());
}

TEST(Work, HundredPixelSectionGeometry) {
    // Both centres at 51; angle 0 runs along the slice axis.
    resampled s{100, 2, 100, {0, 50, 4}, {}, {}, {}, {}};
    resample_linear(s);
    for (int t = 1; t <= 4; ++t)
        for (int j = 1; j <= 2; ++j) EXPECT_EQ(s.at(0, t, j), 51 + 51000 + 100000 * j);
    EXPECT_EQ(s.at(48, 1, 1), 51 + 99000 + 100000);  // a = 99: slices 99 and 100
    EXPECT_EQ(s.at(49, 1, 1), 0.0f);                 // a = 100: outside
    EXPECT_EQ(s.at(50, 2, 1), 0.0f);                 // b = 101 at a quarter turn
    // Per row: ring 49 and 50 at angle 0 give "ix=" 100 and 101; at a quarter
    // turn ring 50 gives "iy=" 100; at a half turn ring 50 reaches a = 1.
    // (Angle 3 pi / 2 gives b = 1 at ring 50: inside.)
    ASSERT_GE(s.out.lines.size(), 3u);
    EXPECT_EQ(s.out.lines[0], " ix= 100");
    EXPECT_EQ(s.out.lines[1], " ix= 101");
    EXPECT_EQ(s.out.lines[2], " iy= 100");
    EXPECT_EQ(s.out.lines.size() % 2, 0u);  // the same lines for each of the 2 rows
    // The transpose: B(k, i, j) = V(i, j, k).
    EXPECT_EQ(s.B[(7 - 1) + 100 * ((3 - 1) + 100 * (2 - 1))], s.V[(3 - 1) + 100 * ((2 - 1) + 2 * (7 - 1))]);
}

TEST(Work, InterpolatesInsideTheSection) {
    resampled s{40, 3, 36, {2, 12, 50}, {}, {}, {}, {}};
    resample_linear(s);
    const double step = double(two_pi) / 50;
    for (int t = 1; t <= 50; t += 7)
        for (int ring = 2; ring <= 12; ring += 5) {
            const double angle = float((t - 1) * step);
            const double a = 36 / 2 + 1 + ring * std::cos(angle), b = 40 / 2 + 1 + ring * std::sin(angle);
            EXPECT_NEAR(s.at(ring, t, 3), b + 1000 * a + 300000, 0.05) << t << " " << ring;
        }
    EXPECT_TRUE(s.out.lines.empty());
}

TEST(Work, PointsJustBelowTheFirstSliceTruncateToZero) {
    // Ring 51 about slice 51: a = 102 at angle 0, and at half a turn a lies
    // just above 0, which truncates to 0.
    resampled s{120, 1, 100, {51, 51, 2}, {}, {}, {}, {}};
    resample_linear(s);
    ASSERT_EQ(s.out.lines.size(), 2u);
    EXPECT_EQ(s.out.lines[0], " ix= 102");
    EXPECT_EQ(s.out.lines[1], " ix= 0");
}

TEST(Work, InvertedRingsComputeNothing) {
    resampled s{10, 2, 10, {5, 4, 8}, {}, {}, {}, {}};
    resample_linear(s);
    EXPECT_TRUE(s.P.empty());
    EXPECT_TRUE(s.out.lines.empty());
}

// ---------------------------------------------------------------------------
// Copy geometry
// ---------------------------------------------------------------------------
TEST(Geometry, HundredRowsFourAngstromTenAngstromRise) {
    const trial_geometry phi = phi_geometry(10.0f, 4.0f, 100);
    ASSERT_TRUE(phi.usable);
    EXPECT_EQ(phi.pixel_rise, 2.5);
    EXPECT_EQ(phi.fine_steps, 5);
    EXPECT_EQ(phi.fine_step, 0.5);
    EXPECT_EQ(phi.copy_count, 27);
    EXPECT_EQ(phi.z0, 16.25);
    EXPECT_EQ(26 * phi.pixel_rise + 4 * phi.fine_step + phi.z0, 83.25);

    const trial_geometry z = z_geometry(10.0, 4.0f, 100);
    ASSERT_TRUE(z.usable);
    EXPECT_EQ(z.copy_count, 26);
    EXPECT_EQ(z.z0, 17.5);
    EXPECT_EQ(25 * z.pixel_rise + 4 * z.fine_step + z.z0, 82.0);
}

TEST(Geometry, TrialsWithoutAUsableCopyCount) {
    struct row {
        const char* name;
        trial_geometry g;
    } rows[] = {
        {"zero rise", z_geometry(0.0, 4.0f, 100)},
        {"negative rise", z_geometry(-1.49e-8, 4.0f, 100)},
        {"tiny positive rise", z_geometry(1.19e-7, 1.0f, 100)},
        {"phi scan, no copy", phi_geometry(600.0f, 4.0f, 100)},     // rise above 4/3 of the rows
        {"rise scan, count rounded to 1", z_geometry(200.0, 4.0f, 100)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(r.g.usable);
    }
}

TEST(CopyShift, QuarterTurnOfTwentyTwoAndAHalfDegrees) {
    const double inverse_step = 1.0 / (double(two_pi) / 78);
    struct row {
        double rotation;
        int expected[4];
    } rows[] = {
        {22.5, {0, 5, 10, 15}},
        {22.5 + 3 * 360.0, {0, 5, 10, 15}},    // whole turns wrap away
        {-22.5, {0, 73, 68, 63}},              // negative rotations wrap from below
        {-22.5 - 2 * 360.0, {0, 73, 68, 63}},
        {0.0, {0, 0, 0, 0}},
        {360.0, {0, 0, 0, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.rotation);
        for (int m = 0; m < 4; ++m) {
            int shift = -1;
            ASSERT_TRUE(copy_shift(m, r.rotation, inverse_step, 78, shift));
            EXPECT_EQ(shift, r.expected[m]) << "copy " << m;
        }
    }
    int shift;
    EXPECT_FALSE(copy_shift(1e6, 3e38, inverse_step, 78, shift));
}

// ---------------------------------------------------------------------------
// Residual scans
// ---------------------------------------------------------------------------
// P(r, t, j) = j on one ring and one angle: a copy's value is its axial
// position, so a trial of one pixel per rise and three copies gives the
// values 1, 2, 3 (and the same spread at every fine step).
TEST(Scan, ThreeCopiesOneTwoThreeAddTwoPerSample) {
    const polar_grid grid{0, 0, 1};
    std::vector<float> P = {1, 2, 3, 4, 5};
    const trial_geometry g = phi_geometry(1.0f, 1.0f, 5);
    ASSERT_EQ(g.copy_count, 3);
    ASSERT_EQ(g.fine_steps, 3);
    ASSERT_EQ(g.z0, 1.0);
    scan_workspace w;
    scan_outcome o;
    captured out;
    run_scan(scan_kind::phi, P.data(), 5, 1.0f, 1.0f, 0.0f, grid, 1.0f, w, o, out.sink(), {});
    for (int i = 0; i < trial_count; ++i) {
        ASSERT_TRUE(o.has_residual[i]);
        EXPECT_NEAR(o.residuals[i], 6.0f, 1e-5);  // 2 for each of 3 fine steps
    }
    // Equal copies add nothing.
    std::vector<float> flat(5, 7.0f);
    run_scan(scan_kind::phi, flat.data(), 5, 1.0f, 1.0f, 0.0f, grid, 1.0f, w, o, out.sink(), {});
    EXPECT_EQ(o.residuals[0], 0.0f);
    EXPECT_TRUE(out.lines.empty());
}

TEST(Scan, TrialGridAroundTheCentre) {
    const polar_grid grid{0, 0, 1};
    std::vector<float> P(20, 1.0f);
    scan_workspace w;
    scan_outcome o;
    int last_progress = 0, calls = 0;
    run_scan(scan_kind::phi, P.data(), 20, 1.0f, 3.0f, 30.0f, grid, 0.1f, w, o, console_stdout,
             [&](int i) { last_progress = i, ++calls; });
    EXPECT_EQ(calls, 21);
    EXPECT_EQ(last_progress, 21);
    EXPECT_EQ(o.trial_grid[10], 30.0f);
    EXPECT_EQ(o.trial_grid[0], float(double(0.1f) * -10 + 30.0));
    EXPECT_EQ(o.trial_grid[20], float(double(0.1f) * 10 + 30.0));
}

TEST(Scan, RiseScanSkipsRisesOfZeroAndBelow) {
    // The dialog's start values: centre 1.0, increment 0.1 reach -1.49e-8.
    const polar_grid grid{0, 1, 3};
    std::vector<float> P(2 * 3 * 50);
    std::mt19937 random(7);
    for (float& v : P) v = std::uniform_real_distribution<float>(0, 1)(random);
    scan_workspace w;
    scan_outcome o;
    captured out;
    run_scan(scan_kind::z, P.data(), 50, 4.0f, 1.0f, 0.0f, grid, 0.1f, w, o, out.sink(), {});
    EXPECT_LT(o.trial_grid[0], 0.0f);
    EXPECT_FALSE(o.has_residual[0]);
    for (int i = 1; i < trial_count; ++i) EXPECT_TRUE(o.has_residual[i]) << i;
    EXPECT_NE(best_trial(o), 1);
}

TEST(Scan, PhiScanWithoutCopiesKeepsNoResidual) {
    // A rise of more than four thirds of the rows: no copy in any trial.
    const polar_grid grid{0, 2, 8};
    std::vector<float> P(3 * 8 * 30, 1.0f);
    scan_workspace w;
    scan_outcome o;
    run_scan(scan_kind::phi, P.data(), 30, 1.0f, 45.0f, 10.0f, grid, 1.0f, w, o, console_stdout, {});
    for (bool has : o.has_residual) EXPECT_FALSE(has);
    EXPECT_EQ(best_trial(o), 0);
}

TEST(Scan, TrialWithEveryCopyBelowTheFirstRowHasNoResidual) {
    // One row: every copy lies below row 1 and is left out of its sum.
    const polar_grid grid{0, 1, 5};
    std::vector<float> P(2 * 5, 1.0f);
    scan_workspace w;
    scan_outcome o;
    run_scan(scan_kind::phi, P.data(), 1, 4.0f, 1.0f, 0.0f, grid, 1.0f, w, o, console_stdout, {});
    EXPECT_FALSE(o.stopped);
    for (bool has : o.has_residual) EXPECT_FALSE(has);
}

// One copy adds S2 - S1 x S1 / 1 = 0 at every sample whatever the data: a
// trial that compares no two copies would always win.
TEST(Scan, TrialsThatCompareNoTwoCopiesHaveNoResidual) {
    struct row {
        const char* name;
        int rows;
        float delta_z;
    } rows[] = {
        {"one copy", 30, 16.0f},
        // Two copies, but copy 0 lies below row 1 at every fine step.
        {"the other copy below row 1", 2, 0.8f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const polar_grid grid{0, 2, 7};
        std::vector<float> P(3 * 7 * r.rows);
        std::mt19937 random(5);
        for (float& v : P) v = std::uniform_real_distribution<float>(0, 1)(random);
        scan_workspace w;
        scan_outcome o;
        run_scan(scan_kind::phi, P.data(), r.rows, 1.0f, r.delta_z, 20.0f, grid, 1.0f, w, o, console_stdout, {});
        ASSERT_FALSE(o.stopped);
        for (bool has : o.has_residual) EXPECT_FALSE(has);
        EXPECT_EQ(best_trial(o), 0);
    }

    // The rise scan on 30 rows: nearest(20 / rise) - 1 copies, one from a
    // rise of 8.5 up (trials 12 to 21 here).
    const polar_grid grid{0, 2, 7};
    std::vector<float> P(3 * 7 * 30);
    std::mt19937 random(9);
    for (float& v : P) v = std::uniform_real_distribution<float>(0, 1)(random);
    scan_workspace w;
    scan_outcome o, plain;
    run_scan(scan_kind::z, P.data(), 30, 1.0f, 8.0f, 20.0f, grid, 0.5f, w, o, console_stdout, {});
    ASSERT_FALSE(o.stopped);
    for (int i = 0; i < trial_count; ++i) EXPECT_EQ(o.has_residual[i], i < 11) << o.trial_grid[i];
    const int best = best_trial(o);
    EXPECT_GE(best, 1);
    EXPECT_LE(best, 11);
    reference::run_scan(scan_kind::z, P.data(), 30, 1.0f, 8.0f, 20.0f, grid, 0.5f, plain);
    for (int i = 0; i < trial_count; ++i) EXPECT_EQ(plain.has_residual[i], o.has_residual[i]) << i;
}

TEST(Scan, LastRowAcceptedAndOneMoreStops) {
    // Nine rows, one pixel per Angstrom. A rise of 10 rows puts the last
    // copy at z = 8.67: it needs row 9, the last. A rise of 11 needs row 10.
    const polar_grid grid{0, 0, 4};
    std::vector<float> P(4 * 9, 1.0f);
    scan_workspace w;
    scan_outcome o;
    captured out;
    const trial_geometry fits = phi_geometry(10.0f, 1.0f, 9);
    ASSERT_EQ(fits.copy_count, 1);
    EXPECT_EQ(int((fits.fine_steps - 1) * fits.fine_step + fits.z0), 8);
    run_scan(scan_kind::phi, P.data(), 9, 1.0f, 10.0f, 0.0f, grid, 1.0f, w, o, out.sink(), {});
    EXPECT_FALSE(o.stopped);
    EXPECT_FALSE(o.has_residual[0]);  // one copy compares nothing
    EXPECT_TRUE(out.lines.empty());

    int progress = 0;
    run_scan(scan_kind::phi, P.data(), 9, 1.0f, 11.0f, 0.0f, grid, 1.0f, w, o, out.sink(),
             [&](int i) { progress = i; });
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.stop_trial, 1);
    EXPECT_EQ(progress, 0);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0], " iz= 9   YOU ARE OUT OF RANGE - STOP");
}

TEST(Scan, RiseScanReportsCopiesBelowTheFirstRow) {
    // Three rows, half a pixel per rise: copy 0 of the first two fine steps
    // lies at 0.75 and 0.9167, below row 1; each is left out of its sum.
    const polar_grid grid{0, 0, 2};
    std::vector<float> P = {1, 1, 2, 2, 3, 3};
    const trial_geometry g = z_geometry(0.5, 1.0f, 3);
    ASSERT_EQ(g.copy_count, 3);
    ASSERT_EQ(g.fine_steps, 3);
    ASSERT_EQ(g.z0, 0.75);
    scan_workspace w;
    scan_outcome o;
    captured out;
    run_scan(scan_kind::z, P.data(), 3, 1.0f, 0.5f, 0.0f, grid, 0.0f, w, o, out.sink(), {});
    ASSERT_EQ(out.lines.size(), 21u * 4);
    EXPECT_EQ(out.lines[0], " z,zbase= 0.750000000 0.750000000");
    EXPECT_EQ(out.lines[1], " z,zbase= 0.750000000 0.750000000");
    EXPECT_EQ(out.lines[2], " z,zbase= 0.916666687 0.750000000");
    ASSERT_TRUE(o.has_residual[0]);
    // A copy's value is its position. Per angle: k=0 uses 1.25 and 1.75
    // (0.125), k=1 uses 1.4167 and 1.9167 (0.125), k=2 all three, 1.0833,
    // 1.5833 and 2.0833 (0.5).
    const double expected = 2 * (0.125 + 0.125 + 0.5);
    EXPECT_NEAR(o.residuals[0], expected, 1e-5);
}

TEST(Scan, MatchesThePlainLoopsBitForBit) {
    struct row {
        const char* name;
        scan_kind kind;
        polar_grid grid;
        int rows;
        float pixel, delta_z, delta_phi, increment;
    } rows[] = {
        {"rotation scan", scan_kind::phi, {0, 9, 63}, 60, 2.0f, 9.0f, 31.0f, 0.5f},
        {"rotation scan, inner rings", scan_kind::phi, {3, 17, 101}, 44, 3.0f, 7.3f, -48.0f, 2.5f},
        {"large rotations wrap", scan_kind::phi, {1, 4, 37}, 40, 1.0f, 4.0f, 700.0f, 45.0f},
        {"rise scan", scan_kind::z, {0, 9, 63}, 60, 2.0f, 9.0f, 31.0f, 0.5f},
        {"rise scan through zero", scan_kind::z, {2, 7, 50}, 30, 4.0f, 1.0f, 12.0f, 0.1f},
        {"rise scan, large rises", scan_kind::z, {0, 5, 29}, 24, 1.0f, 9.0f, 100.0f, 0.75f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<float> P(static_cast<std::size_t>(r.grid.rings()) * r.grid.angular_samples * r.rows);
        std::mt19937 random(11);
        for (float& v : P) v = std::uniform_real_distribution<float>(-3, 5)(random);
        scan_workspace w;
        scan_outcome fast, plain;
        captured out;
        run_scan(r.kind, P.data(), r.rows, r.pixel, r.delta_z, r.delta_phi, r.grid, r.increment, w, fast,
                 out.sink(), {});
        ASSERT_FALSE(fast.stopped);
        reference::run_scan(r.kind, P.data(), r.rows, r.pixel, r.delta_z, r.delta_phi, r.grid, r.increment,
                            plain);
        int with_residual = 0;
        for (int i = 0; i < trial_count; ++i) {
            EXPECT_EQ(fast.has_residual[i], plain.has_residual[i]) << i;
            EXPECT_EQ(bits(fast.residuals[i]), bits(plain.residuals[i])) << i;
            EXPECT_EQ(bits(fast.trial_grid[i]), bits(plain.trial_grid[i])) << i;
            with_residual += fast.has_residual[i];
        }
        EXPECT_GT(with_residual, 0);
    }
}

// ---------------------------------------------------------------------------
// Best value
// ---------------------------------------------------------------------------
TEST(BestTrial, SmallestFirstNumberWins) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct row {
        const char* name;
        std::vector<float> residuals;  // all 21 have a residual unless noted
        std::vector<int> without;      // trials (from 1) that have none
        int expected;
    } rows[] = {
        {"trial 1 smallest", {1, 2, 3}, {}, 1},
        {"tie goes to the lowest", {5, 2, 4, 2}, {}, 2},
        {"all equal", {}, {}, 1},
        {"NaN never counts", {nan, 3, nan, 1}, {}, 4},
        {"all NaN keeps the centre", std::vector<float>(21, nan), {}, 0},
        {"trials without residual never count", {0, 0, 4}, {1, 2}, 3},
        {"no trial has a residual", {}, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                         12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        scan_outcome o;
        for (int i = 0; i < trial_count; ++i) {
            o.residuals[i] = i < int(r.residuals.size()) ? r.residuals[i] : 10.0f;
            o.has_residual[i] = true;
        }
        if (r.residuals.empty()) std::fill(std::begin(o.residuals), std::end(o.residuals), 10.0f);
        for (int t : r.without) o.has_residual[t - 1] = false;
        EXPECT_EQ(best_trial(o), r.expected);
    }
}

TEST(BestTrial, ComparesTheStoredFourByteResiduals) {
    // Two sums that differ in double precision but round to one 4-byte real
    // tie, and the tie goes to the lower trial.
    scan_outcome o;
    for (int i = 0; i < trial_count; ++i) o.residuals[i] = 9.0f, o.has_residual[i] = true;
    o.residuals[6] = static_cast<float>(1.0 + 1e-12);
    o.residuals[3] = static_cast<float>(1.0 + 2e-12);
    EXPECT_EQ(best_trial(o), 4);
}

// ---------------------------------------------------------------------------
// Result text
// ---------------------------------------------------------------------------
TEST(ResultText, FortyCharactersWithAsterisksWhenTooWide) {
    struct row {
        float phi, z;
        const char* expected;
    } rows[] = {
        {-166.667f, 28.1f, "Delta Phi=-166.667 Delta Z=  28.100     "},
        {22.5f, 1.0f, "Delta Phi=  22.500 Delta Z=   1.000     "},
        {10000.0f, -1000.0f, "Delta Phi=******** Delta Z=********     "},
        {9999.999f, -999.999f, "Delta Phi=9999.999 Delta Z=-999.999     "},
    };
    for (const row& r : rows) {
        const std::string text = result_text(r.phi, r.z);
        EXPECT_EQ(text.size(), 40u);
        EXPECT_EQ(text, r.expected);
    }
}

// ---------------------------------------------------------------------------
// A whole search on a synthetic helix
// ---------------------------------------------------------------------------
TEST(Search, RecoversTheRotationAndRiseOfASyntheticHelix) {
    const synthetic::helix h{48, 96, 48, 2.0f, 40.0f, 10.0f, 12.0f, 2.0f};
    const std::vector<float> V = synthetic::make_volume(h);
    polar_grid grid;
    ASSERT_EQ(derive_grid(h.pixel_size, 0.0f, 40.0f, h.row_count, grid), grid_problem::none);
    std::vector<float> B(V.size());
    std::vector<float> P(static_cast<std::size_t>(grid.rings()) * grid.angular_samples * h.row_count);
    work(h.sample_count, h.row_count, h.slice_count, V.data(), B.data(), P.data(), h.pixel_size,
         grid.inner_ring, grid.outer_ring, grid.angular_samples, [](const std::string&) {});

    float delta_phi = 37.0f, delta_z = 9.5f;
    scan_workspace w;
    scan_outcome o;
    for (int scan = 0; scan < 4; ++scan) {
        const scan_kind kind = scan % 2 == 0 ? scan_kind::phi : scan_kind::z;
        run_scan(kind, P.data(), h.row_count, h.pixel_size, delta_z, delta_phi, grid,
                 kind == scan_kind::phi ? 0.5f : 0.25f, w, o, console_stdout, {});
        ASSERT_FALSE(o.stopped);
        const int best = best_trial(o);
        ASSERT_GT(best, 0);
        (kind == scan_kind::phi ? delta_phi : delta_z) = o.trial_grid[best - 1];
    }
    EXPECT_EQ(delta_phi, 40.0f);
    EXPECT_EQ(delta_z, 10.0f);
}

}  // namespace
}  // namespace tunbraxel
