// Reading the alignment document into the module arrays: the one input of
// the program. Plain functions without kit calls.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "quorandels/configuration.h"

namespace quorandels {

inline constexpr int record_capacity = 100000;

// Where the registers of each record go; element i-1 belongs to record i.
struct alignment_arrays {
    std::span<float> reference_numbers;         // register 1
    std::span<float> correlation_coefficients;  // register 2
    std::span<float> rotation_angles;           // register 3, wrapped
    std::span<float> x_shifts;                  // register 4
    std::span<float> y_shifts;                  // register 5
};

enum class read_outcome {
    ok,
    cannot_open,
    header_cut,  // the file ended inside the header lines
    bad_value,   // a value that is not a number
};

struct read_result {
    read_outcome outcome = read_outcome::ok;
    int record_count = 0;       // complete records stored
    bool records_left = false;  // the arrays filled up before the file ended
    int bad_record = 0;         // record number holding the bad value
    std::string reason;         // the reader's account of a failed read (a line too long), if any
};

// Brings an angle into -30..330 with one turn each way; a value beyond
// -390..690 keeps a value outside the band.
float wrap_angle(float angle);

// "Number of Records= " and the count in five columns (asterisks above
// 99999): 24 characters.
std::string record_count_text(int count);

// Reads records until the end of the file or until the shortest array is
// full. A record cut short by the end of the file is not counted. A read
// that runs out of memory throws std::bad_alloc.
read_result read_alignment_document(std::string_view path, const configuration& config,
                                    const alignment_arrays& arrays);

// One line for standard error describing a failed read.
std::string read_failure_text(std::string_view path, const read_result& result);

}  // namespace quorandels
