// The compiled resource of quorandels: dialog 101 (the plots dialog) and
// dialog 102 (the bin-size dialog). The file selector and its Up icon come
// with the kit; this program carries no program icon.
#pragma once

#include "gui/resource.h"
#include "quorandels/configuration.h"

namespace quorandels {

// Dialogs, and where they are shown (window units).
inline constexpr int plots_dialog = 101;
inline constexpr int bin_size_dialog = 102;
inline constexpr int plots_dialog_x = 990, plots_dialog_y = 700;
inline constexpr int bin_size_dialog_x = 1200, bin_size_dialog_y = 700;

// Fields of dialog 101.
inline constexpr int histograms_heading = 1001;
inline constexpr int scatter_heading = 1002;
inline constexpr int xshift_yshift_button = 1003;
inline constexpr int yshifts_button = 1004;
inline constexpr int angles_button = 1005;
inline constexpr int xshift_angle_button = 1006;
inline constexpr int xshifts_button = 1007;
inline constexpr int ref_frequency_button = 1008;
inline constexpr int xshift_ref_button = 1009;
inline constexpr int cc_button = 1010;
inline constexpr int angle_cc_button = 1011;
inline constexpr int exit_button = 1012;
inline constexpr int select_file_button = 1013;
inline constexpr int record_count_label = 1014;
inline constexpr int print_toggle = 1017;
inline constexpr int print_note_label = 1018;
inline constexpr int cc_ref_button = 1019;
inline constexpr int total_shift_button = 1020;
inline constexpr int yshift_angle_button = 1021;

// Fields of dialog 102.
inline constexpr int bin_size_field = 1015;
inline constexpr int bin_size_label = 1001;
inline constexpr int reference_count_label = 1002;
inline constexpr int plot_button = 1016;

// The resource of a configuration.
const gui::rc::resource_def& resource_for(const configuration& config);

}  // namespace quorandels
