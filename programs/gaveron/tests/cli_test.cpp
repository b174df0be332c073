// The real gaveron_long and gaveron binaries, run in a scratch folder on
// tiny volumes and documents that each test writes itself.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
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

// Spawn attributes that start a child with every signal at its default,
// whatever this process did with them: an in-process write ignores the
// file-size signal, and the child must cope with it on its own. A signal
// given as kept is left as this process has it.
class default_signals {
public:
    explicit default_signals(int kept = 0) {
        posix_spawnattr_init(&attributes_);
        sigset_t all;
        sigfillset(&all);
        if (kept != 0) sigdelset(&all, kept);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
    }
    ~default_signals() { posix_spawnattr_destroy(&attributes_); }
    default_signals(const default_signals&) = delete;
    default_signals& operator=(const default_signals&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// Starts program in dir with standard output and error on the descriptors
// given (-1: /dev/null; closed: none); its process id, or -1.
constexpr int closed = -2;
pid_t start(const char* program, std::vector<std::string> arguments, const scratch_dir& dir, int out, int err,
            int kept_signal = 0) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (std::string& s : arguments) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (auto [from, to] : {std::pair{out, 1}, std::pair{err, 2}}) {
        if (from >= 0) posix_spawn_file_actions_adddup2(&actions, from, to);
        else if (from == closed) posix_spawn_file_actions_addclose(&actions, to);
        else posix_spawn_file_actions_addopen(&actions, to, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, program, &actions, default_signals(kept_signal).get(), argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The end of a run whose standard output and error go to out and err (no
// run: pid -1): its status (128 + the signal that ended it), what it wrote,
// and the two files gone.
result finished(pid_t pid, const std::string& out, const std::string& err) {
    result r;
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    r.out = read_file(out);
    r.err = read_file(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return r;
}

// Runs program in dir to its end, with standard output on the descriptor
// out (or closed), or (-1) in the result.
result run(const char* program, const std::vector<std::string>& arguments, const scratch_dir& dir, int out = -1) {
    const std::string out_file = dir.file(".stdout"), err_file = dir.file(".stderr");
    const int out_fd = out == -1 ? ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : out;
    const int err_fd = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = start(program, arguments, dir, out_fd, err_fd);
    if (out == -1) ::close(out_fd);
    ::close(err_fd);
    return finished(pid, out_file, err_file);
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

// Names in dir that start with prefix.
std::vector<std::string> entries_starting(const scratch_dir& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename());
    return names;
}

std::size_t entries_in(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

// gaveron_long started in dir with standard output a pipe already full, so
// that it cannot get past its statistics lines to the rename however fast it
// is: the temporary file beside the output is there to be seen until the
// pipe is drained. A run still going when the object goes is killed.
class blocked_run {
public:
    blocked_run(const scratch_dir& dir, const std::vector<std::string>& arguments, int kept_signal = 0)
        : dir_(dir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::string fill(4096, 'x');
        while (::write(fds[1], fill.data(), fill.size()) > 0) {
        }
        // The run shares the descriptor's flags: it must wait for room, not
        // fail to write.
        ::fcntl(fds[1], F_SETFL, 0);
        pid_ = start(GAVERON_LONG_PATH, arguments, dir, fds[1], -1, kept_signal);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~blocked_run() {
        if (pid_ > 0 && !status_) ::kill(pid_, SIGKILL);
        wait();
        if (out_ >= 0) ::close(out_);
    }
    blocked_run(const blocked_run&) = delete;
    blocked_run& operator=(const blocked_run&) = delete;

    pid_t pid() const { return pid_; }

    // The name of the one temporary file beside output, once it shows up
    // within a minute; empty if it does not, or if the run ends first.
    std::string temporary(const std::string& output) {
        const std::string prefix = "." + output.substr(0, 8);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pid_ > 0) {
            int status = 0;
            if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            const bool last_look = status_ || std::chrono::steady_clock::now() >= deadline;
            const std::vector<std::string> names = entries_starting(dir_, prefix);
            if (names.size() == 1) return names.front();
            if (last_look) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {};
    }

    // Its standard output drained to the end, so that a run that goes on
    // ends as well as one that dies; the wait status.
    int wait() {
        char drain[4096];
        while (out_ >= 0 && ::read(out_, drain, sizeof drain) > 0) {
        }
        int status = 0;
        if (pid_ > 0 && !status_ && ::waitpid(pid_, &status, 0) == pid_) status_ = status;
        return status_.value_or(-1);
    }

private:
    const scratch_dir& dir_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::optional<int> status_;  // once the run has ended
};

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

    // A leading blank is part of the document's name; trailing ones are
    // padding. "sym.doc" beside it is no document at all.
    std::filesystem::rename(dir.file("sym.doc"), dir.file(" sym.doc"));
    write_file(dir.file("sym.doc"), " ;sym\n 1 2 30. x\n");
    for (const char* document : {" sym.doc", " sym.doc   "}) {
        SCOPED_TRACE(document);
        const result whole = run(GAVERON_LONG_PATH, {odd, document, "out.spi", "1.", "2.", "9.", "10"}, dir);
        EXPECT_EQ(whole.status, 0) << whole.err;
    }
}

TEST_F(Cli, OutputNamesAsLongAsTheFileSystemTakes) {
    // The temporary file beside the output adds 8 bytes to what it takes of
    // the output's name, which must not make a name the file system refuses.
    const std::size_t written = 4 * 24 * 11 + 4 * 24 * 24 * 40;
    for (std::size_t length : {247, 248, 255}) {
        const std::string name = std::string(length - 4, 'o') + ".spi";
        for (bool exists : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (exists ? " over an old file" : " new"));
            if (exists) write_file(dir.file(name), "older output");
            std::vector<std::string> a = arguments();
            a[2] = name;
            const result r = run(GAVERON_LONG_PATH, a, dir);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(read_file(dir.file(name)).size(), written);
            EXPECT_TRUE(entries_starting(dir, ".").empty());
        }
        std::filesystem::remove(dir.file(name));
    }
}

TEST_F(Cli, TemporaryNameOfALongMultiByteNameEndsOnACharacter) {
    // Names of 2-, 3- and 4-byte characters too long for the temporary name
    // to take whole: it is cut between two characters, as a file system
    // that takes only valid UTF-8 names needs, and the run completes.
    const std::size_t written = 4 * 24 * 11 + 4 * 24 * 24 * 40;
    for (const std::string character : {"\u00e9", "\u20ac", "\U0001D11E"}) {
        std::string name;
        while (name.size() + character.size() <= 255) name += character;
        SCOPED_TRACE(name.size());
        blocked_run run(dir, {"in.spi", "sym.doc", name, "1.", "2.", "9.", "40"});
        const std::string temporary = run.temporary(name);
        ASSERT_GT(temporary.size(), 8u);
        const std::string stem = temporary.substr(1, temporary.size() - 8);
        ASSERT_LT(stem.size(), name.size());
        EXPECT_EQ(name.substr(0, stem.size()), stem);
        EXPECT_NE(static_cast<unsigned char>(name[stem.size()]) & 0xC0, 0x80) << "cut inside a character";
        const int status = run.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(read_file(dir.file(name)).size(), written);
        std::filesystem::remove(dir.file(name));
    }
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
        {"missing document", GAVERON_LONG_PATH, {"in.spi", "none.doc", "out.spi", "1.", "2.", "9.", "40"}, nullptr,
         "cannot open symmetry document \"none.doc\": No such file or directory"},
        {"endless document", GAVERON_LONG_PATH, {"in.spi", "/dev/zero", "out.spi", "1.", "2.", "9.", "40"}, nullptr,
         "symmetry document \"/dev/zero\": line 1 is longer than 65536 characters"},
        {"document a folder", GAVERON_PATH, {"in.spi", ".", "out.spi", "1.", "2.", "9."}, nullptr,
         "cannot open symmetry document \".\": Is a directory"},
        {"input a pipe without writer", GAVERON_LONG_PATH, {"fifo", "sym.doc", "out.spi", "1.", "2.", "9.", "40"}, nullptr,
         "input volume \"fifo\" is not a regular file (a pipe)"},
        {"input a device", GAVERON_PATH, {"/dev/zero", "sym.doc", "out.spi", "1.", "2.", "9."}, nullptr,
         "input volume \"/dev/zero\" is not a regular file (a device)"},
        {"input little-endian", GAVERON_LONG_PATH, {"le.spi", "sym.doc", "out.spi", "1.", "2.", "9.", "40"}, nullptr,
         "input volume \"le.spi\" is a little-endian SPIDER file; these programs read big-endian ones"},
    };
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    const std::string volume = read_file(dir.file("in.spi"));
    testing_support::write_bytes(dir.file("le.spi"),
                                 testing_support::little_endian({volume.begin(), volume.end()}));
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

TEST_F(Cli, UnwritableOutputFailsBeforeTheStatistics) {
    // The output is opened before the statistics are printed, and a name
    // longer than its folder takes is refused there, not at the rename after
    // them.
    std::filesystem::create_directory(dir.file("names"));
    const std::string too_long = "names/" + std::string(256, 'b');
    // In a folder that says no longest name, the temporary name beside the
    // output is the folder, a dot, the name's first 247 bytes and ".XXXXXX":
    // here 4112 bytes, one more than a path the writer takes.
    const std::string folder = "no/" + std::string(3853, 'f') + "/";
    const std::string too_long_a_path = folder + std::string(250, 'p');
    using row = std::pair<std::string, std::string>;  // output, reason
    for (const auto& [output, reason] :
         {row{"no/such/folder/out.spi", "No such file or directory"}, row{too_long, "File name too long"},
          row{too_long_a_path, "File name too long"}}) {
        SCOPED_TRACE(reason);
        const result r = run(GAVERON_LONG_PATH, {"in.spi", "sym.doc", output, "1.", "2.", "9.", "40"}, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "gaveron_long: cannot open output volume \"" + output + "\" for writing: " + reason + "\n");
        EXPECT_EQ(entries_in(dir.file("names")), 0u);
    }
}

TEST_F(Cli, WriteFailureKeepsTheOldOutputAndNoPartialFile) {
    // A file-size limit inherited by the child makes its writes fail midway;
    // its signal, whose default would end the run unannounced, is the
    // child's own to handle.
    write_file(dir.file("out.spi"), "older output");
    rlimit old_limit;
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const result r = run(GAVERON_LONG_PATH, arguments({"1.", "2.", "9.", "200"}), dir);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5);  // statistics came first
    EXPECT_EQ(r.err, "gaveron_long: cannot write output volume \"out.spi\": File too large\n");
    EXPECT_EQ(read_file(dir.file("out.spi")), "older output");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3);  // in.spi, sym.doc, out.spi: no partial file left
}

TEST_F(Cli, StandardOutputThatCannotBeWrittenFailsTheRun) {
    // The statistics are the run's result: lost on a full device, on a log
    // already at the file-size limit that they are appended to, or with
    // standard output closed (where they must not land in the output volume
    // that took its number), they fail the run with one line naming standard
    // output; the output volume, complete by then, stays.
    const std::size_t written = 4 * 24 * 11 + 4 * 24 * 24 * 40;
    const rlim_t limit = 128 * 1024;
    write_file(dir.file("log"), std::string(limit, 'l'));
    struct row {
        std::string console;  // empty: closed
        int flags;
        rlim_t limit;
        const char* reason;
    };
    for (const row& c : {row{"/dev/full", O_WRONLY, RLIM_INFINITY, "No space left on device"},
                         row{dir.file("log"), O_WRONLY | O_APPEND, limit, "File too large"},
                         row{"", 0, RLIM_INFINITY, "Bad file descriptor"}}) {
        SCOPED_TRACE(c.console);
        std::filesystem::remove(dir.file("out.spi"));
        const int out = c.console.empty() ? closed : ::open(c.console.c_str(), c.flags | O_CLOEXEC);
        ASSERT_NE(out, -1);
        rlimit old_limit;
        getrlimit(RLIMIT_FSIZE, &old_limit);
        rlimit small = old_limit;
        small.rlim_cur = c.limit;
        if (c.limit != RLIM_INFINITY) setrlimit(RLIMIT_FSIZE, &small);
        const result r = run(GAVERON_LONG_PATH, arguments(), dir, out);
        setrlimit(RLIMIT_FSIZE, &old_limit);
        if (out >= 0) ::close(out);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "gaveron_long: cannot write standard output: " + std::string(c.reason) + "\n");
        EXPECT_EQ(read_file(dir.file("out.spi")).size(), written);
        EXPECT_TRUE(entries_starting(dir, ".out.spi.").empty());
    }
    EXPECT_EQ(read_file(dir.file("log")).size(), limit);
}

TEST_F(Cli, LongPathsAreUsedWhole) {
    // Names of 77 characters that share their first 60 with files that must
    // stay untouched.
    const std::string stem(60, 'n');
    for (const char* program : {GAVERON_LONG_PATH, GAVERON_PATH}) {
        SCOPED_TRACE(program);
        scratch_dir here;
        write_volume(here.file(stem + "-input-volume.spi"), 24, 30, 24, helix(24, 30, 24));
        write_file(here.file(stem + "-symmetry-doc.dat"), symmetry_document);
        write_file(here.file(stem), "unrelated");
        const std::string output = stem + "-output-volume.spi";
        std::vector<std::string> a{stem + "-input-volume.spi", stem + "-symmetry-doc.dat", output, "1.", "2.", "9."};
        if (std::string(program) == GAVERON_LONG_PATH) a.push_back("30");
        const result r = run(program, a, here);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(here.file(stem)), "unrelated");
        EXPECT_EQ(read_file(here.file(output)).size(), std::size_t(4 * 24 * 11 + 4 * 24 * 24 * 30));
    }
}

TEST_F(Cli, DocumentFromAPipeWithAWriter) {
    ASSERT_EQ(run(GAVERON_LONG_PATH, arguments(), dir).status, 0);
    const std::string from_file = voxel_bytes(dir.file("out.spi"));
    ASSERT_EQ(::mkfifo(dir.file("sym.fifo").c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(dir.file("sym.fifo").c_str(), O_WRONLY);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::size_t n = std::strlen(symmetry_document);
        EXPECT_EQ(::write(fd, symmetry_document, n), ssize_t(n));
        ::close(fd);
    });
    std::vector<std::string> a = arguments();
    a[1] = "sym.fifo";
    const result r = run(GAVERON_LONG_PATH, a, dir);
    writer.join();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(voxel_bytes(dir.file("out.spi")), from_file);
}

TEST_F(Cli, InputCutShortDuringTheRunIsAnErrorNeverASignal) {
    // A 16 MB input cut to 2000 bytes at moments from the start to well into
    // the resampling: whenever the cut comes, the run ends normally, or with
    // one line and status 1.
    const std::vector<float> v = helix(128, 256, 128);
    for (int delay_ms : {0, 1, 2, 4, 8, 16, 32, 64}) {
        SCOPED_TRACE(delay_ms);
        write_volume(dir.file("in.spi"), 128, 256, 128, v);
        const std::string err = dir.file("err");
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const pid_t pid = start(GAVERON_LONG_PATH, arguments({"5.", "50.", "225.", "256"}), dir, -1, err_fd);
        ::close(err_fd);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        std::filesystem::resize_file(dir.file("in.spi"), 2000);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        const std::string message = read_file(err);
        if (WEXITSTATUS(status) == 0) continue;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

TEST_F(Cli, SignalsDuringTheRunRemoveTheTemporaryFile) {
    // The output of 20000 slices takes a while to write, and the signal
    // comes while it is written or just after. Every signal whose default
    // ends a process is one that a user, a batch system's limits or a timer
    // may send, the faults too (kill -SEGV): sent, not raised by an
    // instruction, they must end the process as well. The sanitizer's own
    // handlers would turn a fault into a report and status 1; without them
    // it ends the process as it does in a plain build.
    struct core_limit_kept {
        rlimit old;
        ~core_limit_kept() { setrlimit(RLIMIT_CORE, &old); }
    } kept{};
    getrlimit(RLIMIT_CORE, &kept.old);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    testing_support::scoped_env sanitizer("ASAN_OPTIONS");
    const char* options = std::getenv("ASAN_OPTIONS");
    sanitizer.set(std::string(options ? options : "") + ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0");
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
                    SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP}) {
        SCOPED_TRACE(strsignal(sig));
        write_file(dir.file("out.spi"), "older output");
        blocked_run run(dir, arguments({"1.", "2.", "9.", "20000"}));
        ASSERT_NE(run.temporary("out.spi"), "");
        ::kill(run.pid(), sig);
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(entries_starting(dir, ".out.spi.").empty());
        EXPECT_EQ(read_file(dir.file("out.spi")), "older output");
    }
}

TEST_F(Cli, SignalsThatDoNotEndTheProcessLeaveTheRunWhole) {
    // A hang-up under nohup (ignored from the start), a resized terminal, a
    // child's end, urgent data on a socket and a continue, each while the
    // output is written: the run completes with the whole output.
    struct row {
        int sig;
        bool ignored_from_the_start;
    };
    for (const row& r : {row{SIGHUP, true}, row{SIGWINCH, false}, row{SIGCHLD, false}, row{SIGURG, false},
                         row{SIGCONT, false}}) {
        SCOPED_TRACE(strsignal(r.sig));
        write_file(dir.file("out.spi"), "older output");
        struct sigaction ignore {}, old_action;
        ignore.sa_handler = SIG_IGN;
        if (r.ignored_from_the_start) sigaction(r.sig, &ignore, &old_action);
        blocked_run run(dir, arguments({"1.", "2.", "9.", "20000"}), r.ignored_from_the_start ? r.sig : 0);
        if (r.ignored_from_the_start) sigaction(r.sig, &old_action, nullptr);
        ASSERT_NE(run.temporary("out.spi"), "");
        ::kill(run.pid(), r.sig);
        const int status = run.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(read_file(dir.file("out.spi")).size(), std::size_t(4 * 24 * 11 + 4 * 24 * 24 * 20000));
        EXPECT_TRUE(entries_starting(dir, ".out.spi.").empty());
    }
}

// Root may write anywhere: as root, runs that must meet the rights of an
// ordinary user are made as nobody.
const bool as_root = ::geteuid() == 0;
const uid_t user = as_root ? 65534 : ::geteuid();
const gid_t group = as_root ? 65534 : ::getegid();

// gaveron_long run in dir as user, under a file-size limit of file_limit
// bytes.
result run_as_user(const std::vector<std::string>& arguments, const scratch_dir& dir,
                   rlim_t file_limit = RLIM_INFINITY) {
    const std::string out = dir.file(".stdout"), err = dir.file(".stderr");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const rlimit limit{file_limit, file_limit};
        ::signal(SIGXFSZ, SIG_DFL);  // as default_signals does for a spawned child
        if (out_fd < 0 || err_fd < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0 ||
            ::chdir(dir.path().c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0 ||
            (as_root && (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)))
            ::_exit(99);
        std::vector<char*> argv{const_cast<char*>(GAVERON_LONG_PATH)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(GAVERON_LONG_PATH, argv.data());
        ::_exit(98);
    }
    return finished(pid, out, err);
}

// A folder that forbids a new file beside out.spi, which holds old and may
// be written: the output can only be written in place.
void lock_output(const std::string& folder, const std::string& old) {
    std::filesystem::create_directory(folder);
    const std::string output = folder + "/out.spi";
    write_file(output, old);
    ASSERT_EQ(::chown(output.c_str(), user, group), 0);
    ::chmod(output.c_str(), 0604);
    ::chmod(folder.c_str(), 0555);
}

TEST_F(Cli, WritableOutputInAFolderThatIsNotIsWrittenInPlace) {
    // Over a short old file, and over one longer than the new output, whose
    // end must go.
    const std::size_t written = 4 * 24 * 11 + 4 * 24 * 24 * 40;
    ::chmod(dir.path().c_str(), 0755);
    for (const std::string& old : {std::string("older output"), std::string(3 * written, 'x')}) {
        SCOPED_TRACE(old.size());
        lock_output(dir.file("locked"), old);
        std::vector<std::string> a = arguments();
        a[2] = "locked/out.spi";
        const result r = run_as_user(a, dir);
        ::chmod(dir.file("locked").c_str(), 0755);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(dir.file("locked/out.spi")).size(), written);
        struct stat st;
        ASSERT_EQ(::stat(dir.file("locked/out.spi").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, user);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0604));
        EXPECT_EQ(entries_in(dir.file("locked")), 1u);
        std::filesystem::remove_all(dir.file("locked"));
    }
}

TEST_F(Cli, AReplacedOutputWhoseGroupCannotBeKeptGivesThatGroupNoMore) {
    // Owned by root and a group nobody is not in, which kept rwx that others
    // lack: the replacement is nobody's, and its group gets what others had.
    if (!as_root) GTEST_SKIP() << "needs root, to give the old output an owner and group the run cannot keep";
    ::chmod(dir.path().c_str(), 0755);
    std::filesystem::create_directory(dir.file("shared"));
    ::chmod(dir.file("shared").c_str(), 0777);
    write_file(dir.file("shared/out.spi"), "older output");
    ASSERT_EQ(::chown(dir.file("shared/out.spi").c_str(), 0, 50), 0);
    ::chmod(dir.file("shared/out.spi").c_str(), 02672);
    std::vector<std::string> a = arguments();
    a[2] = "shared/out.spi";
    const result r = run_as_user(a, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(::stat(dir.file("shared/out.spi").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0622));
}

// A small file system of kind mounted on folder, gone with the object; or
// nothing, with the reason, where this machine or user cannot mount one.
class small_file_system {
public:
    small_file_system(const std::string& folder, const std::string& kind) : folder_(folder) {
        std::filesystem::create_directory(folder);
        std::string command;
        if (kind == "tmpfs") {
            command = "mount -t tmpfs -o size=256k tmpfs '" + folder + "'";
        } else {
            // Files without extents cannot have room reserved for them.
            image_ = folder + ".img";
            command = "truncate -s 1M '" + image_ + "' && mkfs.ext4 -q -O ^extent,^64bit,^has_journal '" + image_ +
                      "' && mount -o loop '" + image_ + "' '" + folder + "'";
        }
        mounted_ = ::geteuid() == 0 && std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
        if (!mounted_) why_ = "cannot mount a small " + kind + " here (it needs root and " + kind + " mounts)";
    }
    ~small_file_system() {
        if (mounted_) std::system(("umount '" + folder_ + "'").c_str());
        if (!image_.empty()) std::filesystem::remove(image_);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    std::string folder_, image_, why_;
    bool mounted_ = false;
};

// An output written in place that does not fit: the run ends with one line
// and status 1 after the statistics; where room could be reserved the old
// file is untouched, where it could not the line says it was overwritten.
void expect_in_place_failure(const scratch_dir& dir, const std::string& folder, rlim_t file_limit,
                             const std::string& reason, bool reserved) {
    std::string old(200 * 1024, '\0');
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = char(i * 7 % 251);
    lock_output(folder, old);
    const result r = run_as_user({"in.spi", "sym.doc", folder + "/out.spi", "1.", "2.", "9.", "200"}, dir, file_limit);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5);
    EXPECT_EQ(r.err, "gaveron_long: cannot write output volume \"" + folder + "/out.spi\": " + reason +
                         (reserved ? "" : " (the file was partly overwritten)") + "\n");
    if (reserved) {
        EXPECT_EQ(read_file(folder + "/out.spi"), old);
    }
    EXPECT_EQ(entries_in(folder), 1u);
}

TEST_F(Cli, InPlaceWriteAtTheFileSizeLimitFitsAndBeyondItLeavesTheOldFile) {
    ::chmod(dir.path().c_str(), 0755);
    expect_in_place_failure(dir, dir.file("locked"), 300 * 1024, "File too large", true);
    std::filesystem::remove_all(dir.file("locked"));

    // A limit of exactly the output's size takes it.
    const std::size_t written = 4 * 24 * 11 + 4 * 24 * 24 * 200;
    lock_output(dir.file("locked"), "older output");
    const result r = run_as_user({"in.spi", "sym.doc", "locked/out.spi", "1.", "2.", "9.", "200"}, dir, written);
    ::chmod(dir.file("locked").c_str(), 0755);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("locked/out.spi")).size(), written);
}

TEST_F(Cli, InPlaceWriteOnAFullDiskLeavesTheOldFileWhereRoomCanBeReserved) {
    // 460,800 bytes of output onto file systems of 256 KB and 1 MB holding
    // 200 KB of old output.
    ::chmod(dir.path().c_str(), 0755);
    for (const char* kind : {"tmpfs", "ext4 without extents"}) {
        SCOPED_TRACE(kind);
        small_file_system disk(dir.file("disk"), kind);
        if (!disk.mounted()) {
            std::printf("skipped: %s\n", disk.why().c_str());
            continue;
        }
        const bool reserved = std::string(kind) == "tmpfs";
        // Filled up, so that the old file's 200 KB and the free blocks are
        // less than the new output needs.
        if (!reserved) write_file(dir.file("disk/filler"), std::string(500 * 1024, 'f'));
        expect_in_place_failure(dir, dir.file("disk/locked"), RLIM_INFINITY, "No space left on device", reserved);
    }
}

TEST_F(Cli, MemoryLimitsEndInOneLineNeverAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limits leave";
#else
    // From too little to start at all up to enough for the run, in steps of
    // 256 KiB: whatever allocation fails, the run ends with its one line and
    // status 1, never with an abort.
    write_volume(dir.file("in.spi"), 128, 120, 128, helix(128, 120, 128));
    write_file(dir.file("sym.doc"), " ;sym\n 1 2 22.03 14.\n");
    write_file(dir.file("out.spi"), "older output");
    int refused = 0;
    for (int limit_kb = 4096; limit_kb <= 64 * 1024; limit_kb += 256) {
        SCOPED_TRACE(limit_kb);
        std::vector<std::string> a{"-c", "ulimit -v " + std::to_string(limit_kb) + " && exec \"$0\" \"$@\"",
                                   GAVERON_LONG_PATH, "in.spi", "sym.doc", "out.spi", "5.", "50.", "225.", "3000"};
        const result r = run("/bin/sh", a, dir);
        if (r.status == 127) continue;  // the loader itself found no room
        if (r.status == 0) break;
        ++refused;
        ASSERT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(read_file(dir.file("out.spi")), "older output");
        EXPECT_TRUE(entries_starting(dir, ".out.spi.").empty());
    }
    EXPECT_GT(refused, 0);
#endif
}

}  // namespace
