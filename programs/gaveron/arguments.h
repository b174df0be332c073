// Positional arguments of the symmetrization program, read as the fixed
// fields they always were (reals as 15-column fields with 7 implied decimals,
// the output length as a 12-column integer), except the paths: a path cut
// short would name a different file, so paths are taken whole.
#pragma once

#include <string>
#include <string_view>

namespace gaveron {

// The whole argument, trailing blanks dropped.
std::string path_argument(std::string_view argument);

// Real field: the first 15 characters (a comma ends the field sooner),
// blanks ignored; without a decimal point the last 7 digits are decimals
// ("4" is 0.0000004); an exponent may follow. Empty reads as 0. false when
// the field is not a number.
bool real_argument(std::string_view argument, float& value);

// Whole number from the first 12 characters, blanks ignored; empty reads as
// 0. false for anything else ("400." included).
bool integer_argument(std::string_view argument, int& value);

}  // namespace gaveron
