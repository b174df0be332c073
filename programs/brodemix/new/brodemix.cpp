// The frame of brodemix (see brodemix.h).
//
// Index
//   [variables]    module data and its start values
//   [fatal]        the one-line stops
//   [main]         start, message loop, end
//   [dialog]       initial, processbutton
//   [angles]       open_angles
//   [generate]     the Generate sequence, zshift.dat and the batch script
//   [histograms]   zhist, difhist
#include "brodemix/new/brodemix.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "brodemix/new/resource.h"
#include "gui/kit.h"
#include "gui/plot_windows.h"
#include "gui/shell.h"
#include "spider/document.h"
#include "spider/text_format.h"

namespace brodemix {

// ===========================================================================
// [variables]
// ===========================================================================
namespace variables {
int quit_flag = 0;
int record_count = 0;
std::array<float, segment_capacity> segment_angles{};
std::array<float, segment_capacity> segment_shifts{};
std::array<float, segment_capacity> segment_deviations{};
std::array<int, segment_capacity> segment_accepted{};
std::string file_name(file_name_width, ' ');
}  // namespace variables

namespace {

// The values read from the dialog at each Generate.
float pixel_size = 0.0f;
float delta_phi = 0.0f;
float delta_z = 0.0f;
float max_deviation = 0.0f;
int image_length = 0;
int segment_length = 0;

// The angles document stays open from its reading to the end of the run.
spider::document_reader angles_document;

// No state is kept between runs: a run (or a test running the program again
// in the same process) starts from the start values.
void reset_variables() {
    using namespace variables;
    quit_flag = 0;
    record_count = 0;
    segment_angles.fill(0.0f);
    segment_shifts.fill(0.0f);
    segment_deviations.fill(0.0f);
    segment_accepted.fill(0);
    file_name.assign(file_name_width, ' ');
    pixel_size = delta_phi = delta_z = max_deviation = 0.0f;
    image_length = segment_length = 0;
    angles_document.close();
}

// ===========================================================================
// [fatal]
// ===========================================================================
[[noreturn]] void stop_with(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    angles_document.close();
    windowclose();
    gui::stop_program(1);
}

std::string trimmed_file_name() { return std::string(text::trim_right(variables::file_name)); }

}  // namespace

// ===========================================================================
// [main]
// ===========================================================================
int run_brodemix() {
    reset_variables();
    use_resource(resource());
    winitialise();
    windowopen2(128);
    wdialogload(reconstitution_dialog);
    initial();
    wdialogshow(-1, -1, 0, 2);

    int type = 0;
    kit_message message;
    while (variables::quit_flag == 0) {
        wmessage(type, message);
        // Close requests of the histogram windows are ignored as well: those
        // windows stay until the program ends.
        if (type == msg_push_button) processbutton(message.param1, variables::quit_flag, pixel_size);
    }
    windowclose();
    angles_document.close();
    return 0;
}

// ===========================================================================
// [dialog]
// ===========================================================================
void initial() {
    wdialogspinnerstep2(scale_field, 0.1, 0.5);
    for (int field : {angle_field, rise_field, max_deviation_field}) wdialogspinnerstep2(field, 0.1, 2.0);
    for (int field : {generate_script_button, scale_field, image_length_field, angle_field, rise_field,
                      segment_length_field, max_deviation_field})
        wdialogfieldstate(field, 0);
}

namespace {
void generate(int& quit_flag, float& pixel_size_out);
}

void processbutton(int identifier, int& quit_flag, float& pixel_size_out) {
    switch (identifier) {
    case dialog_closed:
    case exit_button: quit_flag = 1; break;
    case select_angles_button: open_angles(variables::record_count, variables::segment_angles); break;
    case generate_script_button: generate(quit_flag, pixel_size_out); break;
    default: break;  // identifier 1 (Enter: the dialog has no default button)
    }
}

// ===========================================================================
// [angles]
// ===========================================================================
void open_angles(int& record_count, std::span<float, segment_capacity> segment_angles) {
    const std::string filter = text::padded("Spider dat file (*.dat,*.DAT)|*.dat;*.DAT|All files|*.*|", 256);
    // The file dialog hands back a path of any length, kept whole (cut, it
    // would name a file nobody chose) and padded to file_name's 256 columns.
    wselectfile2(filter, 128, variables::file_name, "Open File");
    // A cancelled dialog reads nothing and leaves the dialog as it was.
    if (winfodialog(4) != 1) return;

    const std::string path = trimmed_file_name();
    angles_document.close();

    // key, register count and three registers; register 2 is the angle.
    static constexpr spider::value_kind kinds[5] = {spider::value_kind::integer, spider::value_kind::integer,
                                                    spider::value_kind::real, spider::value_kind::real,
                                                    spider::value_kind::real};
    spider::document_value values[5];
    int count = 0;
    bool more = false;
    // The angles go to segment_angles only once the whole document is read:
    // a read that runs out of memory leaves the module data as it was. The
    // reader reports a lack of memory as a failed read; it is no fault of
    // the document, so it is refused with a message and the program goes on.
    std::vector<float> angles;
    try {
        if (!angles_document.open(path)) {
            angles_document.throw_if_out_of_memory();
            stop_with("brodemix: cannot open angles document " + path);
        }
        if (!angles_document.skip_header(1, spider::header_skip::text_item)) {
            angles_document.throw_if_out_of_memory();
            stop_with("brodemix: angles document " + path +
                      (angles_document.failure().empty() ? " ends before its header line"
                                                         : ": " + angles_document.failure()));
        }
        angles.assign(segment_capacity, 0.0f);
        for (;;) {
            const spider::read_status status = angles_document.read_record(kinds, values);
            if (count == segment_capacity) {
                // Only whether anything follows matters beyond the capacity.
                more = status != spider::read_status::end_of_file;
                break;
            }
            if (status == spider::read_status::bad_value) {
                angles_document.throw_if_out_of_memory();
                // A line too long or a failed read is no bad number: the
                // reader's reason names it.
                if (!angles_document.failure().empty())
                    stop_with("brodemix: angles document " + path + ": " + angles_document.failure());
                stop_with("brodemix: record " + std::to_string(count + 1) + " of angles document " + path +
                          " is not a row of numbers");
            }
            if (status != spider::read_status::ok) break;  // a record cut short is not counted
            angles[static_cast<std::size_t>(count++)] = values[3].real;
        }
    } catch (const std::bad_alloc&) {
        angles_document.close();
        wmessagebox(0, 1, 1, "Not enough memory to read the angles document!", "Error");
        return;
    } catch (const std::length_error&) {
        angles_document.close();
        wmessagebox(0, 1, 1, "Not enough memory to read the angles document!", "Error");
        return;
    }
    std::copy_n(angles.begin(), count, segment_angles.begin());
    record_count = count;

    wdialogselect(reconstitution_dialog);
    wdialogshow(-1, -1);
    wdialogfieldstate(select_angles_button, 0);
    for (int field : {scale_field, angle_field, rise_field, image_length_field, segment_length_field,
                      generate_script_button, max_deviation_field})
        wdialogfieldstate(field, 1);
    if (more)
        wmessagebox(0, 1, 1, "Only the first 100000 segments were read!", "Warning");
}

// ===========================================================================
// [generate]
// ===========================================================================
std::string script_command(const std::string& path) {
    return std::string("cat ") + temp_file + " " + template_path + " > " + gui::shell_quote(path);
}

void write_zshift(int record_count, std::span<const float> segment_shifts, std::span<const float> segment_deviations,
                  std::span<const int> segment_accepted) {
    const auto n = static_cast<std::size_t>(std::max(record_count, 0));
    const std::string text = zshift_text(segment_shifts.first(n), segment_deviations.first(n),
                                         segment_accepted.first(n));
    std::FILE* file = std::fopen("zshift.dat", "w");
    if (file == nullptr) stop_with(std::string("brodemix: cannot create zshift.dat: ") + std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        // A shift table cut short would pass for a whole one.
        std::remove("zshift.dat");
        stop_with("brodemix: cannot write zshift.dat");
    }
}

namespace {

// The x91 line, with its leading blank, as the one line of ./temp.string.
void write_temp_string(int length) {
    const std::string line = " " + x91_line(length) + "\n";
    std::FILE* file = std::fopen(temp_file, "w");
    bool written = file != nullptr && std::fwrite(line.data(), 1, line.size(), file) == line.size();
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) {
        std::remove(temp_file);
        stop_with(std::string("brodemix: cannot write ") + temp_file);
    }
}

void show_dialog_again() { wdialogshow(-1, -1, 0, 2); }

void generate(int& quit_flag, float& pixel_size_out) {
    using namespace variables;
    wdialoggetreal(scale_field, pixel_size_out);
    show_dialog_again();
    wdialoggetreal(angle_field, delta_phi);
    wdialoggetreal(max_deviation_field, max_deviation);
    wdialoggetreal(rise_field, delta_z);
    wdialoggetinteger(image_length_field, image_length);
    wdialoggetinteger(segment_length_field, segment_length);
    if (delta_z == 0.0f || delta_phi == 0.0f) {
        wmessagebox(0, 0, 1, "Symmetry not set!", "Error!");
        return;
    }

    const auto n = static_cast<std::size_t>(record_count);
    const recon_arrays segments = {std::span<const float>(segment_angles).first(n),
                                   std::span<float>(segment_shifts).first(n),
                                   std::span<float>(segment_deviations).first(n),
                                   std::span<int>(segment_accepted).first(n)};
    if (reconwork(pixel_size_out, delta_phi, delta_z, image_length, segment_length, segments, max_deviation) ==
        recon_status::too_many_subunits) {
        wmessagebox(0, 1, 1, "Too many subunits for the new image length!", "Error!");
        return;
    }
    zhist(record_count, segment_shifts, image_length, segment_accepted);
    difhist(record_count, segment_deviations, image_length, segment_accepted);

    wmessagebox(3, 2, 1, "Is this okay?", "Output Result?");
    if (winfodialog(4) != 1) {
        show_dialog_again();
        return;
    }
    write_zshift(record_count, segment_shifts, segment_deviations, segment_accepted);

    const std::string filter = text::padded("SPIDER batch files (*.spi)|*.spi|", 256);
    file_name.assign(file_name_width, ' ');
    wselectfile2(filter, 3, file_name, "Write SPIDER batch file");
    const bool chosen = winfodialog(4) == 1;

    write_temp_string(image_length);
    // A cancelled save dialog writes no script: the shell is never asked to
    // write to an empty name.
    const std::string path = script_path(file_name);
    if (chosen && !path.empty()) gui::run_shell_command(script_command(path));
    quit_flag = 1;
    gui::run_shell_command("rm temp.string");
}

}  // namespace

