// mastelvoran: contour maps of the sections of a SPIDER image or volume.
//
// The frame (start-up, the parameter dialog, the message loop, loading) and
// the section browser. One volume is loaded per run; every Plot opens a new
// browser with its own window.
#pragma once

#include <cstdint>
#include <string>

namespace mastelvoran {

// ---------------------------------------------------------------------------
// Module data (the program's `variables`)
// ---------------------------------------------------------------------------
namespace variables {
inline constexpr std::int64_t volume_capacity = 20'000'000;  // voxels
inline constexpr std::size_t file_name_width = 256;
inline constexpr const char* spool_file = "mastelvoran.ps";

// The loaded volume, samples fastest, then rows, then slices.
extern float spider_volume[volume_capacity];
extern int sample_count, row_count, slice_count;
extern float min_value, max_value;
extern int first_section, last_section, contour_steps;
extern float first_contour;
// The path from the last file dialog, 256 characters, blank padded.
extern std::string file_name;
extern int quit_flag;
// Print to File asked for a copy of the next drawing; lives for the run.
extern int save_pending;
}  // namespace variables

// Entry point: runs the program and returns its exit status (0). Fatal
// read errors stop it with gui::program_stop.
int run_mastelvoran();

// Start state of the parameter dialog: everything but Select File and Exit
// disabled.
void initial();
void processbutton(int identifier, int& quit_flag);
// Asks for a SPIDER file, loads it whole and prepares the dialog for plotting.
void open(float* spider_volume, int& sample_count, int& row_count, int& slice_count, float& max_value,
          std::string& file_name);
// The section browser; returns with the parameter dialog current and shown.
void plot(const float* spider_volume, int sample_count, int row_count, int slice_count, int first_section,
          int last_section, float first_contour, int contour_steps, float max_value, std::string& file_name);

}  // namespace mastelvoran
