// vintrak: symmetry convergence plots and the helical net.
//
// One window, "Symmetry Plotter", with a menu bar. Each symmetry document the
// user opens adds one curve to two plots (absolute rotation and rise per
// subunit against the refinement cycle); the plots can be printed in black
// and white or colour, the last print copied to a chosen file, and a helical
// net drawn from the newest document. A run takes at most 50 documents.
#pragma once

#include <array>
#include <string>

#include "vintrak/core.h"

namespace vintrak {

// A legend name: the first 40 characters of a document's path, blank padded.
using legend_name = std::array<char, legend_width>;
using legend_table = std::array<legend_name, max_documents>;

// ---------------------------------------------------------------------------
// Module data, alive for the whole run
// ---------------------------------------------------------------------------
struct variables_module {
    int document_count = 0;  // documents loaded; document n is column n
    int record_count = 0;    // records common to every loaded document
    table key_table;         // keys (refinement cycles) as reals
    table delta_phi_table;   // rotation per subunit, absolute once loaded
    table delta_z_table;     // rise per subunit
    legend_table legend_names{};
    value_range angle_range;  // y extent of the upper plot
    value_range rise_range;   // y extent of the lower plot
    std::string open_path;    // path the Open File dialog returned last
    std::string save_name;    // path the Save File dialog returned last (whole)
    int main_window = 0;
    int plot_bitmap = 0;
    int quit_flag = 0;

    // The helical net of the newest document.
    int net_subunit_count = 0;
    std::array<float, max_subunits> net_azimuth{};
    std::array<float, max_subunits> net_height{};
    int net_window = 0;
    int net_bitmap = 0;

    void reset();
};

extern variables_module variables;

// Spool files in the current directory.
inline constexpr const char* plots_spool_file = "vintrak.ps";
inline constexpr const char* net_spool_file = "helicalnet.ps";

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------
// The whole program: start, main loop, end. Returns the exit status; the stop
// after the 50th document and fatal read errors throw gui::program_stop.
int run_vintrak();

// Carries out one menu item of the main window.
void processmenu(int item, int& quit_flag, int& document_count, int& main_window);

// Asks for a document and reads it into column `document`, updating the
// common record count and both ranges; the legend name receives the path's
// first 40 characters. Returns false when the document was not taken (dialog
// cancelled, no records), in which case nothing has changed.
bool open(table& key_table, table& delta_phi_table, table& delta_z_table, int& record_count,
          legend_name& name, value_range& angle_range, value_range& rise_range, int document);

// The two convergence plots, drawn into whatever target and capture the
// caller has set up; plotdata1 must run first (plotdata2 keeps its font size).
void plotdata1(const table& key_table, const table& delta_phi_table, const table& delta_z_table,
               int record_count, float angle_lower, float angle_upper, int document_count,
               const legend_table& legend_names);
void plotdata2(const table& key_table, const table& delta_phi_table, const table& delta_z_table,
               int record_count, float rise_lower, float rise_upper, int document_count,
               const legend_table& legend_names);

// Asks for a subunit count, draws the net in its own window and serves that
// window's Print and Close; returns once the window is closed.
void helicalnet(float rotation, float rise);

}  // namespace vintrak
