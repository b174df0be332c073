#include "gaveron/symmetrize.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "spider/text_format.h"

namespace gaveron {

// ---------------------------------------------------------------------------
// Rounding helpers
// ---------------------------------------------------------------------------
namespace {

// Every float in [-2^31, 2^31) rounds or truncates into an int.
bool fits_int(float value) { return value >= -2147483648.0f && value < 2147483648.0f; }

// 1-based angular index brought into 1..n.
int wrap_index(std::int64_t index, int n) {
    std::int64_t q = (index - 1) % n;
    if (q < 0) q += n;
    return static_cast<int>(q) + 1;
}

}  // namespace

bool nearest_integer(float value, int& out) {
    if (!fits_int(value)) return false;
    const long rounded = std::lround(value);
    if (rounded > 2147483647L || rounded < -2147483648L) return false;
    out = static_cast<int>(rounded);
    return true;
}

bool truncated_integer(float value, int& out) {
    if (!fits_int(value)) return false;
    out = static_cast<int>(value);
    return true;
}

// ---------------------------------------------------------------------------
// Polar grid and resampling
// ---------------------------------------------------------------------------
grid_problem derive_grid(float pixel_size, float inner_radius, float outer_radius, polar_grid& grid) {
    const float inner = inner_radius / pixel_size;
    const float outer = outer_radius / pixel_size;
    const float circumference = outer_radius * two_pi;
    const float samples = circumference / pixel_size;
    if (!nearest_integer(inner, grid.inner_ring) || !nearest_integer(outer, grid.outer_ring) ||
        !truncated_integer(samples, grid.angular_samples))
        return grid_problem::out_of_range;
    if (grid.angular_samples <= 0) return grid_problem::no_angular_samples;
    if (grid.inner_ring > grid.outer_ring) return grid_problem::inner_above_outer;
    grid.angular_step = two_pi / static_cast<float>(grid.angular_samples);
    return grid_problem::none;
}

void work(const volume_shape& shape, const float* volume, float* polar, const polar_grid& grid,
          std::FILE* out) {
    const int rings = grid.rings();
    const std::int64_t per_row = std::int64_t{rings} * grid.angular_samples;
    const std::int64_t row_stride = shape.samples;  // V(i, j + 1, k) - V(i, j, k)
    const std::int64_t slice_stride = std::int64_t{shape.samples} * shape.rows;
    std::memset(polar, 0, sizeof(float) * per_row * shape.rows);

    // The sampling points do not depend on the row, so the bilinear weights,
    // the neighbour offsets and the diagnostics of one row serve all rows.
    struct point {
        std::int64_t polar_index;  // within a row of P
        std::int64_t base;         // B(ia, ib) of row 1, as an index into V
        float fa, fb;
    };
    std::vector<point> points;
    std::string row_lines;
    const float slice_centre = static_cast<float>(shape.slices / 2 + 1);
    const float sample_centre = static_cast<float>(shape.samples / 2 + 1);
    for (int t = 1; t <= grid.angular_samples; ++t) {
        const float angle = static_cast<float>(t - 1) * grid.angular_step;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        for (int r = grid.inner_ring; r <= grid.outer_ring; ++r) {
            const float a = slice_centre + static_cast<float>(r) * c;
            const float b = sample_centre + static_cast<float>(r) * s;
            const int ia = static_cast<int>(a);
            const int ib = static_cast<int>(b);
            if (ia < 1 || ia >= shape.slices) {
                row_lines += " ix= " + text::gaveron_integer(ia) + "\n";
            } else if (ib < 1 || ib >= shape.samples) {
                row_lines += " iy= " + text::gaveron_integer(ib) + "\n";
            } else {
                const float fa = a - static_cast<float>(ia);
                const float fb = b - static_cast<float>(ib);
                points.push_back({(r - grid.inner_ring) + std::int64_t{rings} * (t - 1),
                                  (ib - 1) + slice_stride * (ia - 1), fa, fb});
            }
        }
    }

    for (int j = 1; j <= shape.rows; ++j) {
        if (!row_lines.empty()) std::fputs(row_lines.c_str(), out);
        float* row = polar + per_row * (j - 1);
        const float* section = volume + row_stride * (j - 1);
        for (const point& p : points) {
            const float* v = section + p.base;
            const float b00 = v[0];                 // B(ia, ib)
            const float b10 = v[slice_stride];      // B(ia + 1, ib)
            const float b01 = v[1];                 // B(ia, ib + 1)
            const float b11 = v[slice_stride + 1];  // B(ia + 1, ib + 1)
            const float ga = 1.0f - p.fa;
            const float gb = 1.0f - p.fb;
            row[p.polar_index] = gb * (ga * b00 + p.fa * b10) + p.fb * (ga * b01 + p.fa * b11);
        }
    }
}

// ---------------------------------------------------------------------------
// Helical copy geometry
// ---------------------------------------------------------------------------
bool derive_copies(float delta_z, float pixel_size, int row_count, copy_geometry& copies) {
    copies.pixel_rise = delta_z / pixel_size;
    if (!nearest_integer(copies.pixel_rise + 2.0f, copies.fine_steps)) return false;
    copies.fine_step = copies.pixel_rise / static_cast<float>(copies.fine_steps);
    const float rows_twice = static_cast<float>(2 * std::int64_t{row_count});
    const float rises_thrice = 3.0f * copies.pixel_rise;
    const float quotient = rows_twice / rises_thrice;
    if (!nearest_integer(quotient, copies.copy_count)) return false;
    const float spanned = static_cast<float>(copies.copy_count) * copies.pixel_rise;
    copies.axial_offset = (static_cast<float>(row_count) - spanned) * 0.5f;
    return true;
}

axial_table axial_positions(const copy_geometry& copies) {
    axial_table table;
    table.fine_steps = copies.fine_steps;
    table.copy_count = copies.copy_count;
    const std::size_t n = static_cast<std::size_t>(copies.fine_steps) * copies.copy_count;
    table.row.resize(n);
    table.fraction.resize(n);
    std::size_t at = 0;
    for (int s = 1; s <= copies.fine_steps; ++s) {
        for (int m = 0; m < copies.copy_count; ++m, ++at) {
            const float climb = static_cast<float>(m) * copies.pixel_rise;
            const float step = static_cast<float>(s - 1) * copies.fine_step;
            const float z = climb + step + copies.axial_offset;
            int iz = 0;
            // A position no int holds is far outside the rows either way.
            if (!truncated_integer(z, iz)) iz = z > 0 ? 2147483647 : -2147483647;
            table.row[at] = iz;
            table.fraction[at] = z - static_cast<float>(iz);
        }
    }
    return table;
}

axial_check check_axial(const axial_table& table, int row_count) {
    axial_check check;
    for (std::size_t at = 0; at < table.row.size(); ++at) {
        const int iz = table.row[at];
        if (iz > row_count - 1 && !check.stops) {
            check.stops = true;
            check.stop_row = iz;
        }
        if (iz < 1) check.below_first_row = true;
    }
    return check;
}

std::vector<int> angular_shifts(float delta_phi, const polar_grid& grid, int copy_count) {
    std::vector<int> shifts(copy_count);
    for (int m = 0; m < copy_count; ++m) {
        const float turn = static_cast<float>(m) * delta_phi;
        const float radians = turn * one_degree;
        const float steps = radians / grid.angular_step;
        int shift = 0;
        nearest_integer(steps, shift);  // the caller has checked the range
        shifts[m] = shift;
    }
    return shifts;
}

// ---------------------------------------------------------------------------
// Rebuild plan
// ---------------------------------------------------------------------------
bool derive_rebuild(int output_length, const copy_geometry& copies, rebuild_plan& plan) {
    plan.output_length = output_length;
    const float rises = static_cast<float>(output_length) / copies.pixel_rise;
    const float rises_and_one = rises + 1.0f;
    const float planes = rises_and_one * static_cast<float>(copies.fine_steps);
    const float limit = planes + 10.0f;
    return truncated_integer(rises_and_one, plan.rises) &&
           truncated_integer(limit, plan.fine_plane_limit);
}

void write_stop_line(std::FILE* out, int row) {
    std::fprintf(out, " iz= %s  OUT OF BOUNDS - WILL STOP!\n", text::gaveron_integer(row).c_str());
}

// ---------------------------------------------------------------------------
// symmetry: averaging, rebuild, axial resampling
// ---------------------------------------------------------------------------
symmetry_end symmetry(const float* polar, float* unit, int sample_count, int row_count,
                      float* fine_stack, float* output, float delta_phi,
                      const copy_geometry& copies, const polar_grid& grid,
                      const rebuild_plan& plan, bool stop_on_plane_error, std::FILE* out) {
    const int rings = grid.rings();
    const int samples = grid.angular_samples;
    const int fine_steps = copies.fine_steps;
    const int copy_count = copies.copy_count;
    const std::int64_t unit_plane = std::int64_t{rings} * samples;
    const std::int64_t polar_row = unit_plane;

    // Step 1: the mean of the copies of every polar sample of one rise.
    const axial_table table = axial_positions(copies);
    const axial_check check = check_axial(table, row_count);
    if (check.stops) {
        write_stop_line(out, check.stop_row);
        return symmetry_end::stopped;
    }
    if (check.below_first_row) return symmetry_end::stopped;  // refused by the caller
    const std::vector<int> shifts = angular_shifts(delta_phi, grid, copy_count);
    const float copies_real = static_cast<float>(copy_count);
    std::vector<float> sums(rings);
    for (int s = 1; s <= fine_steps; ++s) {
        const int* rows = table.row.data() + std::size_t(s - 1) * copy_count;
        const float* fractions = table.fraction.data() + std::size_t(s - 1) * copy_count;
        for (int t = 1; t <= samples; ++t) {
            // Summed over the copies in copy order for every ring at once:
            // each ring's sum sees the same sequence of additions.
            std::fill(sums.begin(), sums.end(), 0.0f);
            for (int m = 0; m < copy_count; ++m) {
                const int q = wrap_index(std::int64_t{t} + shifts[m], samples);
                const float fz = fractions[m];
                const float gz = 1.0f - fz;
                const float* low = polar + rings * std::int64_t(q - 1) + polar_row * (rows[m] - 1);
                const float* high = low + polar_row;
                for (int r = 0; r < rings; ++r) sums[r] += fz * high[r] + gz * low[r];
            }
            float* u = unit + unit_plane * (s - 1) + std::int64_t{rings} * (t - 1);
            for (int r = 0; r < rings; ++r) u[r] = sums[r] / copies_real;
        }
    }

    // Step 2: the fine stack, rise after rise. Angle and radius of a pixel
    // do not change with the rise, so they are found once; only the angular
    // index moves with the turn of each rise.
    struct pixel {
        std::int64_t index;  // (x - 1) + sample_count x (y - 1)
        float theta;         // degrees
        bool centre;
        int ring;            // ir - inner_ring
        float fraction;      // fr
    };
    std::vector<pixel> pixels;
    const float ce = static_cast<float>(sample_count / 2 + 1);
    const float outer_sq = static_cast<float>(std::int64_t{grid.outer_ring} * grid.outer_ring);
    const float inner_sq = static_cast<float>(std::int64_t{grid.inner_ring} * grid.inner_ring);
    for (int y = 1; y <= sample_count; ++y) {
        for (int x = 1; x <= sample_count; ++x) {
            const float dx = static_cast<float>(x) - ce;
            const float dy = static_cast<float>(y) - ce;
            const float rsq = dx * dx + dy * dy;
            if (rsq > outer_sq || rsq < inner_sq) continue;
            // The exact angle rounded once: axes and diagonals come out as
            // exactly 0, 45, 90, 135 and 180 degrees.
            const float theta = static_cast<float>(std::atan2(double(dy), double(dx)) *
                                                   (180.0 / std::numbers::pi));
            const float rr = std::sqrt(rsq);
            const int ir = static_cast<int>(rr);
            pixels.push_back({(x - 1) + std::int64_t{sample_count} * (y - 1), theta,
                              dx == 0 && dy == 0, ir - grid.inner_ring,
                              rr - static_cast<float>(ir)});
        }
    }
    const std::int64_t plane_size = std::int64_t{sample_count} * sample_count;
    std::vector<std::int64_t> offsets(pixels.size());
    int last_plane = 0;
    for (int m = 1; m <= plan.rises; ++m) {
        const float turn = static_cast<float>(m - 1) * delta_phi;
        for (std::size_t n = 0; n < pixels.size(); ++n) {
            const pixel& px = pixels[n];
            int j = 1;
            if (!px.centre) {
                const float angle = px.theta - turn;
                const float radians = angle * one_degree;
                const float steps = radians / grid.angular_step;
                if (!nearest_integer(steps, j)) j = 1;  // the caller has checked the range
                j = wrap_index(j, samples);
            }
            offsets[n] = px.ring + std::int64_t{rings} * (j - 1);
        }
        for (int s = 1; s <= fine_steps; ++s) {
            const int p = (m - 1) * fine_steps + s;
            if (p > plan.fine_plane_limit) {
                // Never reached: the limit leaves ten planes and a rise spare.
                const std::string line = " error: " + text::gaveron_integer(p) + " " +
                                         text::gaveron_integer(plan.fine_plane_limit) + "\n";
                for (std::size_t n = 0; n < pixels.size(); ++n) {
                    std::fputs(line.c_str(), out);
                    if (stop_on_plane_error) return symmetry_end::stopped;
                }
                continue;
            }
            float* plane = fine_stack + plane_size * (p - 1);
            std::memset(plane, 0, sizeof(float) * plane_size);
            const float* u = unit + unit_plane * (s - 1);
            for (std::size_t n = 0; n < pixels.size(); ++n) {
                const float fr = pixels[n].fraction;
                const float* v = u + offsets[n];
                plane[pixels[n].index] = fr == 0.0f ? v[0] : (1.0f - fr) * v[0] + fr * v[1];
            }
            last_plane = p;
        }
    }
    // The axial resampling may read one plane past the last rise, with
    // weight 0: those planes hold 0, never leftovers.
    for (std::int64_t p = last_plane + 1; p <= plan.planes(); ++p)
        std::memset(fine_stack + plane_size * (p - 1), 0, sizeof(float) * plane_size);

    // Step 3: output slices one row apart.
    const float g0 = static_cast<float>(fine_steps) / copies.pixel_rise;
    for (int z = 1; z <= plan.output_length; ++z) {
        const float g = static_cast<float>(z) * g0;
        const int h = static_cast<int>(g);
        const float f = g - static_cast<float>(h);
        if (h > plan.fine_plane_limit || h < 1) {
            std::fprintf(out, " iz= %s\n", text::gaveron_integer(h).c_str());
            continue;
        }
        const float* low = fine_stack + plane_size * (h - 1);
        const float* high = low + plane_size;
        float* slice = output + plane_size * (z - 1);
        const float e = 1.0f - f;
        for (std::int64_t i = 0; i < plane_size; ++i) slice[i] = e * low[i] + f * high[i];
    }
    return symmetry_end::complete;
}

}  // namespace gaveron
