#include "gaveron/symmetrize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "spider/header.h"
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

volume_view memory_view(const volume_shape& shape, const float* volume) {
    volume_view view;
    view.data = reinterpret_cast<const unsigned char*>(volume);
    view.row_stride = 4 * std::int64_t{shape.samples};
    view.slice_stride = view.row_stride * shape.rows;
    return view;
}

namespace {

// Cross-section j, B(k, i) = V(i, j, k), gathered into one contiguous
// host-order block: slice k's record of row j becomes row k of the block,
// so the bilinear reads that follow stay within a few hundred kilobytes.
void gather_section(const volume_shape& shape, const volume_view& view, int j, float* section) {
    const unsigned char* record = view.data + view.first + view.row_stride * (j - 1);
    const bool swap = view.big_endian && std::endian::native != std::endian::big;
    for (int k = 0; k < shape.slices; ++k, record += view.slice_stride) {
        float* into = section + std::int64_t{shape.samples} * k;
        std::memcpy(into, record, 4 * std::size_t(shape.samples));
        if (swap)
            for (int i = 0; i < shape.samples; ++i)
                into[i] = spider::header::big_endian(into[i]);
    }
}

}  // namespace

polar_plan plan_polar(const volume_shape& shape, const polar_grid& grid) {
    polar_plan plan;
    const int rings = grid.rings();
    plan.shape = shape;
    plan.row_size = std::int64_t{rings} * grid.angular_samples;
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
            // The slice test comes first: a point outside on both axes
            // gives only the "ix=" line.
            if (ia < 1 || ia >= shape.slices) {
                plan.row_lines += " ix= " + text::gaveron_integer(ia) + "\n";
            } else if (ib < 1 || ib >= shape.samples) {
                plan.row_lines += " iy= " + text::gaveron_integer(ib) + "\n";
            } else {
                const float fa = a - static_cast<float>(ia);
                const float fb = b - static_cast<float>(ib);
                plan.points.push_back({(r - grid.inner_ring) + std::int64_t{rings} * (t - 1),
                                       std::int64_t{shape.samples} * (ia - 1) + (ib - 1), fa, fb});
            }
        }
    }
    return plan;
}

void polar_row(const polar_plan& plan, const volume_view& view, int j, float* row, float* section) {
    gather_section(plan.shape, view, j, section);
    const std::int64_t down = plan.shape.samples;  // B(ia + 1, ib) - B(ia, ib)
    for (const polar_plan::point& p : plan.points) {
        const float* v = section + p.base;
        const float b00 = v[0];         // B(ia, ib)
        const float b10 = v[down];      // B(ia + 1, ib)
        const float b01 = v[1];         // B(ia, ib + 1)
        const float b11 = v[down + 1];  // B(ia + 1, ib + 1)
        const float ga = 1.0f - p.fa;
        const float gb = 1.0f - p.fb;
        row[p.polar_index] = gb * (ga * b00 + p.fa * b10) + p.fb * (ga * b01 + p.fa * b11);
    }
}

