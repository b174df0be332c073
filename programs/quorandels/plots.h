// The twelve plot routines (eleven in the earlier configuration): six
// histograms and six scatter plots of the alignment parameters. Each takes
// the record count, whole module arrays (of which it reads the first
// record_count values) and print_flag: 0 shows the plot in a new 800 x 800
// window, 1 draws it into "quorandels.ps" and hands that to lp.
#pragma once

#include <span>

#include "quorandels/configuration.h"

namespace quorandels {

inline constexpr const char* spool_file = "quorandels.ps";
inline constexpr const char* print_command = "lp quorandels.ps";

using values = std::span<const float>;

// Histograms.
void xshiftplot(int record_count, values x_shifts, int print_flag);
void yshiftplot(int record_count, values y_shifts, int print_flag);
void totalshift(int record_count, values x_shifts, values y_shifts, int print_flag);
void ccplot(int record_count, values correlation_coefficients, int print_flag);
void anglesplot(int record_count, values rotation_angles, int print_flag);
void freqplot(int record_count, values reference_numbers, int print_flag);

// Scatter plots.
void xyscatter(int record_count, values x_shifts, values y_shifts, int print_flag);
void xanglesplot(int record_count, values x_shifts, values rotation_angles, int print_flag);
// Offered only where the configuration has_yshift_angle.
void yanglesplot(int record_count, values y_shifts, values rotation_angles, int print_flag);
void angleccplot(int record_count, values rotation_angles, values correlation_coefficients, int print_flag);
void ccvsrefplot(int record_count, values reference_numbers, values correlation_coefficients, int print_flag);
void refdxplot(int record_count, values reference_numbers, values x_shifts, int print_flag);

}  // namespace quorandels
