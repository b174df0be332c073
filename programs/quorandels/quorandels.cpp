// The frame of quorandels: module data, main loop, initial, processbutton
// and open. The plots live in plots.cpp, the numbers they draw in
// binning.cpp.
#include "quorandels/quorandels.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/kit.h"
#include "quorandels/configuration.h"
#include "quorandels/plots.h"
#include "quorandels/resource.h"
#include "spider/text_format.h"

namespace quorandels {

namespace variables {
// The module arrays are shared by processbutton and open. open fills their first record_count
// entries, and each plot receives a whole array together with that count.
std::array<float, record_capacity> correlation_coefficients{};
std::array<float, record_capacity> rotation_angles{};
std::array<float, record_capacity> x_shifts{};
std::array<float, record_capacity> y_shifts{};
std::array<float, record_capacity> reference_numbers{};
// This is the number of records loaded from the document. It stays 0 until open succeeds, and
// every plot is called with it.
int record_count = 0;
}  // namespace variables

namespace {

// The path chosen in the file dialog; empty until a document is chosen.
std::string document_name;

// Everything that needs a document: the plot buttons, the Print toggle and
// the labels. 1021 exists in the current configuration only.
constexpr int plot_buttons[] = {xshift_yshift_button, xshifts_button, xshift_angle_button,
                                ref_frequency_button, xshift_ref_button, angles_button,
                                angle_cc_button, yshifts_button, cc_ref_button, cc_button,
                                total_shift_button};
// These labels stay hidden from initial on. open shows them only after a successful read, once the
// record count text can be filled in.
constexpr int labels[] = {histograms_heading, scatter_heading, record_count_label, print_note_label};

// Sets each field that needs a document to the given state: 0 from initial, 1 after a read. Field
// yshift_angle_button is touched only when the active configuration has_yshift_angle.
void set_document_fields(int state) {
    for (int id : plot_buttons) wdialogfieldstate(id, state);
    if (active.has_yshift_angle) wdialogfieldstate(yshift_angle_button, state);
    wdialogfieldstate(print_toggle, state);
}

// Puts the module back in its start state: zeroed arrays, no records and no document name.
// run_quorandels calls it before the kit is started.
void reset_module() {
    variables::correlation_coefficients.fill(0.0f);
    variables::rotation_angles.fill(0.0f);
    variables::x_shifts.fill(0.0f);
    variables::y_shifts.fill(0.0f);
    variables::reference_numbers.fill(0.0f);
    variables::record_count = 0;
    document_name.clear();
}

}  // namespace

// ---------------------------------------------------------------------------
// Dialog 101: start state, dispatch
// ---------------------------------------------------------------------------
void initial() {
    set_document_fields(0);
    for (int id : labels) wdialogfieldstate(id, 0);
}

void processbutton(int identifier, int& quit_flag) {
    // The toggle is read at every press and applies to this press alone,
    // whichever button it was.
    int toggle = 0;
    wdialoggetcheckbox(print_toggle, toggle);
    const int print_flag = toggle == 1 ? 1 : 0;

    namespace v = variables;
    // The count is read once, before dispatch. The plots take this value, while open gets
    // record_count by reference so that it can replace it.
    const int n = v::record_count;
    switch (identifier) {
        // Identifier 2 ends the main loop exactly like the exit button.
        case 2:
        case exit_button: quit_flag = 1; break;
        case xshift_yshift_button: xyscatter(n, v::x_shifts, v::y_shifts, print_flag); break;
        case yshifts_button: yshiftplot(n, v::y_shifts, print_flag); break;
        case angles_button: anglesplot(n, v::rotation_angles, print_flag); break;
        case xshift_angle_button: xanglesplot(n, v::x_shifts, v::rotation_angles, print_flag); break;
        case xshifts_button: xshiftplot(n, v::x_shifts, print_flag); break;
        case ref_frequency_button: freqplot(n, v::reference_numbers, print_flag); break;
        case xshift_ref_button: refdxplot(n, v::reference_numbers, v::x_shifts, print_flag); break;
        case cc_button: ccplot(n, v::correlation_coefficients, print_flag); break;
        case angle_cc_button:
            angleccplot(n, v::rotation_angles, v::correlation_coefficients, print_flag);
            break;
        case select_file_button:
            open(v::record_count, v::reference_numbers, v::correlation_coefficients, v::rotation_angles,
                 v::x_shifts, v::y_shifts);
            break;
        case cc_ref_button:
            ccvsrefplot(n, v::reference_numbers, v::correlation_coefficients, print_flag);
            break;
        case total_shift_button: totalshift(n, v::x_shifts, v::y_shifts, print_flag); break;
        // The case exists in both builds. Without the field in the configuration, the press does
        // nothing.
        case yshift_angle_button:
            if (active.has_yshift_angle) yanglesplot(n, v::y_shifts, v::rotation_angles, print_flag);
            break;
        default: break;
    }

    // Unticking the toggle after a printed plot means the next press is shown on screen unless
    // Print is ticked again.
    if (print_flag == 1) wdialogputcheckbox(print_toggle, 0);
}

// ---------------------------------------------------------------------------
// Reading the document
// ---------------------------------------------------------------------------
void open(int& record_count, std::span<float> reference_numbers, std::span<float> correlation_coefficients,
          std::span<float> rotation_angles, std::span<float> x_shifts, std::span<float> y_shifts) {
    constexpr std::string_view filter = "Spider dat files (*.dat,*.DAT)|*.dat;*.DAT|All files|*.*|";
    wselectfile2(filter, 128, document_name, "Open File");
    // A cancelled dialog names no document: nothing is read and the dialog
    // stays as it was, so another file can still be chosen.
    const std::string path{text::trim(document_name)};
    // Either check alone stops the read: a dialog that does not report 1, or a path that is blank
    // once trimmed.
    if (winfodialog(4) != 1 || path.empty()) return;

    // The records go to the module arrays only once the whole document is
    // read: a read that runs out of memory leaves them as they were.
    const std::span<float> module_arrays[] = {reference_numbers, correlation_coefficients, rotation_angles,
                                              x_shifts, y_shifts};
    // There is one vector per module array, each sized like that array. They are in the order of
    // module_arrays (references, coefficients, angles, X, Y), which is the order handed to
    // read_alignment_document.
    std::vector<float> read[5];
    read_result result;
    try {
        for (int i = 0; i < 5; ++i) read[i].assign(module_arrays[i].size(), 0.0f);
        result = read_alignment_document(path, active, {read[0], read[1], read[2], read[3], read[4]});
    } catch (const std::bad_alloc&) {
        wmessagebox(0, 1, 1, "Not enough memory to read the document: nothing was loaded.", "Error");
        return;
    } catch (const std::length_error&) {
        wmessagebox(0, 1, 1, "Not enough memory to read the document: nothing was loaded.", "Error");
        return;
    }
    // A failed read writes its text to stderr, closes the main window and stops the program with
    // status 1 through gui::stop_program.
    if (result.outcome != read_outcome::ok) {
        std::fprintf(stderr, "%s\n", read_failure_text(path, result).c_str());
        std::fflush(stderr);
        windowclose();
        gui::stop_program(1);
    }
    // Only the first record_count values of each vector are copied. Entries past them in the
    // module arrays are not touched.
    for (int i = 0; i < 5; ++i) std::copy_n(read[i].begin(), result.record_count, module_arrays[i].begin());
    record_count = result.record_count;

    set_document_fields(1);
    // Disabling the file button after a successful read leaves no way, in this code, to choose
    // another document during the run.
    wdialogfieldstate(select_file_button, 0);
    for (int id : labels) wdialogfieldstate(id, 1);
    wdialogputstring(record_count_label, record_count_text(record_count));

    // records_left means the document held more than record_capacity records. The ones read are
    // still loaded, and the user only gets a warning.
    if (result.records_left) {
        wmessagebox(0, 0, 1,
                    "More than " + std::to_string(record_capacity) + " records: only the first " +
                        std::to_string(record_capacity) + " were read.",
                    "Warning");
    }
}

// ---------------------------------------------------------------------------
// Main loop
// ---------------------------------------------------------------------------
int run_quorandels() {
    // Resetting first makes every run start with no document, no records and zeroed arrays.
    reset_module();
    ::use_resource(resource_for(active));
    winitialise();
    windowopen2(128);

    wdialogload(plots_dialog);
    initial();
    wdialogshow(plots_dialog_x, plots_dialog_y, 0, 2);
    wgrtextfont(gui::font_times);

    int quit_flag = 0;
    int type = 0;
    kit_message message;
    // After each message the main dialog is selected and shown again, because plot windows and the
    // bin-size dialog may have taken the selection in the meantime.
    while (quit_flag == 0) {
        wmessage(type, message);
        if (type == msg_push_button) {
            processbutton(message.param1, quit_flag);
        } else if (type == msg_close_request) {
            // A close request closes only the window it names. Only processbutton can end the
            // loop, by setting quit_flag.
            windowclosechild(message.win);
        }
        wdialogselect(plots_dialog);
        wdialogshow(plots_dialog_x, plots_dialog_y);
    }

    // The spool file from any printed plot is deleted on the way out.
    iosdeletefile(spool_file);
    windowclose();
    return 0;
}

}  // namespace quorandels
