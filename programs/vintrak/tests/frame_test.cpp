// The whole program driven through the headless kit: loads, menu states,
// prints and copies (through a recording shell), the helical net and its
// nested loops, the 50-document stop and the end of a run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/headless.h"
#include "gui/kit.h"
#include "gui/shell.h"
#include "testing/failing_allocation.h"
#include "testing/scratch.h"
#include "vintrak/resource.h"
#include "vintrak/vintrak.h"

namespace fs = std::filesystem;
namespace hl = gui::headless;
namespace res = vintrak::res;
using vintrak::variables;

namespace {

// ---------------------------------------------------------------------------
// Fixture: a scratch directory as the current directory and a shell that
// records each command. An "lp" command is not run: the recording shell
// keeps a copy of the file it would print (printed-1.ps, printed-2.ps, ...);
// a "cp" command is run for real by /bin/sh.
// ---------------------------------------------------------------------------
class Vintrak : public ::testing::Test {
protected:
    // A symmetry document with one header line; record i has key i,
    // rotation phi(i) and rise z(i).
    std::string document(const std::string& name, int records, std::function<float(int)> phi,
                         std::function<float(int)> z) const {
        const fs::path path = dir_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream out(path);
        out << " ;spi/dat   symmetry doc\n";
        for (int i = 1; i <= records; ++i) out << i << " 2 " << phi(i) << " " << z(i) << "\n";
        return path.string();
    }
    std::string flat_document(const std::string& name, int records, float phi = 30.0f,
                              float z = 5.0f) const {
        return document(name, records, [=](int) { return phi; }, [=](int) { return z; });
    }

    // Runs the program; the status it returned or stopped with.
    struct outcome {
        int status;
        bool stopped;  // gui::program_stop rather than a return
    };
    static outcome run() {
        try {
            return {vintrak::run_vintrak(), false};
        } catch (const gui::program_stop& stop) {
            return {stop.status, true};
        }
    }

    std::vector<std::string> commands() const { return shell_.commands(); }
    static std::string read_file(const fs::path& path) { return testing_support::read_file(path); }
    // PostScript without its comment lines (they carry dates).
    static std::string without_comments(const std::string& postscript) {
        std::istringstream in(postscript);
        std::string kept;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("%%", 0) != 0) kept += line + "\n";
        return kept;
    }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    // The actions that draw a net of `count` subunits.
    static std::vector<hl::action> net_actions(const std::string& count) {
        return {hl::choose_menu(res::helical_net_item), hl::type(res::helical_net_dialog, res::subunit_count_field, count),
                hl::press(res::helical_net_dialog, res::ok_button)};
    }

    // Declared so that SHELL and the current directory are restored before
    // the directory goes.
    testing_support::scratch_dir scratch_{"vintrak-run"};
    fs::path dir_ = scratch_.path();

private:
    testing_support::scoped_cwd cwd_{dir_};
    testing_support::recording_shell shell_{
        (dir_ / "record.sh").string(), (dir_ / "commands.log").string(),
        "case \"$2\" in\n"
        "  lp\\ *) n=$(wc -l < '" + (dir_ / "commands.log").string() + "'); set -- $2; "
        "eval last=\\${$#}; cp \"$last\" printed-$n.ps ;;\n"
        "  cp\\ *) exec /bin/sh -c \"$2\" ;;\n"
        "esac\n"};
};

std::vector<hl::action> operator+(std::vector<hl::action> a, const std::vector<hl::action>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<hl::action> open_doc(const std::string& path) {
    return {hl::choose_menu(res::open_item), hl::answer_file(path)};
}

const hl::action exit_program = hl::choose_menu(res::exit_item);

}  // namespace

// ---------------------------------------------------------------------------
// Start, menu states, loads
// ---------------------------------------------------------------------------
// The empty main window reports its exposure and new size; the loop goes on
// as before, and once the window shows the plots it reports neither.
TEST_F(Vintrak, ExposeAndResizeOfTheMainWindowChangeNothing) {
    const std::string doc = flat_document("a.dat", 5);
    hl::session s(std::vector{hl::expose(1), hl::resize(1, 900, 600)} + open_doc(doc) +
                  std::vector{hl::expose(1), exit_program});
    const outcome out = run();
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(s.script_done());
    EXPECT_EQ(std::count(s.log().begin(), s.log().end(), "file dialog Open File"), 1);
    EXPECT_EQ(s.windows().size(), 1u);
}

