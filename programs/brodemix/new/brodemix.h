// brodemix: reads an angles document, matches every segment to the nearest
// subunit of an ideal helix, shows the shift and deviation histograms and,
// once the user agrees, writes the shift table "zshift.dat" and a SPIDER
// batch script. The frame (dialog, message loop, dispatch) lives here; the
// computing core is in reconstitution.h.
#pragma once

#include <array>
#include <span>
#include <string>

#include "brodemix/new/reconstitution.h"

namespace brodemix {

// ---------------------------------------------------------------------------
// Module data: what lives for the whole run
// ---------------------------------------------------------------------------
namespace variables {
inline constexpr std::size_t file_name_width = 256;
extern int quit_flag;
extern int record_count;
extern std::array<float, segment_capacity> segment_angles;
extern std::array<float, segment_capacity> segment_shifts;
extern std::array<float, segment_capacity> segment_deviations;
extern std::array<int, segment_capacity> segment_accepted;
extern std::string file_name;  // at least 256 characters, blank padded
}  // namespace variables

// The program: start, message loop until quit_flag, end. Returns the exit
// status; fatal read errors stop through gui::program_stop.
int run_brodemix();

// Spinner steps and start states of the reconstitution dialog.
void initial();
// One push-button message.
void processbutton(int identifier, int& quit_flag, float& pixel_size);
// Asks for the angles document, reads it and enables the value fields.
void open_angles(int& record_count, std::span<float, segment_capacity> segment_angles);

// The two histogram windows; zhist shows the dialog again.
void zhist(int record_count, std::span<const float> segment_shifts, int image_length,
           std::span<const int> segment_accepted);
void difhist(int record_count, std::span<const float> segment_deviations, int image_length,
             std::span<const int> segment_accepted);
// Writes "zshift.dat" in the current directory.
void write_zshift(int record_count, std::span<const float> segment_shifts, std::span<const float> segment_deviations,
                  std::span<const int> segment_accepted);

// The shell command that writes temp.string followed by the template into
// the chosen script; the path is one quoted shell word.
std::string script_command(const std::string& path);

}  // namespace brodemix
