// The streaming core against a plain full-array rendering of the
// resampling, averaging, rebuild and axial resampling: every output voxel
// and every console line must agree to the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "gaveron/symmetrize.h"
#include "spider/text_format.h"

namespace {

using namespace gaveron;

// 1-based column-major arrays, as the formulas index them.
struct array3 {
    // First-axis extent and lower bound (the first index may start above 1, as ring radii do),
    // then the extents of the second and third axes, which start at 1.
    int n1, lo1, n2, n3;
    std::vector<float> v;
    // Bounds lo..hi are inclusive, so array3(2, 10, n, R) gives n1 = 9; every value starts at 0,
    // which is what a polar point skipped by the ix/iy check keeps.
    array3(int lo, int hi, int b, int c) : n1(hi - lo + 1), lo1(lo), n2(b), n3(c), v(std::size_t(n1) * b * c, 0.0f) {}
    float& operator()(int i, int j, int k) {
        // First index fastest; at() throws for an offset beyond the whole storage, but an index
        // past one axis and still inside the total lands on a neighbouring element.
        return v.at((i - lo1) + std::size_t(n1) * ((j - 1) + std::size_t(n2) * (k - 1)));
    }
};

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int nint(float x) { return int(std::lround(x)); }

// output runs x fastest, then y, then output slice; console holds the ix= and iy= lines exactly as
// printed.
struct reference_run {
    std::vector<float> output;
    std::string console;
};

// V(samples, rows, slices); everything in 4-byte reals, one operation per
// rounding, in the written order.
reference_run reference(const std::vector<float>& volume, int S, int R, int K, float pixel,
                        float inner_radius, float outer_radius, float delta_phi, float delta_z, int L) {
    reference_run run;
    array3 V(1, S, R, K);
    V.v = volume;
    // Ring radii in pixels: for the first trial 4/2.1 and 22/2.1 round to 2 and 10.
    const int inner = nint(inner_radius / pixel);
    const int outer = nint(outer_radius / pixel);
    const float around = outer_radius * 6.28318f;
    // Angular samples on the outer circumference, truncated: 22·6.28318/2.1 ≈ 65.8 gives n = 65,
    // and step is the angle between two of them in radians.
    const int n = int(around / pixel);
    const float step = 6.28318f / float(n);

    // B holds the volume with the slice index first, so the polar sampling reads B(slice, sample,
    // row).
    array3 B(1, K, S, R);
    for (int k = 1; k <= K; ++k)
        for (int i = 1; i <= S; ++i)
            for (int j = 1; j <= R; ++j) B(k, i, j) = V(i, j, k);
    array3 P(inner, outer, n, R);
    // Centres by integer division: K = 24 gives 13.
    const float sc = float(K / 2 + 1), mc = float(S / 2 + 1);
    char line[64];
    for (int j = 1; j <= R; ++j)
        for (int t = 1; t <= n; ++t) {
            const float angle = float(t - 1) * step;
            const float c = std::cos(angle), s = std::sin(angle);
            for (int r = inner; r <= outer; ++r) {
                const float a = sc + float(r) * c, b = mc + float(r) * s;
                const int ia = int(a), ib = int(b);
                // The slice check runs first, so a point outside both axes prints only an ix line;
                // ia = K is refused too because ia + 1 is read, and the skipped P entry stays 0.
                if (ia < 1 || ia >= K) {
                    std::snprintf(line, sizeof line, " ix= %12d\n", ia);
                    run.console += line;
                } else if (ib < 1 || ib >= S) {
                    std::snprintf(line, sizeof line, " iy= %12d\n", ib);
                    run.console += line;
                } else {
                    // Bilinear weights, blended along slices inside and along samples outside, in
                    // exactly this operation order so the float rounding matches.
                    const float fa = a - float(ia), fb = b - float(ib);
                    P(r, t, j) = (1.0f - fb) * ((1.0f - fa) * B(ia, ib, j) + fa * B(ia + 1, ib, j)) +
                                 fb * ((1.0f - fa) * B(ia, ib + 1, j) + fa * B(ia + 1, ib + 1, j));
                }
            }
        }

    // rise is the axial step in pixels and fine the sub-steps per rise: for the first trial
    // 9.1/2.1 ≈ 4.333, fine = nint(6.333) = 6 and fine_step ≈ 0.722.
    const float rise = delta_z / pixel;
    const int fine = nint(rise + 2.0f);
    const float fine_step = rise / float(fine);
    const float twice_rows = float(2 * R), thrice_rise = 3.0f * rise;
    // N copies span about two thirds of the rows and offset centres them: R = 40 gives
    // nint(80/13.0) = 6 and offset = (40 − 26.0)/2 ≈ 7.0.
    const int N = nint(twice_rows / thrice_rise);
    const float offset = (float(R) - float(N) * rise) * 0.5f;
    const float per_rise = float(L) / rise + 1.0f;
    // per_rise is the rises the output spans plus one, and limit adds 10 planes of slack: 45/4.333
    // + 1 ≈ 11.38 gives M = 11 and limit = int(68.3 + 10) = 78.
    const int limit = int(per_rise * float(fine) + 10.0f);
    const float degree = 0.017453279f;

    // U(r, t, s) averages the N copies for sub-step s, copy m turned by m·delta_phi and raised by
    // m·rise.
    array3 U(inner, outer, n, fine);
    for (int s = 1; s <= fine; ++s)
        for (int t = 1; t <= n; ++t)
            for (int r = inner; r <= outer; ++r) {
                float sum = 0.0f;
                for (int m = 0; m < N; ++m) {
                    // delta_phi is in degrees; it is turned into a whole number of angular samples
                    // and wrapped into 1..n, so a negative turn wraps down from n.
                    int q = t + nint(float(m) * delta_phi * degree / step);
                    while (q > n) q -= n;
                    while (q < 1) q += n;
                    const float z = float(m) * rise + float(s - 1) * fine_step + offset;
                    const int iz = int(z);
                    const float fz = z - float(iz);
                    // The copies must stay between rows 1 and R − 1 so that row iz + 1 exists.
                    EXPECT_GE(iz, 1);
                    EXPECT_LE(iz, R - 1);
                    sum += fz * P(r, q, iz + 1) + (1.0f - fz) * P(r, q, iz);  // the copy value, then the sum
                }
                U(r, t, s) = sum / float(N);
            }

    const int M = int(per_rise);
    const float ce = float(S / 2 + 1);
    array3 W(1, S, S, limit + 1);  // one plane spare, read with weight 0
    for (int m = 1; m <= M; ++m)
        for (int s = 1; s <= fine; ++s) {
            // Planes run rise after rise: m = 2 and s = 3 with fine = 6 give p = 9.
            const int p = (m - 1) * fine + s;
            for (int y = 1; y <= S; ++y)
                for (int x = 1; x <= S; ++x) {
                    const float dx = float(x) - ce, dy = float(y) - ce;
                    const float rsq = dx * dx + dy * dy;
                    // Pixels outside the annulus are 0 in every plane.
                    if (rsq > float(outer * outer) || rsq < float(inner * inner)) {
                        W(x, y, p) = 0.0f;
                        continue;
                    }
                    int J = 1;
                    // The exact centre takes angle index 1 without atan2; elsewhere the angle in
                    // degrees has the turn of rise m taken off.
                    if (dx != 0.0f || dy != 0.0f) {
                        const float theta = float(std::atan2(double(dy), double(dx)) * (180.0 / std::numbers::pi));
                        J = nint((theta - float(m - 1) * delta_phi) * degree / step);
                        while (J > n) J -= n;
                        while (J < 1) J += n;
                    }
                    const float rr = std::sqrt(rsq);
                    const int ir = int(rr);
                    const float fr = rr - float(ir);
                    // When rr lies exactly on a ring only that ring is read, so rr = outer never
                    // reads ring outer + 1.
                    const float value = fr == 0.0f ? U(ir, J, s) : (1.0f - fr) * U(ir, J, s) + fr * U(ir + 1, J, s);
                    EXPECT_LE(p, limit);
                    W(x, y, p) = value;
                }
        }

    // Output slice z reads plane z·fine/rise, blending planes h and h + 1: for the first trial g0
    // ≈ 1.385, so z = 1 gives h = 1 and f ≈ 0.385.
    const float g0 = float(fine) / rise;
    run.output.assign(std::size_t(S) * S * L, 0.0f);
    for (int z = 1; z <= L; ++z) {
        const float g = float(z) * g0;
        const int h = int(g);
        const float f = g - float(h);
        EXPECT_LE(h, limit);
        for (int y = 1; y <= S; ++y)
            for (int x = 1; x <= S; ++x)
                run.output[(x - 1) + std::size_t(S) * ((y - 1) + std::size_t(S) * (z - 1))] =
                    (1.0f - f) * W(x, y, h) + f * W(x, y, h + 1);
    }
    return run;
}

struct trial {
    const char* name;
    int samples, rows, slices;
    float pixel, inner, outer, delta_phi, delta_z;
    int length;
    bool lines;  // rings reach beyond the cross-section
    bool spare;  // the last slice reads the plane after the last rise
};

TEST(Reference, StreamingCoreMatchesTheFullArraysBitForBit) {
    const trial trials[] = {
        {"turning helix, fractional rise", 24, 40, 24, 2.1f, 4.0f, 22.0f, -33.7f, 9.1f, 45, false, false},
        {"inner ring, more slices than samples", 20, 36, 26, 1.0f, 2.6f, 9.4f, 22.5f, 3.3f, 30, false, false},
        {"rings beyond the section, ix and iy lines", 14, 30, 12, 1.0f, 0.0f, 8.0f, 170.0f, 2.5f, 20, true, false},
        {"whole rise, long output", 16, 24, 16, 1.5f, 0.0f, 10.0f, 60.0f, 6.0f, 61, true, false},
        {"rise 15 at 4.2, last slice at the spare plane", 16, 80, 16, 4.2f, 0.0f, 30.0f, 10.0f, 15.0f, 200, true, true},
    };
    for (const trial& c : trials) {
        SCOPED_TRACE(c.name);
        std::vector<float> v(std::size_t(c.samples) * c.rows * c.slices);
        // A fixed, repeatable fill, so the reference and the streaming core read the same voxels.
        for (std::size_t n = 0; n < v.size(); ++n) v[n] = float((n * 2654435761u) % 9973) / 997.0f - 3.0f;
        const reference_run expected = reference(v, c.samples, c.rows, c.slices, c.pixel, c.inner,
                                                 c.outer, c.delta_phi, c.delta_z, c.length);

        // The job is built in the program's order: grid, then copies from the rise, then the
        // rebuild plan from the output length, each of which must succeed.
        symmetry_job job;
        job.shape = {c.samples, c.rows, c.slices};
        job.input = memory_view(job.shape, v.data());
        ASSERT_EQ(derive_grid(c.pixel, c.inner, c.outer, job.grid), grid_problem::none);
        ASSERT_TRUE(derive_copies(c.delta_z, c.pixel, c.rows, job.copies));
        ASSERT_TRUE(derive_rebuild(c.length, job.copies, job.plan));
        job.delta_phi = c.delta_phi;
        // The plane the last output slice reads, as in the reference; spare says the plane after
        // it lies beyond those the rises fill.
        const int last_plane = int(float(c.length) * (float(job.copies.fine_steps) / job.copies.pixel_rise));
        EXPECT_EQ(last_plane + 1 > job.plan.rises * job.copies.fine_steps, c.spare);
        // Scratch for one averaged unit, rings × angular samples × fine steps, the shape of U.
        std::vector<float> unit(std::size_t(job.grid.rings()) * job.grid.angular_samples * job.copies.fine_steps);
        std::FILE* out = std::tmpfile();
        std::vector<float> got;
        ASSERT_EQ(symmetrize(job, unit.data(), out,
                             [&](const float* slice) {
                                 got.insert(got.end(), slice, slice + c.samples * c.samples);
                             }),
                  symmetry_end::complete);
        // The console went to a temporary file, read back whole so it can be compared byte for
        // byte.
        std::rewind(out);
        std::string console;
        for (int ch; (ch = std::fgetc(out)) != EOF;) console.push_back(char(ch));
        std::fclose(out);

        EXPECT_EQ(console, expected.console);
        // Console lines appear just when some ring leaves the cross-section.
        EXPECT_EQ(console.empty(), !c.lines);
        ASSERT_EQ(got.size(), expected.output.size());
        std::size_t differ = 0, first = 0;
        // Compared as bit patterns, so −0 against 0 counts as a difference; only the first
        // differing index is kept for the message.
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::bit_cast<std::uint32_t>(got[i]) != std::bit_cast<std::uint32_t>(expected.output[i]) &&
                differ++ == 0)
                first = i;
        EXPECT_EQ(differ, 0u) << "first at " << first << ": " << got[first] << " vs " << expected.output[first];
    }
}

}  // namespace