TEST_F(Vintrak, MenuItemsGreyUntilTheFirstDocument) {
    const std::string doc = flat_document("a.dat", 5);
    hl::session s(open_doc(doc) + std::vector{exit_program});
    const outcome out = run();
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.status, 0);

    const std::vector<std::string>& log = s.log();
    auto position = [&](const std::string& line, std::size_t from = 0) {
        auto it = std::find(log.begin() + std::ptrdiff_t(from), log.end(), line);
        return std::size_t(it - log.begin());
    };
    const std::size_t greyed = position("menu state 1 40004 0");
    const std::size_t enabled = position("menu state 1 40004 1");
    ASSERT_LT(greyed, log.size());
    ASSERT_LT(enabled, log.size());
    EXPECT_LT(greyed, enabled);
    for (int item : {res::helical_net_item, res::print_to_file_item}) {
        EXPECT_LT(position("menu state 1 " + std::to_string(item) + " 0"), enabled) << item;
        EXPECT_LT(position("menu state 1 " + std::to_string(item) + " 1"), log.size()) << item;
    }
    EXPECT_TRUE(s.logged("window open 1 Symmetry Plotter 1200x800"));
    EXPECT_TRUE(s.script_done());
}

TEST_F(Vintrak, CommonRecordCountAndNetFromRecordOfNewestDocument) {
    // Twelve records, then twenty with negative rotations: both plots use
    // twelve points and the net takes record 12 of the second document.
    const std::string first = flat_document("first.dat", 12, 30.0f, 5.0f);
    const std::string second =
        document("second.dat", 20, [](int i) { return -float(10 + i); }, [](int i) { return float(i); });
    hl::session s(open_doc(first) + open_doc(second) + net_actions("2") +
                  std::vector{hl::choose_menu(res::close_item), exit_program});
    run();
    EXPECT_EQ(variables.document_count, 2);
    EXPECT_EQ(variables.record_count, 12);
    EXPECT_EQ(variables.net_subunit_count, 2);
    EXPECT_EQ(variables.net_azimuth[1], 22.0f);  // |-(10 + 12)|
    EXPECT_EQ(variables.net_height[1], 12.0f);
    EXPECT_EQ(variables.delta_phi_table(1, 2), 11.0f);
    // Ranges: 11..30 and 1..12 widened by one margin per load.
    EXPECT_EQ(variables.angle_range.lower, (30.0f - 0.3f < 11.0f ? 30.0f - 0.3f : 11.0f) - 0.3f);
    EXPECT_EQ(variables.angle_range.upper, (30.0f + 0.3f) + 0.3f);
    EXPECT_EQ(variables.rise_range.lower, (1.0f - 0.3f));
    EXPECT_EQ(variables.rise_range.upper, (12.0f + 0.3f));
}

TEST_F(Vintrak, SameDocumentTwiceWidensTheRangeAgain) {
    const std::string doc = flat_document("flat.dat", 4, 30.0f, 5.0f);
    hl::session s(open_doc(doc) + open_doc(doc) + std::vector{exit_program});
    run();
    EXPECT_FLOAT_EQ(variables.angle_range.lower, 29.4f);
    EXPECT_FLOAT_EQ(variables.angle_range.upper, 30.6f);
    EXPECT_EQ(variables.document_count, 2);
}

TEST_F(Vintrak, LegendKeepsFortyCharactersDocumentReadThroughFullPath) {
    const std::string doc = flat_document("a directory with blanks/and a long name/doc.dat", 3);
    ASSERT_GT(doc.size(), 40u);
    hl::session s(open_doc(doc) + std::vector{exit_program});
    run();
    ASSERT_EQ(variables.document_count, 1);
    EXPECT_EQ(variables.record_count, 3);
    const auto& name = variables.legend_names[0];
    EXPECT_EQ(std::string(name.begin(), name.end()), doc.substr(0, 40));
}

TEST_F(Vintrak, CancelledOpenIsDropped) {
    const std::string doc = flat_document("a.dat", 3);
    hl::session s({hl::choose_menu(res::open_item), hl::cancel_file(),  // before any document
                   hl::choose_menu(res::open_item), hl::answer_file(doc),
                   hl::choose_menu(res::open_item), hl::cancel_file(),  // must not reload a.dat
                   exit_program});
    const outcome out = run();
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(variables.document_count, 1);
    EXPECT_FLOAT_EQ(variables.angle_range.lower, 29.7f);
}

