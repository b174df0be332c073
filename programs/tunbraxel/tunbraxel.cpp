// tunbraxel's frame on the GUI kit.
//
// Index:
//   [data]      module variables
//   [loop]      run_tunbraxel, initial, processbutton
//   [open]      file dialog and whole-file load
//   [search]    helical_search and the checks of the typed values
//   [scans]     symmetryphi, symmetryz
//   [plot]      resplot

#include "tunbraxel/tunbraxel.h"


#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "gui/kit.h"
#include "gui/plot_windows.h"
#include "gui/shell.h"
#include "spider/spider_file.h"
#include "spider/text_format.h"
#include "tunbraxel/resource.h"

namespace tunbraxel {

// ===========================================================================
// [data]
// ===========================================================================
namespace variables {
std::string file_name;
int sample_count = 0, row_count = 0, slice_count = 0;
work_area volume;
work_area transposed;
work_area polar;
float pixel_size = 0, outer_radius = 0, inner_radius = 0, delta_phi = 0, delta_z = 0, phi_increment = 0,
      z_increment = 0;
int inner_ring = 0, outer_ring = 0, angular_samples = 0;
int quit_flag = 0;
}  // namespace variables

namespace {

constexpr std::size_t file_name_length = 256;

// Each scan keeps its trial values and residuals for the program's life.
scan_outcome phi_outcome, z_outcome;
scan_workspace scan_area;

// The value fields in the order the search reads them, with the names a
// message box gives them.
struct value_field {
    int id;
    const char* name;
};
constexpr value_field value_fields[] = {
    {scale_field, "Scale (A/pixel)"},
    {radial_limit_field, "radial limit (Angstroms)"},
    {radial_minimum_field, "radial minimum (Angstroms)"},
    {centre_phi_field, "Center of Search: Delta Phi"},
    {centre_z_field, "Center of Search: Delta z"},
    {step_phi_field, "Search increments: Delta Phi"},
    {step_z_field, "Search increments: Delta z"},
};

// Enabled together after a load and after a search, disabled during one.
constexpr int search_fields[] = {scale_field,     radial_limit_field, radial_minimum_field, centre_phi_field,
                                 centre_z_field,  step_phi_field,     step_z_field,         search_button};

void error_box(const std::string& text) { wmessagebox(0, 1, 1, text, "Error"); }

// The values are not initialised: every user of an area writes it before
// reading it. Throws std::bad_alloc when the memory is not there.
work_area take_area(std::int64_t size) {
    return {std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(size)), size};
}

}  // namespace

// ===========================================================================
// [loop]
// ===========================================================================
int run_tunbraxel() {
    using namespace variables;
    // Fills the name with 256 blanks, the padded form the header describes, so the file dialog and
    // text::trim always see a full-length buffer.
    file_name.assign(file_name_length, ' ');
    sample_count = row_count = slice_count = 0;
    volume = {};
    transposed = {};
    polar = {};
    // All module state is reset here, so a second run starts with no volume and no polar grid, as
    // the first did.
    quit_flag = 0;

    // The resource goes to the kit first; the dialog is loaded, its fields are disabled by
    // initial, and only then is it shown, so no search can start before a volume is loaded.
    use_resource(resource());
    winitialise();
    windowopen2(128);
    wdialogload(search_dialog);
    initial();
    wdialogshow(-1, -1, 0, 2);
    // Only push-button messages act; every other message type is read and dropped, and the loop
    // runs until processbutton sets quit_flag.
    while (quit_flag == 0) {
        int type = 0;
        kit_message message;
        wmessage(type, message);
        if (type == msg_push_button) processbutton(message.param1, quit_flag, pixel_size);
    }
    windowclose();
    return 0;
}

void initial() {
    // Disables the seven value fields, the progress label and the search button; the select-file
    // button is not in the list and stays usable.
    for (int field : {scale_field, radial_limit_field, radial_minimum_field, centre_phi_field, centre_z_field,
                      step_phi_field, step_z_field, progress_label, search_button})
        wdialogfieldstate(field, 0);
}

