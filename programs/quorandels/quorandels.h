// quorandels: histograms and scatter plots of the per-image alignment
// parameters of one SPIDER alignment document. The frame: module data, the
// main loop, the start state of the plots dialog, the button dispatcher and
// the reading of the document.
#pragma once

#include <array>
#include <span>

#include "quorandels/alignment_document.h"

namespace quorandels {

// The program's shared data; element i-1 belongs to the i-th record read.
// Only open writes it.
namespace variables {
extern std::array<float, record_capacity> correlation_coefficients;
extern std::array<float, record_capacity> rotation_angles;
extern std::array<float, record_capacity> x_shifts;
extern std::array<float, record_capacity> y_shifts;
extern std::array<float, record_capacity> reference_numbers;
extern int record_count;
}  // namespace variables

// Runs the program; returns the exit status. Read errors stop the run with
// gui::program_stop.
int run_quorandels();

// Start state of dialog 101: all but Select File and Exit greyed.
void initial();
// One press of a button of dialog 101 (identifier 2: the dialog closed).
void processbutton(int identifier, int& quit_flag);
// Asks for the document, reads it into the module, updates dialog 101.
void open(int& record_count, std::span<float> reference_numbers, std::span<float> correlation_coefficients,
          std::span<float> rotation_angles, std::span<float> x_shifts, std::span<float> y_shifts);

}  // namespace quorandels
