// The computing core of brodemix: matching measured segment angles to the
// subunits of an ideal helix, the histogram binning, and the texts of the
// shift table and the batch script. No kit calls here, so tests and the
// benchmark call these directly.
//
// Arithmetic: stored values are 4-byte reals; intermediates are formed in
// double precision and rounded to float where they are stored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brodemix {

// ---------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------
inline constexpr int segment_capacity = 100000;
inline constexpr int shift_bin_capacity = 10000;
inline constexpr int deviation_bin_count = 10;
// The subunit count is a 4-byte integer; a helix longer than that cannot be
// numbered and is refused instead of wrapping around.
inline constexpr std::int64_t max_subunit_count = 2147483647;

// Deviation of a segment that no subunit comes nearer than.
inline constexpr float no_match_deviation = 100.0f;

// ---------------------------------------------------------------------------
// Subunits of the ideal helix
// ---------------------------------------------------------------------------
// pixel_size * (image_length - segment_length) / delta_z in double precision,
// truncated toward zero. Not-a-number gives 0; the result is clamped to the
// range of a 64-bit count so the caller can compare it with the maximum.
std::int64_t subunit_count(float pixel_size, float delta_z, int image_length, int segment_length);

// Axial position of subunit j (1-based) in pixels.
float subunit_position(float delta_z, float pixel_size, std::int64_t j);
// Azimuth of subunit j in degrees: delta_phi * (j - 1) less whole turns,
// where the number of turns is rounded to a 4-byte real before truncation
// (so a value just below a whole turn may come out slightly negative).
float subunit_azimuth(float delta_phi, std::int64_t j);

// Angular distance as the matching compares it, 0 to 180 for any angle:
// |angle - azimuth| as a 4-byte real, less whole turns, folded at 180. Not
// a number when the distance is infinite.
float folded_distance(float angle, float azimuth);

// ---------------------------------------------------------------------------
// Reconstitution
// ---------------------------------------------------------------------------
enum class recon_status { ok, too_many_subunits };

struct recon_arrays {
    std::span<const float> angles;   // segment_angles, record_count long
    std::span<float> shifts;         // segment_shifts
    std::span<float> deviations;     // segment_deviations
    std::span<int> accepted;         // segment_accepted
};

// The reconstitution: every segment gets the position of the nearest subunit
// (first-nearest wins on ties), its distance and the accept flag. A negative
// delta_phi is turned into delta_phi + 360 in the caller's variable.
// Segments that no subunit comes nearer than 100 degrees keep their previous
// shift; with no subunits at all they also keep their flag.
// Refuses (changing nothing but delta_phi) when the count exceeds
// max_subunit_count.
recon_status reconwork(float pixel_size, float& delta_phi, float delta_z, int image_length,
                       int segment_length, const recon_arrays& segments, float max_deviation);

// The same result by the plain double loop over segments and subunits; the
// reference for tests and the benchmark. Holds the whole subunit table.
recon_status reconwork_plain(float pixel_size, float& delta_phi, float delta_z, int image_length,
                             int segment_length, const recon_arrays& segments, float max_deviation);

// ---------------------------------------------------------------------------
// Histograms
// ---------------------------------------------------------------------------
// image_length / 50, integer division.
int shift_bin_count(int image_length);
// Bin of an accepted shift: integer part of 0.02 * shift + 1 with 0.02 as a
// 4-byte real, so 50 * m pixels lands in bin m. 0 when the value does not
// give a bin from 1 to limit (below 1, beyond the table, not a number).
int shift_bin(float shift, int limit);
// Tick bars: nearest integers of 0.1, 0.3, 0.5, 0.7, 0.9 times the bins.
void shift_ticks(int bins, int ticks[5]);
// Counts the accepted shifts into bins[0 .. bins.size()-1] (bin k at k-1).
void bin_shifts(std::span<const float> shifts, std::span<const int> accepted, std::span<float> bins);

// Plot units of a histogram: with x1 at bar 1 and x2 at the last bar the kit
// numbers a ticked bar k with its bin centre, x1 + (k - 1)(x2 - x1)/(bins - 1).
struct histogram_scale {
    float x1, x2;
    int ticks[5];
};
// 25 to 50 * bins - 25 pixels; ticks from shift_ticks.
histogram_scale shift_scale(int bins);
// 0.5 to 9.5 bin widths; ticks at bars 2, 4, 6, 8, 10.
histogram_scale deviation_scale(double width);

// Largest of the deviation of segment 1 and the accepted deviations.
float deviation_range(std::span<const float> deviations, std::span<const int> accepted);
// deviation_range * 0.1 (0.1 a 4-byte real), kept in double so that a
// deviation equal to the range lands in bin 10.
double deviation_bin_width(float range);
// Bin 1 .. 10 of a deviation, which folded_distance keeps at 0 or above. A
// width that is not positive (a range of 0) counts every deviation in bin 1;
// whatever the values, nothing lands outside the ten bins.
int deviation_bin(float deviation, double width);
void bin_deviations(std::span<const float> deviations, std::span<const int> accepted, double width,
                    std::span<float, deviation_bin_count> bins);

// "Deviations for length=" with image_length in four columns, a 40-character
// text.
std::string deviation_title(int image_length);

// ---------------------------------------------------------------------------
// Shift table and batch script
// ---------------------------------------------------------------------------
// One line of "zshift.dat" without its newline: key in 5 columns, count 3 in
// 2, shift, deviation and flag in 12 columns with 6 decimals.
std::string zshift_line(int key, float shift, float deviation, int accepted);
// All records 1 .. shifts.size(), each line ended by a newline.
std::string zshift_text(std::span<const float> shifts, std::span<const float> deviations,
                        std::span<const int> accepted);

inline constexpr const char* template_path = "/localhome/workshop/pelko/brodemix_new.txt";
inline constexpr const char* temp_file = "./temp.string";

// "x91=" with image_length right-justified in 5 columns.
std::string x91_line(int image_length);
// The chosen path as it reaches the shell: all of it, trailing blanks
// dropped.
std::string script_path(const std::string& file_name);

}  // namespace brodemix
