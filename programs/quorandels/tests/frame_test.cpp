// The frame of quorandels on the headless kit: start state, reading through
// the file dialog, the Print toggle, printing, the bin-size dialog, plot
// windows and the end of the run. Built once per configuration; the
// expectations that differ follow quorandels::active.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "gui/headless.h"
#include "gui/kit.h"
#include "quorandels/configuration.h"
#include "quorandels/quorandels.h"
#include "quorandels/resource.h"
#include "test_support.h"
#include "testing/failing_allocation.h"

namespace quorandels {
namespace {

namespace hl = gui::headless;
using testing::record;

// Runs the program to its end; the status it ends with.
int run() {
    // program_stop carries the status the program stops with, so catching it lets a test compare a
    // stopped run, such as the 1 of an unreadable document, like a normal return.
    try {
        return run_quorandels();
    } catch (const gui::program_stop& stop) {
        return stop.status;
    }
}

// rfind at position 0 looks only at the start of each line, so this keeps, in log order, the log
// lines that begin with prefix.
std::vector<std::string> matching(const hl::session& s, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : s.log())
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// Returns every window the session recorded under this title, closed ones included, so counts are
// of windows ever opened.
std::vector<hl::window_info> windows_titled(const hl::session& s, const std::string& title) {
    std::vector<hl::window_info> found;
    for (const auto& w : s.windows())
        if (w.title == title) found.push_back(w);
    return found;
}

// The page is landscape when its media is wider than high.
bool landscape_media(const std::string& postscript) {
    // Reads the media name, width and height after the key; a line such as "%%DocumentMedia: page
    // 842 595" gives 842 over 595 and counts as landscape, while a missing key, or a height that
    // does not parse and stays 0, counts as not landscape.
    const std::string key = "%%DocumentMedia:";
    const std::size_t at = postscript.find(key);
    if (at == std::string::npos) return false;
    const std::size_t end = postscript.find('\n', at);
    std::istringstream line(postscript.substr(at + key.size(), end - at - key.size()));
    std::string name;
    double width = 0, height = 0;
    line >> name >> width >> height;
    return width > height && height > 0;
}

// A document in the form this configuration reads.
std::string alignment_document(const std::vector<record>& records) {
    // Uses the active configuration's header-line count and column form, so each build writes a
    // document its own reader accepts.
    return testing::document(records, active.header_lines, active.fixed_columns);
}

// The largest x magnitude 3.5 gives the console line " 3.50000000 8", the largest reference 10
// gives the bin-size label, and the angle 345 is read back as -15.
const std::vector<record> sample{
    {1, 3.0f, 0.5f, 12.5f, -3.5f, 0.75f},
    {2, 10.0f, 0.75f, 345.0f, 2.0f, -1.0f},
    {3, 1.0f, 0.9f, 40.0f, 0.0f, 0.5f},
};

// The eleven plot buttons that both configurations have, in the order WindowTitlesOfTheScreenPlots
// expects their windows; yshift_angle_button is handled apart.
constexpr int plot_button_ids[] = {xshift_yshift_button, yshifts_button,  angles_button, xshift_angle_button,
                                   xshifts_button,       ref_frequency_button, xshift_ref_button, cc_button,
                                   angle_cc_button,      cc_ref_button,   total_shift_button};
// Labels that are greyed together with the plot buttons in the start state.
constexpr int label_ids[] = {histograms_heading, scatter_heading, record_count_label, print_note_label};

class Frame : public ::testing::Test {
protected:
    // Each test gets a fresh scratch directory that records shell commands and already holds the
    // three-record sample as align.dat before any session starts.
    void SetUp() override {
        dir.record_shell();
        testing::write_file(dir.file("align.dat"), alignment_document(sample));
    }
    std::string document_path() const { return dir.file("align.dat"); }
    hl::action choose_document() const { return hl::answer_file(document_path()); }

