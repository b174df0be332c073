// The computing core of brodemix (see reconstitution.h).
//
// Index
//   [store]        rounding a double to a stored 4-byte real
//   [subunits]     count, positions, azimuths, the folded distance
//   [matching]     the sorted-azimuth search and the plain reference loop
//   [histograms]   shift and deviation bins, ticks, titles
//   [texts]        shift-table lines, x91 line, script path
#include "brodemix/new/reconstitution.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "spider/document.h"
#include "spider/text_format.h"

namespace brodemix {

// ===========================================================================
// [store]
// ===========================================================================
namespace {

// Rounds to the nearest 4-byte real as the hardware does, including the
// overflow to infinity, without the undefined behaviour of casting an
// out-of-range double (an absurd typed angle can get there).
float store(double x) {
    constexpr double limit = static_cast<double>(FLT_MAX) + 0x1p103;  // FLT_MAX + half its ulp
    if (x >= limit) return std::numeric_limits<float>::infinity();
    if (x <= -limit) return -std::numeric_limits<float>::infinity();
    if (x > FLT_MAX) return FLT_MAX;
    if (x < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(x);
}

}  // namespace

// ===========================================================================
// [subunits]
// ===========================================================================
std::int64_t subunit_count(float pixel_size, float delta_z, int image_length, int segment_length) {
    // The length difference is an integer; 64 bits keep it exact for any
    // pair of typed lengths.
    const double difference = static_cast<double>(static_cast<std::int64_t>(image_length) - segment_length);
    const double count = std::trunc(static_cast<double>(pixel_size) * difference / static_cast<double>(delta_z));
    if (std::isnan(count)) return 0;
    if (count >= 0x1p62) return std::int64_t{1} << 62;
    if (count <= -0x1p62) return -(std::int64_t{1} << 62);
    return static_cast<std::int64_t>(count);
}

float subunit_position(float delta_z, float pixel_size, std::int64_t j) {
    return store(static_cast<double>(delta_z) * static_cast<double>(j - 1) * (1.0 / static_cast<double>(pixel_size)));
}

float subunit_azimuth(float delta_phi, std::int64_t j) {
    const double w = static_cast<double>(delta_phi) * static_cast<double>(j - 1);
    // The number of turns passes through a 4-byte real before truncation;
    // truncating in double keeps huge angles defined.
    const double turns = std::trunc(static_cast<double>(store(w / 360.0)));
    return store(w - 360.0 * turns);
}

namespace {

// A distance less its whole turns; fmod is exact, and a distance below a
// turn is left as it is (so keeps every bit) without its cost.
float less_whole_turns(float d) { return d >= 360.0f ? std::fmod(d, 360.0f) : d; }

}  // namespace

float folded_distance(float angle, float azimuth) {
    float d = less_whole_turns(store(std::fabs(static_cast<double>(angle) - static_cast<double>(azimuth))));
    if (d > 180.0f) d = store(360.0 - static_cast<double>(d));
    return d;
}

// ===========================================================================
// [matching]
//
// The plain match compares every segment with every subunit: at the
// capacities that is billions of distance computations per Generate. The
// search below gives the same result from the subunit azimuths sorted once.
//
// For one angle a, the distance g(az) = fold(float(|a - az|) mod 360)
// depends only on az. Walking outward from a on either side, d = |a - az|
// grows; within one turn of d (between two multiples of 360) g first rises
// (up to 180) and then falls (past 180 it is 360 - d mod 360). In each turn
// the smallest g is therefore at its innermost or its outermost azimuth, and
// the azimuths that share it form a run at the inner end (where g rises) and
// a run at the outer end (where g falls). Unless the azimuths spread over
// more than a turn, a side holds one to three turns. Binary searches find
// the turns and the runs; a range-minimum tree over the lowest subunit
// number of each distinct azimuth gives the first-nearest subunit, as the
// plain loop's strict comparison in increasing order does. An infinite
// azimuth, or a distance that overflows a 4-byte real, has no remainder and
// so is never nearer, as in the plain loop.
//
// Subunits are handled in chunks of at most chunk_capacity, in increasing
// order, so memory stays bounded for any helix length; a later chunk wins
// only when strictly nearer, which again keeps the lowest subunit on ties.
// ===========================================================================
namespace {

constexpr std::int64_t chunk_capacity = std::int64_t{1} << 20;
// Turns of the distance searched on both sides of an angle before the search
// gives way to the plain scan; azimuths within a turn give at most six.
constexpr int turns_before_scan = 16;

struct candidate {
    float distance = std::numeric_limits<float>::infinity();
    std::int32_t j = 0;  // 0: none
};

class subunit_chunk {
public:
    // Subunits first .. last (1-based, inclusive).
    void build(float delta_phi, std::int64_t first, std::int64_t last) {
        const auto size = static_cast<std::size_t>(last - first + 1);
        by_j_.resize(size);
        order_.clear();
        order_.reserve(size);
        for (std::size_t k = 0; k < size; ++k) {
            const auto j = static_cast<std::int32_t>(first + static_cast<std::int64_t>(k));
            const float az = subunit_azimuth(delta_phi, j);
            by_j_[k] = az;
            // An azimuth that is not a number is never nearer than anything.
            if (!std::isnan(az)) order_.push_back({az, j});
        }
        first_ = first;
        std::sort(order_.begin(), order_.end(), [](const entry& x, const entry& y) {
            return x.azimuth < y.azimuth || (x.azimuth == y.azimuth && x.j < y.j);
        });
        // One row per distinct azimuth, holding its lowest subunit.
        azimuths_.clear();
        lowest_.clear();
        for (const entry& e : order_) {
            if (!azimuths_.empty() && azimuths_.back() == e.azimuth) continue;
            azimuths_.push_back(e.azimuth);
            lowest_.push_back(e.j);
        }
        const std::size_t m = azimuths_.size();
        tree_.assign(2 * m, 0);
        for (std::size_t k = 0; k < m; ++k) tree_[m + k] = lowest_[k];
        for (std::size_t k = m; k-- > 1;) tree_[k] = std::min(tree_[2 * k], tree_[2 * k + 1]);
    }

