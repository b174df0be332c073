// The program frame and the section browser, driven through the headless
// kit: loading, the dialog states, stepping, printing and saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/headless.h"
#include "gui/kit.h"
#include "mastelvoran/mastelvoran.h"
#include "mastelvoran/resource.h"
#include "spider/text_format.h"
#include "spider_fixture.h"
#include "testing/failing_allocation.h"
#include "testing/scratch.h"
#include "testing/spider_bytes.h"

namespace mastelvoran {
namespace {

namespace fs = std::filesystem;
using namespace gui::headless;
using testing_support::read_file;

// Each test runs in a scratch directory with SHELL pointed at a script that
// records the command and keeps a copy of the spool file as it was when
// "lp" would have read it.
class Mastelvoran : public ::testing::Test {
protected:
    // Builds an absolute path inside the scratch directory.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // A 16 x 12 volume of `slices` sections: a ramp 0..2 across each section,
    // shifted a little per section so the sections differ.
    std::string ramp_volume(int slices = 5, const std::string& name = "ramp.dat") {
        testing::volume_spec spec;
        spec.samples = 16;
        spec.rows = 12;
        spec.slices = slices;
        // Indices look 1-based; with 16 samples and 12 rows, (i - 1) + (j - 1) runs from 0 to 26,
        // so sections 1 and 2 rise from 0 to 2.0 at the far corner and later sections are scaled
        // to a maximum of 1.8.
        spec.voxel = [](int i, int j, int k) {
            return 2.0f * static_cast<float>((i - 1) + (j - 1)) / 26.0f * (k < 3 ? 1.0f : 0.9f);
        };
        const std::string file = path(name);
        // EXPECT rather than ASSERT, because a gtest ASSERT returns void and cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(testing::write_spider_volume(file, spec));
        return file;
    }

    std::vector<std::string> commands() const { return shell_.commands(); }

    // Declared so that SHELL and the current directory are restored before
    // the directory goes.
    testing_support::scratch_dir scratch_{"mastelvoran_test"};
    // Must follow scratch_ in the class, since it is initialised from it.
    std::string dir_ = scratch_.str();
    // Makes the program's relative spool file name resolve inside the scratch directory.
    testing_support::scoped_cwd cwd_{scratch_.path()};
    // The script body copies the spool file, if present, to printed.ps and exits with 0, so every
    // printing command appears to succeed.
    testing_support::recording_shell shell_{
        path("record-shell"), path("commands"),
        "[ -f mastelvoran.ps ] && cp mastelvoran.ps '" + path("printed.ps") + "'\nexit 0\n"};
};

// One page of PostScript as the kit's driver writes it: whole, landscape.
void expect_one_landscape_page(const std::string& file) {
    const std::string ps = read_file(file);
    // ASSERT so that an empty or missing file stops the remaining checks on this file.
    ASSERT_FALSE(ps.empty()) << file;
    EXPECT_EQ(ps.rfind("%!PS", 0), 0u) << file;
    EXPECT_NE(ps.find("%%Pages: 1"), std::string::npos) << file;
    EXPECT_NE(ps.find("%%DocumentMedia: 297x210mm 842 595"), std::string::npos) << file;  // wide side across
    EXPECT_NE(ps.find("%%EOF"), std::string::npos) << file;
}

// First position at or after `from` holding exactly `line`, or npos; used to check the order of
// logged events.
std::size_t index_of(const std::vector<std::string>& log, const std::string& line, std::size_t from = 0) {
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i] == line) return i;
    return std::string::npos;
}

std::size_t count_lines(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
}

// The script up to a loaded volume and the Plot press.
std::vector<action> load_and_plot(const std::string& file, std::vector<action> typed = {}) {
    // The script order matches the dialogs: Select File, the file dialog's answer, any typed
    // fields, then Plot.
    std::vector<action> script{press(contour_dialog, select_file_button), answer_file(file)};
    script.insert(script.end(), typed.begin(), typed.end());
    script.push_back(press(contour_dialog, plot_button));
    return script;
}

