// The program on the headless backend: start state, the Generate sequence,
// the shift table, the batch script and its shell command.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "brodemix/new/brodemix.h"
#include "brodemix/new/resource.h"
#include "gui/headless.h"
#include "gui/kit.h"
#include "testing/failing_allocation.h"
#include "testing/scratch.h"

namespace {

using namespace gui::headless;
using brodemix::reconstitution_dialog;
constexpr int dlg = reconstitution_dialog;

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::write_file;

// Each test runs in its own scratch directory, with SHELL pointing at a
// script that records every command and then runs it with the template path
// replaced by a file of the test, so no template on this machine is needed.
class Brodemix : public ::testing::Test {
protected:
    void SetUp() override {
        ::mkdir("aux", 0700);
        write_file("aux/template.txt", "fr\n; template line\nen d\n");
        shell_.emplace(dir + "/aux/shell", dir + "/aux/shell.log",
                       "cmd=$(printf '%s' \"$2\" | sed 's#/localhome/workshop/pelko/brodemix_new.txt#" + dir +
                           "/aux/template.txt#')\n"
                       "exec /bin/sh -c \"$cmd\"\n");
    }

    // Runs the program through a script; the exit status, or that of a stop.
    int run(std::vector<action> script) {
        session_.emplace(std::move(script));
        try {
            return brodemix::run_brodemix();
        } catch (const gui::program_stop& stop) {
            return stop.status;
        }
    }
    session& s() { return *session_; }
    std::vector<std::string> shell_commands() { return shell_->commands(); }
    int count_logged(const std::string& prefix) {
        return static_cast<int>(std::count_if(s().log().begin(), s().log().end(),
                                              [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    // An angles document: one header line, then key, count 3 and registers
    // 0, angle, 0 per segment.
    std::string angles(const std::vector<float>& values, const std::string& name = "angles.dat") {
        std::ostringstream out;
        out << " ; header\n";
        for (std::size_t i = 0; i < values.size(); ++i) out << (i + 1) << " 3 0.0 " << values[i] << " 0.0\n";
        write_file(name, out.str());
        return dir + "/" + name;
    }

    // Declared so that SHELL and the current directory are restored before
    // the directory goes.
    testing_support::scratch_dir scratch_{"brodemix-test"};
    std::string dir = scratch_.str();
    testing_support::scoped_cwd cwd_{scratch_.path()};
    std::optional<testing_support::recording_shell> shell_;
    std::optional<session> session_;
};

// Typed symmetry that makes the match easy to follow: 4 A/pixel, rise 1,
// 90 degrees per subunit (azimuths 0, 90, 180, 270, ...), limit 10 degrees.
std::vector<action> symmetry(int image_length = 1024) {
    return {type(dlg, brodemix::angle_field, "90"), type(dlg, brodemix::max_deviation_field, "10"),
            type(dlg, brodemix::image_length_field, std::to_string(image_length))};
}

std::vector<action> operator+(std::vector<action> a, const std::vector<action>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------------------
// Start state, Exit, Enter
// ---------------------------------------------------------------------------
TEST_F(Brodemix, StartsWithOnlyFileAndExitEnabledAndExitsWithoutFiles) {
    EXPECT_EQ(run({enter(dlg), press(dlg, brodemix::exit_button)}), 0);
    for (int field : {1008, 1002, 1007, 1016, 1017, 1010, 1013})
        EXPECT_TRUE(s().logged("field state 102 " + std::to_string(field) + " 0")) << field;
    EXPECT_FALSE(s().logged("field state 102 1003 0"));
    EXPECT_EQ(count_logged("message box"), 0);
    EXPECT_FALSE(file_exists("zshift.dat"));
    EXPECT_FALSE(file_exists("temp.string"));
    EXPECT_FALSE(file_exists("aux/shell.log"));
}

TEST_F(Brodemix, GenerateIsDisabledUntilADocumentIsRead) {
    EXPECT_THROW(run({press(dlg, brodemix::generate_script_button)}), script_error);
}

TEST_F(Brodemix, ClosingTheDialogEnds) {
    EXPECT_EQ(run({close_dialog(dlg)}), 0);
}

// ---------------------------------------------------------------------------
// Reading the angles document
// ---------------------------------------------------------------------------
TEST_F(Brodemix, OpeningEnablesTheValueFieldsAndDisablesTheFileButton) {
    const std::string path = angles({10.0f, 20.0f});
    EXPECT_EQ(run({press(dlg, 1003), answer_file(path), press(dlg, 1001)}), 0);
    EXPECT_TRUE(s().logged("file dialog Open File"));
    EXPECT_EQ(s().field_state(dlg, 1003), 0);
    for (int field : {1002, 1016, 1017, 1007, 1010, 1008, 1013}) EXPECT_EQ(s().field_state(dlg, field), 1) << field;
    EXPECT_EQ(brodemix::variables::record_count, 2);
}

TEST_F(Brodemix, ACancelledOpenReadsNothing) {
    const std::string path = angles({10.0f});
    EXPECT_EQ(run({press(dlg, 1003), cancel_file(), press(dlg, 1003), answer_file(path), press(dlg, 1001)}), 0);
    EXPECT_EQ(count_logged("file dialog Open File"), 2);
    EXPECT_EQ(count_logged("field state 102 1003 0"), 1);
    EXPECT_EQ(brodemix::variables::record_count, 1);
}

TEST_F(Brodemix, RecordCountIgnoresARecordCutShort) {
    write_file("cut.dat", "header\n\n1 3 0 10 0\n2 3\n0 20\n0\n3 3 0 30\n");
    EXPECT_EQ(run({press(dlg, 1003), answer_file(dir + "/cut.dat"), press(dlg, 1001)}), 0);
    EXPECT_EQ(brodemix::variables::record_count, 2);
    EXPECT_EQ(brodemix::variables::segment_angles[1], 20.0f);
}

TEST_F(Brodemix, UnreadableDocumentsStopWithStatus1) {
    write_file("letters.dat", "header\n1 3 0 10 0\n2 3 0 abc 0\n");
    write_file("empty.dat", "\n\n");
    for (const std::string name : {"letters.dat", "empty.dat", "missing.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run({press(dlg, 1003), answer_file(dir + "/" + name)}), 1);
    }
}

TEST_F(Brodemix, AnEndlessLineIsNamedNotTakenForABadNumber) {
    write_file("endless.dat", "header\n1 3 0 10 0\n" + std::string(70000, '7'));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({press(dlg, 1003), answer_file(dir + "/endless.dat")}), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "brodemix: angles document " + dir + "/endless.dat: line 3 is longer than 65536 characters\n");
}

TEST_F(Brodemix, AReadWithoutMemoryLoadsNothingAndTheFileCanBeChosenAgain) {
    // Either the array for the angles or the buffer of a line of 20,000
    // characters (16 to 64 KiB), after five records or as the header line,
    // cannot be had; then the three-record document loads.
    const std::string path = angles({10.0f, 20.0f, 30.0f});
    write_file("long.dat", read_file("angles.dat") + "4 3 0.0 40.0 0.0\n5 3 0.0 50.0 0.0\n" +
                               std::string(20000, ' ') + "\n");
    write_file("long-header.dat", std::string(20000, 'h') + "\n1 3 0.0 40.0 0.0\n");
    struct row {
        const char* name;
        const char* file;
        std::size_t at_least, at_most;
    } rows[] = {{"array", "long.dat", 16 * 1024, SIZE_MAX},
                {"line buffer", "long.dat", 16 * 1024, 64 * 1024},
                {"header line buffer", "long-header.dat", 16 * 1024, 64 * 1024}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        testing_support::failing_allocation failure(r.at_least, r.at_most);
        EXPECT_EQ(run({press(dlg, 1003), answer_file(dir + "/" + r.file), answer_box(true), press(dlg, 1003),
                       answer_file(path), press(dlg, 1001)}),
                  0);
        EXPECT_TRUE(failure.happened());
        EXPECT_TRUE(s().script_done());
        EXPECT_TRUE(s().logged("message box Error|Not enough memory to read the angles document!"));
        EXPECT_EQ(count_logged("message box"), 1);
        EXPECT_EQ(count_logged("field state 102 1003 0"), 1);
        EXPECT_EQ(brodemix::variables::record_count, 3);
        EXPECT_EQ(brodemix::variables::segment_angles[2], 30.0f);
        EXPECT_EQ(brodemix::variables::segment_angles[3], 0.0f);  // nothing kept of the failed read
    }
}

// ---------------------------------------------------------------------------
// The Generate sequence
// ---------------------------------------------------------------------------
TEST_F(Brodemix, GenerateWithTheAngleLeftAtZeroOnlyComplains) {
    const std::string path = angles({10.0f});
    EXPECT_EQ(run({press(dlg, 1003), answer_file(path), press(dlg, 1008), answer_box(true), press(dlg, 1001)}), 0);
    EXPECT_TRUE(s().logged("message box Error!|Symmetry not set!"));
    EXPECT_EQ(count_logged("message box"), 1);
    EXPECT_EQ(count_logged("window open"), 0);
    EXPECT_FALSE(file_exists("zshift.dat"));
}

TEST_F(Brodemix, AnsweringNoKeepsTheWindowsAndAllowsAnotherGenerate) {
    const std::string path = angles({10.0f, 95.0f});
    EXPECT_EQ(run(std::vector<action>{press(dlg, 1003), answer_file(path)} + symmetry() +
                  std::vector<action>{press(dlg, 1008), answer_box(false), press(dlg, 1008), answer_box(false),
                                      press(dlg, 1001)}),
              0);
    ASSERT_EQ(s().windows().size(), 4u);
    const char* titles[] = {"Y-Shift", "Deviations", "Y-Shift", "Deviations"};
    for (std::size_t w = 0; w < 4; ++w) {
        EXPECT_EQ(s().windows()[w].title, titles[w]);
        EXPECT_EQ(s().windows()[w].width, 800);
        EXPECT_EQ(s().windows()[w].height, 800);
    }
    // No window is closed before the program's end.
    const auto& log = s().log();
    const auto last_box = std::find(log.rbegin(), log.rend(), "message box Output Result?|Is this okay?");
    EXPECT_EQ(std::count_if(last_box, log.rend(), [](const std::string& l) { return l.rfind("window close", 0) == 0; }),
              0);
    EXPECT_TRUE(s().logged("message box Output Result?|Is this okay?"));
    EXPECT_FALSE(file_exists("zshift.dat"));
    EXPECT_FALSE(file_exists("aux/shell.log"));
}

TEST_F(Brodemix, ADocumentWithoutRecordsStillShowsBothHistograms) {
    const std::string path = angles({});
    EXPECT_EQ(run(std::vector<action>{press(dlg, 1003), answer_file(path)} + symmetry() +
                  std::vector<action>{press(dlg, 1008), answer_box(true), cancel_file()}),
              0);
    EXPECT_EQ(brodemix::variables::record_count, 0);
    ASSERT_EQ(s().windows().size(), 2u);
    EXPECT_TRUE(file_exists("zshift.dat"));
    EXPECT_EQ(read_file("zshift.dat"), "");
}

// Dark pixels of a plot bitmap inside a box (800 x 800 bitmap, plot area
// from 12% to 88%), so a test can tell on which side the bars stand.
int ink(session& s, int bitmap, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (s.bitmap_pixel(bitmap, x, y) != 0xFFFFFFu) ++n;
    return n;
}

TEST_F(Brodemix, BarsStandInTheirBins) {
    // Subunits at 0, 90, 180, 270 and positions 0, 0.25, ...: the accepted
    // segments all get shift 0 (bin 1 of 20) when matched to subunit 1, and
    // the largest accepted deviation (segment 1 sets the range) is drawn in
    // bin 10, the right end.
    const std::string path = angles({8.0f, 8.0f, 8.0f, 352.0f});
    EXPECT_EQ(run(std::vector<action>{press(dlg, 1003), answer_file(path)} + symmetry() +
                  std::vector<action>{press(dlg, 1008), answer_box(false), press(dlg, 1001)}),
              0);
    const auto windows = s().windows();
    ASSERT_EQ(windows.size(), 2u);
    const int shifts = windows[0].bitmap, deviations = windows[1].bitmap;
    ASSERT_GT(shifts, 0);
    ASSERT_EQ(s().bitmap_width(shifts), 800);
    ASSERT_EQ(s().bitmap_width(deviations), 800);
    // Mid-height of the plot area, clear of the axes and labels.
    EXPECT_GT(ink(s(), shifts, 100, 250, 300, 650), 0);
    EXPECT_EQ(ink(s(), shifts, 300, 690, 300, 650), 0);
    EXPECT_GT(ink(s(), deviations, 500, 690, 300, 650), 0);
    EXPECT_EQ(ink(s(), deviations, 110, 450, 300, 650), 0);
}

TEST_F(Brodemix, AnsweringYesWritesTheShiftTableAndTheScript) {
    // 92 is 2 degrees from subunit 2 (90, position 0.25 pixels); 200 is 20
    // from 180 (subunit 3) and rejected; 365 is a turn and 5 from 0.
    const std::string path = angles({92.0f, 200.0f, 365.0f});
    const std::string script = dir + "/my 'odd' $HOME \"dir\"; x.spi";
    EXPECT_EQ(run(std::vector<action>{press(dlg, 1003), answer_file(path)} + symmetry() +
                  std::vector<action>{press(dlg, 1008), answer_box(true), answer_file(script)}),
              0);
    EXPECT_EQ(read_file("zshift.dat"),
              "    1 3    0.250000    2.000000    1.000000\n"
              "    2 3    0.500000   20.000000    0.000000\n"
              "    3 3    0.000000    5.000000    1.000000\n");
    EXPECT_TRUE(s().logged("file dialog Write SPIDER batch file"));
    EXPECT_EQ(read_file(script), " x91= 1024\nfr\n; template line\nen d\n");
    EXPECT_FALSE(file_exists("temp.string"));
    const std::vector<std::string> commands = shell_commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], "cat ./temp.string /localhome/workshop/pelko/brodemix_new.txt > '" + dir +
                               "/my '\\''odd'\\'' $HOME \"dir\"; x.spi'");
    EXPECT_EQ(commands[1], "rm temp.string");
}

TEST_F(Brodemix, LongPathsAreUsedWhole) {
    // Both longer than the 256 columns of file_name: the document read and
    // the script written are the ones named, not files under a cut name.
    const std::string folder = dir + "/" + std::string(200, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = angles({0.0f}, std::string(200, 'd') + "/" + std::string(100, 'a') + ".dat");
    const std::string script = folder + "/" + std::string(100, 's') + ".spi";
    ASSERT_GT(path.size(), brodemix::variables::file_name_width);
    ASSERT_GT(script.size(), brodemix::variables::file_name_width);
    EXPECT_EQ(run(std::vector<action>{press(dlg, 1003), answer_file(path)} + symmetry(100000) +
                  std::vector<action>{press(dlg, 1008), answer_box(true), answer_file(script)}),
              0);
    EXPECT_EQ(read_file("zshift.dat"), "    1 3    0.000000    0.000000    1.000000\n");
    EXPECT_EQ(read_file(script), " x91=*****\nfr\n; template line\nen d\n");
    EXPECT_FALSE(file_exists(script.substr(0, 120)));
    EXPECT_FALSE(file_exists(script.substr(0, brodemix::variables::file_name_width)));
}

TEST_F(Brodemix, ACshWritesTheScriptUnderANameWithNewlinesAndBangs) {
    // tcsh and csh read ! and newlines even inside single quotes; the
    // script must still land under exactly the chosen name, and no line of
    // the name may run.
    const std::string path = angles({0.0f});
    for (const char* real_shell : {"/usr/bin/tcsh", "/usr/bin/csh"}) {
        SCOPED_TRACE(real_shell);
        ASSERT_EQ(::access(real_shell, X_OK), 0) << real_shell << " is missing: run scripts/setup";
        // Named like the real shell, so the program takes it for a csh.
        const std::string wrapper = dir + "/aux/" + std::string(real_shell).substr(9);
        write_file(wrapper, "#!/bin/sh\n"
                            "cmd=$(printf '%s' \"$3\" | sed 's#/localhome/workshop/pelko/brodemix_new.txt#" + dir +
                                "/aux/template.txt#')\n"
                            "exec " + real_shell + " \"$1\" \"$2\" \"$cmd\"\n");
        ::chmod(wrapper.c_str(), 0755);
        testing_support::scoped_env shell{"SHELL"};
        shell.set(wrapper);
        const std::string script = dir + "/a\ntouch INJECTED\n!!x!-1!$ !#\n.spi";
        EXPECT_EQ(run(std::vector<action>{press(dlg, 1003), answer_file(path)} + symmetry() +
                      std::vector<action>{press(dlg, 1008), answer_box(true), answer_file(script)}),
                  0);
        EXPECT_EQ(read_file(script), " x91= 1024\nfr\n; template line\nen d\n");
        EXPECT_FALSE(file_exists("INJECTED"));
        EXPECT_FALSE(file_exists("temp.string"));
        ::unlink(script.c_str());
    }
}

TEST_F(Brodemix, ACancelledSaveWritesNoScript) {
    const std::string path = angles({0.0f});
    EXPECT_EQ(run(std::vector<action>{press(dlg, 1003), answer_file(path)} + symmetry() +
                  std::vector<action>{press(dlg, 1008), answer_box(true), cancel_file()}),
              0);
    EXPECT_EQ(read_file("zshift.dat"), "    1 3    0.000000    0.000000    1.000000\n");
    EXPECT_FALSE(file_exists("temp.string"));
    EXPECT_EQ(shell_commands(), std::vector<std::string>{"rm temp.string"});
}

TEST_F(Brodemix, ADocumentBeyondTheCapacityKeepsTheFirst100000) {
    std::ostringstream doc;
    doc << "header\n";
    for (int i = 1; i <= brodemix::segment_capacity + 1; ++i) doc << i << " 3 0 " << (i % 360) << " 0\n";
    write_file("big.dat", doc.str());
    EXPECT_EQ(run(std::vector<action>{press(dlg, 1003), answer_file(dir + "/big.dat"), answer_box(true)} + symmetry() +
                  std::vector<action>{press(dlg, 1008), answer_box(true), cancel_file()}),
              0);
    EXPECT_TRUE(s().logged("message box Warning|Only the first 100000 segments were read!"));
    const std::string table = read_file("zshift.dat");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), brodemix::segment_capacity);
    EXPECT_EQ(table.substr(table.size() - 44, 7), "***** 3");
    EXPECT_EQ(table.substr(table.size() - 88, 7), "99999 3");
}

// Ten Generates fill the kit's twenty windows; the eleventh shows both of
// its histograms in place of the two oldest before it asks "Is this okay?".
TEST_F(Brodemix, BeyondTwentyWindowsTheOldestHistogramsGiveWay) {
    const std::string path = angles({0.0f});
    std::vector<action> script = std::vector<action>{press(dlg, 1003), answer_file(path)} + symmetry();
    for (int g = 0; g < 11; ++g) script = script + std::vector<action>{press(dlg, 1008), answer_box(false)};
    script.push_back(press(dlg, 1001));
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(count_logged("message box Error!"), 0);
    const std::vector<gui::headless::window_info> windows = s().windows();
    ASSERT_EQ(windows.size(), 22u);
    for (const auto& w : windows) EXPECT_NE(w.bitmap, 0) << "window " << w.handle;
    EXPECT_EQ(windows[20].title, "Y-Shift");
    EXPECT_EQ(windows[21].title, "Deviations");
    const std::vector<std::string>& log = s().log();
    const auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    const auto question =
        log.rend() - std::find(log.rbegin(), log.rend(), "message box Output Result?|Is this okay?") - 1;
    EXPECT_LT(at("window close 1"), at("window close 2"));
    EXPECT_LT(at("window close 2"), question);
}

}  // namespace