    // The first-nearest subunit of this chunk for one angle.
    candidate nearest(float a) const {
        if (!std::isfinite(a)) return nearest_plain(a);
        const int m = static_cast<int>(azimuths_.size());
        if (m == 0) return {};
        const int p = static_cast<int>(std::lower_bound(azimuths_.begin(), azimuths_.end(), a) - azimuths_.begin());
        const side sides[2] = {{p - 1, -1, p}, {p, +1, m - p}};

        // Runs of side positions [t0, t1) over which g rises (its smallest
        // at t0) or falls (its smallest at t1 - 1).
        struct run {
            const side* sd;
            int t0, t1;
            bool rising;
            float least;
        };
        std::array<run, 2 * turns_before_scan> runs;
        int run_count = 0, turns = 0;
        for (const side& sd : sides) {
            if (sd.count == 0) continue;
            // Distances that overflow a 4-byte real close the side.
            int end = sd.count;
            if (std::isinf(raw(a, sd.at(end - 1))))
                end = first_true(0, end, [&](int t) { return std::isinf(raw(a, sd.at(t))); });
            for (int t = 0; t < end;) {
                // Azimuths spread over many turns (only an absurd rotation
                // per subunit gives them) leave few subunits to a turn: the
                // plain scan is then cheaper.
                if (++turns > turns_before_scan) return nearest_plain(a);
                const double turn = whole_turns(raw(a, sd.at(t)));
                int turn_end = end;
                if (whole_turns(raw(a, sd.at(end - 1))) > turn)
                    turn_end = first_true(t, end, [&](int u) { return whole_turns(raw(a, sd.at(u))) > turn; });
                const int peak =
                    first_true(t, turn_end, [&](int u) { return less_whole_turns(raw(a, sd.at(u))) > 180.0f; });
                if (peak > t) runs[run_count++] = {&sd, t, peak, true, g(a, sd.at(t))};
                if (peak < turn_end) runs[run_count++] = {&sd, peak, turn_end, false, g(a, sd.at(turn_end - 1))};
                t = turn_end;
            }
        }
        if (run_count == 0) return {};

        // Smallest distance, then the lowest subunit among every azimuth at it.
        candidate best;
        for (int k = 0; k < run_count; ++k) best.distance = std::min(best.distance, runs[k].least);
        best.j = std::numeric_limits<std::int32_t>::max();
        for (int k = 0; k < run_count; ++k) {
            const run& r = runs[k];
            if (r.least != best.distance) continue;
            const side& sd = *r.sd;
            const int b = r.rising ? r.t0 : first_true(r.t0, r.t1, [&](int t) { return g(a, sd.at(t)) <= r.least; });
            const int e = r.rising ? first_true(r.t0, r.t1, [&](int t) { return g(a, sd.at(t)) > r.least; }) : r.t1;
            best.j = std::min(best.j, range_lowest(sd, b, e));
        }
        return best;
    }

private:
    struct entry {
        float azimuth;
        std::int32_t j;
    };
    // One side of the angle in the sorted table: position t (0 innermost)
    // is index base + direction * t.
    struct side {
        int base, direction, count;
        int at(int t) const { return base + direction * t; }
    };