// Takes the script by value so the caller's vector can be extended in one expression.
std::vector<action> then(std::vector<action> script, std::initializer_list<action> more) {
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

// ===========================================================================
// Start, load, end
// ===========================================================================
TEST_F(Mastelvoran, FreshStartDisablesValueFieldsAndExitDeletesTheSpoolFile) {
    // A stale spool file left from before, to show that Exit removes it.
    std::ofstream("mastelvoran.ps") << "old print\n";
    session s({press(contour_dialog, exit_button)});
    EXPECT_EQ(run_mastelvoran(), 0);
    // Plot and every value field are logged as disabled (state 0) at start.
    for (int field : {plot_button, first_section_field, last_section_field, contour_steps_field,
                      first_contour_field})
        EXPECT_TRUE(s.logged("field state 102 " + std::to_string(field) + " 0")) << field;
    EXPECT_TRUE(s.logged("dialog show 102"));
    EXPECT_FALSE(fs::exists("mastelvoran.ps"));
    EXPECT_TRUE(s.script_done());
}

TEST_F(Mastelvoran, ClosingTheParameterDialogEndsLikeExit) {
    session s({close_dialog(contour_dialog)});
    EXPECT_EQ(run_mastelvoran(), 0);
    EXPECT_TRUE(s.script_done());
}

TEST_F(Mastelvoran, LoadingSixtyFourSlicesPreparesThePlot) {
    testing::volume_spec spec;
    spec.slices = 64;
    // A single voxel at 2.0 among -0.5 values, so the maximum comes from the data.
    spec.voxel = [](int i, int, int k) { return i == 3 && k == 7 ? 2.0f : -0.5f; };
    testing::write_spider_volume(path("v64.dat"), spec);

    session s({press(contour_dialog, select_file_button), answer_file(path("v64.dat")),
               press(contour_dialog, exit_button)});
    run_mastelvoran();
    EXPECT_EQ(variables::slice_count, 64);
    EXPECT_EQ(variables::max_value, 2.0f);
    EXPECT_EQ(s.field_text(contour_dialog, first_section_field), "1");
    EXPECT_EQ(s.field_text(contour_dialog, last_section_field), "64");
    // After a load, Select File is disabled and the plotting fields are enabled.
    EXPECT_EQ(s.field_state(contour_dialog, select_file_button), 0);
    for (int field : {plot_button, first_section_field, last_section_field, contour_steps_field,
                      first_contour_field})
        EXPECT_EQ(s.field_state(contour_dialog, field), 1) << field;
    // Parsed as a number rather than compared as text: one third of 2.0 rounded to one decimal
    // gives 0.7.
    EXPECT_EQ(std::stof(s.field_text(contour_dialog, first_contour_field)), 0.7f);
}

TEST_F(Mastelvoran, FirstContourOutsideTheVolumeRangeIsRefusedByTheKit) {
    // Header extremes 1.0 to 2.0 (flag set): 0.7 lies below the range.
    testing::volume_spec spec;
    // The set flag makes the header's extremes count, so the maximum is 2.0 and the first contour
    // field's range starts at 1.0.
    spec.minmax_flag = 1.0f;
    spec.header_min = 1.0f;
    spec.header_max = 2.0f;
    testing::write_spider_volume(path("high.dat"), spec);

    session s({press(contour_dialog, select_file_button), answer_file(path("high.dat")),
               press(contour_dialog, exit_button)});
    run_mastelvoran();
    EXPECT_EQ(variables::max_value, 2.0f) << "the header's maximum, not the data's";
    // The proposed 0.7 lies below the range, so the field keeps its default text.
    EXPECT_EQ(s.field_text(contour_dialog, first_contour_field), "0.50000");
}

TEST_F(Mastelvoran, AFirstContourTypedAboveTheDataIsClampedInsideIt) {
    // The maximum's nearest five-digit text, 1.2346, lies above the data.
    testing::volume_spec spec;
    // One voxel at 1.234567 and the rest 0, so the maximum is 1.234567.
    spec.voxel = [](int i, int, int k) { return i == 3 && k == 1 ? 1.234567f : 0.0f; };
    testing::write_spider_volume(path("peak.dat"), spec);
    session s(then(load_and_plot(path("peak.dat"), {type(contour_dialog, first_contour_field, "5")}),
                   {press(sections_dialog, cancel_button), press(contour_dialog, exit_button)}));
    run_mastelvoran();
    ASSERT_TRUE(s.script_done());
    EXPECT_EQ(variables::max_value, 1.234567f);
    // Rounding the maximum to five digits gives 1.2346, above the data, so the accepted value is
    // 1.2345, which stays within it.
    EXPECT_EQ(s.field_text(contour_dialog, first_contour_field), "1.2345");
    EXPECT_LE(variables::first_contour, variables::max_value);
}

TEST_F(Mastelvoran, UnloadableFilesAreRefusedWithAMessageAndNothingLoaded) {
    testing::volume_spec cut;
    // Removing 4 bytes makes the file shorter than its header states.
    cut.cut_bytes = 4;
    testing::write_spider_volume(path("cut.dat"), cut);
    testing::volume_spec huge;
    huge.samples = 4096;
    huge.rows = 4096;
    // 4096 x 4096 x 2 is more than the 20,000,000-voxel capacity.
    huge.slices = 2;  // 33,554,432 voxels: above the capacity
    huge.sparse = true;
    testing::write_spider_volume(path("huge.dat"), huge);

    const std::string volume = read_file(ramp_volume());
    // The same ramp volume with its bytes converted to little-endian order.
    testing_support::write_bytes(path("little-endian.dat"),
                                 testing_support::little_endian({volume.begin(), volume.end()}));

    struct row {
        const char* name;
        action answer;
        std::string message;
    };
    const row rows[] = {
        {"cancelled dialog", cancel_file(), "No file selected."},
        {"missing file", answer_file(path("missing.dat")), "cannot open the file: " + path("missing.dat")},
        {"file shorter than its header says", answer_file(path("cut.dat")),
         "file is shorter than its header says: " + path("cut.dat")},
        {"volume above the capacity", answer_file(path("huge.dat")),
         "volume is larger than this program can hold: " + path("huge.dat")},
        {"a directory", answer_file(dir_), "cannot open the file: " + dir_},
        {"little-endian", answer_file(path("little-endian.dat")),
         "file is a little-endian SPIDER file; these programs read big-endian ones: " + path("little-endian.dat")},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row runs a fresh session; answer_box(true) dismisses the error box before Exit.
        session s({press(contour_dialog, select_file_button), r.answer, answer_box(true),
                   press(contour_dialog, exit_button)});
        EXPECT_EQ(run_mastelvoran(), 0);
        EXPECT_TRUE(s.script_done());
        // Exactly one error box per failed load, with the message naming the path.
        EXPECT_EQ(count_lines(s.log(), "message box Error|" + r.message), 1u);
        // Nothing loaded: no slices, Select File stays enabled, Plot stays disabled and the last
        // section keeps its default.
        EXPECT_EQ(variables::slice_count, 0);
        EXPECT_EQ(s.field_state(contour_dialog, select_file_button), 1);
        EXPECT_EQ(s.field_state(contour_dialog, plot_button), 0);
        EXPECT_EQ(s.field_text(contour_dialog, last_section_field), "1");
    }
}

TEST_F(Mastelvoran, ALoadWithoutMemoryIsRefusedAndTheFileCanBeChosenAgain) {
    testing::volume_spec spec;  // 512 KB of voxels
    spec.samples = 256;
    spec.rows = 256;
    spec.slices = 2;
    testing::write_spider_volume(path("v.dat"), spec);
    session s({press(contour_dialog, select_file_button), answer_file(path("v.dat")), answer_box(true),
               press(contour_dialog, select_file_button), answer_file(path("v.dat")),
               press(contour_dialog, exit_button)});
    // Armed at 256 KB while the volume needs 256 x 256 x 2 floats, 512 KB.
    testing_support::failing_allocation failure(256 * 1024);
    EXPECT_EQ(run_mastelvoran(), 0);
    EXPECT_TRUE(failure.happened());
    EXPECT_TRUE(s.script_done());
    EXPECT_EQ(count_lines(s.log(), "message box Error|volume is larger than this program can hold: " + path("v.dat")),
              1u);
    // The second Select File of the same file succeeded, so the failure hit only the first
    // attempt.
    EXPECT_EQ(variables::slice_count, 2);
    EXPECT_EQ(s.field_state(contour_dialog, plot_button), 1);
}

// ===========================================================================
// The browser
// ===========================================================================
TEST_F(Mastelvoran, SectionsOutsideTheVolumeOrNoStepsOpenNoBrowser) {
    const std::string file = ramp_volume(5);
    struct row {
        int field;
        const char* typed;
        const char* message_start;
    };
    // Typed numbers stay within the fields' ranges: only text that is no
    // number reaches the program's own checks.
    const row rows[] = {
        {first_section_field, "", "message box Error|First section"},
        {last_section_field, "-", "message box Error|Last section"},
        {contour_steps_field, "", "message box Error|Contour steps"},
        {contour_steps_field, "1.5", "message box Error|Contour steps"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.field) + " '" + r.typed + "'");
        session s(then(load_and_plot(file, {type(contour_dialog, r.field, r.typed)}),
                       {answer_box(true), press(contour_dialog, exit_button)}));
        run_mastelvoran();
        EXPECT_TRUE(s.script_done());
        // No browser window opened and dialog 103 was never loaded.
        EXPECT_TRUE(s.windows().empty());
        const auto& log = s.log();
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&](const std::string& l) { return l.rfind(r.message_start, 0) == 0; }));
        EXPECT_FALSE(s.logged("dialog load 103"));
    }
}