void processbutton(int identifier, int& quit_flag, float& pixel_size) {
    using namespace variables;
    switch (identifier) {
    // Identifier 2 quits exactly as the exit button does.
    case 2:
    case exit_button:
        quit_flag = 1;
        break;
    case select_file_button:
        open(volume, transposed, sample_count, row_count, slice_count);
        break;
    case search_button:
        // The fields are read in the same order as value_fields, which search_values_usable relies
        // on to name a field whose value is -999.
        wdialoggetreal(scale_field, pixel_size);
        wdialoggetreal(radial_limit_field, outer_radius);
        wdialoggetreal(radial_minimum_field, inner_radius);
        wdialoggetreal(centre_phi_field, delta_phi);
        wdialoggetreal(centre_z_field, delta_z);
        wdialoggetreal(step_phi_field, phi_increment);
        wdialoggetreal(step_z_field, z_increment);
        // delta_phi and delta_z are passed by reference, so the module values end up at the best
        // trials the scans found.
        helical_search(volume.get(), transposed.get(), sample_count, row_count, slice_count, inner_radius,
                       outer_radius, pixel_size, delta_phi, delta_z, phi_increment, z_increment, polar);
        wdialogshow(-1, -1);
        break;
    default:
        break;
    }
}

// ===========================================================================
// [open]
// ===========================================================================
void open(work_area& volume, work_area& transposed, int& sample_count, int& row_count, int& slice_count) {
    using variables::file_name;
    // The filter is padded to the same 256 characters as file_name.
    const std::string filter =
        text::padded("Spider dat file (*.dat,*.DAT)|*.dat;*.DAT|All files|*.*|", file_name_length);
    wselectfile2(filter, 128, file_name, "Open File");
    // A cancelled dialog or a volume that cannot be used loads nothing and
    // leaves the dialog as it was, with the volume loaded before, if any.
    if (winfodialog(4) != 1) {
        // The message depends only on whether a volume is already held; V, B and the counts are
        // not touched on this path.
        error_box(volume.get() ? "No file selected: the volume loaded before is kept."
                               : "No file selected: no volume loaded.");
        return;
    }
    // The new areas replace the old ones only once the volume is in them.
    const std::string_view path = text::trim(file_name);
    // Everything is loaded into locals first, so any failure below returns with the old V, B and
    // counts intact.
    spider::volume_info info;
    spider::status status = spider::status::ok;
    work_area new_volume, new_transposed;
    try {
        // V and B are taken at the volume's size, once its header is known
        // to be good.
        status = spider::load_volume(
            path, volume_capacity,
            [&](std::int64_t voxels) {
                // Called only once the header is known to be good. V and B are both taken at the
                // voxel count, and only V receives the data. If either allocation throws, the
                // catch blocks below return, and the local areas are dropped with the old ones
                // still in place.
                new_volume = take_area(voxels);
                new_transposed = take_area(voxels);
                return new_volume.get();
            },
            info);
    } catch (const std::bad_alloc&) {
        error_box("Volume not loaded: not enough memory to hold it.");
        return;
    } catch (const std::length_error&) {
        error_box("Volume not loaded: not enough memory to hold it.");
        return;
    }
    if (status == spider::status::short_read) {
        // A short read does not show a box: it writes to the console and stops the whole program.
        console_stdout(text::console_line().text("ERROR IN FILE READ!").str());
        gui::stop_program(0);
    }
    if (status != spider::status::ok) {
        error_box(std::string("Volume not loaded: ") + spider::describe(status));
        return;
    }
    // The commit point. The old V and B are released only here, after the new ones hold a complete
    // volume.
    volume = std::move(new_volume);
    transposed = std::move(new_transposed);
    // An old P fits the old volume's rows, so it is dropped, and helical_search takes a new one at
    // the next grid's size.
    variables::polar = {};  // sized by the next search, to its grid
    sample_count = info.sample_count;
    row_count = info.row_count;
    slice_count = info.slice_count;

    wdialogselect(search_dialog);
    wdialogshow(-1, -1);
    // The select-file button stays disabled from now until a search finishes; set_search_states(1)
    // turns it back on.
    wdialogfieldstate(select_file_button, 0);
    for (int field : search_fields) wdialogfieldstate(field, 1);
    wdialogspinnerstep2(scale_field, 0.1, 0.5);
    wdialogspinnerstep2(radial_limit_field, 1.0, 5.0);
    wdialogspinnerstep2(radial_minimum_field, 1.0, 5.0);
    for (int field : {centre_phi_field, centre_z_field, step_phi_field, step_z_field})
        wdialogspinnerstep2(field, 0.1, 0.5);
}