// ===========================================================================
// [histograms]
//
// Both draw into a new 800 x 800 bitmap shown in a new 800 x 800 window.
// Windows and bitmaps stay until the program ends; once the kit's 20 are
// used, the oldest histogram window gives way to the new one.
// ===========================================================================
namespace {

constexpr int plot_size = 800;

void no_more_windows() { wmessagebox(0, 1, 1, "Maximum of 20 plot windows reached!", "Error!"); }

// Opens the window and its bitmap and makes the bitmap the target, with the
// areas and the hatched single-set histogram started; 0 when the kit has no
// room even after closing the oldest histogram window.
int start_plot(int& window, int& bitmap, std::optional<int> x, std::optional<int> y, const char* title, int bins) {
    if (!gui::open_plot_window(window, bitmap, 1, x, y, plot_size, plot_size, title)) return 0;
    igrselect(2, bitmap);
    igrarea(0.0f, 0.0f, 1.0f, 1.0f);
    ipgarea(0.12f, 0.12f, 0.88f, 0.88f);
    ipgnewplot1(1, 1, bins, 8);
    ipgstyle(1, 1, 3, 1);
    return 1;
}

float tallest(std::span<const float> bins) {
    float h = 0.0f;
    for (float b : bins) h = std::max(h, b);
    return h;
}

float plot_top(float hmax) { return static_cast<float>(static_cast<double>(1.1f) * static_cast<double>(hmax)); }

void show_plot(int window, int bitmap) {
    igrselect(1, window);
    wbitmapput(bitmap, 0, 1);
    wbitmapview(bitmap);
}

}  // namespace