TEST_F(Mastelvoran, TypedSectionsAndStepsBeyondTheirRangesPlotFromTheNearestEnd) {
    const std::string file = ramp_volume(5);
    session s(then(load_and_plot(file, {type(contour_dialog, first_section_field, "0"),
                                        type(contour_dialog, last_section_field, "9"),
                                        type(contour_dialog, contour_steps_field, "99")}),
                   {press(sections_dialog, cancel_button), press(contour_dialog, exit_button)}));
    run_mastelvoran();
    ASSERT_TRUE(s.script_done());
    // Typed 0, 9 and 99 read back as 1, 5 and 50, the nearest ends of the fields' ranges, and the
    // plot still opens.
    EXPECT_EQ(s.field_text(contour_dialog, first_section_field), "1");
    EXPECT_EQ(s.field_text(contour_dialog, last_section_field), "5");
    EXPECT_EQ(s.field_text(contour_dialog, contour_steps_field), "50");
    EXPECT_TRUE(s.logged("dialog load 103"));
    EXPECT_EQ(s.windows().size(), 1u);
}

TEST_F(Mastelvoran, SteppingEnablesPreviousAndNextByPosition) {
    const std::string file = ramp_volume(5);
    session s(then(load_and_plot(file, {type(contour_dialog, first_section_field, "2"),
                                        type(contour_dialog, last_section_field, "4")}),
                   {press(sections_dialog, next_button), press(sections_dialog, next_button),
                    press(sections_dialog, previous_button), press(sections_dialog, cancel_button),
                    press(contour_dialog, exit_button)}));
    run_mastelvoran();
    ASSERT_TRUE(s.script_done());

    // Button states after each drawing: sections 2, 3, 4, 3.
    std::vector<std::string> states;
    for (const std::string& line : s.log())
        if (line.rfind("field state 103 ", 0) == 0) states.push_back(line.substr(16));
    // Pairs of Previous (1014) then Next (1002) per drawing: at section 2 Previous is off, at 3
    // both are on, at 4 Next is off, and back at 3 both are on.
    const std::vector<std::string> expected{"1014 0", "1002 1", "1014 1", "1002 1",
                                            "1014 1", "1002 0", "1014 1", "1002 1"};
    EXPECT_EQ(states, expected);

    const auto windows = s.windows();
    // Stepping redraws in the same window instead of opening new ones.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].title, "Contour Plotter");
    EXPECT_EQ(windows[0].width, 800);
    EXPECT_EQ(windows[0].height, 800);
    EXPECT_GT(windows[0].bitmap, 0);
    // After Quit the parameter dialog is shown again.
    EXPECT_TRUE(s.logged("dialog show 102"));
}