void work(const volume_shape& shape, const float* volume, float* polar, const polar_grid& grid,
          std::FILE* out) {
    const volume_view view = memory_view(shape, volume);
    const polar_plan plan = plan_polar(shape, grid);
    std::vector<float> section(std::size_t(shape.samples) * shape.slices);
    std::fill(polar, polar + plan.row_size * shape.rows, 0.0f);
    for (int j = 1; j <= shape.rows; ++j) {
        if (!plan.row_lines.empty()) std::fputs(plan.row_lines.c_str(), out);
        polar_row(plan, view, j, polar + plan.row_size * (j - 1), section.data());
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
// symmetrize: averaging, rebuild, axial resampling
// ---------------------------------------------------------------------------
namespace {

// Step 1 with the polar rows streamed: copy m of fine step s needs rows iz
// and iz + 1, and iz never decreases with m, so when rows are made in order
// each copy can be added the moment its upper row exists, and every sum
// still sees its copies in copy order.
void average_copies(const symmetry_job& job, const polar_plan& plan, const axial_table& table,
                    float* unit, std::FILE* out) {
    const int rings = job.grid.rings();
    const int samples = job.grid.angular_samples;
    const int fine_steps = job.copies.fine_steps;
    const int copy_count = job.copies.copy_count;
    const std::int64_t unit_plane = plan.row_size;
    std::fill(unit, unit + unit_plane * fine_steps, 0.0f);
    const std::vector<int> shifts = angular_shifts(job.delta_phi, job.grid, copy_count);

    int first_row = job.shape.rows, last_row = 1;
    for (int iz : table.row) {
        first_row = std::min(first_row, iz);
        last_row = std::max(last_row, iz + 1);
    }
    // Both rows start at 0 and only the sampled points are ever written, so
    // the samples outside the cross-section stay 0 in either.
    std::vector<float> lower(plan.row_size, 0.0f), upper(plan.row_size, 0.0f);
    std::vector<float> section(std::size_t(job.shape.samples) * job.shape.slices);
    std::vector<int> next_copy(fine_steps, 0);
    for (int j = 1; j <= job.shape.rows; ++j) {
        if (!plan.row_lines.empty()) std::fputs(plan.row_lines.c_str(), out);
        if (j < first_row || j > last_row) continue;
        polar_row(plan, job.input, j, upper.data(), section.data());
        for (int s = 1; s <= fine_steps && j > first_row; ++s) {
            const std::size_t at = std::size_t(s - 1) * copy_count;
            float* unit_s = unit + unit_plane * (s - 1);
            for (int& m = next_copy[s - 1]; m < copy_count && table.row[at + m] + 1 == j; ++m) {
                const float fz = table.fraction[at + m];
                const float gz = 1.0f - fz;
                for (int t = 1; t <= samples; ++t) {
                    const int q = wrap_index(std::int64_t{t} + shifts[m], samples);
                    const float* high = upper.data() + std::int64_t{rings} * (q - 1);  // P(r, q, iz + 1)
                    const float* low = lower.data() + std::int64_t{rings} * (q - 1);   // P(r, q, iz)
                    float* u = unit_s + std::int64_t{rings} * (t - 1);
                    for (int r = 0; r < rings; ++r) u[r] += fz * high[r] + gz * low[r];
                }
            }
        }
        lower.swap(upper);
    }
    const float copies_real = static_cast<float>(copy_count);
    for (std::int64_t i = 0; i < unit_plane * fine_steps; ++i) unit[i] = unit[i] / copies_real;
}

// Step 2, one plane at a time. The angle and radius of a pixel do not
// change with the rise, so they are found once; only the angular index
// moves with the turn of each rise.
class fine_planes {
public:
    fine_planes(const symmetry_job& job, const float* unit) : job_(job), unit_(unit) {
        const int n = job.shape.samples;
        const float ce = static_cast<float>(n / 2 + 1);
        const float outer_sq = static_cast<float>(std::int64_t{job.grid.outer_ring} * job.grid.outer_ring);
        const float inner_sq = static_cast<float>(std::int64_t{job.grid.inner_ring} * job.grid.inner_ring);
        for (int y = 1; y <= n; ++y) {
            for (int x = 1; x <= n; ++x) {
                const float dx = static_cast<float>(x) - ce;
                const float dy = static_cast<float>(y) - ce;
                const float rsq = dx * dx + dy * dy;
                if (rsq > outer_sq || rsq < inner_sq) continue;
                // The exact angle rounded once: axes and diagonals come out
                // as exactly 0, 45, 90, 135 and 180 degrees.
                const float theta = static_cast<float>(std::atan2(double(dy), double(dx)) *
                                                       (180.0 / std::numbers::pi));
                const float rr = std::sqrt(rsq);
                const int ir = static_cast<int>(rr);
                pixels_.push_back({(x - 1) + std::int64_t{n} * (y - 1), theta, dx == 0 && dy == 0,
                                   ir - job.grid.inner_ring, rr - static_cast<float>(ir)});
            }
        }
        offsets_.resize(pixels_.size());
        plane_size_ = std::int64_t{n} * n;
        for (auto& b : buffer_) b.assign(plane_size_, 0.0f);
        zeros_.assign(plane_size_, 0.0f);
    }

    std::size_t pixel_count() const { return pixels_.size(); }

    // Plane p (from 1) of the fine stack; a plane past the last rise (or the
    // limit) is read only with weight 0 and holds 0.
    const float* plane(int p, int keep) {
        if (p < 1 || p > std::int64_t{job_.plan.rises} * job_.copies.fine_steps ||
            p > job_.plan.fine_plane_limit)
            return zeros_.data();
        for (int i = 0; i < 2; ++i)
            if (held_[i] == p) return buffer_[i].data();
        const int slot = held_[0] == keep ? 1 : 0;
        build(p, buffer_[slot].data());
        held_[slot] = p;
        return buffer_[slot].data();
    }

private:
    struct pixel {
        std::int64_t index;  // (x - 1) + samples x (y - 1)
        float theta;         // degrees
        bool centre;
        int ring;            // ir - inner_ring
        float fraction;      // fr
    };

    // Only the annulus is written: the pixels outside it were set to 0 when
    // the buffers were made and stay so in every plane.
    void build(int p, float* w) {
        const int fine_steps = job_.copies.fine_steps;
        const int m = (p - 1) / fine_steps + 1;
        const int s = (p - 1) % fine_steps + 1;
        if (m != rise_) turn_to(m);
        const float* u = unit_ + std::int64_t{job_.grid.rings()} * job_.grid.angular_samples * (s - 1);
        for (std::size_t n = 0; n < pixels_.size(); ++n) {
            const float fr = pixels_[n].fraction;
            const float* v = u + offsets_[n];
            w[pixels_[n].index] = fr == 0.0f ? v[0] : (1.0f - fr) * v[0] + fr * v[1];
        }
    }

    // Angular index J of every pixel for rise m.
    void turn_to(int m) {
        const int samples = job_.grid.angular_samples;
        const float turn = static_cast<float>(m - 1) * job_.delta_phi;
        for (std::size_t n = 0; n < pixels_.size(); ++n) {
            const pixel& px = pixels_[n];
            int j = 1;
            if (!px.centre) {
                const float angle = px.theta - turn;
                const float radians = angle * one_degree;
                const float steps = radians / job_.grid.angular_step;
                if (!nearest_integer(steps, j)) j = 1;  // the caller has checked the range
                j = wrap_index(j, samples);
            }
            offsets_[n] = px.ring + std::int64_t{job_.grid.rings()} * (j - 1);
        }
        rise_ = m;
    }

    const symmetry_job& job_;
    const float* unit_;
    std::vector<pixel> pixels_;
    std::vector<std::int64_t> offsets_;
    std::int64_t plane_size_ = 0;
    std::vector<float> buffer_[2];
    std::vector<float> zeros_;
    int held_[2] = {-1, -1};
    int rise_ = 0;
};

}  // namespace

symmetry_end symmetrize(const symmetry_job& job, float* unit, std::FILE* out,
                        const std::function<void(const float* slice)>& sink) {
    const polar_plan plan = plan_polar(job.shape, job.grid);
    const axial_table table = axial_positions(job.copies);
    const axial_check check = check_axial(table, job.shape.rows);
    if (check.stops || check.below_first_row) {
        // The resampling's lines all come before the averaging stops; no
        // value of the polar volume matters any more.
        for (int j = 1; j <= job.shape.rows && !plan.row_lines.empty(); ++j)
            std::fputs(plan.row_lines.c_str(), out);
        if (check.stops) write_stop_line(out, check.stop_row);
        return symmetry_end::stopped;  // below row 1 alone is refused by the caller
    }

    // Step 1.
    average_copies(job, plan, table, unit, out);

    // Step 2's plane check: the planes of M rises against the limit (never
    // above it: the limit leaves a rise and ten planes spare).
    fine_planes planes(job, unit);
    const int fine_steps = job.copies.fine_steps;
    const int limit = job.plan.fine_plane_limit;
    for (std::int64_t p = std::int64_t{limit} + 1; p <= std::int64_t{job.plan.rises} * fine_steps; ++p) {
        const std::string line =
            " error: " + text::gaveron_integer(p) + " " + text::gaveron_integer(limit) + "\n";
        for (std::size_t n = 0; n < planes.pixel_count(); ++n) {
            std::fputs(line.c_str(), out);
            if (job.stop_on_plane_error) return symmetry_end::stopped;
        }
    }

    // Step 3: output slices one row apart, each from the two planes around it.
    const int samples = job.shape.samples;
    const std::int64_t plane_size = std::int64_t{samples} * samples;
    std::vector<float> slice(plane_size);
    const float g0 = static_cast<float>(fine_steps) / job.copies.pixel_rise;
    for (int z = 1; z <= job.plan.output_length; ++z) {
        const float g = static_cast<float>(z) * g0;
        const int h = static_cast<int>(g);
        const float f = g - static_cast<float>(h);
        if (h > limit || h < 1) {
            // Never reached either; the slice is left empty rather than
            // holding whatever the memory held.
            std::fprintf(out, " iz= %s\n", text::gaveron_integer(h).c_str());
            std::fill(slice.begin(), slice.end(), 0.0f);
        } else {
            const float* low = planes.plane(h, h + 1);
            const float* high = planes.plane(h + 1, h);
            const float e = 1.0f - f;
            for (std::int64_t i = 0; i < plane_size; ++i) slice[i] = e * low[i] + f * high[i];
        }
        sink(slice.data());
    }
    return symmetry_end::complete;
}

}  // namespace gaveron