    float raw(float a, int k) const {
        return store(std::fabs(static_cast<double>(a) - static_cast<double>(azimuths_[static_cast<std::size_t>(k)])));
    }
    float g(float a, int k) const { return folded_distance(a, azimuths_[static_cast<std::size_t>(k)]); }
    // The multiple of 360 a distance lies in, as a key that orders the
    // turns: exact below 2^56, and above that, where floats lie further
    // apart than a turn, distinct for distinct distances.
    static double whole_turns(float d) { return static_cast<double>(d) - static_cast<double>(less_whole_turns(d)); }

    // Smallest t in [lo, hi) where pred holds, hi if none; pred is false then true.
    template <class Pred>
    static int first_true(int lo, int hi, Pred pred) {
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (pred(mid)) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    }

    // Lowest subunit over side positions [t0, t1).
    std::int32_t range_lowest(const side& sd, int t0, int t1) const {
        int l = sd.at(t0), r = sd.at(t1 - 1);
        if (l > r) std::swap(l, r);
        std::int32_t result = std::numeric_limits<std::int32_t>::max();
        const std::size_t m = azimuths_.size();
        for (std::size_t lo = m + static_cast<std::size_t>(l), hi = m + static_cast<std::size_t>(r) + 1; lo < hi;
             lo >>= 1, hi >>= 1) {
            if (lo & 1) result = std::min(result, tree_[lo++]);
            if (hi & 1) result = std::min(result, tree_[--hi]);
        }
        return result;
    }

    // An infinite or undefined angle: the plain scan over this chunk.
    candidate nearest_plain(float a) const {
        candidate best;
        for (std::size_t k = 0; k < by_j_.size(); ++k) {
            const float d = folded_distance(a, by_j_[k]);
            if (d < best.distance) best = {d, static_cast<std::int32_t>(first_ + static_cast<std::int64_t>(k))};
        }
        return best;
    }

