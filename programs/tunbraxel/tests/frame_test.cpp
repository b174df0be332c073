// tunbraxel's frame driven through the headless kit: loading, the field
// states around a search, the result box, the checks of typed values, the
// plots and the print, and the stop of a scan (in a process of its own).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/headless.h"
#include "gui/kit.h"
#include "testing/failing_allocation.h"
#include "testing/scratch.h"
#include "testing/spider_bytes.h"
#include "tunbraxel/resource.h"
#include "tunbraxel/tests/synthetic_helix.h"
#include "tunbraxel/tunbraxel.h"

namespace tunbraxel {
namespace {

namespace hl = gui::headless;

// ---------------------------------------------------------------------------
// Fixtures
// ---------------------------------------------------------------------------
// A SPIDER volume as the symmetrization program writes it (big-endian).
void write_spider(const std::string& path, int M, int R, int S, const std::vector<float>& V,
                  std::size_t keep_bytes = 0) {
    std::vector<unsigned char> file = testing_support::spider_volume_bytes(M, R, S, V);
    if (keep_bytes) file.resize(keep_bytes);
    testing_support::write_bytes(path, file);
}

using testing_support::read_file;

// A scratch directory as the current directory, with a shell that records
// its commands instead of running them.
class FrameTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    std::string commands() const { return read_file(path("commands")); }

    // A small helix of 40 degrees and 10 Angstrom per subunit at 2 A/px.
    std::string helix_volume() {
        const synthetic::helix h{48, 96, 48, 2.0f, 40.0f, 10.0f, 12.0f, 2.0f};
        write_spider(path("helix.dat"), h.sample_count, h.row_count, h.slice_count, synthetic::make_volume(h));
        return path("helix.dat");
    }

