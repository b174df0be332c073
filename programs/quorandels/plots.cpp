// The plots of quorandels: six histograms and six scatter plots drawn with
// the kit's presentation graphics, on screen or into the spool file.
//
// Index
//   Targets      page setup, window, bitmap, hard copy, finishing a plot
//   Histograms   the common drawing sequence and the six operations
//   Scatter      the common skeleton and the six routines
//
// Kit state that carries from plot to plot is part of the pictures: every
// histogram sets the plot area 0.12..0.88, the scatter plots set no area and
// so draw in 0.1..0.9 until the first histogram; decimal places are set only
// by the X-shift, Y-shift and total-shift histograms and stay for the plots
// after them.
#include "quorandels/plots.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/kit.h"
#include "gui/shell.h"
#include "quorandels/alignment_document.h"
#include "quorandels/binning.h"
#include "quorandels/resource.h"

namespace quorandels {

// ---------------------------------------------------------------------------
// Targets
// ---------------------------------------------------------------------------
namespace {

constexpr int plot_size = 800;   // pixels, window and bitmap
constexpr int print_size = 440;  // points, the PostScript drawing
constexpr int print_origin = 100;

struct plot_target {
    bool printing = false;
    bool hard_copy_open = false;
    int window = 0;
    int bitmap = 0;
};

void prepare_hard_copy() {
    igrhardcopyselect(1, 2);
    igrhardcopyoptions(1, print_size);
    igrhardcopyoptions(2, print_size);
    igrhardcopyoptions(3, print_origin);
}

void open_hard_copy(plot_target& target) {
    if (!target.printing) return;
    igrhardcopy(spool_file);
    target.hard_copy_open = true;
}

// The kit holds 20 windows and 20 bitmaps. A plot that gets neither is
// given up whole: no drawing into some other target, no half-written spool
// file sent to the printer, and a word to the user instead.
void give_up(plot_target& target) {
    if (target.hard_copy_open) {
        igrhardcopy("S");
        iosdeletefile(spool_file);
    }
    if (target.window > 0) windowclosechild(target.window);
    wmessagebox(0, 1, 1, "Too many plots: close a plot window first.", "Error");
}

bool open_window(plot_target& target, const char* title) {
    if (target.printing) return true;
    windowopenchild2(target.window, 1, {}, {}, plot_size, plot_size, {}, {}, {}, title);
    if (target.window > 0) return true;
    target.window = 0;
    give_up(target);
    return false;
}

bool select_bitmap(plot_target& target) {
    wbitmapcreate(target.bitmap, plot_size, plot_size);
    if (target.bitmap > 0) {
        igrselect(2, target.bitmap);
        return true;
    }
    give_up(target);
    return false;
}

void finish_plot(const plot_target& target) {
    if (target.printing) {
        igrendpage("P");
        gui::run_shell_command(print_command);
        igrhardcopy("S");
    } else {
        igrselect(1, target.window);
        wbitmapput(target.bitmap, 0, 1);
        wbitmapview(target.bitmap);
    }
}

void show_main_dialog() {
    wdialogselect(plots_dialog);
    wdialogshow(plots_dialog_x, plots_dialog_y);
}

// ---------------------------------------------------------------------------
// Histograms
// ---------------------------------------------------------------------------
// What differs between the six histograms besides their bars.
struct histogram_style {
    const char* window_title;
    int decimals;           // 0: left to the kit
    bool label_at_top;      // ipgylabelpos(1.0)
    bool reference_axes;    // tick column at 0.5, axes where the kit puts them
    const char* title;      // nullptr: none
    const char* x_label;
};

// The tables each operation owns for the whole run.
struct histogram_tables {
    bar_table bar_counts{};
    label_table label_bars{};
};

// What every histogram draws once its bars are counted: bitmap, areas,
// plot, scales, texts, bars, then screen or print.
void draw_histogram(plot_target& target, const histogram_style& style, const histogram_bins& bins,
                    const histogram_tables& tables) {
    if (!select_bitmap(target)) return;
    igrarea(0.0f, 0.0f, 1.0f, 1.0f);
    ipgarea(0.12f, 0.12f, 0.88f, 0.88f);

    ipgnewplot1(1, 1, bins.bar_total, 8);
    ipgstyle(1, 1, 3, 1);
    ipgunits(bins.x1, 0.0f, bins.x2, static_cast<float>(static_cast<double>(1.1f) * bins.hmax));

    if (style.decimals > 0) ipgdecimalplaces(style.decimals);
    ipgxuserscalehist(tables.label_bars.data(), bins.label_count);
    ipgxtickpos(0.0f, 0.0f);
    if (style.reference_axes) {
        ipgytickpos(0.5f, 0.5f);
        ipgaxes();
    } else {
        ipgytickpos(bins.x1, bins.x2);
        ipgaxes(bins.x1, 0.0f);
    }
    ipgxscale("TN");
    ipgyscaleleft("TN");

    ipgxlabel(style.x_label);
    if (style.label_at_top) ipgylabelpos(1.0f);
    ipgylabelleft("Frequency", "C9");
    if (style.title != nullptr) ipgtitle(style.title);

    ipghistogram(tables.bar_counts.data());
    finish_plot(target);
}

constexpr histogram_style xshift_style{"X-Shift", 1, true, false, "X-shifts", "X-shift (pixels)"};
constexpr histogram_style yshift_style{"Y-Shift", 1, false, false, "Y-shifts", "Y-shift (pixels)"};
constexpr histogram_style total_style{"Total Shift", 2, true, false, "Total shift", "Total shift (pixels)"};
constexpr histogram_style cc_style{"Coefficient of Correlation", 0, false, false,
                                   "Coefficient of Correlation", "Coefficient of Correlation"};
constexpr histogram_style angle_style{"Rotation Angles", 0, false, false, "Rotation Angles",
                                      "In-plane Rotation (degrees)"};
constexpr histogram_style reference_style{"Reference Frequency", 0, false, true, nullptr, "Reference"};

histogram_tables xshift_tables, yshift_tables, total_tables, cc_tables, angle_tables, reference_tables;
std::array<float, record_capacity> total_shifts{};

values first(values array, int record_count) {
    return array.first(std::min<std::size_t>(static_cast<std::size_t>(std::max(record_count, 0)), array.size()));
}

}  // namespace

void xshiftplot(int record_count, values x_shifts, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    if (open_window(target, xshift_style.window_title)) {
        const shift_bins bins = bin_shifts(first(x_shifts, record_count), xshift_tables.bar_counts,
                                           xshift_tables.label_bars);
        // Written whether the histogram is shown or printed.
        std::printf("%s\n", xshift_console_line(bins).c_str());
        std::fflush(stdout);
        open_hard_copy(target);
        draw_histogram(target, xshift_style, bins, xshift_tables);
    }
    show_main_dialog();
}

void yshiftplot(int record_count, values y_shifts, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    open_hard_copy(target);
    if (open_window(target, yshift_style.window_title)) {
        const shift_bins bins = bin_shifts(first(y_shifts, record_count), yshift_tables.bar_counts,
                                           yshift_tables.label_bars);
        draw_histogram(target, yshift_style, bins, yshift_tables);
    }
    show_main_dialog();
}

void totalshift(int record_count, values x_shifts, values y_shifts, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    if (open_window(target, total_style.window_title)) {
        const histogram_bins bins =
            bin_total_shifts(first(x_shifts, record_count), first(y_shifts, record_count), total_shifts,
                             total_tables.bar_counts, total_tables.label_bars);
        open_hard_copy(target);
        draw_histogram(target, total_style, bins, total_tables);
    }
    show_main_dialog();
}

void ccplot(int record_count, values correlation_coefficients, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    open_hard_copy(target);
    if (open_window(target, cc_style.window_title)) {
        const histogram_bins bins = bin_coefficients(first(correlation_coefficients, record_count),
                                                     cc_tables.bar_counts, cc_tables.label_bars);
        draw_histogram(target, cc_style, bins, cc_tables);
    }
    show_main_dialog();
}

void anglesplot(int record_count, values rotation_angles, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    open_hard_copy(target);
    if (open_window(target, angle_style.window_title)) {
        const histogram_bins bins =
            bin_angles(first(rotation_angles, record_count), angle_tables.bar_counts, angle_tables.label_bars);
        draw_histogram(target, angle_style, bins, angle_tables);
    }
    show_main_dialog();
}

namespace {

// The bin-size dialog: its own message loop until Plot. Everything else that
// arrives meanwhile is dropped; a close from the window manager only shows
// the dialog again, since nothing but Plot may end the wait.
int ask_bin_size(int largest) {
    wdialogload(bin_size_dialog);
    wdialogshow(bin_size_dialog_x, bin_size_dialog_y);
    wdialogputstring(reference_count_label, reference_count_text(largest));
    wdialograngeinteger(bin_size_field, 1, largest);

    int type = 0;
    kit_message message;
    for (;;) {
        wmessage(type, message);
        if (type == msg_push_button && message.param1 == plot_button) break;
        wdialogselect(bin_size_dialog);
        wdialogshow(bin_size_dialog_x, bin_size_dialog_y);
    }
    wdialogselect(bin_size_dialog);
    int bin_size = 0;
    wdialoggetinteger(bin_size_field, bin_size);
    wdialogunload();
    return bin_size;
}

}  // namespace

void freqplot(int record_count, values reference_numbers, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    if (!open_window(target, reference_style.window_title)) {
        show_main_dialog();
        return;
    }
    const values references = first(reference_numbers, record_count);
    const int largest = largest_reference(references);
    const int bin_size = ask_bin_size(largest);

    if (!reference_bins_drawable(largest, bin_size)) {
        // No division by zero and no plot of no bars: the empty window goes.
        if (target.window > 0) windowclosechild(target.window);
        wmessagebox(0, 1, 1,
                    bin_size < 1 ? "Bin size must be 1 or more!"
                                 : "Bin size larger than the largest reference: no bars to draw!",
                    "Error");
        show_main_dialog();
        return;
    }
    const histogram_bins bins =
        bin_references(references, largest, bin_size, reference_tables.bar_counts, reference_tables.label_bars);
    open_hard_copy(target);
    draw_histogram(target, reference_style, bins, reference_tables);
    show_main_dialog();
}

// ---------------------------------------------------------------------------
// Scatter plots
// ---------------------------------------------------------------------------
namespace {

struct scatter_style {
    const char* window_title;
    const char* x_label;
    const char* y_label;
};

// A scatter plot from its window on, once the bounds are known. The hard
// copy opens right after the page setup (the caller did it) or, for X
// against Y, once the bitmap is the target.
void draw_scatter(plot_target& target, const scatter_style& style, const scatter_bounds& bounds, int points,
                  values across, values upwards, bool hard_copy_after_bitmap) {
    if (!open_window(target, style.window_title)) return;
    if (!select_bitmap(target)) return;
    if (hard_copy_after_bitmap) open_hard_copy(target);

    ipgnewplot1(7, 1, points);
    ipgunits(bounds.x1, bounds.y1, bounds.x2, bounds.y2);
    ipgmarker(1, 14);
    ipgstyle(1, 1, 3);
    // Tick columns at the lower X bound, tick rows at the lower Y bound.
    ipgytickpos(bounds.x1, bounds.x1);
    ipgxtickpos(bounds.y1, bounds.y1);
    ipgxscale("TN");
    ipgyscaleleft("TN");
    ipgxscaletop("TN");
    ipgyscaleright("TN");
    ipgborder();
    ipgxlabel(style.x_label);
    ipgylabelleft(style.y_label, "C9");
    ipgscatterplot(across.data(), upwards.data());
    finish_plot(target);
}

int point_count(int record_count) { return std::clamp(record_count, 0, record_capacity); }

}  // namespace

void xyscatter(int record_count, values x_shifts, values y_shifts, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    const scatter_bounds bounds =
        xyscatter_bounds(first(x_shifts, record_count), first(y_shifts, record_count), x_shifts[0]);
    draw_scatter(target, {"X-shift vs. Y-shift", "X-shift (pixels)", "Y-shift"}, bounds,
                 point_count(record_count), x_shifts, y_shifts, true);
}

void xanglesplot(int record_count, values x_shifts, values rotation_angles, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    open_hard_copy(target);
    const scatter_bounds bounds = shift_angle_bounds(first(x_shifts, record_count), x_shifts[0]);
    draw_scatter(target, {"x-shift vs. angle", "X-shift (pixels)", "Rotation degrees"}, bounds,
                 point_count(record_count), x_shifts, rotation_angles, false);
}

void yanglesplot(int record_count, values y_shifts, values rotation_angles, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    open_hard_copy(target);
    const scatter_bounds bounds = shift_angle_bounds(first(y_shifts, record_count), y_shifts[0]);
    draw_scatter(target, {"y-shift vs. angle", "Y-shift (pixels)", "Rotation degrees"}, bounds,
                 point_count(record_count), y_shifts, rotation_angles, false);
}

void angleccplot(int record_count, values rotation_angles, values correlation_coefficients, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    open_hard_copy(target);
    const scatter_bounds bounds = angle_cc_bounds(first(correlation_coefficients, record_count));
    draw_scatter(target, {"CC vs Rotation", "Coefficient of Correlation", "Rotation degrees"}, bounds,
                 point_count(record_count), correlation_coefficients, rotation_angles, false);
}

void ccvsrefplot(int record_count, values reference_numbers, values correlation_coefficients, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    open_hard_copy(target);
    const scatter_bounds bounds =
        cc_reference_bounds(first(reference_numbers, record_count), first(correlation_coefficients, record_count));
    draw_scatter(target, {"CC vs Reference", "Coefficient of Correlation", "Reference"}, bounds,
                 point_count(record_count), correlation_coefficients, reference_numbers, false);
}

void refdxplot(int record_count, values reference_numbers, values x_shifts, int print_flag) {
    plot_target target{.printing = print_flag != 0};
    prepare_hard_copy();
    open_hard_copy(target);
    const scatter_bounds bounds =
        reference_xshift_bounds(first(reference_numbers, record_count), first(x_shifts, record_count));
    draw_scatter(target, {"X-shift vs Reference", "X-shift (pixels)", "Reference"}, bounds,
                 point_count(record_count), x_shifts, reference_numbers, false);
}

}  // namespace quorandels