TEST_F(Mastelvoran, OneSectionDisablesBothButtons) {
    const std::string file = ramp_volume(5);
    session s(then(load_and_plot(file, {type(contour_dialog, first_section_field, "3"),
                                        type(contour_dialog, last_section_field, "3")}),
                   {press(sections_dialog, cancel_button), press(contour_dialog, exit_button)}));
    run_mastelvoran();
    EXPECT_TRUE(s.logged("field state 103 1014 0"));
    EXPECT_TRUE(s.logged("field state 103 1002 0"));
    // With first equal to last neither button is ever enabled.
    EXPECT_FALSE(s.logged("field state 103 1014 1"));
    EXPECT_FALSE(s.logged("field state 103 1002 1"));
}

TEST_F(Mastelvoran, FirstAboveLastOpensAnEmptyWindowAndReturnsAtOnce) {
    const std::string file = ramp_volume(5);
    session s(then(load_and_plot(file, {type(contour_dialog, first_section_field, "5"),
                                        type(contour_dialog, last_section_field, "3")}),
                   {press(contour_dialog, exit_button)}));
    EXPECT_EQ(run_mastelvoran(), 0);
    EXPECT_TRUE(s.script_done());
    const auto windows = s.windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].bitmap, 0) << "nothing was drawn, so nothing is viewed";
    // No button state was logged because no section was drawn.
    for (const std::string& line : s.log()) EXPECT_EQ(line.rfind("field state 103", 0), std::string::npos);
}