void zhist(int record_count, std::span<const float> segment_shifts, int image_length,
           std::span<const int> segment_accepted) {
    static std::array<float, shift_bin_capacity> shift_histogram{};
    // Bins beyond the table are not drawn, like the shifts beyond the last bin.
    const int bins = std::clamp(shift_bin_count(image_length), 0, shift_bin_capacity);
    const auto n = static_cast<std::size_t>(std::max(record_count, 0));

    int window = 0, bitmap = 0;
    if (start_plot(window, bitmap, {}, {}, "Y-Shift", bins) != 0) {
        const std::span<float> used(shift_histogram.data(), static_cast<std::size_t>(bins));
        bin_shifts(segment_shifts.first(n), segment_accepted.first(n), used);
        const histogram_scale scale = shift_scale(bins);
        const float x1 = scale.x1, x2 = scale.x2;
        ipgunits(x1, 0.0f, x2, plot_top(tallest(used)));
        ipgdecimalplaces(1);
        ipgxuserscalehist(scale.ticks, 5);
        ipgytickpos(x1, x2);
        ipgxtickpos(0.0f, 0.0f);
        ipgaxes(x1, 0.0f);
        ipgxscale("TN");
        ipgytickpos(x1, x2);
        ipgyscaleleft("TN");
        ipghistogram(shift_histogram.data());
        ipgtitle("shifts for segments");
        ipgxlabel("shift (pixels)");
        ipgylabelleft("Frequency", "C9");
        show_plot(window, bitmap);
    } else {
        no_more_windows();
    }
    wdialogselect(reconstitution_dialog);
    wdialogshow(300, 300);
}