// ===========================================================================
// [search]
// ===========================================================================
namespace {

// The typed values are used as read, except those that give no search: an
// empty field, a scale of 0 or less, rings that are negative or inverted,
// no angular sample, or a grid beyond the polar capacity.
bool search_values_usable(float pixel_size, float outer_radius, float inner_radius, float delta_phi,
                          float delta_z, float phi_increment, float z_increment, int row_count,
                          polar_grid& grid) {
    // Same order as value_fields, so index i both picks the value and names its field.
    const float values[] = {pixel_size, outer_radius, inner_radius, delta_phi, delta_z, phi_increment, z_increment};
    for (std::size_t i = 0; i < std::size(values); ++i)
        if (values[i] == -999.0f) {
            error_box(std::string("No valid value in ") + value_fields[i].name + ".");
            return false;
        }
    // derive_grid fills grid and reports at most one problem. Every case except none shows its own
    // box and falls through to return false.
    switch (derive_grid(pixel_size, inner_radius, outer_radius, row_count, grid)) {
    case grid_problem::none:
        return true;
    case grid_problem::pixel_size:
        error_box("Scale (A/pixel) must be greater than 0.");
        break;
    case grid_problem::inner_radius:
        error_box("radial minimum (Angstroms) gives no ring: it must be 0 or more.");
        break;
    case grid_problem::outer_radius:
        error_box("radial limit (Angstroms) gives no ring: it must be 0 or more.");
        break;
    case grid_problem::inverted_rings:
        error_box("radial minimum (Angstroms) is larger than radial limit (Angstroms).");
        break;
    case grid_problem::angular_samples:
        error_box("radial limit (Angstroms) is too small for one angular sample.");
        break;
    case grid_problem::polar_capacity:
        error_box("radial limit (Angstroms) is too large: the polar grid exceeds 60,000,000 values.");
        break;
    }
    return false;
}

// Turns the search fields, the search button and the select-file button on or off together, so no
// new file can be loaded while P is in use.
void set_search_states(int state) {
    for (int field : search_fields) wdialogfieldstate(field, state);
    wdialogfieldstate(select_file_button, state);
}

}  // namespace

void helical_search(const float* volume, float* transposed, int sample_count, int row_count, int slice_count,
                    float inner_radius, float outer_radius, float pixel_size, float& delta_phi, float& delta_z,
                    float phi_increment, float z_increment, work_area& polar) {
    polar_grid grid;
    if (!search_values_usable(pixel_size, outer_radius, inner_radius, delta_phi, delta_z, phi_increment,
                              z_increment, row_count, grid))
        return;
    // Computed in 64 bits before any allocation. For example, 20 rings × 64 angular samples × 100
    // rows gives 128,000 floats.
    const std::int64_t cells = std::int64_t{grid.rings()} * grid.angular_samples * row_count;
    // A P of exactly the right size is reused without reallocating; any other size, including the
    // empty one after a load, is taken anew.
    if (polar.size != cells) {
        // The old P is freed before the new one is taken, so the two are never held at once.
        polar = {};  // P is rebuilt by every search: the old grid need not survive
        try {
            polar = take_area(cells);
        } catch (const std::bad_alloc&) {
            error_box("Not enough memory for the polar grid of " + std::to_string(cells) + " values: no search.");
            return;
        }
    }
    // The grid is also kept in the module variables, for code that reads them after the search.
    variables::inner_ring = grid.inner_ring;
    variables::outer_ring = grid.outer_ring;
    variables::angular_samples = grid.angular_samples;

    // work is handed V, B and P with the grid before any scan runs; the scans that follow read
    // only P.
    work(sample_count, row_count, slice_count, volume, transposed, polar.get(), pixel_size, grid.inner_ring,
         grid.outer_ring, grid.angular_samples, console_stdout);

    wdialogshow(-1, -1);
    set_search_states(0);
    wdialogfieldstate(progress_label, 1);
    wdialogfieldstate(search_progress_bar, 1);
    // The bar runs from 0 to trial_count; show_progress moves it trial by trial during each scan.
    wdialograngeprogressbar(search_progress_bar, 0, trial_count);

    // There are two rounds, each a phi scan then a z scan. Each scan writes its best trial into
    // its centre by reference, so every later scan is centred on the values found so far. For
    // example, if the phi scan moves 22.0 to 22.4, the z scan that follows uses 22.4.
    symmetryphi(polar.get(), row_count, pixel_size, delta_z, delta_phi, grid.inner_ring, grid.outer_ring,
                grid.angular_samples, phi_increment);
    symmetryz(polar.get(), row_count, pixel_size, delta_z, delta_phi, grid.inner_ring, grid.outer_ring,
              grid.angular_samples, z_increment);
    symmetryphi(polar.get(), row_count, pixel_size, delta_z, delta_phi, grid.inner_ring, grid.outer_ring,
                grid.angular_samples, phi_increment);
    symmetryz(polar.get(), row_count, pixel_size, delta_z, delta_phi, grid.inner_ring, grid.outer_ring,
              grid.angular_samples, z_increment);

    // The box reports the centres as they stand after the fourth scan.
    wmessagebox(0, 0, 1, result_text(delta_phi, delta_z), "Best Parameters");
    wdialogshow(-1, -1);
    // The bar is reset and the fields are re-enabled only after the result box is dismissed.
    wdialogputprogressbar(search_progress_bar, 0, 0);
    wdialogfieldstate(progress_label, 0);
    set_search_states(1);
}