// Pixels inside the frame of an 800 x 800 plot, away from frame and scales.
struct interior_pixels {
    // The dark grey of level sets 1 to 10, with the lighter greys its
    // smoothed edges give: no other line inside the frame is neutral.
    int grey = 0;
    int coloured = 0;  // red, green and blue not all equal
    int not_white = 0;
};

interior_pixels count_interior(const session& s, int bitmap) {
    interior_pixels n;
    // Scans the 560 x 560 square from 120 to 679 in both directions; each pixel is 0xRRGGBB.
    for (int y = 120; y < 680; ++y)
        for (int x = 120; x < 680; ++x) {
            const std::uint32_t p = s.bitmap_pixel(bitmap, x, y);
            const std::uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            // Neutral and not white, with the darker neutral values below 0x3C left out.
            if (p != 0xFFFFFFu && r == g && g == b && r >= 0x3C) ++n.grey;
            if (r != g || g != b) ++n.coloured;
            if (p != 0xFFFFFFu) ++n.not_white;
        }
    return n;
}

TEST_F(Mastelvoran, LevelSetsOneToTenAreGreyAndTheRestKeepTheKitsStyles) {
    const std::string file = ramp_volume(2);
    struct row {
        const char* steps;
        const char* first_contour;
        bool grey, coloured;
    };
    const row rows[] = {
        {"10", "0.1", true, false},
        {"20", "0.1", true, true},
        {"2", "2.0", false, false},  // equal levels: the kit draws no line
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.steps) + " steps from " + r.first_contour);
        session s(then(load_and_plot(file, {type(contour_dialog, contour_steps_field, r.steps),
                                            type(contour_dialog, first_contour_field, r.first_contour)}),
                       {press(sections_dialog, cancel_button), press(contour_dialog, exit_button)}));
        run_mastelvoran();
        ASSERT_TRUE(s.script_done());
        ASSERT_EQ(s.windows().size(), 1u);
        const interior_pixels n = count_interior(s, s.windows()[0].bitmap);
        EXPECT_EQ(n.grey > 0, r.grey) << n.grey;
        EXPECT_EQ(n.coloured > 0, r.coloured) << n.coloured;
        if (!r.grey && !r.coloured) {
            EXPECT_EQ(n.not_white, 0);
        }
    }
}

