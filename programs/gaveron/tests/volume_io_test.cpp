/*
 * Checks the SPIDER volume reader and writer against files built in a scratch folder. It covers
 * the header layout and statistics the writer puts first, a write read back by two readers, and
 * refusal of damaged or shrunken inputs. It also covers how an existing output, its mode, its
 * owner and any links to it come through a replacement. Reading goes read_input_header, then
 * check_input, then spider_read or input_volume::open, since the header alone does not prove the
 * file is long enough. Each spider_write gets a temporary stdio sink for its statistics lines,
 * closed straight after.
 */
#include "gaveron/volume_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <numeric>

#include "testing/scratch.h"
#include "testing/spider_bytes.h"
#include "spider/spider_file.h"

namespace {

using testing_support::get_be;
using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::write_bytes;

// A fixed local time, so the date and time text in the header can be compared exactly; tm_mon
// counts from 0 and tm_year from 1900.
std::tm march_fifth_2007() {
    std::tm when{};
    when.tm_mday = 5;
    when.tm_mon = 2;
    when.tm_year = 107;
    when.tm_hour = 9;
    when.tm_min = 4;
    when.tm_sec = 7;
    return when;
}

TEST(VolumeIo, HeaderRecordsFollowTheSampleCount) {
    struct row {
        int samples, records;
    };
    // Header records are whole rows of 4·samples bytes, as many as reach 1024 bytes: 100 samples
    // need ceil(1024/400) = 3, 64 need 4, 256 or more need 1, and 1 sample needs 256.
    const row rows[] = {{100, 3}, {64, 4}, {256, 1}, {300, 1}, {1, 256}};
    // Fields in order minimum, maximum, mean, sigma.
    gaveron::statistics stats{-1.5f, 2.5f, 0.25f, 1.0f};
    for (const row& r : rows) {
        SCOPED_TRACE(r.samples);
        const auto bytes = gaveron::header_records(r.samples, r.samples, 7, stats, march_fifth_2007());
        const std::string b(bytes.begin(), bytes.end());
        // Word n sits at byte 4(n − 1): offset 48 is word 13, the record count, 84 is word 22, the
        // header bytes, and 88 is word 23, the record length.
        ASSERT_EQ(bytes.size(), std::size_t(4) * r.samples * r.records);
        EXPECT_EQ(get_be(b, 0), 7.0f);                        // slices
        EXPECT_EQ(get_be(b, 4), float(r.samples));            // rows: square slices
        // Words 5 and 6: the volume form, and the flag saying the extremes are set.
        EXPECT_EQ(get_be(b, 16), 3.0f);
        EXPECT_EQ(get_be(b, 20), 1.0f);
        EXPECT_EQ(get_be(b, 24), 2.5f);                       // maximum
        EXPECT_EQ(get_be(b, 28), -1.5f);                      // minimum
        EXPECT_EQ(get_be(b, 48), float(r.records));
        EXPECT_EQ(get_be(b, 84), float(4 * r.samples * r.records));
        EXPECT_EQ(get_be(b, 88), float(4 * r.samples));
        // Creation date then time, as creation_date and creation_time format them, 20 bytes from
        // offset 844.
        EXPECT_EQ(b.substr(844, 20), " 5-Mar-07   09:04:07");
        // Everything past the first 1024 bytes, where the record count rounds up, is zero.
        for (std::size_t i = 1024; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
    }
}

TEST(VolumeIo, StatisticsFollowTheExtremeRules) {
    const std::vector<float> high{10500, 20000, 10001}, low{-10500, -20000, -10001}, flat(1000, 0.1f);
    // The extremes start at the first value, not at a fixed bound, so a volume wholly above 10000
    // still reports its own minimum, and one wholly below −10000 its own maximum.
    gaveron::statistics s = gaveron::compute_statistics(high.data(), 3);
    EXPECT_EQ(s.minimum, 10001.0f);
    s = gaveron::compute_statistics(low.data(), 3);
    EXPECT_EQ(s.maximum, -10001.0f);
    s = gaveron::compute_statistics(flat.data(), 1000);
    EXPECT_EQ(s.minimum, 0.1f);
    EXPECT_EQ(s.maximum, 0.1f);
    EXPECT_GE(s.sigma, 0.0f);  // never NaN from a rounding-negative variance
    EXPECT_LT(s.sigma, 1e-3f);
    // Equal values at every count from 1 to 199: result() turns a variance that rounds negative
    // into 0 instead of taking its root.
    for (int n = 1; n < 200; ++n) {
        const std::vector<float> equal(n, 0.3f);
        EXPECT_FALSE(std::isnan(gaveron::compute_statistics(equal.data(), n).sigma)) << n;
    }
    const std::vector<float> spread{1, 2, 3, 4};
    // Sum 10 and squares 30 give mean 10/4 = 2.5 and variance (30 − 100/4)/4 = 1.25.
    s = gaveron::compute_statistics(spread.data(), 4);
    EXPECT_FLOAT_EQ(s.mean, 2.5f);
    EXPECT_FLOAT_EQ(s.sigma, std::sqrt(1.25f));
    // Large magnitudes such as 1e8 print in exponent form, the others in fixed point.
    EXPECT_EQ(gaveron::statistics_lines({-1.5f, 1e8f, 0.0f, 1e8f}),
              "  statistics for new SPIDER file:\n"
              "  fmin=   -1.500000    \n"
              "  fmax=   0.1000000E+09\n"
              "  fmean=    0.000000    \n"
              "  sigma=   0.1000000E+09\n");
}

TEST(VolumeIo, WriteThenReadGivesTheSameVoxels) {
    scratch_dir dir;
    // 100, 64 and 3 samples give 3, 4 and 86 header records; the file name has spaces in it.
    for (int samples : {100, 64, 3}) {
        SCOPED_TRACE(samples);
        const int slices = 2;
        std::vector<float> volume(std::size_t(samples) * samples * slices);
        // Distinct values rising from −50, so the minimum is −50 and the maximum is the last
        // voxel.
        std::iota(volume.begin(), volume.end(), -50.0f);
        const std::string path = dir.file("out file " + std::to_string(samples) + ".spi");
        std::string error;
        std::FILE* sink = std::tmpfile();
        ASSERT_TRUE(gaveron::spider_write(samples, samples, slices, volume.data(), path, sink, error)) << error;
        std::fclose(sink);

        gaveron::input_header header;
        ASSERT_TRUE(gaveron::read_input_header(path, header, error)) << error;
        // An empty message means the header was accepted.
        EXPECT_EQ(gaveron::check_input(header), "");
        EXPECT_EQ(header.sample_count, samples);
        EXPECT_EQ(header.row_count, samples);
        EXPECT_EQ(header.slice_count, slices);
        std::vector<float> back(volume.size());
        ASSERT_TRUE(gaveron::spider_read(header, back.data(), path, error)) << error;
        EXPECT_EQ(back, volume);

        // The whole-file reader agrees, extremes taken from the header.
        std::vector<float> whole(volume.size());
        spider::volume_info info;
        // spider::load_volume is a second, whole-file reader; its minmax flag comes from the word
        // the writer sets to 1.
        ASSERT_EQ(spider::load_volume(path, whole.data(), std::int64_t(whole.size()), info), spider::status::ok);
        EXPECT_EQ(whole, volume);
        EXPECT_EQ(info.minmax_flag, 1);
        EXPECT_EQ(info.minimum, -50.0f);
        EXPECT_EQ(info.maximum, volume.back());
    }
}

TEST(VolumeIo, NoHeaderRecordsReadsTheFirstRecordAsARow) {
    scratch_dir dir;
    // Header words say 2 samples, 1 row, 1 slice, 0 header records, 8-byte
    // records; the "header" bytes themselves are then the row.
    auto bytes = testing_support::spider_bytes({{1, 1}, {2, 1}, {12, 2}, {13, 0}, {23, 8}}, 128, {});
    write_bytes(dir.file("v"), bytes);
    gaveron::input_header header;
    std::string error;
    ASSERT_TRUE(gaveron::read_input_header(dir.file("v"), header, error));
    ASSERT_EQ(gaveron::check_input(header), "");
    float row[2];
    ASSERT_TRUE(gaveron::spider_read(header, row, dir.file("v"), error));
    // Rows start after 0 header records, at byte 0, so the row is words 1 and 2, the slice and row
    // counts, both 1.
    EXPECT_EQ(row[0], 1.0f);  // word 1
    EXPECT_EQ(row[1], 1.0f);  // word 2
}

TEST(VolumeIo, DamagedInputHeadersAreRefused) {
    struct row {
        const char* name;
        std::map<int, float> words;
        int bytes;
        const char* reason;
    };
    // short records are 16 bytes against 8·4 = 32 for a row; 20000-byte records are 5000 words;
    // cut off needs (4·4 + 16 − 1)·16 + 4·4 = 512 bytes but has 300; absurd counts are refused
    // with the same message.
    const row rows[] = {
        {"zero samples", {{1, 1}, {2, 1}, {12, 0}, {13, 1}, {23, 4}}, 1024, "count of 0 or less"},
        {"short records", {{1, 1}, {2, 1}, {12, 8}, {13, 1}, {23, 16}}, 1024, "shorter than a row"},
        {"no record length", {{1, 1}, {2, 1}, {12, 8}, {13, 1}, {23, 0}}, 1024, "record length"},
        {"huge header records", {{1, 1}, {2, 1}, {12, 5000}, {13, 1}, {23, 20000}}, 40000, "4096 words"},
        {"cut off", {{1, 4}, {2, 4}, {12, 4}, {13, 16}, {23, 16}}, 300, "shorter than its header"},
        {"absurd", {{1, 3e9f}, {2, 3e9f}, {12, 4}, {13, 1}, {23, 16}}, 300, "shorter than its header"},
    };
    scratch_dir dir;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        write_bytes(dir.file("v"), testing_support::spider_bytes(r.words, r.bytes, {}));
        gaveron::input_header header;
        std::string error;
        // The header words themselves read; only check_input refuses them, naming the reason.
        ASSERT_TRUE(gaveron::read_input_header(dir.file("v"), header, error));
        EXPECT_NE(gaveron::check_input(header).find(r.reason), std::string::npos)
            << gaveron::check_input(header);
    }
    // Three bytes cannot hold the 25 header words read first, and a missing file fails to open:
    // both fail before any check.
    write_bytes(dir.file("tiny"), {0, 0, 0});
    gaveron::input_header header;
    std::string error;
    EXPECT_FALSE(gaveron::read_input_header(dir.file("tiny"), header, error));
    EXPECT_FALSE(gaveron::read_input_header(dir.file("absent"), header, error));
    // Output rows of up to 10000 samples fit the record buffer; one more is refused.
    EXPECT_NE(gaveron::check_output_shape(10001), "");
    EXPECT_EQ(gaveron::check_output_shape(10000), "");
}

TEST(VolumeIo, OutputIsReplacedWholeOrNotAtAll) {
    scratch_dir dir;
    const std::string path = dir.file("out.spi");
    testing_support::write_file(path, std::string(100000, 'x'));
    const std::vector<float> volume(4 * 4 * 2, 1.0f);
    std::string error;
    std::FILE* sink = std::tmpfile();
    ASSERT_TRUE(gaveron::spider_write(4, 4, 2, volume.data(), path, sink, error));
    // The 100000-byte file is replaced whole: 4 samples need 64 header records of 16 bytes, 1024
    // bytes, plus 4·4·2 reals of 4 bytes.
    EXPECT_EQ(read_file(path).size(), std::size_t(16 * 64 + 4 * 4 * 2 * 4));

    // A folder that does not exist: refused before the statistics.
    EXPECT_FALSE(gaveron::spider_write(4, 4, 2, volume.data(), dir.file("no/such/out.spi"), sink, error));
    EXPECT_NE(error.find("cannot open output"), std::string::npos);
    std::fclose(sink);
    // Every entry but the output is counted, so a temporary left by either write would show here.
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path() == path ? 0 : 1;
    EXPECT_EQ(entries, 0u);  // no temporary left behind
}

TEST(VolumeIo, InputCutShortAfterItsCheckIsAShortRecord) {
    scratch_dir dir;
    const std::string path = dir.file("v.spi");
    const std::vector<float> volume(8 * 8 * 8, 2.0f);
    std::string error;
    std::FILE* sink = std::tmpfile();
    ASSERT_TRUE(gaveron::spider_write(8, 8, 8, volume.data(), path, sink, error));
    std::fclose(sink);
    gaveron::input_header header;
    ASSERT_TRUE(gaveron::read_input_header(path, header, error));
    ASSERT_EQ(gaveron::check_input(header), "");
    // Cut inside the records, and to nothing, between the check and the read.
    for (std::uintmax_t size : {std::uintmax_t(2000), std::uintmax_t(0)}) {
        SCOPED_TRACE(size);
        // The written file is 1024 header bytes plus 2048 of voxels; 2000 cuts inside the records,
        // and 0 leaves nothing.
        std::filesystem::resize_file(path, size);
        gaveron::input_volume input;
        errno = EIO;  // left by some earlier call: the short read must not be blamed on it
        EXPECT_FALSE(input.open(header, path, error));
        // An end of file hit by the read gives this message, not the text of a system error.
        EXPECT_EQ(error, "input volume \"" + path + "\": a record is missing or short");
    }
}

// The mode of a file, its type bits dropped.
mode_t mode_of(const std::string& path) {
    struct stat st;
    // −1 marks a failed stat and matches none of the modes tested.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

TEST(VolumeIo, AReplacedOutputKeepsItsModeAndALinkIsFollowed) {
    scratch_dir dir;
    const std::vector<float> volume(4 * 4 * 2, 1.0f);
    // 1024 header bytes for 4 samples, then 32 reals.
    const std::size_t written = 16 * 64 + 4 * 4 * 2 * 4;
    auto write = [&](const std::string& path) {
        std::string error;
        std::FILE* sink = std::tmpfile();
        const bool ok = gaveron::spider_write(4, 4, 2, volume.data(), path, sink, error);
        std::fclose(sink);
        EXPECT_TRUE(ok) << error;
    };
    // The output is replaced through a temporary, and with the same owner each old mode, private
    // or not, is carried over to it.
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604), mode_t(0666)}) {
        SCOPED_TRACE(mode);
        const std::string path = dir.write("private.spi", "old");
        ::chmod(path.c_str(), mode);
        write(path);
        EXPECT_EQ(mode_of(path), mode);
        EXPECT_EQ(read_file(path).size(), written);
    }
    // A new file: the umask decides, as for any file the user creates.
    const mode_t mask = ::umask(027);
    write(dir.file("new.spi"));
    ::umask(mask);
    EXPECT_EQ(mode_of(dir.file("new.spi")), mode_t(0640));

    // Links, relative and absolute, one to a file not yet there: the file
    // they end at is written, the links stay.
    std::filesystem::create_directory(dir.file("data"));
    const std::string target = dir.write("data/real.spi", "old");
    ::chmod(target.c_str(), 0600);
    // A relative link is read from the link's own folder, so link.spi ends at data/real.spi, and
    // data/dangling.spi at data/fresh.spi, not yet made.
    std::filesystem::create_symlink("data/real.spi", dir.file("link.spi"));
    std::filesystem::create_symlink(dir.file("link.spi"), dir.file("link-to-link.spi"));
    std::filesystem::create_symlink("fresh.spi", dir.file("data/dangling.spi"));
    for (const char* name : {"link.spi", "link-to-link.spi", "data/dangling.spi"}) {
        SCOPED_TRACE(name);
        write(dir.file(name));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name)));
        EXPECT_EQ(read_file(dir.file(name)).size(), written);
    }
    // The target keeps its 0600 mode though written through two links.
    EXPECT_EQ(read_file(target).size(), written);
    EXPECT_EQ(mode_of(target), mode_t(0600));
    EXPECT_EQ(read_file(dir.file("data/fresh.spi")).size(), written);
    // Temporaries are named with a leading dot beside their target; none may remain in either
    // folder.
    std::size_t hidden = 0;
    for (const auto& folder : {dir.path(), dir.path() / "data"})
        for (const auto& e : std::filesystem::directory_iterator(folder))
            hidden += e.path().filename().string()[0] == '.' ? 1 : 0;
    EXPECT_EQ(hidden, 0u);

    // Owner and group stay where the process may set them.
    if (::geteuid() == 0) {
        const std::string path = dir.write("theirs.spi", "old");
        // An owner and group other than the process's own.
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        ::chmod(path.c_str(), 0640);
        write(path);
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    }
}

}  // namespace