    // Declared so that SHELL and the current directory are restored before
    // the directory goes.
    testing_support::scratch_dir scratch_{"tunbraxel-test"};
    std::string dir_ = scratch_.str();
    testing_support::scoped_cwd cwd_{scratch_.path()};
    testing_support::recording_shell shell_{path("record-shell"), path("commands")};
};

// The values typed for the helix search: scale, radii, centres, increments.
std::vector<hl::action> helix_values() {
    return {hl::type(102, 1002, "2.0"),  hl::type(102, 1011, "40"),   hl::type(102, 1020, "0"),
            hl::type(102, 1016, "37.0"), hl::type(102, 1017, "9.5"),  hl::type(102, 1007, "0.5"),
            hl::type(102, 1008, "0.25")};
}

// The boxes of one search: four "Print?" answers, then the result box.
void answer_search(std::vector<hl::action>& script, bool print_first = false) {
    for (int scan = 0; scan < 4; ++scan) script.push_back(hl::answer_box(print_first && scan == 0));
    script.push_back(hl::answer_box(true));
}

// Loads the file, types the helix values and runs one search.
std::vector<hl::action> load_and_search(const std::string& file) {
    std::vector<hl::action> script = {hl::press(102, 1003), hl::answer_file(file)};
    for (const hl::action& a : helix_values()) script.push_back(a);
    script.push_back(hl::press(102, 1014));
    answer_search(script);
    return script;
}

std::vector<std::string> lines_starting(const hl::session& s, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : s.log())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

std::vector<std::string> states(std::initializer_list<int> fields, int state) {
    std::vector<std::string> out;
    for (int f : fields) out.push_back("field state 102 " + std::to_string(f) + " " + std::to_string(state));
    return out;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// ---------------------------------------------------------------------------
// Load and search
// ---------------------------------------------------------------------------
TEST_F(FrameTest, FieldStatesBeforeDuringAndAfterASearch) {
    std::vector<hl::action> script = load_and_search(helix_volume());
    script.push_back(hl::press(102, 1001));
    hl::session s(script);
    EXPECT_EQ(run_tunbraxel(), 0);
    EXPECT_TRUE(s.script_done());

    std::vector<std::string> expected = states({1002, 1011, 1020, 1016, 1017, 1007, 1008, 1010, 1014}, 0);
    append(expected, states({1003}, 0));
    append(expected, states({1002, 1011, 1020, 1016, 1017, 1007, 1008, 1014}, 1));
    append(expected, states({1002, 1011, 1020, 1016, 1017, 1007, 1008, 1014, 1003}, 0));
    append(expected, states({1010, 1019}, 1));
    append(expected, states({1010}, 0));
    append(expected, states({1002, 1011, 1020, 1016, 1017, 1007, 1008, 1014, 1003}, 1));
    EXPECT_EQ(lines_starting(s, "field state"), expected);
    EXPECT_EQ(s.field_state(102, 1001), 1);
    EXPECT_EQ(s.progress_position(102, 1019), 0);

    // The search found the helix's symmetry, and the centre fields keep the
    // typed values.
    EXPECT_TRUE(s.logged("message box Best Parameters|Delta Phi=  40.000 Delta Z=  10.000     "));
    EXPECT_EQ(s.field_text(102, 1016).find("37"), 0u);
    // One residual window per scan.
    int plots = 0;
    for (const hl::window_info& w : s.windows()) {
        EXPECT_EQ(w.title, "Residual Search");
        EXPECT_EQ(w.width, 800);
        EXPECT_EQ(w.height, 800);
        EXPECT_GT(w.bitmap, 0);
        ++plots;
    }
    EXPECT_EQ(plots, 4);
    EXPECT_EQ(lines_starting(s, "message box |Print?").size(), 4u);
    EXPECT_TRUE(commands().empty());
}

TEST_F(FrameTest, PrintSendsTheSpoolFileToLp) {
    std::vector<hl::action> script = {hl::press(102, 1003), hl::answer_file(helix_volume())};
    for (const hl::action& a : helix_values()) script.push_back(a);
    script.push_back(hl::press(102, 1014));
    answer_search(script, true);
    script.push_back(hl::press(102, 1001));
    hl::session s(script);
    EXPECT_EQ(run_tunbraxel(), 0);

    EXPECT_EQ(commands(), "lp quorandels.ps\n");
    EXPECT_TRUE(s.logged("hardcopy open quorandels.ps"));
    EXPECT_EQ(s.windows().size(), 4u);  // the print opens no window
    const std::string ps = read_file(path("quorandels.ps"));
    ASSERT_EQ(ps.rfind("%!PS", 0), 0u);
    EXPECT_NE(ps.find("%%Pages: 1"), std::string::npos);
    EXPECT_EQ(ps.find("%%Page: 2"), std::string::npos);
    EXPECT_NE(ps.find("%%EOF"), std::string::npos);
    // Landscape: the sheet's wide side across.
    const auto media = ps.find("%%DocumentMedia:");
    ASSERT_NE(media, std::string::npos);
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(ps.c_str() + media, "%%%%DocumentMedia: %*s %lf %lf", &width, &height), 2);
    EXPECT_GT(width, height);
    // And a PostScript interpreter reads it to the end.
    EXPECT_EQ(std::system("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage quorandels.ps >gs.out 2>&1"), 0)
        << read_file(path("gs.out"));
}

TEST_F(FrameTest, AVolumeThatCannotBeUsedLoadsNothing) {
    const std::string truncated = path("short.dat");
    write_spider(truncated, 16, 16, 16, std::vector<float>(16 * 16 * 16, 1.0f), 2000);
    const std::string blanks = path("no such volume.dat");
    // A pipe that no program writes to would block a plain open for ever.
    ASSERT_EQ(::mkfifo(path("pipe.dat").c_str(), 0600), 0);
    testing_support::write_bytes(path("little-endian.dat"),
                                 testing_support::little_endian(testing_support::spider_volume_bytes(
                                     16, 16, 16, std::vector<float>(16 * 16 * 16, 1.0f))));
    struct row {
        const char* name;
        std::vector<hl::action> answer;
        const char* message;
    } rows[] = {
        {"cancelled", {hl::cancel_file()}, "No file selected: no volume loaded."},
        {"missing file", {hl::answer_file(blanks)}, "Volume not loaded: cannot open the file"},
        {"shorter than its header says", {hl::answer_file(truncated)},
         "Volume not loaded: file is shorter than its header says"},
        {"a pipe without a writer", {hl::answer_file(path("pipe.dat"))},
         "Volume not loaded: not a regular file (a folder, pipe or device)"},
        {"little-endian", {hl::answer_file(path("little-endian.dat"))},
         "Volume not loaded: file is a little-endian SPIDER file; these programs read big-endian ones"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<hl::action> script = {hl::press(102, 1003)};
        for (const hl::action& a : r.answer) script.push_back(a);
        script.push_back(hl::answer_box(true));
        script.push_back(hl::press(102, 1001));
        hl::session s(script);
        EXPECT_EQ(run_tunbraxel(), 0);
        EXPECT_TRUE(s.script_done());
        EXPECT_EQ(lines_starting(s, "message box Error|"),
                  std::vector<std::string>{std::string("message box Error|") + r.message});
        EXPECT_EQ(s.field_state(102, 1003), 1);
        EXPECT_EQ(s.field_state(102, 1014), 0);
        EXPECT_EQ(lines_starting(s, "field state").size(), 9u);  // only the start state
    }
}

TEST_F(FrameTest, ValuesThatGiveNoSearchAreNamed) {
    const std::string volume = path("small.dat");
    write_spider(volume, 16, 24, 16, std::vector<float>(16 * 24 * 16, 1.0f));
    struct row {
        int field;
        const char* text;
        const char* message;
    } rows[] = {
        {1002, "0", "Scale (A/pixel) must be greater than 0."},
        {1002, "", "No valid value in Scale (A/pixel)."},
        {1008, "", "No valid value in Search increments: Delta z."},
        {1020, "60", "radial minimum (Angstroms) is larger than radial limit (Angstroms)."},
        {1011, "0.1", "radial limit (Angstroms) is too small for one angular sample."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        hl::session s({hl::press(102, 1003), hl::answer_file(volume), hl::type(102, r.field, r.text),
                       hl::press(102, 1014), hl::answer_box(true), hl::press(102, 1001)});
        EXPECT_EQ(run_tunbraxel(), 0);
        EXPECT_TRUE(s.script_done());
        EXPECT_TRUE(s.logged(std::string("message box Error|") + r.message));
        EXPECT_TRUE(s.windows().empty());
        EXPECT_EQ(s.field_state(102, 1014), 1);  // still ready to search
    }
}

TEST_F(FrameTest, ScansWithoutAUsableTrialKeepTheirCentres) {
    // On 24 rows at 1 A/px, a rise of 40 pixels gives no trial of any scan a
    // copy; a rise of 16 gives the rotation scan one copy, which compares
    // nothing, and the rise scan none.
    const std::string volume = path("small.dat");
    write_spider(volume, 16, 24, 16, std::vector<float>(16 * 24 * 16, 1.0f));
    struct row {
        const char* rise;
        const char* result;
    } rows[] = {
        {"40", "Delta Phi=  12.500 Delta Z=  40.000     "},
        {"16", "Delta Phi=  12.500 Delta Z=  16.000     "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.rise);
        std::vector<hl::action> script = {hl::press(102, 1003),      hl::answer_file(volume),
                                          hl::type(102, 1002, "1.0"), hl::type(102, 1011, "6"),
                                          hl::type(102, 1016, "12.5"), hl::type(102, 1017, r.rise),
                                          hl::press(102, 1014)};
        answer_search(script);
        script.push_back(hl::press(102, 1001));
        hl::session s(script);
        EXPECT_EQ(run_tunbraxel(), 0);
        EXPECT_TRUE(s.script_done());
        EXPECT_TRUE(s.logged(std::string("message box Best Parameters|") + r.result));
        EXPECT_EQ(s.windows().size(), 4u);
    }
}

TEST_F(FrameTest, DialogClosedFromTheWindowManagerEndsTheProgram) {
    hl::session s({hl::close_dialog(102)});
    EXPECT_EQ(run_tunbraxel(), 0);
    EXPECT_TRUE(s.script_done());
}

// Five searches fill the kit's twenty windows; the sixth search's plots, one
// of them printed as well, take the places of the oldest four.
TEST_F(FrameTest, BeyondTwentyWindowsTheOldestPlotsGiveWay) {
    const std::string volume = path("small.dat");
    const synthetic::helix h{24, 40, 24, 4.0f, 30.0f, 12.0f, 6.0f, 1.5f};
    write_spider(volume, h.sample_count, h.row_count, h.slice_count, synthetic::make_volume(h));
    std::vector<hl::action> script = {hl::press(102, 1003), hl::answer_file(volume),
                                      hl::type(102, 1011, "40"), hl::type(102, 1017, "12")};
    for (int search = 0; search < 6; ++search) {
        script.push_back(hl::press(102, 1014));
        answer_search(script, search == 5);
    }
    script.push_back(hl::press(102, 1001));
    hl::session s(script);
    EXPECT_EQ(run_tunbraxel(), 0);
    EXPECT_TRUE(s.script_done());
    EXPECT_TRUE(lines_starting(s, "message box Error").empty());
    const std::vector<hl::window_info> windows = s.windows();
    ASSERT_EQ(windows.size(), 24u);
    for (const hl::window_info& w : windows) EXPECT_NE(w.bitmap, 0) << "window " << w.handle;
    // Each new plot first closes the oldest one, whose handle it takes.
    const std::vector<std::string> closes = lines_starting(s, "window close");
    ASSERT_GE(closes.size(), 4u);
    const std::vector<std::string> first_closes(closes.begin(), closes.begin() + 4);
    EXPECT_EQ(first_closes, (std::vector<std::string>{"window close 1", "window close 2", "window close 3",
                                                      "window close 4"}));
    for (int k = 20; k < 24; ++k) EXPECT_EQ(windows[std::size_t(k)].handle, k - 19);
    EXPECT_TRUE(s.logged("hardcopy open quorandels.ps"));
    // Each SEARCH starts again from the fields: six equal results.
    const std::vector<std::string> results = lines_starting(s, "message box Best Parameters|");
    ASSERT_EQ(results.size(), 6u);
    for (const std::string& r : results) EXPECT_EQ(r, results[0]);
}

// ---------------------------------------------------------------------------
// Memory: the work areas are taken per volume and per grid
// ---------------------------------------------------------------------------
TEST_F(FrameTest, ALargerSecondSearchGetsAPolarAreaForItsGrid) {
    // On 64 samples at 2 A/px a radial limit of 40 Angstrom takes 21 rings,
    // then 60 Angstrom 31 rings: the area of the first search is too small.
    const synthetic::helix h{64, 128, 64, 2.0f, 40.0f, 10.0f, 12.0f, 2.0f};
    write_spider(path("wide.dat"), h.sample_count, h.row_count, h.slice_count, synthetic::make_volume(h));
    std::vector<hl::action> script = load_and_search(path("wide.dat"));
    script.push_back(hl::type(102, 1011, "60"));
    script.push_back(hl::press(102, 1014));
    answer_search(script);
    script.push_back(hl::press(102, 1001));
    hl::session s(script);
    EXPECT_EQ(run_tunbraxel(), 0);
    EXPECT_TRUE(s.script_done());

    polar_grid grid;
    ASSERT_EQ(derive_grid(2.0f, 0.0f, 60.0f, h.row_count, grid), grid_problem::none);
    EXPECT_GE(variables::polar.size, std::int64_t{grid.rings()} * grid.angular_samples * h.row_count);
    EXPECT_EQ(lines_starting(s, "message box Best Parameters|"),
              std::vector<std::string>(2, "message box Best Parameters|Delta Phi=  40.000 Delta Z=  10.000     "));
}

TEST_F(FrameTest, ACancelledOrFailedLoadKeepsTheVolumeBefore) {
    // The first helix (V of 0.9 MB, P of 1 MB) loads; then the file dialog
    // is cancelled, and the second one's V of 2 MB cannot be had. The next
    // SEARCH runs on the first helix again.
    const std::string first = helix_volume();
    const synthetic::helix h{64, 128, 64, 2.0f, 40.0f, 10.0f, 12.0f, 2.0f};
    write_spider(path("larger.dat"), h.sample_count, h.row_count, h.slice_count, synthetic::make_volume(h));
    std::vector<hl::action> script = load_and_search(first);
    script.insert(script.end(), {hl::press(102, 1003), hl::cancel_file(), hl::answer_box(true), hl::press(102, 1003),
                                 hl::answer_file(path("larger.dat")), hl::answer_box(true), hl::press(102, 1014)});
    answer_search(script);
    script.push_back(hl::press(102, 1001));
    hl::session s(script);
    testing_support::failing_allocation failure(1536 * 1024);
    EXPECT_EQ(run_tunbraxel(), 0);
    EXPECT_TRUE(s.script_done());
    EXPECT_TRUE(failure.happened());

    EXPECT_EQ(lines_starting(s, "message box Error|"),
              (std::vector<std::string>{"message box Error|No file selected: the volume loaded before is kept.",
                                        "message box Error|Volume not loaded: not enough memory to hold it."}));
    EXPECT_EQ(lines_starting(s, "message box Best Parameters|"),
              std::vector<std::string>(2, "message box Best Parameters|Delta Phi=  40.000 Delta Z=  10.000     "));
    EXPECT_EQ(s.field_state(102, 1003), 1);
    EXPECT_EQ(s.field_state(102, 1014), 1);
}

TEST_F(FrameTest, APolarGridWithoutMemoryGivesNoSearch) {
    // A radial limit of 400 Angstrom asks for 201 rings x 1256 angles x 96
    // rows (97 MB); 40 Angstrom fits.
    std::vector<hl::action> script = {hl::press(102, 1003), hl::answer_file(helix_volume())};
    for (const hl::action& a : helix_values()) script.push_back(a);
    script.push_back(hl::type(102, 1011, "400"));
    script.push_back(hl::press(102, 1014));
    script.push_back(hl::answer_box(true));
    script.push_back(hl::type(102, 1011, "40"));
    script.push_back(hl::press(102, 1014));
    answer_search(script);
    script.push_back(hl::press(102, 1001));
    hl::session s(script);
    testing_support::failing_allocation failure(64 * 1024 * 1024);
    EXPECT_EQ(run_tunbraxel(), 0);
    EXPECT_TRUE(s.script_done());
    EXPECT_TRUE(failure.happened());

    EXPECT_EQ(lines_starting(s, "message box Error|"),
              std::vector<std::string>{"message box Error|Not enough memory for the polar grid of 24235776 values: "
                                       "no search."});
    EXPECT_TRUE(s.logged("message box Best Parameters|Delta Phi=  40.000 Delta Z=  10.000     "));
    EXPECT_EQ(s.windows().size(), 4u);  // the plots of the one search
}

// ---------------------------------------------------------------------------
// Plot scales
// ---------------------------------------------------------------------------
TEST(PlotScales, YRangeStartsNoHigherThanHalfTheLargestResidual) {
    const float x[3] = {-1.0f, 0.0f, 1.0f};
    struct row {
        float y[3];
        float ymin, ymax;
    } rows[] = {
        {{10, 12, 20}, 10, 20},
        {{15, 18, 20}, 10, 20},
        {{20, 3, 7}, 3, 20},
        {{0, 0, 0}, 0, 0},
    };
    for (const row& r : rows) {
        float xmin, xmax, ymin, ymax;
        plot_extremes(3, x, r.y, xmin, xmax, ymin, ymax);
        EXPECT_EQ(xmin, -1.0f);
        EXPECT_EQ(xmax, 1.0f);
        EXPECT_EQ(ymin, r.ymin);
        EXPECT_EQ(ymax, r.ymax);
    }
}

TEST(PlotScales, SevenTicksFromSmallestToLargestTrial) {
    for (float increment : {0.1f, 0.25f, 1.0f, 3.7f}) {
        SCOPED_TRACE(increment);
        const float xmin = float(double(increment) * -10 + 40.0), xmax = float(double(increment) * 10 + 40.0);
        float ticks[7];
        x_ticks(xmin, xmax, ticks);
        EXPECT_EQ(ticks[0], xmin);
        EXPECT_NEAR(ticks[3], 40.0f, 1e-5);
        EXPECT_NEAR(ticks[6], xmax, 1e-5);
        for (int j = 1; j < 7; ++j) EXPECT_GT(ticks[j], ticks[j - 1]);
    }
}

// ---------------------------------------------------------------------------
// The stop of a scan ends the process with status 0 after its console line.
// ---------------------------------------------------------------------------
TEST_F(FrameTest, CopyBeyondTheLastRowStopsTheProgram) {
    // Nine rows at 1 A/px and a rise of 11 Angstrom: the first trial needs
    // row 10.
    const std::string volume = path("short-filament.dat");
    write_spider(volume, 16, 9, 16, std::vector<float>(16 * 9 * 16, 1.0f));
    const std::string out = path("stdout");
    EXPECT_EXIT(
        {
            std::fflush(stdout);
            if (!std::freopen(out.c_str(), "w", stdout)) std::_Exit(3);
            int status = 1;
            try {
                hl::session s({hl::press(102, 1003), hl::answer_file(volume), hl::type(102, 1002, "1.0"),
                               hl::type(102, 1011, "5"), hl::type(102, 1017, "11"), hl::press(102, 1014)});
                status = run_tunbraxel();
            } catch (const gui::program_stop& stop) {
                status = stop.status;
            }
            std::fflush(stdout);
            std::_Exit(status);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string printed = read_file(out);
    EXPECT_EQ(printed, " iz= 9   YOU ARE OUT OF RANGE - STOP\n");
}

}  // namespace
}  // namespace tunbraxel