TEST_F(Vintrak, OversizedAndEmptyDocuments) {
    const std::string big = flat_document("big.dat", 501);
    const std::string empty = flat_document("empty.dat", 0);
    hl::session s(open_doc(empty) + std::vector{hl::answer_box(true)} + open_doc(big) +
                  std::vector{hl::answer_box(true), exit_program});
    const outcome out = run();
    EXPECT_FALSE(out.stopped);
    EXPECT_TRUE(s.logged("message box Error|The document holds no records!"));
    EXPECT_TRUE(s.logged("message box Warning|Only the first 500 records of the document are read!"));
    EXPECT_EQ(variables.document_count, 1);  // the empty one was refused
    EXPECT_EQ(variables.record_count, 500);
}

TEST_F(Vintrak, UnreadableDocumentStopsTheRun) {
    const fs::path bad = dir_ / "bad.dat";
    std::ofstream(bad) << "header\n 1 2 30.0 5.0\n 2 2 abc 5.0\n";
    hl::session s(open_doc(bad.string()));
    testing::internal::CaptureStderr();
    const outcome out = run();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_NE(err.find("bad.dat"), std::string::npos);
    EXPECT_EQ(variables.document_count, 0);
}

TEST_F(Vintrak, ADocumentReadOutOfMemoryLoadsNothing) {
    // A line of 20,000 characters whose reading cannot get its memory, after
    // five records or as the header line; then a document of three records
    // loads as the first.
    const std::string records = " 1 2 40.0 6.0\n 2 2 40.0 6.0\n 3 2 40.0 6.0\n 4 2 40.0 6.0\n 5 2 40.0 6.0\n";
    const std::string long_record = "header\n" + records + " 6 2 40.0 6.0" + std::string(20000, ' ') + "\n";
    const std::string long_header = std::string(20000, 'h') + "\n" + records;
    for (const std::string& content : {long_record, long_header}) {
        SCOPED_TRACE(content == long_record ? "long record line" : "long header line");
        const fs::path long_line = dir_ / "long.dat";
        std::ofstream(long_line) << content;
        const std::string doc = flat_document("a.dat", 3);
        hl::session s(open_doc(long_line.string()) + std::vector{hl::answer_box(true)} + open_doc(doc) +
                      std::vector{exit_program});
        testing_support::failing_allocation failure(16 * 1024);
        const outcome out = run();
        EXPECT_TRUE(failure.happened());
        EXPECT_FALSE(out.stopped);
        EXPECT_TRUE(s.script_done());
        EXPECT_TRUE(s.logged("message box Error|Not enough memory to read the document!"));
        EXPECT_EQ(variables.document_count, 1);
        EXPECT_EQ(variables.record_count, 3);
        EXPECT_FLOAT_EQ(variables.angle_range.lower, 29.7f);
        // Nothing of the failed read is left in the tables.
        EXPECT_EQ(variables.delta_phi_table(4, 1), 0.0f);
        EXPECT_EQ(variables.key_table(5, 1), 0.0f);
    }
}

// ---------------------------------------------------------------------------
// Printing and Print to File
// ---------------------------------------------------------------------------
TEST_F(Vintrak, BlackAndWhiteAndColorPrintTheSameFile) {
    const std::string doc = flat_document("a.dat", 6);
    hl::session s(open_doc(doc) + std::vector{hl::choose_menu(res::print_mono_item),
                                              hl::choose_menu(res::print_colour_item), exit_program});
    run();
    EXPECT_EQ(commands(), (std::vector<std::string>{"lp vintrak.ps", "lp -d Lexmark-optraC710 vintrak.ps"}));
    const std::string mono = read_file(dir_ / "printed-1.ps");
    const std::string colour = read_file(dir_ / "printed-2.ps");
    ASSERT_FALSE(mono.empty());
    EXPECT_EQ(mono.rfind("%!PS", 0), 0u);
    EXPECT_EQ(without_comments(mono), without_comments(colour));
    EXPECT_TRUE(s.logged("hardcopy open vintrak.ps"));
    EXPECT_FALSE(exists("vintrak.ps"));  // a normal end deletes it
}

