#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "gaveron/symmetrize.h"

namespace {

using namespace gaveron;

// Console text written by the core during a call.
class captured {
public:
    captured() : file_(std::tmpfile()) {}
    ~captured() { std::fclose(file_); }
    std::FILE* file() { return file_; }
    std::string text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string out;
        for (int c; (c = std::fgetc(file_)) != EOF;) out.push_back(char(c));
        return out;
    }

private:
    std::FILE* file_;
};

TEST(Geometry, OneDegreeIsTheStatedConstant) {
    EXPECT_EQ(one_degree, 0.017453279f);
    EXPECT_NE(one_degree, 6.28318f * 0.00277778f);
}

TEST(Geometry, CopiesOfNinetyRowsWithARiseOfTen) {
    copy_geometry c;
    ASSERT_TRUE(derive_copies(42.0f, 4.2f, 90, c));
    EXPECT_FLOAT_EQ(c.pixel_rise, 10.0f);
    EXPECT_EQ(c.copy_count, 6);
    EXPECT_EQ(c.fine_steps, 12);
    EXPECT_FLOAT_EQ(c.fine_step, 0.8333333f);
    EXPECT_FLOAT_EQ(c.axial_offset, 15.0f);
    const axial_table table = axial_positions(c);
    const std::size_t last = std::size_t(11) * 6 + 5;  // copy 5, fine step 12
    EXPECT_EQ(table.row[last], 74);
    EXPECT_NEAR(table.fraction[last], 0.1666667f, 2e-5f);
    const axial_check check = check_axial(table, 90);
    EXPECT_FALSE(check.stops);
    EXPECT_FALSE(check.below_first_row);
}

TEST(Geometry, AxialChecksFindTheStopAndRowsBelowTheFirst) {
    // Rise 25 on 20 rows: one copy, offset -2.5; the first row beyond 19 in
    // loop order is 20, and copies also fall below row 1.
    copy_geometry c;
    ASSERT_TRUE(derive_copies(25.0f, 1.0f, 20, c));
    axial_check check = check_axial(axial_positions(c), 20);
    EXPECT_TRUE(check.stops);
    EXPECT_EQ(check.stop_row, 20);
    EXPECT_TRUE(check.below_first_row);
    // Rise 19: offset 0.5, below row 1 but never beyond the last.
    ASSERT_TRUE(derive_copies(19.0f, 1.0f, 20, c));
    check = check_axial(axial_positions(c), 20);
    EXPECT_FALSE(check.stops);
    EXPECT_TRUE(check.below_first_row);
}

TEST(Geometry, AngularShiftsWrapAWholeTurn) {
    polar_grid grid{0, 10, 360, two_pi / 360.0f};
    std::vector<int> shifts = angular_shifts(360.0f, grid, 3);
    EXPECT_EQ(shifts[1], 360);  // a whole turn: the wrap brings q back to t
    shifts = angular_shifts(-10.0f, grid, 3);
    EXPECT_EQ(shifts[2], -20);
}

TEST(Geometry, GridFromRadii) {
    polar_grid g;
    ASSERT_EQ(derive_grid(4.2f, 0.0f, 50.0f, g), grid_problem::none);
    EXPECT_EQ(g.inner_ring, 0);
    EXPECT_EQ(g.outer_ring, 12);
    EXPECT_EQ(g.angular_samples, 74);  // 50 x 6.28318 / 4.2 = 74.8
    EXPECT_EQ(derive_grid(4.2f, 60.0f, 50.0f, g), grid_problem::inner_above_outer);
    EXPECT_EQ(derive_grid(4.2f, 0.0f, 0.5f, g), grid_problem::no_angular_samples);
    EXPECT_EQ(derive_grid(1e-30f, 0.0f, 1e30f, g), grid_problem::out_of_range);
}

TEST(Work, RingsAtAngleZeroOfAHundredSquareSection) {
    // V(i, j, k) = k + 1000 i: at angle 0 ring r reads slice 51 + r of
    // sample 51, and ring 49 (a = 100) falls outside.
    const volume_shape shape{100, 2, 100};
    std::vector<float> v(std::size_t(100) * 2 * 100);
    for (int k = 1; k <= 100; ++k)
        for (int j = 1; j <= 2; ++j)
            for (int i = 1; i <= 100; ++i) v[(i - 1) + 100 * ((j - 1) + 2 * (k - 1))] = float(k + 1000 * i);
    const polar_grid grid{0, 49, 4, two_pi / 4.0f};
    std::vector<float> p(std::size_t(50) * 4 * 2, -1.0f);
    captured out;
    work(shape, v.data(), p.data(), grid, out.file());
    for (int j = 0; j < 2; ++j) {
        const float* row = p.data() + 50 * 4 * j;
        EXPECT_EQ(row[0], 51.0f + 51000.0f);   // ring 0
        EXPECT_EQ(row[48], 99.0f + 51000.0f);  // ring 48, slices 99 and 100
        EXPECT_EQ(row[49], 0.0f);              // ring 49: outside, stays 0
        for (int t = 0; t < 4; ++t) EXPECT_EQ(row[50 * t], 51.0f + 51000.0f) << t;
    }
    // Ring 49 falls outside at angle 0 (slice 100) and at 90 degrees
    // (sample 100); each row repeats the same lines.
    const std::string row_lines = " ix=          100\n iy=          100\n";
    EXPECT_EQ(out.text(), row_lines + row_lines);
}

// ---------------------------------------------------------------------------
// symmetry on small volumes
// ---------------------------------------------------------------------------