void difhist(int record_count, std::span<const float> segment_deviations, int image_length,
             std::span<const int> segment_accepted) {
    static std::array<float, deviation_bin_count> deviation_histogram{};
    const auto n = static_cast<std::size_t>(std::max(record_count, 0));

    int window = 0, bitmap = 0;
    if (start_plot(window, bitmap, 200, 900, "Deviations", deviation_bin_count) == 0) {
        no_more_windows();
        return;
    }
    const std::span<const float> deviations = segment_deviations.first(n);
    const std::span<const int> accepted = segment_accepted.first(n);
    const double width = deviation_bin_width(deviation_range(deviations, accepted));
    bin_deviations(deviations, accepted, width, deviation_histogram);
    const histogram_scale scale = deviation_scale(width);
    const float x1 = scale.x1, x2 = scale.x2;
    ipgunits(x1, 0.0f, x2, plot_top(tallest(deviation_histogram)));
    ipgdecimalplaces(2);
    ipgxuserscalehist(scale.ticks, 5);
    ipgytickpos(x1, x2);
    ipgxtickpos(0.0f, 0.0f);
    ipgaxes(x1, 0.0f);
    ipgxscale("TN");
    ipgyscaleleft("TN");
    ipgxlabel("Absolute deviation from model geometry (degrees)");
    ipgylabelpos(1.0f);
    ipgylabelleft("Frequency", "C9");
    ipghistogram(deviation_histogram.data());
    ipgtitle(deviation_title(image_length));
    show_plot(window, bitmap);
}

}  // namespace brodemix
