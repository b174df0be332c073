// The real gaveron_long and gaveron binaries, run in a scratch folder on
// tiny volumes and documents that each test writes itself.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "gaveron/volume_io.h"
#include "testing/scratch.h"
#include "testing/spider_bytes.h"

extern char** environ;

namespace {

using testing_support::get_be;
using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::write_file;

struct result {
    int status = -1;
    std::string out, err;
};

result run(const char* program, const std::vector<std::string>& arguments, const scratch_dir& dir) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string out = dir.file(".stdout"), err = dir.file(".stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    pid_t pid;
    result r;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = read_file(out);
    r.err = read_file(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

// A volume of samples x rows x slices: a continuous helix of pitch 36 rows
// about the row axis, or anything the caller fills in.
std::vector<float> helix(int samples, int rows, int slices) {
    std::vector<float> v(std::size_t(samples) * rows * slices);
    for (int k = 1; k <= slices; ++k)
        for (int j = 1; j <= rows; ++j)
            for (int i = 1; i <= samples; ++i) {
                const double a = k - (slices / 2 + 1), b = i - (samples / 2 + 1);
                const double rho = std::hypot(a, b);
                v[(i - 1) + std::size_t(samples) * ((j - 1) + std::size_t(rows) * (k - 1))] = float(
                    std::exp(-(rho - 6) * (rho - 6) / 8) * (1.5 + std::cos(std::atan2(b, a) - j * M_PI / 18)));
            }
    return v;
}

void write_volume(const std::string& path, int samples, int rows, int slices, const std::vector<float>& v) {
    std::tm when{};
    auto bytes = gaveron::header_records(samples, rows, slices, {}, when);
    const std::size_t start = bytes.size();
    bytes.resize(start + 4 * v.size());
    for (std::size_t n = 0; n < v.size(); ++n) testing_support::put_be(bytes, start + 4 * n, v[n]);
    testing_support::write_bytes(path, bytes);
}

// Symmetry of cycle 1 and 2; the last wins.
const char* const symmetry_document =
    " ;sym   doc\n"
    "    1 2   40.000000    1.000000\n"
    "    2 2   30.000000    3.000000\n";

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        write_volume(dir.file("in.spi"), 24, 30, 24, helix(24, 30, 24));
        write_file(dir.file("sym.doc"), symmetry_document);
    }
    std::vector<std::string> arguments(std::vector<std::string> tail = {"1.", "2.", "9.", "40"}) {
        std::vector<std::string> a{"in.spi", "sym.doc", "out.spi"};
        a.insert(a.end(), tail.begin(), tail.end());
        return a;
    }
    bool output_exists() const { return std::filesystem::exists(dir.file("out.spi")); }
    scratch_dir dir;
};

// Voxels of a written volume, header dropped.
std::string voxel_bytes(const std::string& file) {
    const std::string bytes = read_file(file);
    const int header = int(get_be(bytes, 84));
    return bytes.substr(header);
}

TEST_F(Cli, CompleteRunPrintsStatisticsAndWritesSquareSlices) {
    const result r = run(GAVERON_LONG_PATH, arguments(), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.out.substr(0, 35), "  statistics for new SPIDER file:\n ");
    EXPECT_NE(r.out.find("\n  fmin=    0.000000    \n  fmax= "), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5);
    const std::string bytes = read_file(dir.file("out.spi"));
    EXPECT_EQ(get_be(bytes, 0), 40.0f);   // slices: the output length
    EXPECT_EQ(get_be(bytes, 4), 24.0f);   // rows: the input samples
    EXPECT_EQ(get_be(bytes, 44), 24.0f);
    EXPECT_EQ(bytes.size(), std::size_t(4 * 24 * 11 + 4 * 24 * 24 * 40));
}

TEST_F(Cli, ConfigurationsAgreeAndIgnoreSurplusArguments) {
    // gaveron keeps the input's 30 rows; gaveron_long with 30 matches it.
    ASSERT_EQ(run(GAVERON_PATH, arguments({"1.", "2.", "9.", "ignored"}), dir).status, 0);
    const std::string short_form = voxel_bytes(dir.file("out.spi"));
    ASSERT_EQ(run(GAVERON_LONG_PATH, arguments({"1.", "2.", "9.", "30", "ignored"}), dir).status, 0);
    EXPECT_EQ(voxel_bytes(dir.file("out.spi")), short_form);
    EXPECT_EQ(short_form.size(), std::size_t(4 * 24 * 24 * 30));
}

TEST_F(Cli, LastRecordWinsAndACutShortOneKeepsMissingValues) {
    write_file(dir.file("sym.doc"), std::string(symmetry_document) + "    3 2   45.000000");
    ASSERT_EQ(run(GAVERON_LONG_PATH, arguments(), dir).status, 0);
    const std::string cut_short = voxel_bytes(dir.file("out.spi"));
    write_file(dir.file("sym.doc"), " ;sym\n    3 2   45.000000    3.000000\n");
    ASSERT_EQ(run(GAVERON_LONG_PATH, arguments(), dir).status, 0);
    EXPECT_EQ(voxel_bytes(dir.file("out.spi")), cut_short);
    write_file(dir.file("sym.doc"), " ;sym\n    3 2   30.000000    3.000000\n");
    ASSERT_EQ(run(GAVERON_LONG_PATH, arguments(), dir).status, 0);
    EXPECT_NE(voxel_bytes(dir.file("out.spi")), cut_short);
}

TEST_F(Cli, PathsWithBlanksAndShellCharacters) {
    const std::string odd = "in put;$(touch x)'\".spi";
    std::filesystem::rename(dir.file("in.spi"), dir.file(odd));
    const result r = run(GAVERON_LONG_PATH, {odd, "sym.doc", "out put &.spi", "1.", "2.", "9.", "10"}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("out put &.spi")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
}

TEST_F(Cli, CopyBeyondTheLastRowStopsWithoutOutput) {
    // Rise 25 on 20 rows: the averaging would need row 21.
    write_volume(dir.file("in.spi"), 24, 20, 24, helix(24, 20, 24));
    write_file(dir.file("sym.doc"), " ;sym\n    1 2   30.000000   25.000000\n");
    const result r = run(GAVERON_LONG_PATH, arguments(), dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, " iz=           20  OUT OF BOUNDS - WILL STOP!\n");
    EXPECT_FALSE(output_exists());
}

TEST_F(Cli, RefusalsComeBeforeAnyWork) {
    struct row {
        const char* name;
        const char* program;
        std::vector<std::string> arguments;
        const char* document;  // nullptr: the standard one
        const char* reason;    // part of the one stderr line
    };
    const std::vector<row> rows = {
        {"too few arguments", GAVERON_LONG_PATH, {"in.spi", "sym.doc", "out.spi", "1.", "2.", "9."}, nullptr, "usage: gaveron_long"},
        {"too few for gaveron", GAVERON_PATH, {"in.spi", "sym.doc", "out.spi", "1.", "2."}, nullptr, "usage: gaveron "},
        {"length with a point", GAVERON_LONG_PATH, arguments({"1.", "2.", "9.", "400."}), nullptr, "argument 7"},
        {"radius not a number", GAVERON_LONG_PATH, arguments({"1.", "two", "9.", "40"}), nullptr, "argument 5"},
        {"zero pixel size", GAVERON_LONG_PATH, arguments({"0.", "2.", "9.", "40"}), nullptr, "pixel size"},
        {"negative pixel size", GAVERON_PATH, arguments({"-1.", "2.", "9."}), nullptr, "pixel size"},
        {"no records", GAVERON_LONG_PATH, arguments(), " ;sym\n", "rise per subunit"},
        {"zero rise", GAVERON_LONG_PATH, arguments(), " ;sym\n 1 2 30. 0.\n", "rise per subunit"},
        {"no header line", GAVERON_LONG_PATH, arguments(), "", "header"},
        {"letter in document", GAVERON_LONG_PATH, arguments(), " ;sym\n 1 2 30. x\n", "not a number"},
        {"no angular samples", GAVERON_LONG_PATH, arguments({"1.", "0.", "0.1", "40"}), nullptr, "angular"},
        {"inner above outer", GAVERON_LONG_PATH, arguments({"1.", "9.", "5.", "40"}), nullptr, "inner ring"},
        {"no copy fits", GAVERON_LONG_PATH, arguments(), " ;sym\n 1 2 30. 100.\n", "no helical copy"},
        {"copies below row 1", GAVERON_LONG_PATH, arguments(), " ;sym\n 1 2 30. 29.\n", "below row 1"},
        {"zero length", GAVERON_LONG_PATH, arguments({"1.", "2.", "9.", "0"}), nullptr, "output length"},
        {"output too long", GAVERON_LONG_PATH, arguments({"1.", "2.", "9.", "200000"}), nullptr, "output volume needs"},
        {"missing input", GAVERON_LONG_PATH, {"none.spi", "sym.doc", "out.spi", "1.", "2.", "9.", "40"}, nullptr, "cannot open input"},
        {"missing document", GAVERON_LONG_PATH, {"in.spi", "none.doc", "out.spi", "1.", "2.", "9.", "40"}, nullptr, "cannot open symmetry"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        write_file(dir.file("sym.doc"), r.document ? r.document : symmetry_document);
        const result got = run(r.program, r.arguments, dir);
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, "");
        EXPECT_NE(got.err.find(r.reason), std::string::npos) << got.err;
        EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
        EXPECT_FALSE(output_exists());
    }
}

TEST_F(Cli, DamagedAndOversizedInputsAreRefused) {
    // Header of 30 rows over a file holding 10 of them.
    std::vector<float> v = helix(24, 30, 24);
    write_volume(dir.file("in.spi"), 24, 30, 24, v);
    std::filesystem::resize_file(dir.file("in.spi"), 4 * 24 * 11 + 4 * 24 * 10);
    result r = run(GAVERON_LONG_PATH, arguments(), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("shorter than its header"), std::string::npos) << r.err;

    // 1000 x 1000 x 106 voxels (a sparse file): beyond both volume blocks.
    write_volume(dir.file("in.spi"), 1000, 1000, 106, {});
    std::filesystem::resize_file(dir.file("in.spi"), 4000 + std::int64_t(4000) * 1000 * 106);
    for (const char* program : {GAVERON_LONG_PATH, GAVERON_PATH}) {
        r = run(program, arguments({"1.", "2.", "9.", "40"}), dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("beyond"), std::string::npos) << r.err;
    }
    std::filesystem::remove(dir.file("in.spi"));

    // A rise of 100 pixels makes 102 fine steps: 41 rings x 251 angles x
    // 102 exceeds gaveron's 1,000,000-real unit block.
    write_volume(dir.file("in.spi"), 24, 200, 24, helix(24, 200, 24));
    write_file(dir.file("sym.doc"), " ;sym\n 1 2 30. 100.\n");
    r = run(GAVERON_PATH, arguments({"1.", "0.", "40."}), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("symmetrized unit"), std::string::npos) << r.err;
    EXPECT_FALSE(output_exists());
}

TEST_F(Cli, UnwritableOutputFailsAfterTheStatistics) {
    const result r = run(GAVERON_LONG_PATH, {"in.spi", "sym.doc", "no/such/folder/out.spi", "1.", "2.", "9.", "40"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");  // the output is opened before the statistics are printed
    EXPECT_NE(r.err.find("cannot open output"), std::string::npos) << r.err;
}

TEST_F(Cli, WriteFailureKeepsTheOldOutputAndNoPartialFile) {
    // A file-size limit inherited by the child makes its writes fail midway.
    write_file(dir.file("out.spi"), "older output");
    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 64 * 1024;
    struct sigaction ignore {}, old_action;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old_action);
    setrlimit(RLIMIT_FSIZE, &small);
    const result r = run(GAVERON_LONG_PATH, arguments({"1.", "2.", "9.", "200"}), dir);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    sigaction(SIGXFSZ, &old_action, nullptr);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5);  // statistics came first
    EXPECT_NE(r.err.find("cannot write output"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dir.file("out.spi")), "older output");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3);  // in.spi, sym.doc, out.spi: no partial file left
}

}  // namespace