// ===========================================================================
// Printing and saving
// ===========================================================================
TEST_F(Mastelvoran, PrintOnSectionThreeSpoolsOneLandscapePageToLp) {
    const std::string file = ramp_volume(5);
    // Two Next presses move to section 3 before Print.
    session s(then(load_and_plot(file),
                   {press(sections_dialog, next_button), press(sections_dialog, next_button),
                    press(sections_dialog, print_button), press(sections_dialog, cancel_button),
                    press(contour_dialog, exit_button)}));
    run_mastelvoran();
    ASSERT_TRUE(s.script_done());
    // Printing runs exactly one command through SHELL, and the spool file was opened once.
    EXPECT_EQ(commands(), std::vector<std::string>{"lp mastelvoran.ps"});
    expect_one_landscape_page(path("printed.ps"));
    EXPECT_EQ(count_lines(s.log(), "hardcopy open mastelvoran.ps"), 1u);
    EXPECT_FALSE(fs::exists("mastelvoran.ps")) << "the spool file is deleted at the end";
}

TEST_F(Mastelvoran, PrintToFileIsWrittenByTheNextDrawing) {
    const std::string file = ramp_volume(5);
    // A blank in the name checks that the chosen path is used whole.
    const std::string saved = path("section four.ps");
    session s(then(load_and_plot(file),
                   {press(sections_dialog, next_button), press(sections_dialog, next_button),
                    press(sections_dialog, print_to_file_button), answer_file(saved),
                    press(sections_dialog, next_button), press(sections_dialog, cancel_button),
                    press(contour_dialog, exit_button)}));
    run_mastelvoran();
    ASSERT_TRUE(s.script_done());
    const auto& log = s.log();
    const std::size_t asked = index_of(log, "file dialog Save File");
    const std::size_t opened = index_of(log, "hardcopy open " + saved);
    ASSERT_NE(asked, std::string::npos);
    ASSERT_NE(opened, std::string::npos);
    // The save path is asked first, and the file is written only by the Next drawing that follows.
    EXPECT_LT(asked, opened);
    EXPECT_EQ(count_lines(log, "hardcopy open " + saved), 1u);
    expect_one_landscape_page(saved);
    // The file name variable now holds the save path, so later section labels show it.
    EXPECT_EQ(std::string(text::trim(variables::file_name)), saved) << "later labels show the chosen path";
    // Saving to a file runs no print command.
    EXPECT_TRUE(commands().empty());
}

TEST_F(Mastelvoran, PrintToFileKeepsASavePathLongerThanTheNameField) {
    const std::string file = ramp_volume(5);
    std::string folder = dir_;
    // Three nested folders of 90 characters each push the save path past the 256-character name
    // width.
    for (int n = 0; n < 3; ++n) folder += "/" + std::string(90, char('a' + n));
    fs::create_directories(folder);
    const std::string saved = folder + "/long.ps";
    ASSERT_GT(saved.size(), variables::file_name_width);
    session s(then(load_and_plot(file),
                   {press(sections_dialog, print_to_file_button), answer_file(saved),
                    press(sections_dialog, next_button), press(sections_dialog, cancel_button),
                    press(contour_dialog, exit_button)}));
    run_mastelvoran();
    ASSERT_TRUE(s.script_done());
    expect_one_landscape_page(saved);
    // The path is not cut at the name width.
    EXPECT_FALSE(fs::exists(saved.substr(0, variables::file_name_width)));
}

