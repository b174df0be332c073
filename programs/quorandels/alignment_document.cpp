#include "quorandels/alignment_document.h"

#include <algorithm>
#include <array>
#include <new>

#include "spider/document.h"
#include "spider/text_format.h"

namespace quorandels {

float wrap_angle(float angle) {
    // Both tests are strict, so -30 and 330 themselves stay put.
    if (angle < -30.0f) angle += 360.0f;
    if (angle > 330.0f) angle -= 360.0f;
    return angle;
}

std::string record_count_text(int count) { return "Number of Records= " + text::integer_field(count, 5); }

namespace {

// key, register count, six registers; register 6 is read and dropped.
constexpr std::array<spider::value_kind, 8> record_kinds{
    spider::value_kind::integer, spider::value_kind::integer, spider::value_kind::real,
    spider::value_kind::real,    spider::value_kind::real,    spider::value_kind::real,
    spider::value_kind::real,    spider::value_kind::real};

// Reads one record into registers[0..5]; the status says whether it counts.
spider::read_status read_one(spider::document_reader& reader, const configuration& config,
                             std::array<float, 6>& registers) {
    if (config.fixed_columns) {
        int key = 0, register_count = 0;
        return reader.read_fixed_record(key, register_count, registers);
    }
    std::array<spider::document_value, 8> values{};
    spider::read_status status = reader.read_record(record_kinds, values);
    for (int r = 0; r < 6; ++r) registers[r] = values[r + 2].real;
    return status;
}

}  // namespace

read_result read_alignment_document(std::string_view path, const configuration& config,
                                    const alignment_arrays& arrays) {
    read_result result;
    spider::document_reader reader;
    // A lack of memory is no fault of the document: it leaves as the
    // exception it was (throw_if_out_of_memory).
    if (!reader.open(path)) {
        reader.throw_if_out_of_memory();
        result.outcome = read_outcome::cannot_open;
        return result;
    }
    if (!reader.skip_header(config.header_lines, spider::header_skip::text_item)) {
        reader.throw_if_out_of_memory();
        result.outcome = read_outcome::header_cut;
        result.reason = reader.failure();
        return result;
    }

    const std::size_t capacity =
        std::min({arrays.reference_numbers.size(), arrays.correlation_coefficients.size(),
                  arrays.rotation_angles.size(), arrays.x_shifts.size(), arrays.y_shifts.size()});

    std::array<float, 6> registers{};
    for (;;) {
        spider::read_status status = read_one(reader, config, registers);
        if (status == spider::read_status::end_of_file || status == spider::read_status::cut_short) break;
        if (static_cast<std::size_t>(result.record_count) == capacity) {
            // Something beyond the arrays: it and the rest stay unread, and
            // unchecked.
            result.records_left = true;
            break;
        }
        if (status == spider::read_status::bad_value) {
            reader.throw_if_out_of_memory();
            result.outcome = read_outcome::bad_value;
            result.reason = reader.failure();
            result.bad_record = result.record_count + 1;
            return result;
        }
        const std::size_t i = static_cast<std::size_t>(result.record_count);
        arrays.reference_numbers[i] = registers[0];
        arrays.correlation_coefficients[i] = registers[1];
        arrays.rotation_angles[i] = wrap_angle(registers[2]);
        arrays.x_shifts[i] = registers[3];
        arrays.y_shifts[i] = registers[4];
        ++result.record_count;
    }
    return result;
}

std::string read_failure_text(std::string_view path, const read_result& result) {
    std::string line = "quorandels: ";
    line += path;
    switch (result.outcome) {
        case read_outcome::ok: line += ": read"; break;
        case read_outcome::cannot_open: line += ": cannot open the document"; break;
        // A line too long or a failed read is no missing header or bad
        // number: the reader's reason names it.
        case read_outcome::header_cut:
            line += result.reason.empty() ? ": the file ends inside its header lines" : ": " + result.reason;
            break;
        case read_outcome::bad_value:
            line += result.reason.empty()
                        ? ": record " + std::to_string(result.bad_record) + " holds a value that is not a number"
                        : ": " + result.reason;
            break;
    }
    return line;
}

}  // namespace quorandels
