// Scale numbers: "nice" automatic steps and the decimals a number shows.
// Pure functions; the presentation graphics decide where they go.
#pragma once

#include <string>
#include <vector>

namespace gui::draw {

// Fixed notation with that many decimals (0..8); never "-0".
std::string format_number(double value, int decimals);

// Decimals that show the multiples of a 1, 2 or 5 x 10^k step exactly.
int decimals_for_step(double step);

// Decimals for a list of tick values: the fewest that write every value
// exactly, but no more than one beyond what tells the closest two apart.
int decimals_for_values(const std::vector<double>& values);

// The steps 1, 2, 5 x 10^k in increasing order: the smallest at or above
// minimum, and the one after a given step.
double nice_step_at_least(double minimum);
double next_nice_step(double step);

// The multiples of step within [lo, hi] (a little slack for rounding).
std::vector<double> ticks_for_step(double lo, double hi, double step);

}  // namespace gui::draw
