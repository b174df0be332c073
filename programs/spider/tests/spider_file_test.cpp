/*
 * Tests the SPIDER reader in spider/spider_file.h: the two byte-reversal passes, the six-step load
 * used by the interactive programs, the one-call load_volume with its status codes, and the test
 * that tells a little-endian header from a damaged one. Each test builds its bytes with the
 * scratch helpers, writes them into a fresh scratch_dir, and reads them back through the reader.
 * Header words are placed big-endian by word number, so these tests also fix which word the reader
 * takes as samples, rows, slices, header length, flag and extremes.
 */
#include "spider/spider_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "testing/scratch.h"
#include "testing/spider_bytes.h"

namespace {

using spider::status;
using testing_support::scratch_dir;
using testing_support::little_endian;
using testing_support::spider_bytes;
using testing_support::spider_volume_bytes;
using testing_support::write_bytes;

// Maps the arguments onto SPIDER word numbers: 1 slices, 2 rows, 12 samples, 22 header length, 6
// flag, 7 maximum, 8 minimum. The argument order (samples, rows, slices) differs from the word
// order. Flag and extremes default to zero.
std::map<int, float> header(float samples, float rows, float slices, float header_bytes,
                            float flag = 0, float max = 0, float min = 0) {
    return {{1, slices}, {2, rows}, {12, samples}, {22, header_bytes}, {6, flag}, {7, max}, {8, min}};
}

// Together the two passes reverse each whole 4-byte group. The trailing pair 8,9 ends as 9,8. Only
// the combined result is checked, not either pass alone.
TEST(SpiderFile, ByteReversalInTwoPasses) {
    unsigned char b[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    spider::swap_bytes1(b, sizeof b);
    spider::swap_bytes2(b, sizeof b);
    const unsigned char expected[] = {3, 2, 1, 0, 7, 6, 5, 4, 9, 8};
    EXPECT_TRUE(std::equal(b, b + sizeof b, expected));
}

// Loads through the six operations, as the interactive programs do.
struct loaded {
    int samples = 0, rows = 0, slices = 0, header_bytes = 0, flag = 0;
    float min = 0, max = 0;
    std::vector<float> volume;
};

// The path is wrapped in blanks, and the handle is still expected to open, so open_spider must
// find the file despite them. The buffer is sized from the file length that open_spider reports.
loaded load_six(const std::string& path, float sentinel = 0) {
    loaded out;
    spider::file_handle handle;
    std::int64_t size;
    spider::open_spider(" " + path + " ", handle, size);
    EXPECT_GE(handle.fd, 0);
    std::vector<unsigned char> buffer(size);
    EXPECT_EQ(spider::read_spider_file(handle, buffer.data(), size), status::ok);
    spider::swap_bytes1(buffer.data(), size);
    spider::swap_bytes2(buffer.data(), size);
    spider::read_spider_header(buffer.data(), out.samples, out.rows, out.slices, out.header_bytes,
                               out.min, out.max, out.flag);
    // The output is preset to the sentinel so a test can see which elements read_spider_toreal
    // left unwritten. Its 64 elements cap the voxel count of any file loaded here.
    out.volume.assign(64, sentinel);
    spider::read_spider_toreal(size, out.samples, out.rows, out.slices, buffer.data(),
                               out.volume.data(), out.header_bytes, out.min, out.max, out.flag);
    return out;
}

// Flags 1 and -1 take the header's -100/100. Flags 0 and 0.9 give the voxel extremes 1 and 6.
// volume[3] == 6 shows the voxel order is kept whatever the flag.
TEST(SpiderFile, MinMaxFlagDecidesWhereExtremesComeFrom) {
    scratch_dir dir;
    struct row {
        float flag;
        float min, max;
    };
    // Header extremes 100/-100 disagree with the voxels 1..6 on purpose.
    const row rows[] = {{1.0f, -100, 100}, {-1.0f, -100, 100}, {0.0f, 1, 6}, {0.9f, 1, 6}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.flag);
        write_bytes(dir.file("v"), spider_bytes(header(3, 2, 1, 1024, r.flag, 100, -100), 1024,
                                                {3, 1, 2, 6, 5, 4}));
        loaded v = load_six(dir.file("v"));
        EXPECT_EQ(v.samples, 3);
        EXPECT_EQ(v.rows, 2);
        EXPECT_EQ(v.slices, 1);
        EXPECT_EQ(v.min, r.min);
        EXPECT_EQ(v.max, r.max);
        EXPECT_EQ(v.volume[3], 6.0f);
    }
}

// With a header length of 1030, the data starts at 1028, the length rounded down to a whole word.
// So the words at 1028 and 1032 are the two voxels of this 2x1x1 volume, and the 0xff bytes after
// them go unread.
TEST(SpiderFile, UnalignedHeaderLengthRoundsDownToAWord) {
    scratch_dir dir;
    auto bytes = spider_bytes(header(2, 1, 1, 1030), 1030, {});
    testing_support::put_be(bytes, 1028, 7.5f);
    testing_support::put_be(bytes, 1032, 8.5f);
    bytes.resize(1040, 0xff);  // trailing bytes are ignored
    write_bytes(dir.file("v"), bytes);
    loaded v = load_six(dir.file("v"));
    EXPECT_EQ(v.volume[0], 7.5f);
    EXPECT_EQ(v.volume[1], 8.5f);
}

// With zero slices nothing is copied, so volume[0] keeps the sentinel -3. Both extremes then equal
// -3, which shows they come from the first output element rather than from the file's 9s.
TEST(SpiderFile, NoSlicesCopiesNothingAndExtremesAreTheFirstElement) {
    scratch_dir dir;
    write_bytes(dir.file("v"), spider_bytes(header(2, 2, 0, 1024), 1024, {9, 9, 9, 9}));
    loaded v = load_six(dir.file("v"), -3.0f);
    EXPECT_EQ(v.volume[0], -3.0f);
    EXPECT_EQ(v.min, -3.0f);
    EXPECT_EQ(v.max, -3.0f);
}

// With voxels 1, 3, NaN, the minimum stays 1 while the maximum comes out as NaN.
TEST(SpiderFile, NanNeverBecomesTheMinimumAlwaysTheMaximum) {
    scratch_dir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    write_bytes(dir.file("v"), spider_bytes(header(3, 1, 1, 1024), 1024, {1, 3, nan}));
    loaded v = load_six(dir.file("v"));
    EXPECT_EQ(v.min, 1.0f);
    EXPECT_TRUE(std::isnan(v.max));
}

// The file holds a 1024-byte header plus one 4-byte voxel, giving 1028 bytes. Asking for 8 bytes
// more gives short_read. For a missing file, open_spider sets both fd and size to -1, and reading
// through that handle gives cannot_open.
TEST(SpiderFile, ShortReadAndUnopenableFile) {
    scratch_dir dir;
    write_bytes(dir.file("v"), spider_bytes(header(1, 1, 1, 1024), 1024, {1}));
    spider::file_handle handle;
    std::int64_t size;
    spider::open_spider(dir.file("v"), handle, size);
    ASSERT_EQ(size, 1028);
    std::vector<unsigned char> buffer(size + 8);
    EXPECT_EQ(spider::read_spider_file(handle, buffer.data(), size + 8), status::short_read);
    spider::open_spider(dir.file("missing"), handle, size);
    EXPECT_EQ(handle.fd, -1);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(spider::read_spider_file(handle, buffer.data(), 4), status::cannot_open);
}

// A FIFO, a directory and a character device all give not_regular, while an absent path gives
// cannot_open. So the status separates a wrong file type from a missing file.
TEST(SpiderFile, OnlyRegularFilesAreLoaded) {
    // A FIFO with no writer would block a plain open for ever.
    scratch_dir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::vector<float> volume(4);
    spider::volume_info info;
    EXPECT_EQ(spider::load_volume(dir.file("fifo"), volume.data(), 4, info), status::not_regular);
    EXPECT_EQ(spider::load_volume(dir.str(), volume.data(), 4, info), status::not_regular);
    EXPECT_EQ(spider::load_volume("/dev/zero", volume.data(), 4, info), status::not_regular);
    EXPECT_EQ(spider::load_volume(dir.file("missing"), volume.data(), 4, info), status::cannot_open);
}

// capacity is how many floats load_volume may write. In "data cut off", 10x10x10 voxels need 1024
// + 4000 bytes, but only three are present. In "one voxel short", 2x2x1 needs 1040 bytes, but the
// file has 1036. "over capacity" has four voxels and room for three. In the last row, a
// little-endian file whose header is not sound is reported as bad_counts, not little_endian.
TEST(SpiderFile, LoadVolumeRefusesDamagedFiles) {
    scratch_dir dir;
    struct row {
        const char* name;
        std::vector<unsigned char> bytes;
        std::int64_t capacity;
        status expected;
    };
    const float huge = 3e9f;
    const row rows[] = {
        {"good", spider_bytes(header(2, 2, 1, 1024), 1024, {1, 2, 3, 4}), 4, status::ok},
        {"tiny file", {1, 2, 3}, 100, status::truncated},
        {"zero rows", spider_bytes(header(2, 0, 1, 1024), 1024, {1, 2}), 100, status::bad_counts},
        {"negative header", spider_bytes(header(1, 1, 1, -8), 1024, {1}), 100, status::bad_counts},
        {"absurd counts", spider_bytes(header(huge, huge, huge, 1024), 1024, {1}), 100,
         status::bad_counts},
        {"NaN count", spider_bytes(header(std::nanf(""), 1, 1, 1024), 1024, {1}), 100,
         status::bad_counts},
        {"data cut off", spider_bytes(header(10, 10, 10, 1024), 1024, {1, 2, 3}), 2000,
         status::truncated},
        {"one voxel short", spider_bytes(header(2, 2, 1, 1024), 1024, {1, 2, 3}), 4, status::truncated},
        {"header past end", spider_bytes(header(1, 1, 1, 1e6f), 1024, {}), 100, status::truncated},
        {"over capacity", spider_bytes(header(2, 2, 1, 1024), 1024, {1, 2, 3, 4}), 3,
         status::too_large},
        {"little-endian", little_endian(spider_volume_bytes(2, 2, 1, {1, 2, 3, 4})), 4,
         status::little_endian},
        {"little-endian, header of no whole records",
         little_endian(spider_bytes({{1, 1}, {2, 2}, {12, 2}, {13, 128}, {22, 1000}}, 1024, {1, 2, 3, 4})), 4,
         status::bad_counts},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        write_bytes(dir.file("v"), r.bytes);
        // The buffer is filled with -1 so that written values stand out, and it always has at
        // least one element.
        std::vector<float> volume(std::max<std::int64_t>(r.capacity, 1), -1.0f);
        spider::volume_info info;
        EXPECT_EQ(spider::load_volume(dir.file("v"), volume.data(), r.capacity, info), r.expected);
        // Only a successful load is checked further: the fourth voxel and the reported maximum are
        // both 4.
        if (r.expected == status::ok) {
            EXPECT_EQ(volume[3], 4.0f);
            EXPECT_EQ(info.maximum, 4.0f);
        }
    }
    std::vector<float> volume(4);
    spider::volume_info info;
    EXPECT_EQ(spider::load_volume(dir.file("absent"), volume.data(), 4, info), status::cannot_open);
    EXPECT_EQ(spider::load_volume(dir.path().string(), volume.data(), 4, info), status::not_regular);
    // describe gives the message text for a status. These two texts are fixed exactly.
    EXPECT_STREQ(spider::describe(status::short_read), "ERROR IN FILE READ!");
    EXPECT_STREQ(spider::describe(status::little_endian),
                 "file is a little-endian SPIDER file; these programs read big-endian ones");
}

// sound_little_endian must be true only for a sound header written little-endian. The same header
// written big-endian, and little-endian headers with impossible counts, non-integral or NaN
// counts, or header lengths that are not whole records or words, must all be false.
TEST(SpiderHeader, LittleEndianHeadersAreToldFromAbsurdOnes) {
    // A volume header of 24 samples (11 records of 96 bytes), 30 rows and 24
    // slices with some words changed, written little-endian or as it is.
    namespace header = spider::header;
    const float two_to_31 = 2147483648.0f;  // the first count no int holds
    struct row {
        const char* name;
        std::map<int, float> changed;
        bool little_endian;
        bool sound;
    };
    const row rows[] = {
        {"little-endian", {}, true, true},
        {"one slice", {{header::slice_count, 1}}, true, true},
        {"big-endian", {}, false, false},
        {"no slices", {{header::slice_count, 0}}, true, false},
        {"negative rows", {{header::row_count, -30}}, true, false},
        {"a fraction of a sample", {{header::sample_count, 24.5f}}, true, false},
        {"NaN samples", {{header::sample_count, std::nanf("")}}, true, false},
        {"no header records", {{header::header_records, 0}}, true, false},
        {"header of no whole records", {{header::header_bytes, 1024}}, true, false},
        // 264 words and a half: the right count of whole words, and two
        // bytes more.
        {"header of no whole words", {{header::header_bytes, 1058}}, true, false},
        {"samples, records and length of 2^31",
         {{header::sample_count, two_to_31}, {header::header_records, two_to_31},
          {header::header_bytes, two_to_31}},
         true, false},
        {"samples and records of 2^31, a header of one word",
         {{header::sample_count, two_to_31}, {header::header_records, two_to_31}, {header::header_bytes, 4}},
         true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The changed words are patched big-endian before the optional flip, so they are flipped
        // along with the rest of the header.
        std::vector<unsigned char> bytes = testing_support::spider_volume_header(24, 30, 24);
        for (auto [word, value] : r.changed) testing_support::put_be(bytes, header::offset(word), value);
        if (r.little_endian) bytes = little_endian(bytes);
        EXPECT_EQ(header::sound_little_endian(bytes.data()), r.sound);
    }
    // A header of all zero bytes has zero slices, so it is not sound either.
    EXPECT_FALSE(spider::header::sound_little_endian(std::vector<unsigned char>(1024, 0).data()));
}

}  // namespace