// ===========================================================================
// [scans]
// ===========================================================================
namespace {

// Redraws the dialog before moving the bar, so the bar visibly advances while the scan runs.
void show_progress(int trial) {
    wdialogshow(-1, -1);
    wdialogputprogressbar(search_progress_bar, trial, 0);
}

// Plots the trials that have a residual, offers the print, and moves the
// centre to the best trial (kept when no trial has a residual).
void finish_scan(const scan_outcome& outcome, std::string_view label, int position, float& centre) {
    // A stopped scan ends the program; stdout is flushed first so the scan's console lines are
    // kept.
    if (outcome.stopped) {
        std::fflush(stdout);
        gui::stop_program(0);
    }
    // Keeps only the trials that have a residual, packed in trial order. For example, 21 trials
    // with 3 unmarked give n = 18 points.
    float x[trial_count], y[trial_count];
    int n = 0;
    for (int i = 0; i < trial_count; ++i)
        if (outcome.has_residual[i]) {
            x[n] = outcome.trial_grid[i];
            y[n] = outcome.residuals[i];
            ++n;
        }
    const std::string padded_label = text::padded(label, 10);
    // Phi plots open at (100, 100) and z plots at (150, 150), so the two windows do not sit
    // exactly on top of each other.
    resplot(n, x, y, 0, padded_label, position, position);
    wmessagebox(3, 2, 2, "Print?", "");
    // The same points are redrawn into a bitmap and printed only when the answer to "Print?" is 1.
    if (winfodialog(4) == 1) resplot(n, x, y, 1, padded_label, 100, 100);
    // best_trial counts from 1, and 0 means no trial had a residual, in which case the centre
    // keeps its value.
    const int best = best_trial(outcome);
    if (best > 0) centre = outcome.trial_grid[best - 1];
}

}  // namespace

void symmetryphi(const float* polar, int row_count, float pixel_size, float delta_z, float& delta_phi,
                 int inner_ring, int outer_ring, int angular_samples, float increment) {
    // The grid is rebuilt from the three ring and sample values that helical_search passed in.
    const polar_grid grid{inner_ring, outer_ring, angular_samples};
    // Both scans share scan_area, while each writes its own outcome, which persists after the scan
    // for finish_scan and later reads.
    run_scan(scan_kind::phi, polar, row_count, pixel_size, delta_z, delta_phi, grid, increment, scan_area,
             phi_outcome, console_stdout, show_progress);
    finish_scan(phi_outcome, "Delta Phi", 100, delta_phi);
}

void symmetryz(const float* polar, int row_count, float pixel_size, float& delta_z, float delta_phi,
               int inner_ring, int outer_ring, int angular_samples, float increment) {
    const polar_grid grid{inner_ring, outer_ring, angular_samples};
    run_scan(scan_kind::z, polar, row_count, pixel_size, delta_z, delta_phi, grid, increment, scan_area,
             z_outcome, console_stdout, show_progress);
    finish_scan(z_outcome, "Delta Z", 150, delta_z);
}