TEST_F(Vintrak, PrintToFileQuotesAHostileName) {
    const std::string doc = flat_document("a.dat", 6);
    const std::string hostile = (dir_ / "my plot; touch pwned1 $(touch pwned2) `touch pwned3` 'q' \"d\".ps").string();
    hl::session s(open_doc(doc) + std::vector{hl::choose_menu(res::print_mono_item),
                                              hl::choose_menu(res::print_to_file_item), hl::answer_file(hostile),
                                              hl::choose_menu(res::print_to_file_item), hl::cancel_file(),
                                              exit_program});
    run();
    const std::vector<std::string> expected = {"lp vintrak.ps", "cp vintrak.ps " + gui::shell_quote(hostile)};
    EXPECT_EQ(commands(), expected);  // the cancelled dialog copies nothing
    ASSERT_TRUE(fs::exists(hostile));
    EXPECT_EQ(read_file(hostile), read_file(dir_ / "printed-1.ps"));
    for (const char* name : {"pwned1", "pwned2", "pwned3"}) EXPECT_FALSE(exists(name)) << name;
    EXPECT_EQ(variables.save_name.substr(0, hostile.size()), hostile);
}

TEST_F(Vintrak, PrintToFileUnderACshCopiesToANameWithNewlinesAndBangs) {
    // tcsh and csh read ! and newlines even inside single quotes; the copy
    // must still land under exactly the chosen name, and no line of the name
    // may run.
    const std::string doc = flat_document("a.dat", 6);
    const std::string hostile = (dir_ / "a\ntouch INJECTED\n!!x!-1!$ !#\n.ps").string();
    fs::create_directory(dir_ / "shells");
    for (const char* real_shell : {"/usr/bin/tcsh", "/usr/bin/csh"}) {
        SCOPED_TRACE(real_shell);
        ASSERT_EQ(::access(real_shell, X_OK), 0) << real_shell << " is missing: run scripts/setup";
        // Named like the real shell, so the program takes it for a csh;
        // it prints nothing.
        const fs::path wrapper = dir_ / "shells" / fs::path(real_shell).filename();
        testing_support::write_file(wrapper, std::string("#!/bin/sh\n"
                                                         "case \"$3\" in lp\\ *) exit 0 ;; esac\n"
                                                         "exec ") + real_shell + " \"$@\"\n");
        fs::permissions(wrapper, fs::perms::owner_all);
        testing_support::scoped_env shell{"SHELL"};
        shell.set(wrapper);
        hl::session s(open_doc(doc) + std::vector{hl::choose_menu(res::print_mono_item),
                                                  hl::choose_menu(res::print_to_file_item),
                                                  hl::answer_file(hostile), exit_program});
        run();
        ASSERT_TRUE(fs::exists(hostile));
        EXPECT_EQ(read_file(hostile).rfind("%!PS", 0), 0u);
        EXPECT_FALSE(exists("INJECTED"));
        fs::remove(hostile);
    }
}

// ---------------------------------------------------------------------------
// Helical net
// ---------------------------------------------------------------------------
TEST_F(Vintrak, HelicalNetPrintsTwiceAndIgnoresTheMainMenuMeanwhile) {
    const std::string doc = flat_document("a.dat", 4, 90.0f, 10.0f);
    hl::session s(open_doc(doc) + net_actions("5") +
                  std::vector{hl::choose_menu(res::exit_item),  // discarded by the net's loop
                              hl::close_window(1),              // so is a close request
                              hl::choose_menu(res::print_item), hl::choose_menu(res::print_item),
                              hl::choose_menu(res::close_item), exit_program});
    const outcome out = run();
    EXPECT_FALSE(out.stopped);
    EXPECT_TRUE(s.script_done());
    EXPECT_EQ(commands(), (std::vector<std::string>{"lp helicalnet.ps", "lp helicalnet.ps"}));
    EXPECT_EQ(read_file(dir_ / "printed-1.ps"), read_file(dir_ / "printed-2.ps"));
    EXPECT_TRUE(s.logged("hardcopy open helicalnet.ps"));
    EXPECT_TRUE(s.logged("window open 2 Helical Net 800x800"));
    const float expected_azimuth[] = {0, 90, 180, 270, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(variables.net_azimuth[std::size_t(i)], expected_azimuth[i]);
        EXPECT_EQ(variables.net_height[std::size_t(i)], 10.0f * float(i));
    }
}