    std::int64_t first_ = 1;
    std::vector<float> by_j_;          // azimuths in subunit order
    std::vector<entry> order_;         // sorting scratch
    std::vector<float> azimuths_;      // distinct azimuths, ascending
    std::vector<std::int32_t> lowest_; // lowest subunit of each
    std::vector<std::int32_t> tree_;   // range-minimum tree over lowest_
};

void set_flags(const recon_arrays& segments, float max_deviation) {
    for (std::size_t i = 0; i < segments.angles.size(); ++i)
        segments.accepted[i] = segments.deviations[i] > max_deviation ? 0 : 1;
}

}  // namespace

recon_status reconwork(float pixel_size, float& delta_phi, float delta_z, int image_length, int segment_length,
                       const recon_arrays& segments, float max_deviation) {
    if (delta_phi < 0.0f) delta_phi = store(static_cast<double>(delta_phi) + 360.0);
    const std::int64_t count = subunit_count(pixel_size, delta_z, image_length, segment_length);
    if (count > max_subunit_count) return recon_status::too_many_subunits;

    const std::size_t n = segments.angles.size();
    for (std::size_t i = 0; i < n; ++i) segments.deviations[i] = no_match_deviation;
    if (count < 1) return recon_status::ok;

    // The chunk's tables live across calls: a Generate allocates only when
    // the helix has grown.
    static subunit_chunk chunk;
    for (std::int64_t first = 1; first <= count; first += chunk_capacity) {
        chunk.build(delta_phi, first, std::min(count, first + chunk_capacity - 1));
        for (std::size_t i = 0; i < n; ++i) {
            const candidate c = chunk.nearest(segments.angles[i]);
            if (c.j != 0 && c.distance < segments.deviations[i]) {
                segments.deviations[i] = c.distance;
                segments.shifts[i] = subunit_position(delta_z, pixel_size, c.j);
            }
        }
    }
    set_flags(segments, max_deviation);
    return recon_status::ok;
}

recon_status reconwork_plain(float pixel_size, float& delta_phi, float delta_z, int image_length,
                             int segment_length, const recon_arrays& segments, float max_deviation) {
    if (delta_phi < 0.0f) delta_phi = store(static_cast<double>(delta_phi) + 360.0);
    const std::int64_t count = subunit_count(pixel_size, delta_z, image_length, segment_length);
    if (count > max_subunit_count) return recon_status::too_many_subunits;

    std::vector<float> positions, azimuths;
    if (count >= 1) {
        positions.resize(static_cast<std::size_t>(count));
        azimuths.resize(static_cast<std::size_t>(count));
        for (std::int64_t j = 1; j <= count; ++j) {
            positions[static_cast<std::size_t>(j - 1)] = subunit_position(delta_z, pixel_size, j);
            azimuths[static_cast<std::size_t>(j - 1)] = subunit_azimuth(delta_phi, j);
        }
    }
    for (std::size_t i = 0; i < segments.angles.size(); ++i) {
        float best = no_match_deviation;
        for (std::size_t j = 0; j < azimuths.size(); ++j) {
            const float d = folded_distance(segments.angles[i], azimuths[j]);
            if (d < best) {
                best = d;
                segments.shifts[i] = positions[j];
            }
            segments.accepted[i] = best > max_deviation ? 0 : 1;
        }
        segments.deviations[i] = best;
    }
    return recon_status::ok;
}

// ===========================================================================
// [histograms]
// ===========================================================================
int shift_bin_count(int image_length) { return image_length / 50; }

int shift_bin(float shift, int limit) {
    const double k = std::trunc(static_cast<double>(0.02f) * static_cast<double>(shift) + 1.0);
    if (!(k >= 1.0) || !(k <= static_cast<double>(limit))) return 0;
    return static_cast<int>(k);
}

void shift_ticks(int bins, int ticks[5]) {
    static constexpr double fractions[5] = {0.1, 0.3, 0.5, 0.7, 0.9};
    for (int t = 0; t < 5; ++t) ticks[t] = static_cast<int>(std::lround(fractions[t] * bins));
}

void bin_shifts(std::span<const float> shifts, std::span<const int> accepted, std::span<float> bins) {
    std::fill(bins.begin(), bins.end(), 0.0f);
    const int limit = static_cast<int>(bins.size());
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        if (accepted[i] == 0) continue;
        // Shifts outside the drawn bins are left out; they would not show.
        if (const int k = shift_bin(shifts[i], limit); k != 0) bins[static_cast<std::size_t>(k - 1)] += 1.0f;
    }
}

histogram_scale shift_scale(int bins) {
    histogram_scale scale{25.0f, store(50.0 * bins - 25.0), {}};
    shift_ticks(bins, scale.ticks);
    return scale;
}

histogram_scale deviation_scale(double width) {
    return {store(0.5 * width), store(10.0 * width - 0.5 * width), {2, 4, 6, 8, 10}};
}

float deviation_range(std::span<const float> deviations, std::span<const int> accepted) {
    if (deviations.empty()) return 0.0f;
    float range = deviations[0];
    for (std::size_t i = 0; i < deviations.size(); ++i)
        if (accepted[i] != 0 && deviations[i] > range) range = deviations[i];
    return range;
}

double deviation_bin_width(float range) { return static_cast<double>(range) * static_cast<double>(0.1f); }

int deviation_bin(float deviation, double width) {
    if (!(width > 0.0)) return 1;
    const double k = std::trunc(static_cast<double>(deviation) * (1.0 / width) + 1.0);
    if (!(k >= 1.0)) return 1;
    if (k > deviation_bin_count) return deviation_bin_count;
    return static_cast<int>(k);
}

void bin_deviations(std::span<const float> deviations, std::span<const int> accepted, double width,
                    std::span<float, deviation_bin_count> bins) {
    std::fill(bins.begin(), bins.end(), 0.0f);
    for (std::size_t i = 0; i < deviations.size(); ++i)
        if (accepted[i] != 0) bins[static_cast<std::size_t>(deviation_bin(deviations[i], width) - 1)] += 1.0f;
}

std::string deviation_title(int image_length) {
    return text::padded("Deviations for length=" + text::integer_field(image_length, 4), 40);
}

// ===========================================================================
// [texts]
// ===========================================================================
std::string zshift_line(int key, float shift, float deviation, int accepted) {
    const float registers[3] = {shift, deviation, accepted != 0 ? 1.0f : 0.0f};
    return spider::format_fixed_record(key, 3, registers, 6);
}

std::string zshift_text(std::span<const float> shifts, std::span<const float> deviations,
                        std::span<const int> accepted) {
    std::string out;
    out.reserve(shifts.size() * 44);
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        out += zshift_line(static_cast<int>(i + 1), shifts[i], deviations[i], accepted[i]);
        out += '\n';
    }
    return out;
}

std::string x91_line(int image_length) { return "x91=" + text::integer_field(image_length, 5); }

std::string script_path(const std::string& file_name) {
    return std::string(text::trim_right(file_name));
}

}  // namespace brodemix