TEST_F(Mastelvoran, CancelledPrintToFileGoesToTheKitsDefaultFile) {
    const std::string file = ramp_volume(5);
    session s(then(load_and_plot(file),
                   {press(sections_dialog, next_button), press(sections_dialog, print_to_file_button), cancel_file(),
                    press(sections_dialog, previous_button), press(sections_dialog, cancel_button),
                    press(contour_dialog, exit_button)}));
    run_mastelvoran();
    ASSERT_TRUE(s.script_done());
    // With the save dialog cancelled, the following Previous drawing writes the kit's default file
    // in the working directory.
    expect_one_landscape_page(path("wintplot.ps"));
    // The cancelled dialog leaves a 256-character blank name.
    EXPECT_EQ(variables::file_name, std::string(256, ' ')) << "labels then start with 68 blanks";
}

TEST_F(Mastelvoran, PendingSaveSurvivesQuitAndPrintComesFirst) {
    const std::string file = ramp_volume(5);
    const std::string saved = path("later.ps");
    session s(then(load_and_plot(file),
                   {press(sections_dialog, print_to_file_button), answer_file(saved),
                    press(sections_dialog, cancel_button),
                    // A new browser: its first drawing writes the pending save.
                    press(contour_dialog, plot_button), press(sections_dialog, print_to_file_button),
                    answer_file(saved + "2"), press(sections_dialog, print_button),
                    press(sections_dialog, next_button), press(sections_dialog, cancel_button),
                    press(contour_dialog, exit_button)}));
    run_mastelvoran();
    ASSERT_TRUE(s.script_done());
    const auto& log = s.log();
    // The search for the second load starts just past the first one.
    const std::size_t second_browser = index_of(log, "dialog load 103", index_of(log, "dialog load 103") + 1);
    ASSERT_NE(second_browser, std::string::npos);
    EXPECT_GT(index_of(log, "hardcopy open " + saved), second_browser);
    expect_one_landscape_page(saved);
    // Print while a save is pending: the print goes first, the save waits
    // for the Next drawing.
    const std::size_t printed = index_of(log, "hardcopy open mastelvoran.ps");
    const std::size_t saved_later = index_of(log, "hardcopy open " + saved + "2");
    ASSERT_NE(printed, std::string::npos);
    ASSERT_NE(saved_later, std::string::npos);
    // In the second browser Print comes first and the second save waits for the Next drawing.
    EXPECT_LT(printed, saved_later);
    expect_one_landscape_page(saved + "2");
    // Only the one Print produced a command.
    EXPECT_EQ(commands(), std::vector<std::string>{"lp mastelvoran.ps"});
    EXPECT_EQ(s.windows().size(), 2u);
}

TEST_F(Mastelvoran, TheTwentyFirstPlotShowsAMessageInsteadOfABrowser) {
    const std::string file = ramp_volume(2);
    std::vector<action> script{press(contour_dialog, select_file_button), answer_file(file)};
    // Opens and quits max_child_windows browsers, each leaving its window behind.
    for (int n = 0; n < gui::max_child_windows; ++n) {
        script.push_back(press(contour_dialog, plot_button));
        script.push_back(press(sections_dialog, cancel_button));
    }
    // One Plot more: answer_box(true) dismisses the message shown instead of a browser.
    script.push_back(press(contour_dialog, plot_button));
    script.push_back(answer_box(true));
    script.push_back(press(contour_dialog, exit_button));
    session s(script);
    run_mastelvoran();
    EXPECT_TRUE(s.script_done());
    EXPECT_EQ(s.windows().size(), static_cast<std::size_t>(gui::max_child_windows));
    // Neither a window nor a dialog 103 load was added by the extra Plot.
    EXPECT_EQ(count_lines(s.log(), "dialog load 103"), static_cast<std::size_t>(gui::max_child_windows));
}

}  // namespace
}  // namespace mastelvoran
