// The two configurations of the symmetrization program. Every difference
// between gaveron_long and gaveron lives in this one table; each executable
// is the same source compiled with one of these.
#pragma once

#include <cstdint>
#include <string_view>

namespace gaveron {

struct configuration {
    std::string_view program;
    int argument_count;          // positional arguments read
    bool length_from_argument;   // output length L: argument 7, else the input row count
    // Work block capacities in 4-byte reals.
    std::int64_t volume_block;       // 1: input volume, later the output volume
    std::int64_t transposed_block;   // 2: limits the input volume as block 1 does
    std::int64_t polar_block;        // 3: polar volume
    std::int64_t fine_block;         // 4: fine stack
    std::int64_t unit_block;         // 5: symmetrized unit
    bool stop_on_plane_error;    // rebuild plane check: stop, or skip the sample
};

inline constexpr configuration gaveron_long_configuration{
    "gaveron_long", 7, true, 105'000'000, 105'000'000, 30'000'000, 300'000'000, 20'000'000, true};

inline constexpr configuration gaveron_configuration{
    "gaveron", 6, false, 65'000'000, 65'000'000, 30'000'000, 300'000'000, 1'000'000, false};

}  // namespace gaveron