// ===========================================================================
// [plot]
// ===========================================================================
void x_ticks(float xmin, float xmax, float ticks[7]) {
    // The 4-byte float one sixth, widened to double, so only the multiply and add run in double.
    // For example, xmin 0 and xmax 12 give ticks near 0, 2, 4, 6, 8, 10 and 12.
    const double sixth = 0.16666667f;  // 0x3E2AAAAB
    for (int j = 0; j < 7; ++j)
        ticks[j] = static_cast<float>(xmin + (static_cast<double>(xmax) - xmin) * j * sixth);
}

void plot_extremes(int n, const float* x, const float* y, float& xmin, float& xmax, float& ymin, float& ymax) {
    // With no points, all four extremes stay 0.
    xmin = n > 0 ? x[0] : 0.0f;
    xmax = xmin;
    ymin = n > 0 ? y[0] : 0.0f;
    ymax = ymin;
    // Starts at index 1 because index 0 seeded the extremes. For example, residuals 6, 8 and 10
    // give ymin 6 here, which the rule below lowers to 5.
    for (int i = 1; i < n; ++i) {
        if (x[i] < xmin) xmin = x[i];
        if (x[i] > xmax) xmax = x[i];
        if (y[i] < ymin) ymin = y[i];
        if (y[i] > ymax) ymax = y[i];
    }
    // The y axis starts no higher than half the largest residual.
    if (ymin > 0.5 * ymax) ymin = static_cast<float>(0.5 * ymax);
}

void resplot(int n, const float* x, const float* y, int print_flag, std::string_view label, int x_position,
             int y_position) {
    // The hardcopy settings are set on every call, before the screen or print branch is chosen.
    igrhardcopyselect(1, 2);
    igrhardcopyoptions(1, 440);
    igrhardcopyoptions(2, 440);
    igrhardcopyoptions(3, 100);

    float xmin, xmax, ymin, ymax;
    plot_extremes(n, x, y, xmin, xmax, ymin, ymax);

    // The plot windows stay until the program ends; once the kit's windows
    // or bitmaps are all taken, the oldest plot gives way to the new one.
    int window = 0, bitmap = 0;
    // The screen path needs both a window and a bitmap; the print path takes only a bitmap.
    if (print_flag == 0) {
        if (!gui::open_plot_window(window, bitmap, 1, x_position, y_position, 800, 800, "Residual Search")) {
            error_box("Maximum of 20 plot windows open: the residual plot is not shown.");
            return;
        }
    } else if (!gui::create_plot_bitmap(bitmap, 800, 800)) {
        error_box("No bitmap left for the residual plot.");
        return;
    }
    igrselect(2, bitmap);
    // The hardcopy file is opened before any drawing, so the whole plot below goes into it.
    if (print_flag != 0) igrhardcopy("quorandels.ps");

    ipgarea(0.2f, 0.2f, 0.8f, 0.8f);
    ipgnewplot1(6, 1, n, 128);
    ipgunits(xmin, ymin, xmax, ymax);
    igrunits(xmin, ymin, xmax, ymax);
    ipgstyle(1, 0, 3, 0, 208, 32);
    ipgmarker(1, 14);
    ipgxscalepos(0.2f);
    float ticks[7];
    x_ticks(xmin, xmax, ticks);
    ipgxuserscale(ticks, 7);
    ipgxscale("TN");
    ipgyscaleleft("TN");
    ipgxscaletop("TN");
    ipgyscaleright("TN");
    ipgborder();
    ipgxlabel(label);
    ipgylabelleft("Residual", "C9");
    // The axes, scales and labels are drawn even with no points; only the pairs are skipped.
    if (n > 0) ipgxypairs(x, y);

    if (print_flag == 0) {
        // The plot was drawn into the bitmap, which is now copied into the raised window.
        igrselect(1, window);
        windowraise(window);
        wbitmapput(bitmap, 0, 1);
        wbitmapview(bitmap);
    } else {
        // The page is ended so the file is complete before it is sent to lp through the shell.
        igrendpage("P");
        gui::run_shell_command("lp quorandels.ps");
        igrhardcopy("S");
    }
}

}  // namespace tunbraxel
