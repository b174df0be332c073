// The two configurations of quorandels, side by side.
//
// One code base builds both programs: the earlier one (this folder) and the
// current one (duvrem/). Everything they do differently is in this block;
// the build picks one with QUORANDELS_EARLIER, and the document reader takes
// the configuration as an argument so that both readings can be exercised
// from one test.
#pragma once

namespace quorandels {

struct dialog_position {
    int x, y;  // dialog units
};

struct configuration {
    int header_lines;                     // header lines skipped before the records
    bool fixed_columns;                   // one record per line, fixed columns
    bool has_yshift_angle;                // field 1021 and yanglesplot
    dialog_position xshift_angle_button;  // field 1006
    dialog_position angle_cc_button;      // field 1011
};

inline constexpr configuration current_configuration{
    .header_lines = 2,
    .fixed_columns = false,
    .has_yshift_angle = true,
    .xshift_angle_button = {36, 156},
    .angle_cc_button = {36, 200},
};

inline constexpr configuration earlier_configuration{
    .header_lines = 1,
    .fixed_columns = true,
    .has_yshift_angle = false,
    .xshift_angle_button = {35, 160},
    .angle_cc_button = {36, 188},
};

// Internal linkage on purpose: the shared core is linked into both builds.
#if defined(QUORANDELS_EARLIER) && QUORANDELS_EARLIER
static constexpr const configuration& active = earlier_configuration;
#else
static constexpr const configuration& active = current_configuration;
#endif

}  // namespace quorandels
