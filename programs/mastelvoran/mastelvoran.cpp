// mastelvoran frame and section browser.
//
//   [1] Module data
//   [2] Program frame: start, main loop, end of run
//   [3] Parameter dialog: initial, processbutton, open
//   [4] Section browser: plot
#include "mastelvoran/mastelvoran.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "gui/kit.h"
#include "gui/shell.h"
#include "mastelvoran/contours.h"
#include "mastelvoran/resource.h"
#include "spider/spider_file.h"
#include "spider/text_format.h"

namespace mastelvoran {

// ===========================================================================
// [1] Module data
// ===========================================================================
namespace variables {
// Static storage: untouched pages cost nothing until a volume fills them.
float spider_volume[volume_capacity];
int sample_count = 0, row_count = 0, slice_count = 0;
float min_value = 0.0f, max_value = 0.0f;
int first_section = 0, last_section = 0, contour_steps = 0;
float first_contour = 0.0f;
std::string file_name(file_name_width, ' ');
int quit_flag = 0;
int save_pending = 0;
}  // namespace variables

namespace {

// A run starts from a clean slate, also when tests run the program several
// times in one process.
void reset_variables() {
    using namespace variables;
    sample_count = row_count = slice_count = 0;
    min_value = max_value = 0.0f;
    first_section = last_section = contour_steps = 0;
    first_contour = 0.0f;
    file_name.assign(file_name_width, ' ');
    quit_flag = 0;
    save_pending = 0;
}

void error_box(const std::string& text) { wmessagebox(0, 1, 1, text, "Error"); }

}  // namespace

// ===========================================================================
// [2] Program frame
// ===========================================================================
int run_mastelvoran() {
    reset_variables();
    use_resource(resource());
    winitialise();
    windowopen2(128);
    wdialogload(contour_dialog);
    initial();
    wdialogshow(-1, -1, 0, 2);

    int type = 0;
    kit_message message;
    while (variables::quit_flag == 0) {
        wmessage(type, message);
        // Close requests of plot windows are ignored: the windows stay open
        // until the program ends.
        if (type == msg_push_button) processbutton(message.param1, variables::quit_flag);
    }

    iosdeletefile(variables::spool_file);
    windowclose();
    return 0;
}

// ===========================================================================
// [3] Parameter dialog
// ===========================================================================
void initial() {
    for (int field : {first_section_field, last_section_field, contour_steps_field, first_contour_field,
                      plot_button})
        wdialogfieldstate(field, 0);
}

void processbutton(int identifier, int& quit_flag) {
    using namespace variables;
    switch (identifier) {
    case cancel_button:  // the dialog closed from the window manager
    case exit_button:
        quit_flag = 1;
        break;
    case plot_button:
        wdialoggetinteger(contour_steps_field, contour_steps);
        wdialoggetinteger(first_section_field, first_section);
        wdialoggetinteger(last_section_field, last_section);
        wdialoggetreal(first_contour_field, first_contour);
        plot(spider_volume, sample_count, row_count, slice_count, first_section, last_section, first_contour,
             contour_steps, max_value, file_name);
        break;
    case select_file_button:
        open(spider_volume, sample_count, row_count, slice_count, max_value, file_name);
        break;
    default:
        break;
    }
}

void open(float* spider_volume, int& sample_count, int& row_count, int& slice_count, float& max_value,
          std::string& file_name) {
    const std::string filter = text::padded("Spider dat file (*.dat,*.DAT)|*.dat;*.DAT|All files|*.*|", 256);
    wselectfile2(filter, 128, file_name, "Open File");
    // The whole path is loaded even when the 256 columns of file_name (kept
    // for the section labels) cannot hold it.
    const std::string path(text::trim(file_name));
    file_name = text::padded(file_name, variables::file_name_width);
    if (winfodialog(4) != 1) {
        error_box("No file selected.");
        return;
    }

    // The reader fills the volume only after the header and the file size
    // have been checked, so a refused file leaves the previous state. A
    // directory opens for reading but cannot be read: it is refused like a
    // file that cannot be opened, rather than stopping on the failed read.
    // A load that runs out of memory is refused the same way; the reader
    // takes its own buffer without throwing, and the volume array is static.
    std::error_code error;
    spider::volume_info info;
    spider::status status = spider::status::ok;
    try {
        status = std::filesystem::is_directory(path, error)
                     ? spider::status::cannot_open
                     : spider::load_volume(path, spider_volume, variables::volume_capacity, info);
    } catch (const std::bad_alloc&) {
        error_box("not enough memory to load the volume: " + path);
        return;
    } catch (const std::length_error&) {
        error_box("not enough memory to load the volume: " + path);
        return;
    }
    if (status == spider::status::short_read) {
        std::puts(text::console_line().text("ERROR IN FILE READ!").str().c_str());
        std::fflush(stdout);
        gui::stop_program(0);
    }
    if (status != spider::status::ok) {
        error_box(std::string(spider::describe(status)) + ": " + path);
        return;
    }
    sample_count = info.sample_count;
    row_count = info.row_count;
    slice_count = info.slice_count;
    variables::min_value = info.minimum;
    max_value = info.maximum;

    for (int field : {first_section_field, last_section_field, contour_steps_field, first_contour_field,
                      plot_button})
        wdialogfieldstate(field, 1);
    wdialogfieldstate(select_file_button, 0);
    wdialogspinnerstep2(first_contour_field, 0.1, 0.5);
    wdialogputinteger(first_section_field, 1);
    wdialogputinteger(last_section_field, slice_count);
    wdialograngeinteger(contour_steps_field, 1, 50);
    wdialograngeinteger(first_section_field, 1, slice_count);
    wdialograngeinteger(last_section_field, 1, slice_count);
    wdialograngereal(first_contour_field, variables::min_value, max_value);
    // Outside min_value..max_value the kit refuses the put and the field
    // keeps what it showed.
    wdialogputreal(first_contour_field, initial_first_contour(max_value));
}

// ===========================================================================
// [4] Section browser
// ===========================================================================
namespace {

// Back to the parameter dialog, as Quit leaves the browser.
void leave_browser() {
    wdialogunload(sections_dialog);
    wdialogselect(contour_dialog);
    wdialogshow(-1, -1);
}

struct browser {
    const float* volume;
    int sample_count, row_count;
    int window, bitmap;
    const float* levels;
};

// One drawing: the bitmap first, then the window shows it. A hard copy that
// is open while the bitmap is drawn receives the same page.
void draw_section(const browser& b, int section, const std::string& file_name) {
    const std::string label = section_label(file_name, section);

    igrselect(2, b.bitmap);
    igrareaclear();
    ipgxscale("TN");
    ipgyscaleleft("TN");
    ipgxscaletop("TN");
    ipgyscaleright("TN");
    ipgborder();
    ipgxlabeltop(label);
    // Sections are contiguous blocks: drawn in place, never copied.
    const std::int64_t section_size = static_cast<std::int64_t>(b.sample_count) * b.row_count;
    ipgcontour2(b.volume + section_size * (section - 1), b.sample_count, b.row_count, b.levels);

    igrselect(1, b.window);
    wbitmapput(b.bitmap, 0, 1);
    wbitmapview(b.bitmap);
}

}  // namespace

void plot(const float* spider_volume, int sample_count, int row_count, int slice_count, int first_section,
          int last_section, float first_contour, int contour_steps, float max_value, std::string& file_name) {
    // Sections beyond the loaded slices would be read outside the volume, and
    // the kit's contour plot takes 1 to 256 level sets.
    const std::string refused = check_plot_request(first_section, last_section, contour_steps, slice_count);
    if (!refused.empty()) {
        error_box(refused);
        return;
    }

    std::vector<float> contour_levels(static_cast<std::size_t>(contour_steps));

    igrhardcopyselect(1, 2);
    igrhardcopyoptions(1, 540);
    igrhardcopyoptions(2, 540);
    igrhardcopy("S");

    int contour_window = -1;
    windowopenchild2(contour_window, 1, {}, {}, 800, 800, {}, {}, {}, "Contour Plotter", {});
    if (contour_window < 1) {
        error_box("No more plot windows: close some and plot again.");
        wdialogselect(contour_dialog);
        wdialogshow(-1, -1);
        return;
    }
    int contour_bitmap = -1;
    wbitmapcreate(contour_bitmap, 800, 800);
    if (contour_bitmap < 1) {
        windowclosechild(contour_window);
        error_box("No more plot bitmaps: close some plot windows and plot again.");
        wdialogselect(contour_dialog);
        wdialogshow(-1, -1);
        return;
    }
    igrselect(2, contour_bitmap);
    igrarea(0.0f, 0.0f, 1.0f, 1.0f);

    ipgnewplot2(8, contour_steps, sample_count, row_count);
    for (int set = 1; set <= 10; ++set) ipgstyle(set, 0, 0, 0, 208, 208);  // dark grey
    compute_contour_levels(first_contour, max_value, contour_steps, contour_levels.data());
    ipgunits(0.0f, 0.0f, static_cast<float>(sample_count), static_cast<float>(row_count));

    wdialogload(sections_dialog);
    wdialogshow(1200, 700);

    const browser b{spider_volume, sample_count, row_count, contour_window, contour_bitmap,
                    contour_levels.data()};
    int print_flag = 0;
    int section = first_section;
    int type = 0;
    kit_message message;
    while (first_section <= section && section <= last_section) {
        if (print_flag == 1)
            igrhardcopy(variables::spool_file);
        else if (variables::save_pending == 1)
            igrhardcopy(file_name);  // a blank name: the kit's "wintplot.ps"

        draw_section(b, section, file_name);

        // At most one hard copy per drawing, the print first.
        if (print_flag == 1) {
            igrendpage("P");
            gui::run_shell_command("lp mastelvoran.ps");
            igrhardcopy("S");
            print_flag = 0;
        } else if (variables::save_pending == 1) {
            igrendpage("P");
            igrhardcopy("S");
            variables::save_pending = 0;
        }

        wdialogfieldstate(previous_button, section == first_section ? 0 : 1);
        wdialogfieldstate(next_button, section == last_section ? 0 : 1);

        bool redraw = false;
        while (!redraw) {
            wmessage(type, message);
            if (type != msg_push_button) continue;
            switch (message.param1) {
            case next_button:
                ++section;
                redraw = true;
                break;
            case previous_button:
                --section;
                redraw = true;
                break;
            case print_button:
                print_flag = 1;
                redraw = true;
                break;
            case print_to_file_button: {
                // Written by the next drawing, not now.
                variables::save_pending = 1;
                const std::string filter = text::padded("Postscript files (*.ps)|*.ps|", 256);
                file_name.assign(variables::file_name_width, ' ');
                // A path longer than the 256 columns comes back whole (the
                // dialog only pads a shorter one): cut, the next drawing
                // would be saved under a name nobody chose. The label only
                // ever shows its first 68 columns.
                wselectfile2(filter, 3, file_name, "Save File");
                break;
            }
            case cancel_button:
                leave_browser();
                return;
            default:
                break;
            }
        }
    }
    leave_browser();  // first_section > last_section: nothing was drawn
}

}  // namespace mastelvoran
