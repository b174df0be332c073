#include "vintrak/core.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "spider/document.h"

namespace vintrak {

// ---------------------------------------------------------------------------
// Reading one symmetry document
// ---------------------------------------------------------------------------
document_read read_symmetry_document(std::string_view path, float* keys, float* delta_phi,
                                     float* delta_z, int capacity) {
    using spider::value_kind;
    static constexpr value_kind kinds[] = {value_kind::real, value_kind::integer, value_kind::real,
                                           value_kind::real};
    document_read result;
    spider::document_reader reader;
    // A lack of memory is no fault of the document: it leaves as the
    // exception it was (throw_if_out_of_memory).
    if (!reader.open(path)) {
        reader.throw_if_out_of_memory();
        result.status = read_status::cannot_open;
        return result;
    }
    if (!reader.skip_header(1, spider::header_skip::whole_line)) {
        reader.throw_if_out_of_memory();
        result.status = read_status::no_header;
        result.reason = reader.failure();
        return result;
    }
    spider::document_value values[4];
    for (;;) {
        const spider::read_status status = reader.read_record(kinds, values);
        if (status == spider::read_status::end_of_file || status == spider::read_status::cut_short)
            break;
        if (result.records == capacity) {
            // Anything after the last record kept is not read at all, so a
            // bad line beyond the capacity only counts as "more records".
            result.truncated = true;
            break;
        }
        if (status == spider::read_status::bad_value) {
            reader.throw_if_out_of_memory();
            result.status = read_status::bad_value;
            result.reason = reader.failure();
            result.bad_record = result.records + 1;
            return result;
        }
        keys[result.records] = values[0].real;
        delta_phi[result.records] = values[2].real;
        delta_z[result.records] = values[3].real;
        ++result.records;
    }
    reader.close();
    return result;
}

// ---------------------------------------------------------------------------
// Record count and ranges
// ---------------------------------------------------------------------------
int common_record_count(bool first_document, int previous, int read) {
    return first_document ? read : std::min(previous, read);
}

namespace {

// The margins are applied to the retained bounds themselves, so every load
// pushes each range out by a further 0.3 on each side.
void widen(value_range& range) {
    constexpr float margin = 0.3f;
    constexpr float narrowest = 0.5f;
    range.lower = range.lower - margin;
    range.upper = range.upper + margin;
    if (range.upper - range.lower < narrowest) {
        range.lower = range.lower - margin;
        range.upper = range.upper + margin;
    }
}

}  // namespace

void absorb_document(float* delta_phi, const float* delta_z, int record_count, bool first_document,
                     value_range& angle_range, value_range& rise_range) {
    if (first_document) {
        angle_range = {1000.0f, -1000.0f};
        rise_range = {1000.0f, -1000.0f};
    }
    for (int j = 0; j < record_count; ++j) {
        const float phi = std::fabs(delta_phi[j]);
        delta_phi[j] = phi;
        angle_range.lower = std::min(angle_range.lower, phi);
        angle_range.upper = std::max(angle_range.upper, phi);
        rise_range.lower = std::min(rise_range.lower, delta_z[j]);
        rise_range.upper = std::max(rise_range.upper, delta_z[j]);
    }
    widen(angle_range);
    widen(rise_range);
}

// ---------------------------------------------------------------------------
// Convergence plot rules
// ---------------------------------------------------------------------------
int colour_step(int document_count) { return 254 / std::max(document_count, 1); }

int marker_number(int set) {
    const int marker = 12 + set;
    return marker > 20 ? marker % 20 : marker;
}

float legend_key_y(int set) { return float(0.5 + double(0.04f) * double(set - 1)); }

// ---------------------------------------------------------------------------
// Helical net
// ---------------------------------------------------------------------------
void net_points(float rotation, float rise, int count, float* azimuth, float* height) {
    for (int i = 1; i <= count; ++i) {
        // rotation * (i - 1) and the remainder are exact in doubles; only the
        // quotient is rounded to a 4-byte real before truncation, which lets a
        // w just below a multiple of 360 come out at 360 rather than near 0.
        const double w = double(rotation) * double(i - 1);
        const float quotient = float(w / 360.0);
        double remainder = w - 360.0 * std::trunc(double(quotient));
        if (remainder < 0.0) remainder += 360.0;
        azimuth[i - 1] = float(remainder);
        height[i - 1] = float(double(rise) * double(i - 1));
    }
}

}  // namespace vintrak
