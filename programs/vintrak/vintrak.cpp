// vintrak's frame: start, main loop, menu dispatch, document loading, the
// two convergence plots, printing and the helical net.
//
// Index:
//   [module data]      variables and their reset
//   [open]             the Open File dialog and one document
//   [plots]            plotdata1 (rotation, legend), plotdata2 (rise)
//   [helical net]      dialog, points, window, capture and its own loop
//   [menu dispatch]    processmenu, print sequence, Print to File
//   [main program]     run_vintrak
#include "vintrak/vintrak.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string_view>

#include "gui/kit.h"
#include "gui/shell.h"
#include "spider/text_format.h"
#include "vintrak/resource.h"

namespace vintrak {

// ---------------------------------------------------------------------------
// [module data]
// ---------------------------------------------------------------------------
variables_module variables;

void variables_module::reset() {
    document_count = 0;
    record_count = 0;
    key_table.values.fill(0.0f);
    delta_phi_table.values.fill(0.0f);
    delta_z_table.values.fill(0.0f);
    for (legend_name& name : legend_names) name.fill(' ');
    angle_range = {};
    rise_range = {};
    open_path.assign(256, ' ');
    save_name.clear();
    main_window = 0;
    plot_bitmap = 0;
    quit_flag = 0;
    net_subunit_count = 0;
    net_azimuth.fill(0.0f);
    net_height.fill(0.0f);
    net_window = 0;
    net_bitmap = 0;
}

namespace {

// Stops the run on a document that cannot be read: one line on standard
// error, nothing drawn, nothing half-loaded.
[[noreturn]] void fail_document(std::string_view path, std::string_view what) {
    std::fprintf(stderr, " vintrak: %.*s: %.*s\n", int(path.size()), path.data(), int(what.size()),
                 what.data());
    gui::stop_program(1);
}

// True when the last file dialog or message box ended with OK.
bool answered_ok() { return winfodialog(4) == 1; }

}  // namespace

// ---------------------------------------------------------------------------
// [open]
// ---------------------------------------------------------------------------
bool open(table& key_table, table& delta_phi_table, table& delta_z_table, int& record_count,
          legend_name& name, value_range& angle_range, value_range& rise_range, int document) {
    std::string& open_path = variables.open_path;
    wselectfile2("Spider document files|*.dat;*.DAT|All files|*.*|", 128, open_path, "Open File");
    // A cancelled dialog leaves the previous path in open_path; reading it
    // again would load the same document twice, so the Open is dropped.
    if (!answered_ok()) return false;

    // The records go to the tables only once the whole document is read: a
    // read that runs out of memory leaves them as they were.
    const std::string path(text::trim_right(open_path));
    std::array<float, max_records> keys, rotations, rises;
    document_read read;
    try {
        read = read_symmetry_document(path, keys.data(), rotations.data(), rises.data(), max_records);
    } catch (const std::bad_alloc&) {
        wmessagebox(0, 1, 1, "Not enough memory to read the document!", "Error");
        return false;
    } catch (const std::length_error&) {
        wmessagebox(0, 1, 1, "Not enough memory to read the document!", "Error");
        return false;
    }
    switch (read.status) {
        case read_status::ok: break;
        case read_status::cannot_open: fail_document(path, "cannot open the document");
        // A line too long or a failed read is no missing header or bad
        // number: the reader's reason names it.
        case read_status::no_header:
            fail_document(path, read.reason.empty() ? "the document ends before its header line" : read.reason);
        case read_status::bad_value:
            fail_document(path, read.reason.empty()
                                    ? "record " + std::to_string(read.bad_record) + ": a value is not a number"
                                    : read.reason);
    }
    if (read.records == 0) {
        wmessagebox(0, 1, 1, "The document holds no records!", "Error");
        return false;
    }
    if (read.truncated)
        wmessagebox(0, 1, 1, "Only the first 500 records of the document are read!", "Warning");
    std::copy_n(keys.begin(), read.records, key_table.column(document));
    std::copy_n(rotations.begin(), read.records, delta_phi_table.column(document));
    std::copy_n(rises.begin(), read.records, delta_z_table.column(document));

    const std::string padded = text::padded(open_path, legend_width);
    std::copy_n(padded.begin(), legend_width, name.begin());

    const bool first = document == 1;
    record_count = common_record_count(first, record_count, read.records);
    absorb_document(delta_phi_table.column(document), delta_z_table.column(document), record_count,
                    first, angle_range, rise_range);
    return true;
}

// ---------------------------------------------------------------------------
// [plots]
// ---------------------------------------------------------------------------
namespace {

enum class plot_kind { rotation, rise };

// The two plots differ only in a handful of steps; both run in one order so
// the kit's presentation state (font, size, set styles) ends up as the
// helical net expects it.
void convergence_plot(plot_kind kind, const table& key_table, const table& y_table,
                      int record_count, float lower, float upper, int document_count,
                      const legend_table& legend_names) {
    const bool upper_plot = kind == plot_kind::rotation;
    static const float no_positions[1] = {0.0f};

    ipgnewplot1(6, document_count, record_count, 0, 1);
    ipgcliprectangle("G");
    const int step = colour_step(document_count);
    for (int j = 1; j <= document_count; ++j) {
        ipgstyle(j, 0, 3, 0, gui::palette_black, j * step);
        ipgmarker(j, marker_number(j));
    }
    ipgmarkerfrequency(1, 1);
    ipgunits(0.0f, lower, float(record_count), upper);
    if (upper_plot) {
        ipgarea(0.1f, 0.55f, 0.65f, 0.9f);
        wgrtextfont(gui::font_times);
        wgrtextfont(std::nullopt, std::nullopt, 0.0133f, 0.04f);
    } else {
        ipgarea(0.1f, 0.1f, 0.65f, 0.45f);
        wgrtextfont(gui::font_times);  // keeps the size the upper plot left
    }
    igrcolourn(gui::palette_black);
    if (upper_plot) {
        ipgtitlepos(0.6f);
        ipgtitle("delta theta", "C");
        ipgylabelpos(0.8f);
        ipgylabelleft("Angle", "C9");
    } else {
        ipgtitlepos(0.05f);
        ipgtitle("delta z", "C");
        wgrtextfont(gui::font_times);
        ipgxlabelpos(0.7f);
        ipgxlabel("Cycle", "C");
        ipgylabelpos(0.85f);
        ipgylabelleft("Axial Rise", "C9");
    }
    igrcolourn(gui::palette_black);
    ipgaxes();

    // Both plots share one cycle scale; only the lower one numbers it.
    ipgxtickpos(1.0f, -1.0f);
    ipgxticklength(1.0f);
    ipgdecimalplaces(-1);
    wgrtextfont(gui::font_times);
    ipgxuserscale(no_positions, 0);
    ipgxscaleangle(0.0f, 0.0f);
    ipgxscalepos(0.38f);
    ipgxscale(upper_plot ? "T" : "NT");

    ipgytickpos(1.0f, -1.0f);
    ipgyticklength(1.0f);
    ipgdecimalplaces(-1);
    ipgyuserscale(no_positions, 0);
    ipgyscaleangle(0.0f, 0.0f);
    ipgyscalepos(1.5f);
    ipgyscaleleft("NT");

    wgrtextfont(std::nullopt, std::nullopt, 0.0067f, 0.02f);
    for (int j = 1; j <= document_count; ++j) ipgxypairs(key_table.column(j), y_table.column(j));

    if (upper_plot) {
        wgrtextfont(std::nullopt, std::nullopt, 0.0067f, 0.02f);
        for (int j = 1; j <= document_count; ++j) {
            const legend_name& name = legend_names[std::size_t(j - 1)];
            ipgkeysingle(j, 0.7f, legend_key_y(j), std::string_view(name.data(), name.size()));
        }
        wgrtextfont(std::nullopt, std::nullopt, 0.0133f, 0.04f);
    }
}

}  // namespace

void plotdata1(const table& key_table, const table& delta_phi_table, const table&,
               int record_count, float angle_lower, float angle_upper, int document_count,
               const legend_table& legend_names) {
    convergence_plot(plot_kind::rotation, key_table, delta_phi_table, record_count, angle_lower,
                     angle_upper, document_count, legend_names);
}

void plotdata2(const table& key_table, const table&, const table& delta_z_table,
               int record_count, float rise_lower, float rise_upper, int document_count,
               const legend_table& legend_names) {
    convergence_plot(plot_kind::rise, key_table, delta_z_table, record_count, rise_lower,
                     rise_upper, document_count, legend_names);
}

// ---------------------------------------------------------------------------
// [helical net]
// ---------------------------------------------------------------------------
namespace {

// Shows dialog 101 until it yields a count the arrays can hold. OK, Enter and
// a close from the window manager all end a wait alike; everything else that
// arrives meanwhile (main menu items, close requests) is discarded.
int ask_subunit_count() {
    wdialogload(res::helical_net_dialog);
    wdialograngeinteger(res::subunit_count_field, 1, max_subunits);
    wdialogshow(-1, -1, 0);
    int count = 0;
    for (;;) {
        int type = 0;
        kit_message message;
        do {
            wmessage(type, message);
        } while (type != msg_push_button);
        wdialogselect(res::helical_net_dialog);
        wdialoggetinteger(res::subunit_count_field, count);
        if (count >= 1 && count <= max_subunits) break;
        wmessagebox(0, 1, 1, "The number of subunits must be from 1 to 10000!", "Error");
        wdialogselect(res::helical_net_dialog);
        wdialogshow(-1, -1, 0);
    }
    wdialogunload(res::helical_net_dialog);
    return count;
}

}  // namespace

void helicalnet(float rotation, float rise) {
    variables_module& v = variables;
    v.net_subunit_count = ask_subunit_count();
    const int count = v.net_subunit_count;
    net_points(rotation, rise, count, v.net_azimuth.data(), v.net_height.data());
    const float last_height = v.net_height[std::size_t(count - 1)];

    windowopenchild2(v.net_window, 1, std::nullopt, std::nullopt, 800, 800, res::net_menu,
                     std::nullopt, std::nullopt, "Helical Net", std::nullopt);
    wbitmapcreate(v.net_bitmap, 800, 800);

    // The capture starts before drawing, so the file holds exactly the net.
    igrhardcopyselect(1, 2);
    igrhardcopyoptions(1, 440);
    igrhardcopyoptions(2, 440);
    igrhardcopyoptions(3, 100);
    igrhardcopy(net_spool_file);

    // No font, size or colour of its own: the net inherits what the lower
    // convergence plot left in force.
    igrselect(2, v.net_bitmap);
    igrarea(0.0f, 0.0f, 1.0f, 1.0f);
    ipgarea(0.1f, 0.1f, 0.9f, 0.9f);
    ipgnewplot1(7, 1, count);
    ipgunits(0.0f, 0.0f, 360.0f, last_height);
    ipgmarker(1, 14);
    ipgstyle(1, 1, 3);
    ipgxtickpos(0.0f, last_height);
    ipgytickpos(0.0f, 360.0f);
    ipgxscale("IN");
    ipgyscaleleft("IN");
    ipgxscaletop("IN");
    ipgyscaleright("IN");
    ipgborder();
    ipgxlabel("Azimuthal angle (degrees)");
    ipgylabelleft("Z position (Angstroms)", "C9");
    ipgscatterplot(v.net_azimuth.data(), v.net_height.data());
    igrselect(1, v.net_window);
    wbitmapput(v.net_bitmap, 0, 1);
    wbitmapview(v.net_bitmap);

    // The net window's own loop: only its Print and Close count.
    for (;;) {
        int type = 0;
        kit_message message;
        wmessage(type, message);
        if (type != msg_menu_select) continue;
        if (message.param1 == res::print_item) {
            igrendpage("P");
            gui::run_shell_command("lp helicalnet.ps");
            igrhardcopy("S");
        } else if (message.param1 == res::close_item) {
            windowclosechild(v.net_window);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// [menu dispatch]
// ---------------------------------------------------------------------------
namespace {

void draw_both_plots() {
    const variables_module& v = variables;
    plotdata1(v.key_table, v.delta_phi_table, v.delta_z_table, v.record_count, v.angle_range.lower,
              v.angle_range.upper, v.document_count, v.legend_names);
    plotdata2(v.key_table, v.delta_phi_table, v.delta_z_table, v.record_count, v.rise_range.lower,
              v.rise_range.upper, v.document_count, v.legend_names);
}

// The plots go to the current drawable and, at the same time, into the
// capture that becomes "vintrak.ps".
void print_plots(const char* command) {
    igrhardcopyselect(1, 2);
    igrhardcopyoptions(1, 660);
    igrhardcopyoptions(2, 440);
    igrhardcopyoptions(3, 100);
    igrhardcopy(plots_spool_file);
    draw_both_plots();
    igrendpage("P");
    gui::run_shell_command(command);
    igrhardcopy("S");
}

// Copies the last convergence print to a file the user names; the name is
// passed to cp as one quoted word, so no character of it reaches the shell.
void print_to_file() {
    std::string& save_name = variables.save_name;
    wselectfile2("Postscript files (*.ps)|*.ps|", 3, save_name, "Save File");
    if (!answered_ok()) return;
    const std::string_view destination = text::trim_right(save_name);
    if (destination.empty()) return;
    const std::string command =
        std::string("cp ") + plots_spool_file + " " + gui::shell_quote(destination);
    gui::run_shell_command(command);
}

}  // namespace

void processmenu(int item, int& quit_flag, int& document_count, int& main_window) {
    variables_module& v = variables;
    // Greyed items cannot be chosen on screen; the guard keeps a stray
    // message from plotting nothing or reading row 0.
    const bool loaded = document_count > 0;
    switch (item) {
        case res::open_item: {
            const int n = document_count + 1;
            legend_name name;
            name.fill(' ');
            if (!open(v.key_table, v.delta_phi_table, v.delta_z_table, v.record_count, name,
                      v.angle_range, v.rise_range, n))
                break;
            document_count = n;
            v.legend_names[std::size_t(n - 1)] = name;
            windowclear();
            // The new bitmap replaces the previous view, which the kit then
            // reclaims: 50 loads never exhaust its 20 bitmaps.
            wbitmapcreate(v.plot_bitmap, 1200, 800);
            igrselect(2, v.plot_bitmap);
            draw_both_plots();
            igrselect(1, main_window);
            wbitmapput(v.plot_bitmap, 0, 1);
            wbitmapview(v.plot_bitmap);
            break;
        }
        case res::exit_item: quit_flag = 1; break;
        case res::print_mono_item:
            if (loaded) print_plots("lp vintrak.ps");
            break;
        case res::print_colour_item:
            if (loaded) print_plots("lp -d Lexmark-optraC710 vintrak.ps");
            break;
        case res::helical_net_item:
            // Row record_count of the newest document: its last record only
            // when it has no more records than the common count.
            if (loaded)
                helicalnet(v.delta_phi_table(v.record_count, document_count),
                           v.delta_z_table(v.record_count, document_count));
            break;
        case res::print_to_file_item:
            if (loaded) print_to_file();
            break;
        default: break;  // 40004 only opens its pop-up
    }
}

// ---------------------------------------------------------------------------
// [main program]
// ---------------------------------------------------------------------------
int run_vintrak() {
    variables_module& v = variables;
    v.reset();
    use_resource(res::resource());
    winitialise();
    windowopen2(128);
    windowopenchild2(v.main_window, 7, std::nullopt, std::nullopt, 1200, 800, res::main_menu,
                     std::nullopt, std::nullopt, "Symmetry Plotter", std::nullopt);
    v.document_count = 0;

    while (v.quit_flag == 0) {
        if (v.document_count == max_documents) {
            // The limit stops the run where it stands: spool files stay.
            wmessagebox(0, 1, 1, "Maximum of 50 files allowed!", "Error");
            gui::stop_program(0);
        }
        const int state = v.document_count == 0 ? 0 : 1;
        wmenusetstate(res::print_item, 1, state);
        wmenusetstate(res::helical_net_item, 1, state);
        wmenusetstate(res::print_to_file_item, 1, state);

        int type = 0;
        kit_message message;
        wmessage(type, message);
        if (type == msg_menu_select)
            processmenu(message.param1, v.quit_flag, v.document_count, v.main_window);
        else if (type == msg_close_request)
            break;
    }

    iosdeletefile(plots_spool_file);
    iosdeletefile(net_spool_file);
    windowclose();
    return 0;
}

}  // namespace vintrak