    testing::scratch_dir dir;
};

// ---------------------------------------------------------------------------
// Start, reading, end
// ---------------------------------------------------------------------------
TEST_F(Frame, StartsWithOnlySelectFileAndExitEnabled) {
    // field_state reads 1 for enabled, 0 for greyed and -1 for a field the dialog does not have,
    // as with yshift_angle_button in the earlier configuration.
    hl::session s({hl::press(plots_dialog, exit_button)});
    EXPECT_EQ(run(), 0);
    for (int id : plot_button_ids) EXPECT_EQ(s.field_state(plots_dialog, id), 0) << id;
    for (int id : label_ids) EXPECT_EQ(s.field_state(plots_dialog, id), 0) << id;
    EXPECT_EQ(s.field_state(plots_dialog, print_toggle), 0);
    EXPECT_EQ(s.field_state(plots_dialog, yshift_angle_button), active.has_yshift_angle ? 0 : -1);
    EXPECT_EQ(s.field_state(plots_dialog, exit_button), 1);
    EXPECT_EQ(s.field_state(plots_dialog, select_file_button), 1);
    // Every scripted action was used, so Exit ended the run with nothing pending.
    EXPECT_TRUE(s.script_done());
}

TEST_F(Frame, OpenReadsTheDocumentAndEnablesThePlots) {
    hl::session s({hl::press(plots_dialog, select_file_button), choose_document(),
                   hl::press(plots_dialog, exit_button)});
    // After a read Select File is greyed, so a run reads one document; everything else that was
    // greyed comes on.
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(s.logged("file dialog Open File"));
    EXPECT_EQ(variables::record_count, 3);
    EXPECT_EQ(variables::rotation_angles[1], -15.0f);
    EXPECT_EQ(s.field_text(plots_dialog, record_count_label), "Number of Records=     3");
    for (int id : plot_button_ids) EXPECT_EQ(s.field_state(plots_dialog, id), 1) << id;
    for (int id : label_ids) EXPECT_EQ(s.field_state(plots_dialog, id), 1) << id;
    EXPECT_EQ(s.field_state(plots_dialog, print_toggle), 1);
    EXPECT_EQ(s.field_state(plots_dialog, yshift_angle_button), active.has_yshift_angle ? 1 : -1);
    EXPECT_EQ(s.field_state(plots_dialog, select_file_button), 0);
    EXPECT_EQ(s.field_state(plots_dialog, exit_button), 1);
}

TEST_F(Frame, CancelledFileDialogChangesNothing) {
    hl::session s({hl::press(plots_dialog, select_file_button), hl::cancel_file(),
                   hl::press(plots_dialog, select_file_button), choose_document(),
                   hl::press(plots_dialog, exit_button)});
    // A cancelled file dialog reads nothing and leaves the start state as it was.
    EXPECT_EQ(run(), 0);
    // The second Select File was still possible and read the document.
    EXPECT_EQ(matching(s, "file dialog").size(), 2u);
    EXPECT_EQ(s.field_text(plots_dialog, record_count_label), "Number of Records=     3");
}

TEST_F(Frame, RecordCountTextAtTheLimits) {
    struct row {
        const char* name;
        int records;
        const char* text;
        bool warned;
    };
    // Exactly record_capacity records read without a warning, though the count no longer fits its
    // columns; one record more brings a warning box, answered by the script, and still only
    // record_capacity records are kept.
    const row rows[] = {{"no record", 0, "Number of Records=     0", false},
                        {"exactly the capacity", record_capacity, "Number of Records= *****", false},
                        {"one beyond", record_capacity + 1, "Number of Records= *****", true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<record> records(static_cast<std::size_t>(r.records), record{1, 2.0f, 0.5f, 10.0f, 1.0f, 1.0f});
        testing::write_file(dir.file("many.dat"), alignment_document(records));
        std::vector<hl::action> script{hl::press(plots_dialog, select_file_button), hl::answer_file(dir.file("many.dat"))};
        if (r.warned) script.push_back(hl::answer_box(true));
        script.push_back(hl::press(plots_dialog, exit_button));
        hl::session s(script);
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(s.field_text(plots_dialog, record_count_label), r.text);
        EXPECT_EQ(variables::record_count, std::min(r.records, record_capacity));
        EXPECT_EQ(s.logged("message box Warning|More than 100000 records: only the first 100000 were read."),
                  r.warned);
        // With no record every plot button is still enabled.
        EXPECT_EQ(s.field_state(plots_dialog, xshifts_button), 1);
    }
}

TEST_F(Frame, UnreadableDocumentStopsTheRun) {
    // The appended line is record 4, with letters where a number belongs.
    testing::write_file(dir.file("bad.dat"), alignment_document(sample) + "    4 6  letters\n");
    hl::session s({hl::press(plots_dialog, select_file_button), hl::answer_file(dir.file("bad.dat"))});
    ::testing::internal::CaptureStderr();
    // The read failure stops the run with status 1, and its text goes to standard error.
    EXPECT_EQ(run(), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("record 4 holds a value that is not a number"), std::string::npos) << err;
}

TEST_F(Frame, AReadWithoutMemoryLoadsNothingAndTheFileCanBeChosenAgain) {
    // A line of 20,000 characters whose buffer (16 to 64 KiB) cannot be
    // had, after five records or as the first header line; then the
    // three-record document.
    std::vector<record> five = sample;
    five.push_back({4, 2.0f, 0.5f, 100.0f, 1.0f, 1.0f});
    five.push_back({5, 2.0f, 0.5f, 100.0f, 1.0f, 1.0f});
    // long_record puts the unreadable line after five good records and long_header puts it before
    // the header lines, so both the record path and the header path are tried.
    const std::string long_record = alignment_document(five) + std::string(20000, ' ') + "\n";
    const std::string long_header = std::string(20000, 'h') + "\n" + alignment_document(five);
    for (const std::string& content : {long_record, long_header}) {
        SCOPED_TRACE(content == long_record ? "long record line" : "long header line");
        testing::write_file(dir.file("long.dat"), content);
        hl::session s({hl::press(plots_dialog, select_file_button), hl::answer_file(dir.file("long.dat")),
                       hl::answer_box(true), hl::press(plots_dialog, select_file_button), choose_document(),
                       hl::press(plots_dialog, exit_button)});
        // Scoped to this run; failure.happened() then confirms that the long line really met it.
        testing_support::failing_allocation failure(16 * 1024, 64 * 1024);
        EXPECT_EQ(run(), 0);
        EXPECT_TRUE(failure.happened());
        EXPECT_TRUE(s.script_done());
        // The only box is the memory error, answered by the script; the failed read does not stop
        // the run.
        EXPECT_EQ(matching(s, "message box"),
                  std::vector<std::string>{"message box Error|Not enough memory to read the document: nothing was loaded."});
        // The first read left the start state; the second one loaded.
        EXPECT_EQ(matching(s, "field state 101 " + std::to_string(select_file_button) + " 0").size(), 1u);
        EXPECT_EQ(variables::record_count, 3);
        EXPECT_EQ(variables::rotation_angles[1], -15.0f);
        EXPECT_EQ(variables::rotation_angles[4], 0.0f);  // nothing kept of the failed read
    }
}

TEST_F(Frame, ClosingTheMainDialogEndsTheRunAndRemovesTheSpoolFile) {
    // A spool file left from before is removed when the main dialog is closed, even though nothing
    // was printed.
    testing::write_file(dir.file("quorandels.ps"), "%!PS left from an earlier run\n");
    hl::session s({hl::close_dialog(plots_dialog)});
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(testing::file_exists(dir.file("quorandels.ps")));
}

// ---------------------------------------------------------------------------
// The Print toggle
// ---------------------------------------------------------------------------
// The toggle is disabled until a document is read and Select File after it,
// so "ticked, then Select File" is driven through processbutton with the
// toggle set by the program's side of the kit.
TEST_F(Frame, PrintToggleAppliesToExactlyTheNextPress) {
    // The script holds only the file answer for the one Select File press below; everything else
    // is driven by direct calls.
    hl::session s({choose_document()});
    ::use_resource(resource_for(active));
    // These calls set up the kit, a window and dialog 101 in its start state by hand, so
    // processbutton can be called with the toggle ticked although the start state greys it.
    winitialise();
    windowopen2(128);
    wdialogload(plots_dialog);
    initial();
    wdialogshow(990, 700, 0, 2);
    int quit_flag = 0;

    wdialogputcheckbox(print_toggle, 1);
    // Select File with the tick reads the document and clears the tick, since the tick belongs to
    // this press and not to a later plot.
    processbutton(select_file_button, quit_flag);
    EXPECT_EQ(variables::record_count, 3);
    EXPECT_EQ(s.field_checked(plots_dialog, print_toggle), 0);

    // The next plot goes to the screen.
    processbutton(yshifts_button, quit_flag);
    EXPECT_EQ(windows_titled(s, "Y-Shift").size(), 1u);
    EXPECT_TRUE(matching(s, "hardcopy open").empty());

    // A press without action still uses up the tick.
    wdialogputcheckbox(print_toggle, 1);
    // 4711 is no field, and in the earlier configuration yshift_angle_button has no field either,
    // so in both builds this press matches no action.
    processbutton(active.has_yshift_angle ? 4711 : yshift_angle_button, quit_flag);
    EXPECT_EQ(s.field_checked(plots_dialog, print_toggle), 0);
    EXPECT_TRUE(matching(s, "hardcopy open").empty());

    wdialogputcheckbox(print_toggle, 1);
    // Exit with the tick sets quit_flag, clears the tick and sends nothing to lp.
    processbutton(exit_button, quit_flag);
    EXPECT_EQ(quit_flag, 1);
    EXPECT_EQ(s.field_checked(plots_dialog, print_toggle), 0);
    EXPECT_TRUE(dir.shell_commands().empty());
    windowclose();
}

TEST_F(Frame, TickedPlotIsPrintedNotShown) {
    // The toggle is ticked, then Total Shift is pressed twice: the first press prints, and the
    // second, with the tick gone, opens a window.
    hl::session s({hl::press(plots_dialog, select_file_button), choose_document(),
                   hl::press(plots_dialog, print_toggle), hl::press(plots_dialog, total_shift_button),
                   hl::press(plots_dialog, total_shift_button), hl::press(plots_dialog, exit_button)});
    EXPECT_EQ(run(), 0);
    // Printing writes quorandels.ps through hardcopy open, page and close, then hands that file to
    // lp once.
    EXPECT_EQ(dir.shell_commands(), std::vector<std::string>{"lp quorandels.ps"});
    EXPECT_EQ(matching(s, "hardcopy"),
              (std::vector<std::string>{"hardcopy open quorandels.ps", "hardcopy page", "hardcopy close"}));
    // One window: the second press, after the toggle was cleared.
    EXPECT_EQ(windows_titled(s, "Total Shift").size(), 1u);
    EXPECT_EQ(s.field_checked(plots_dialog, print_toggle), 0);

    // What lp was given: one landscape PostScript page.
    const std::string printed = testing::read_file(dir.file("printed.ps"));
    EXPECT_EQ(printed.rfind("%!PS", 0), 0u);
    EXPECT_NE(printed.find("%%Pages: 1"), std::string::npos);
    EXPECT_TRUE(landscape_media(printed)) << printed.substr(0, 800);
    EXPECT_NE(printed.find("%%EOF"), std::string::npos);
    // And the spool file is gone once the run ends.
    EXPECT_FALSE(testing::file_exists(dir.file("quorandels.ps")));
}

TEST_F(Frame, EveryPlotPrintsThroughLp) {
    // The toggle is pressed before every plot, so each plot is printed; Reference Frequency needs
    // Plot in dialog 102 before it draws.
    std::vector<hl::action> script{hl::press(plots_dialog, select_file_button), choose_document()};
    int plots = 0;
    for (int id : plot_button_ids) {
        script.push_back(hl::press(plots_dialog, print_toggle));
        script.push_back(hl::press(plots_dialog, id));
        if (id == ref_frequency_button) script.push_back(hl::press(bin_size_dialog, plot_button));
        ++plots;
    }
    if (active.has_yshift_angle) {
        script.push_back(hl::press(plots_dialog, print_toggle));
        script.push_back(hl::press(plots_dialog, yshift_angle_button));
        ++plots;
    }
    script.push_back(hl::press(plots_dialog, exit_button));
    hl::session s(script);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run(), 0);
    // The X-shift line is written when printing too.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " 3.50000000 8\n");
    // One lp command and one hardcopy page per plot, and no window opened, since a printed plot is
    // not also shown.
    EXPECT_EQ(dir.shell_commands().size(), static_cast<std::size_t>(plots));
    EXPECT_EQ(matching(s, "hardcopy page").size(), static_cast<std::size_t>(plots));
    EXPECT_TRUE(matching(s, "window open").empty());
}

// ---------------------------------------------------------------------------
// Plot windows
// ---------------------------------------------------------------------------
TEST_F(Frame, EachScreenPlotOpensAWindowAndCloseRequestsCloseOnlyThatOne) {
    // Two X-shift vs. Y-shift windows and then an X-Shift histogram get handles 1, 2 and 3;
    // closing handle 1 must leave the other two open.
    std::vector<hl::action> script{hl::press(plots_dialog, select_file_button), choose_document(),
                                   hl::press(plots_dialog, xshift_yshift_button),
                                   hl::press(plots_dialog, xshift_yshift_button),
                                   hl::press(plots_dialog, xshifts_button), hl::close_window(1),
                                   hl::press(plots_dialog, exit_button)};
    hl::session s(script);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " 3.50000000 8\n");
    const auto xy = windows_titled(s, "X-shift vs. Y-shift");
    ASSERT_EQ(xy.size(), 2u);
    EXPECT_EQ(xy[0].width, 800);
    EXPECT_EQ(xy[0].height, 800);
    const auto log = s.log();
    // Only log lines before the close of window 1 are searched, so closes at the end of the run do
    // not count.
    const auto close1 = std::find(log.begin(), log.end(), "window close 1");
    ASSERT_NE(close1, log.end());
    // Window 2 and the histogram's window 3 stayed until the end of the run.
    EXPECT_EQ(std::count(log.begin(), close1, std::string("window close 2")), 0);
    EXPECT_EQ(std::count(log.begin(), close1, std::string("window close 3")), 0);
    EXPECT_EQ(windows_titled(s, "X-Shift").size(), 1u);
    EXPECT_TRUE(dir.shell_commands().empty());
}

TEST_F(Frame, TwentyFirstWindowIsRefusedUntilOneCloses) {
    std::vector<hl::action> script{hl::press(plots_dialog, select_file_button), choose_document()};
    // Fills the kit's limit of child windows with scatter plots; the next press must be refused
    // with an error box, which the script answers.
    for (int k = 0; k < gui::max_child_windows; ++k) script.push_back(hl::press(plots_dialog, xshift_yshift_button));
    script.push_back(hl::press(plots_dialog, xshift_yshift_button));
    script.push_back(hl::answer_box(true));
    // Closing window 5 frees its handle, which the next plot window reuses.
    script.push_back(hl::close_window(5));
    script.push_back(hl::press(plots_dialog, xshift_yshift_button));
    script.push_back(hl::press(plots_dialog, exit_button));
    hl::session s(script);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(s.logged("message box Error|Too many plots: close a plot window first."));
    const auto plots = windows_titled(s, "X-shift vs. Y-shift");
    // 21 windows in all: max_child_windows plus the one opened after the close, since the refused
    // press opened none.
    ASSERT_EQ(plots.size(), 21u);
    EXPECT_EQ(plots.back().handle, 5);
    EXPECT_GT(plots.back().bitmap, 0);
}

TEST_F(Frame, WindowTitlesOfTheScreenPlots) {
    std::vector<hl::action> script{hl::press(plots_dialog, select_file_button), choose_document()};
    // Every plot on screen once, in plot_button_ids order, so the titles come in that order.
    for (int id : plot_button_ids) {
        script.push_back(hl::press(plots_dialog, id));
        if (id == ref_frequency_button) script.push_back(hl::press(bin_size_dialog, plot_button));
    }
    if (active.has_yshift_angle) script.push_back(hl::press(plots_dialog, yshift_angle_button));
    script.push_back(hl::press(plots_dialog, exit_button));
    hl::session s(script);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(run(), 0);
    ::testing::internal::GetCapturedStdout();
    std::vector<std::string> titles;
    for (const auto& w : s.windows()) titles.push_back(w.title);
    std::vector<std::string> expected{"X-shift vs. Y-shift", "Y-Shift", "Rotation Angles", "x-shift vs. angle",
                                      "X-Shift", "Reference Frequency", "X-shift vs Reference",
                                      "Coefficient of Correlation", "CC vs Rotation", "CC vs Reference",
                                      "Total Shift"};
    if (active.has_yshift_angle) expected.push_back("y-shift vs. angle");
    EXPECT_EQ(titles, expected);
    for (const auto& w : s.windows()) EXPECT_GT(w.bitmap, 0) << w.title;
}

// The plot area is kit state: scatter plots set none and draw in 0.1..0.9
// until the first histogram has set 0.12..0.88. The frame of a scatter plot
// shows it as a long dark column at x = 80 or x = 96 of the 800-pixel bitmap.
int dark_rows_near(const hl::session& s, int bitmap, int x) {
    // Counts the rows 300 to 499 where any of the pixels at x - 1, x and x + 1 has a red, green
    // and blue sum below 384, half of full white; a frame line through the whole band gives 200.
    int rows = 0;
    for (int y = 300; y < 500; ++y) {
        bool dark = false;
        for (int dx = -1; dx <= 1; ++dx) {
            const std::uint32_t p = s.bitmap_pixel(bitmap, x + dx, y);
            const int luminance = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
            dark = dark || luminance < 3 * 128;
        }
        rows += dark;
    }
    return rows;
}

// CC vs Reference drawn before any histogram has its frame at 0.1 × 800 = 80; after the angle
// histogram has set 0.12..0.88, the same plot's frame moves to 0.12 × 800 = 96.
TEST_F(Frame, ScatterPlotsKeepThePlotAreaOfTheLastHistogram) {
    hl::session s({hl::press(plots_dialog, select_file_button), choose_document(),
                   hl::press(plots_dialog, cc_ref_button), hl::press(plots_dialog, angles_button),
                   hl::press(plots_dialog, cc_ref_button), hl::press(plots_dialog, exit_button)});
    EXPECT_EQ(run(), 0);
    const auto plots = windows_titled(s, "CC vs Reference");
    ASSERT_EQ(plots.size(), 2u);
    // Fewer than 100 dark rows at the other column means no full frame line there.
    EXPECT_EQ(dark_rows_near(s, plots[0].bitmap, 80), 200);
    EXPECT_LT(dark_rows_near(s, plots[0].bitmap, 96), 100);
    EXPECT_EQ(dark_rows_near(s, plots[1].bitmap, 96), 200);
    EXPECT_LT(dark_rows_near(s, plots[1].bitmap, 80), 100);
}

// ---------------------------------------------------------------------------
// The bin-size dialog
// ---------------------------------------------------------------------------
TEST_F(Frame, BinSizeDialogAsksEveryTimeFromOne) {
    // The first Reference Frequency press plots with 3 and the second with the untouched field;
    // the reference label shows r = 10 from the sample.
    hl::session s({hl::press(plots_dialog, select_file_button), choose_document(),
                   hl::press(plots_dialog, ref_frequency_button), hl::type(bin_size_dialog, bin_size_field, "3"),
                   hl::press(bin_size_dialog, plot_button), hl::press(plots_dialog, ref_frequency_button),
                   hl::press(bin_size_dialog, plot_button), hl::press(plots_dialog, exit_button)});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(s.field_text(bin_size_dialog, reference_count_label), "Number of References =    10");
    EXPECT_EQ(s.field_text(bin_size_dialog, bin_size_field), "1");  // reloaded from the resource
    // Dialog 102 is loaded and unloaded once per press, which is why the typed 3 does not survive.
    EXPECT_EQ(matching(s, "dialog load 102").size(), 2u);
    EXPECT_EQ(matching(s, "dialog unload 102").size(), 2u);
    const auto plots = windows_titled(s, "Reference Frequency");
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_GT(plots[0].bitmap, 0);
    // The empty plot window opens before the dialog.
    const auto log = s.log();
    const auto window = std::find(log.begin(), log.end(), "window open 1 Reference Frequency 800x800");
    const auto dialog = std::find(log.begin(), log.end(), "dialog load 102");
    EXPECT_LT(window, dialog);
}

TEST_F(Frame, BinSizeDialogIgnoresEverythingButPlot) {
    // While dialog 102 is up, closing it and pressing Exit or X-shifts in dialog 101 change
    // nothing; only Plot ends the wait, so one Reference Frequency window is drawn and no X-Shift
    // window.
    hl::session s({hl::press(plots_dialog, select_file_button), choose_document(),
                   hl::press(plots_dialog, ref_frequency_button), hl::close_dialog(bin_size_dialog),
                   hl::press(plots_dialog, exit_button), hl::press(plots_dialog, xshifts_button),
                   hl::press(bin_size_dialog, plot_button), hl::press(plots_dialog, exit_button)});
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(s.script_done());
    EXPECT_EQ(windows_titled(s, "Reference Frequency").size(), 1u);
    EXPECT_TRUE(windows_titled(s, "X-Shift").empty());
    // Closing dialog 102 does not end the wait; the dialog is shown again, hence at least two
    // shows.
    EXPECT_GE(matching(s, "dialog show 102").size(), 2u);
}

TEST_F(Frame, BinSizeBelowOneDrawsNothing) {
    struct row {
        const char* name;
        const char* typed;
        const char* message;
    };
    // Typed numbers stay within 1 to r: only text that is no number is left.
    const row rows[] = {
        {"empty field", "", "message box Error|Bin size must be 1 or more!"},
        {"no number", "2x", "message box Error|Bin size must be 1 or more!"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The toggle is ticked before the first press, yet neither attempt prints: a bin size that
        // is no number gives the error box instead of a plot, each time.
        hl::session s({hl::press(plots_dialog, select_file_button), choose_document(),
                       hl::press(plots_dialog, print_toggle), hl::press(plots_dialog, ref_frequency_button),
                       hl::type(bin_size_dialog, bin_size_field, r.typed), hl::press(bin_size_dialog, plot_button),
                       hl::answer_box(true), hl::press(plots_dialog, ref_frequency_button),
                       hl::type(bin_size_dialog, bin_size_field, r.typed), hl::press(bin_size_dialog, plot_button),
                       hl::answer_box(true), hl::press(plots_dialog, exit_button)});
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(matching(s, r.message).size(), 2u);
        EXPECT_TRUE(matching(s, "hardcopy").empty());
        EXPECT_TRUE(dir.shell_commands().empty());
        // The empty screen window does not stay behind.
        for (const auto& w : windows_titled(s, "Reference Frequency")) EXPECT_FALSE(w.open);
    }
}

TEST_F(Frame, TypedBinSizeOutsideOneToRIsBroughtToTheNearestEnd) {
    // r = 10: 50 plots as 10, 0 as 1, and the field shows what was used.
    struct row {
        const char* typed;
        const char* used;
    };
    // Each row starts a fresh session, so the field text read afterwards is the size that the one
    // Plot press used.
    for (const row r : {row{"50", "10"}, row{"0", "1"}}) {
        SCOPED_TRACE(r.typed);
        hl::session s({hl::press(plots_dialog, select_file_button), choose_document(),
                       hl::press(plots_dialog, ref_frequency_button), hl::type(bin_size_dialog, bin_size_field, r.typed),
                       hl::press(bin_size_dialog, plot_button), hl::press(plots_dialog, exit_button)});
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(s.field_text(bin_size_dialog, bin_size_field), r.used);
        EXPECT_TRUE(matching(s, "message box").empty());
        const auto plots = windows_titled(s, "Reference Frequency");
        ASSERT_EQ(plots.size(), 1u);
        EXPECT_GT(plots[0].bitmap, 0);
    }
}

TEST_F(Frame, NoReferenceAboveZeroDrawsNothing) {
    // The one reference 0.2 rounds to 0, so r is 0 and no bin size is drawable; Plot gives one
    // error box instead of a plot.
    testing::write_file(dir.file("zero.dat"), alignment_document({{1, 0.2f, 0.5f, 0, 0, 0}}));
    hl::session s({hl::press(plots_dialog, select_file_button), hl::answer_file(dir.file("zero.dat")),
                   hl::press(plots_dialog, ref_frequency_button), hl::press(bin_size_dialog, plot_button),
                   hl::answer_box(true), hl::press(plots_dialog, exit_button)});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(s.field_text(bin_size_dialog, reference_count_label), "Number of References =     0");
    EXPECT_EQ(matching(s, "message box Error|").size(), 1u);
}

}  // namespace
}  // namespace quorandels