TEST_F(Vintrak, ManyNetsDoNotExhaustTheKit) {
    // Each net takes a new window and bitmap; closing it gives both back, so
    // more nets than the kit has bitmaps still draw.
    const std::string doc = flat_document("a.dat", 4, 90.0f, 10.0f);
    std::vector<hl::action> script = open_doc(doc);
    for (int n = 1; n <= gui::max_bitmaps + 2; ++n)
        script = script + net_actions("5") + std::vector{hl::choose_menu(res::close_item)};
    script.push_back(exit_program);
    hl::session s(script);
    EXPECT_FALSE(run().stopped);
    EXPECT_TRUE(s.script_done());
    EXPECT_GT(variables.net_bitmap, 0);
    EXPECT_GT(variables.net_window, 0);
}

TEST_F(Vintrak, SubunitCountStartsAtTheResourceValue) {
    const std::string doc = flat_document("a.dat", 4, 90.0f, 10.0f);
    hl::session s(open_doc(doc) + std::vector{hl::choose_menu(res::helical_net_item),
                                              hl::press(res::helical_net_dialog, res::ok_button),
                                              hl::choose_menu(res::close_item), exit_program});
    run();
    EXPECT_EQ(variables.net_subunit_count, 100);
    EXPECT_EQ(variables.net_height[99], 990.0f);
}

// Typed numbers are kept within 1 to 10000 by the kit: only text that is no
// number reaches the program's own check.
TEST_F(Vintrak, UnreadableSubunitCountAsksAgain) {
    const std::string doc = flat_document("a.dat", 4);
    hl::session s(open_doc(doc) + net_actions("") + std::vector{hl::answer_box(true)} +
                  std::vector{hl::type(res::helical_net_dialog, res::subunit_count_field, "7 7"),
                              hl::press(res::helical_net_dialog, res::ok_button), hl::answer_box(true),
                              hl::type(res::helical_net_dialog, res::subunit_count_field, "7"),
                              // closed from the window manager: the field's value, as OK
                              hl::close_dialog(res::helical_net_dialog),
                              hl::choose_menu(res::close_item), exit_program});
    const outcome out = run();
    EXPECT_FALSE(out.stopped);
    EXPECT_TRUE(s.logged("message box Error|The number of subunits must be from 1 to 10000!"));
    EXPECT_EQ(variables.net_subunit_count, 7);
}

// ---------------------------------------------------------------------------
// End of a run
// ---------------------------------------------------------------------------
TEST_F(Vintrak, NormalEndDeletesBothSpoolFiles) {
    const std::string doc = flat_document("a.dat", 4);
    const std::vector<hl::action> work = open_doc(doc) + std::vector{hl::choose_menu(res::print_mono_item)} +
                                         net_actions("3") +
                                         std::vector{hl::choose_menu(res::print_item), hl::choose_menu(res::close_item)};
    {
        hl::session s(work + std::vector{exit_program});
        EXPECT_FALSE(run().stopped);
        EXPECT_FALSE(exists("vintrak.ps"));
        EXPECT_FALSE(exists("helicalnet.ps"));
    }
    {
        hl::session s(work + std::vector{hl::close_window(1)});  // window-manager close
        EXPECT_FALSE(run().stopped);
        EXPECT_TRUE(exists("printed-4.ps"));
        EXPECT_FALSE(exists("vintrak.ps"));
        EXPECT_FALSE(exists("helicalnet.ps"));
    }
}

TEST_F(Vintrak, FiftiethDocumentStopsAndLeavesTheSpoolFiles) {
    const std::string doc = flat_document("a.dat", 3);
    std::vector<hl::action> script = open_doc(doc) + std::vector{hl::choose_menu(res::print_mono_item)} +
                                     net_actions("3") +
                                     std::vector{hl::choose_menu(res::print_item), hl::choose_menu(res::close_item)};
    for (int n = 2; n <= 50; ++n) script = script + open_doc(doc);
    script.push_back(hl::answer_box(true));
    hl::session s(script);
    const outcome out = run();
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(s.script_done());
    EXPECT_TRUE(s.logged("message box Error|Maximum of 50 files allowed!"));
    EXPECT_EQ(variables.document_count, 50);
    EXPECT_TRUE(exists("vintrak.ps"));
    EXPECT_TRUE(exists("helicalnet.ps"));
    // Every load got a bitmap: the main window still views a live one.
    const auto windows = s.windows();
    const auto main = std::find_if(windows.begin(), windows.end(), [](const hl::window_info& w) { return w.handle == 1; });
    ASSERT_NE(main, windows.end());
    EXPECT_GT(main->bitmap, 0);
    EXPECT_EQ(variables.plot_bitmap, main->bitmap);
}