struct symmetrized {
    std::vector<float> output;
    int samples = 0, length = 0;
    copy_geometry copies;
    polar_grid grid;
    std::string console;
};

// A whole run of the core on volume v (samples = slices).
symmetrized run_core(const std::vector<float>& v, int samples, int rows, float pixel,
                     float inner, float outer, float delta_phi, float delta_z, int length) {
    symmetrized s;
    s.samples = samples;
    s.length = length;
    symmetry_job job;
    job.shape = {samples, rows, samples};
    job.input = memory_view(job.shape, v.data());
    EXPECT_EQ(derive_grid(pixel, inner, outer, job.grid), grid_problem::none);
    EXPECT_TRUE(derive_copies(delta_z, pixel, rows, job.copies));
    EXPECT_TRUE(derive_rebuild(length, job.copies, job.plan));
    job.delta_phi = delta_phi;
    s.grid = job.grid;
    s.copies = job.copies;
    std::vector<float> unit(std::size_t(job.grid.rings()) * job.grid.angular_samples * job.copies.fine_steps);
    captured out;
    int slices = 0;
    EXPECT_EQ(symmetrize(job, unit.data(), out.file(),
                         [&](const float* slice) {
                             s.output.insert(s.output.end(), slice, slice + samples * samples);
                             ++slices;
                         }),
              symmetry_end::complete);
    EXPECT_EQ(slices, length);
    s.console = out.text();
    return s;
}

// A continuous one-start helix: a ring of density at radius rho0 pixels,
// strongest where the angle matches the helix at that row.
float helix_density(double rho, double phi, double row, double pitch) {
    const double radial = std::exp(-(rho - 9.0) * (rho - 9.0) / (2 * 2.5 * 2.5));
    return float(radial * (1.5 + std::cos(phi - 2 * std::numbers::pi * row / pitch)));
}

std::vector<float> helix_volume(int samples, int rows, double pitch) {
    std::vector<float> v(std::size_t(samples) * rows * samples);
    const int centre = samples / 2 + 1;
    for (int k = 1; k <= samples; ++k)
        for (int j = 1; j <= rows; ++j)
            for (int i = 1; i <= samples; ++i) {
                // angle from the slice axis toward the sample axis
                const double a = k - centre, b = i - centre;
                v[(i - 1) + std::size_t(samples) * ((j - 1) + std::size_t(rows) * (k - 1))] =
                    helix_density(std::hypot(a, b), std::atan2(b, a), j, pitch);
            }
    return v;
}

TEST(Symmetry, ZeroOutsideTheAnnulusInEverySlice) {
    const int samples = 32, rows = 40;
    const symmetrized s = run_core(helix_volume(samples, rows, 36.0), samples, rows, 1.0f, 4.0f,
                                   12.0f, 30.0f, 3.0f, 50);
    const int ce = samples / 2 + 1;
    for (int z = 1; z <= s.length; ++z)
        for (int y = 1; y <= samples; ++y)
            for (int x = 1; x <= samples; ++x) {
                const int rsq = (x - ce) * (x - ce) + (y - ce) * (y - ce);
                const float value = s.output[(x - 1) + samples * ((y - 1) + std::size_t(samples) * (z - 1))];
                ASSERT_FALSE(std::isnan(value));
                if (rsq > 144 || rsq < 16) {
                    ASSERT_EQ(value, 0.0f) << x << "," << y << "," << z;
                }
            }
}

TEST(Symmetry, NoTurnAndAWholeRiseRepeatsSlices) {
    const int samples = 24, rows = 30;
    std::vector<float> v(std::size_t(samples) * rows * samples);
    for (std::size_t n = 0; n < v.size(); ++n) v[n] = float((n * 2654435761u) % 1000) / 100.0f;
    const symmetrized s = run_core(v, samples, rows, 2.0f, 0.0f, 20.0f, 0.0f, 8.0f, 40);
    ASSERT_EQ(s.copies.pixel_rise, 4.0f);
    const std::size_t plane = std::size_t(samples) * samples;
    for (int z = 1; z + 4 <= s.length; ++z)
        for (std::size_t i = 0; i < plane; ++i)
            ASSERT_EQ(s.output[plane * (z - 1) + i], s.output[plane * (z + 3) + i]) << z;
}

TEST(Symmetry, HelicalInputIsReproduced) {
    // Output (x, y, z) is the input's (slice, sample, row), with rows moved
    // by axial_offset - fine_step and the whole turned one angular step.
    const int samples = 40, rows = 60;
    const double pitch = 36.0;  // rise 3 rows and 30 degrees per subunit
    const symmetrized s = run_core(helix_volume(samples, rows, pitch), samples, rows, 1.0f, 3.0f,
                                   16.0f, 30.0f, 3.0f, 50);
    const int ce = samples / 2 + 1;
    const double shift = s.copies.axial_offset - s.copies.fine_step;
    double error = 0, energy = 0;
    for (int z = 1; z <= s.length; ++z)
        for (int y = 1; y <= samples; ++y)
            for (int x = 1; x <= samples; ++x) {
                const double dx = x - ce, dy = y - ce, rho = std::hypot(dx, dy);
                if (rho < 4 || rho > 15) continue;
                const double phi = std::atan2(dy, dx) - s.grid.angular_step;
                const double expected = helix_density(rho, phi, z + shift, pitch);
                const double got = s.output[(x - 1) + samples * ((y - 1) + std::size_t(samples) * (z - 1))];
                error += (got - expected) * (got - expected);
                energy += expected * expected;
            }
    EXPECT_LT(std::sqrt(error / energy), 0.03);
}

}  // namespace
