/*
 * Tests of the SPIDER document reader and of the fixed-column record parser and writer. Each
 * reading test writes its content into one scratch file, opens it through the fixture, skips the
 * header with skip_header and then reads records one by one. Every record read uses the same four
 * kinds: two integers, then two reals. Reads must come in that order: open, then skip_header, then
 * the record reads. Several tests also check that a failure stays set, so every later read returns
 * bad_value.
 */
#include "spider/document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <chrono>
#include <thread>

#include "testing/failing_allocation.h"
#include "testing/scratch.h"

namespace {

using spider::read_status;
using spider::value_kind;
using testing_support::scratch_dir;
using testing_support::write_file;

// key, register count, two registers: the symmetry document's record.
constexpr std::array<value_kind, 4> symmetry_kinds{value_kind::integer, value_kind::integer,
                                                   value_kind::real, value_kind::real};

// The values start at zero, so a slot the reader never fills reads as 0 unless a test sets it
// beforehand.
struct record {
    read_status status;
    std::array<spider::document_value, 4> v{};
};

// Reads one record of the four symmetry kinds into a fresh record and returns its status together
// with the values.
record next(spider::document_reader& reader) {
    record r;
    r.status = reader.read_record(symmetry_kinds, r.v);
    return r;
}

class Document : public ::testing::Test {
protected:
    // Each call writes over the same file "doc", so one reader can be opened again on new content.
    // The two blanks after the name check that trailing padding is trimmed.
    void open(const std::string& content, spider::document_reader& reader) {
        write_file(dir.file("doc"), content);
        EXPECT_TRUE(reader.open(dir.file("doc") + "  "));  // padded as a fixed-width name
    }
    scratch_dir dir;
};

// Read free-format, the fixed-column line "    1 2   12.500000    4.750000" splits on blanks into
// 1, 2, 12.5 and 4.75. The comment line that follows cannot be read as a number, so the third read
// fails.
TEST_F(Document, CommentLineFixedColumnsThenSemicolonIsAReadError) {
    spider::document_reader reader;
    open(" ;sym   doc/sym001\n"
         "    1 2   12.500000    4.750000\n"
         "    2 2   12.600000    4.740000\n"
         " ; 2 records\n",
         reader);
    ASSERT_TRUE(reader.skip_header(1, spider::header_skip::whole_line));
    record a = next(reader), b = next(reader), c = next(reader);
    ASSERT_EQ(a.status, read_status::ok);
    EXPECT_EQ(a.v[0].integer, 1);
    EXPECT_EQ(a.v[1].integer, 2);
    EXPECT_FLOAT_EQ(a.v[2].real, 12.5f);
    EXPECT_FLOAT_EQ(a.v[3].real, 4.75f);
    ASSERT_EQ(b.status, read_status::ok);
    EXPECT_EQ(b.v[0].integer, 2);
    EXPECT_FLOAT_EQ(b.v[3].real, 4.74f);
    EXPECT_EQ(c.status, read_status::bad_value);
}

TEST_F(Document, SeparatorsSplitRecordsAndBlankLines) {
    spider::document_reader reader;
    open("header\n"
         "1,2,3.5,4.5\n"
         "  2 , 2 ,1.5E1,  -2.D0\n"
         "\n"
         "3 2 0.5\n"
         "\n"
         "   7.25 rest of line ignored\n"
         "4 2 1 2 5 6\n",
         reader);
    ASSERT_TRUE(reader.skip_header(1, spider::header_skip::whole_line));
    const float expected[][2] = {{3.5f, 4.5f}, {15.0f, -2.0f}, {0.5f, 7.25f}, {1.0f, 2.0f}};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        record r = next(reader);
        ASSERT_EQ(r.status, read_status::ok);
        EXPECT_EQ(r.v[0].integer, k);
        EXPECT_EQ(r.v[2].real, expected[k - 1][0]);
        EXPECT_EQ(r.v[3].real, expected[k - 1][1]);
    }
    EXPECT_EQ(next(reader).status, read_status::end_of_file);
}

// The file ends after three values. The third value is stored, and the fourth keeps the -7 set
// here, which shows that the reader leaves unread slots alone.
TEST_F(Document, CutShortRecordKeepsWhatWasRead) {
    spider::document_reader reader;
    open("h\n5 2 9.5", reader);
    ASSERT_TRUE(reader.skip_header(1, spider::header_skip::whole_line));
    record r;
    r.v[3].real = -7.0f;
    r.status = reader.read_record(symmetry_kinds, r.v);
    EXPECT_EQ(r.status, read_status::cut_short);
    EXPECT_EQ(r.v[2].real, 9.5f);
    EXPECT_EQ(r.v[3].real, -7.0f);
}

// A fresh reader opens each content in turn. In every content the bad value comes before the
// record is complete; in "1 2,,3 4" it is the empty value between the two commas.
TEST_F(Document, BadValues) {
    const char* contents[] = {
        "h\n1 2 abc 4\n",      // a letter
        "h\n1 2 ******* 4\n",  // asterisks of an overflowed field
        "h\n1.5 2 3 4\n",      // an integer written as a real
        "h\n1 2,,3 4\n",       // an empty value
        "h\n1 2 1e50 4\n",     // beyond a 4-byte real
        "h\n1 2 1e999999999999 4\n",  // an exponent beyond any integer
    };
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        spider::document_reader reader;
        open(content, reader);
        ASSERT_TRUE(reader.skip_header(1, spider::header_skip::whole_line));
        EXPECT_EQ(next(reader).status, read_status::bad_value);
    }
}

// Both failing files end during the skip: one is empty, the other holds only blank lines, which a
// text-item skip passes over. For a missing file, failure() holds the system's own error text.
TEST_F(Document, HeaderSkips) {
    // Whole-line skip takes a blank first line as the header; a text-item
    // skip passes the blank line and the next non-blank one.
    const std::string content = "\n1 2 3 4\n2 2 5 6\n";
    {
        spider::document_reader reader;
        open(content, reader);
        ASSERT_TRUE(reader.skip_header(1, spider::header_skip::whole_line));
        EXPECT_EQ(next(reader).v[0].integer, 1);
    }
    {
        spider::document_reader reader;
        open(content, reader);
        ASSERT_TRUE(reader.skip_header(1, spider::header_skip::text_item));
        EXPECT_EQ(next(reader).v[0].integer, 2);
    }
    {
        spider::document_reader reader;
        open("", reader);
        EXPECT_FALSE(reader.skip_header(1, spider::header_skip::whole_line));
        open("\n\n", reader);
        EXPECT_FALSE(reader.skip_header(1, spider::header_skip::text_item));
    }
    spider::document_reader missing;
    EXPECT_FALSE(missing.open(dir.file("nothing here")));
    EXPECT_EQ(missing.failure(), "No such file or directory");
}

TEST_F(Document, LinesAreBoundedAndTheOverlongOneIsNamed) {
    const std::string at_limit(spider::document_reader::line_limit, ' ');
    const std::string beyond = at_limit + "1";
    struct row {
        const char* name;
        std::string content;
        bool header_read;
        read_status status;
        const char* failure;
    };
    const row rows[] = {
        {"record line at the limit", "h\n1 2 3 4" + at_limit.substr(7) + "\n", true, read_status::ok, ""},
        {"record line beyond", "h\n1 2 3 4\n" + beyond + "\n", true, read_status::bad_value,
         "line 3 is longer than 65536 characters"},
        {"header line beyond", beyond + "\n1 2 3 4\n", false, read_status::bad_value,
         "line 1 is longer than 65536 characters"},
        {"no line end at all", "h\n" + beyond, true, read_status::bad_value,
         "line 2 is longer than 65536 characters"},
        // The line end is no part of the line, CR LF as much as LF.
        {"CR LF lines at the limit", at_limit + "\r\n1 2 3 4" + at_limit.substr(7) + "\r\n", true,
         read_status::ok, ""},
        {"CR at the limit, then the end of the file", "h\n1 2 3 4" + at_limit.substr(7) + "\r", true,
         read_status::ok, ""},
        {"CR LF line beyond", "h\r\n1 2 3 4\r\n" + beyond + "\r\n", true, read_status::bad_value,
         "line 3 is longer than 65536 characters"},
        {"CR at the limit that ends nothing", "h\n1 2 3 4\n" + at_limit + "\rx\n", true,
         read_status::bad_value, "line 3 is longer than 65536 characters"},
    };
    // After a good record, a second read must reach the end of the file. After a failure, the
    // named line must appear in failure() and every later read must fail.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        spider::document_reader reader;
        open(r.content, reader);
        ASSERT_EQ(reader.skip_header(1, spider::header_skip::whole_line), r.header_read);
        record got = next(reader);
        if (got.status == read_status::ok) got = next(reader);  // past the good record
        EXPECT_EQ(got.status, r.status == read_status::ok ? read_status::end_of_file : r.status);
        EXPECT_EQ(reader.failure(), r.failure);
        if (*r.failure) {
            EXPECT_EQ(next(reader).status, read_status::bad_value);  // and stays failed
        }
    }
    // A device that never ends a line stops at the bound, fixed form too.
    spider::document_reader zero;
    ASSERT_TRUE(zero.open("/dev/zero"));
    EXPECT_FALSE(zero.skip_header(1, spider::header_skip::text_item));
    EXPECT_EQ(zero.failure(), "line 1 is longer than 65536 characters");
    ASSERT_TRUE(zero.open("/dev/zero"));
    int key, count;
    std::array<float, 6> registers;
    EXPECT_EQ(zero.read_fixed_record(key, count, registers), read_status::bad_value);
}

TEST_F(Document, ALineWithoutMemoryFailsTheReadWithoutThrowing) {
    // The buffer of a line of 20,000 characters (16 to 64 KiB) cannot be had,
    // wherever the line is.
    const std::string long_line(20000, 'x');
    struct row {
        const char* name;
        std::string content;
        spider::header_skip how;
        bool header_read;
    };
    const row rows[] = {
        {"header line", long_line + "\n1 2 3 4\n", spider::header_skip::whole_line, false},
        {"header item after a blank line", "\n" + long_line + "\n1 2 3 4\n", spider::header_skip::text_item,
         false},
        {"record line", "h\n1 2 3 4" + long_line + "\n", spider::header_skip::whole_line, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        spider::document_reader reader;
        open(r.content, reader);
        testing_support::failing_allocation failure(16 * 1024, 64 * 1024);
        // header_read starts as the opposite of the expected value, so the check passes only if
        // skip_header ran and returned that value.
        bool header_read = !r.header_read;
        EXPECT_NO_THROW(header_read = reader.skip_header(1, r.how));
        EXPECT_EQ(header_read, r.header_read);
        // In the header rows, the failure from the skip makes this read fail too. In the record
        // row, the header is read but the long record line fails.
        EXPECT_EQ(next(reader).status, read_status::bad_value);
        EXPECT_TRUE(failure.happened());
        EXPECT_TRUE(reader.out_of_memory());
        EXPECT_THROW(reader.throw_if_out_of_memory(), std::bad_alloc);
    }
}

// The lowest descriptor number free: one more left open moves it.
int lowest_free_descriptor() {
    // POSIX gives open the lowest free number. Closing the descriptor at once returns a number
    // that is still free, and that number rises if an earlier step left a descriptor open.
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::close(fd);
    return fd;
}

TEST_F(Document, AnOpenWithoutMemoryClosesTheFile) {
    // A short relative name needs no allocation, so the first one after the
    // descriptor is opened is the refusal of the pipe that no program writes
    // to; that fails.
    testing_support::scoped_cwd cwd(dir.path());
    ASSERT_EQ(::mkfifo("p", 0600), 0);
    spider::document_reader reader;
    // The short wait keeps the test quick, since no program ever writes to this pipe.
    reader.writer_wait_ms = 50;
    const int free_before = lowest_free_descriptor();
    testing_support::failing_allocation failure(16);
    EXPECT_FALSE(reader.open("p"));
    EXPECT_TRUE(failure.happened());
    EXPECT_TRUE(reader.out_of_memory());
    // An equal number shows that the failed open closed the pipe's descriptor.
    EXPECT_EQ(lowest_free_descriptor(), free_before);
}

TEST_F(Document, PipesAreReadWhenWrittenAndFoldersRefused) {
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const char* text = "h\n1 2 3 4\n";
    // A writer that comes after the reader opened, and one that is already
    // there (blocked in its open) when the reader comes.
    for (int writer_delay_ms : {150, -1}) {
        SCOPED_TRACE(writer_delay_ms);
        std::thread writer([&] {
            if (writer_delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(writer_delay_ms));
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            // The writer holds the pipe open without writing, so the reader must wait for the data
            // itself and not only for a writer.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // open but silent a while
            EXPECT_EQ(::write(fd, text, std::strlen(text)), ssize_t(std::strlen(text)));
            ::close(fd);
        });
        if (writer_delay_ms < 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        spider::document_reader reader;
        reader.writer_wait_ms = 5000;
        ASSERT_TRUE(reader.open(fifo)) << reader.failure();
        ASSERT_TRUE(reader.skip_header(1, spider::header_skip::whole_line));
        const record r = next(reader);
        EXPECT_EQ(r.status, read_status::ok);
        EXPECT_EQ(r.v[3].real, 4.0f);
        EXPECT_EQ(next(reader).status, read_status::end_of_file);
        writer.join();
    }
    // No writer: refused once the wait is over, not waited on for ever.
    spider::document_reader reader;
    reader.writer_wait_ms = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.open(fifo));
    // A wait of at least writer_wait_ms shows the open waited its full time before refusing the
    // pipe.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(reader.failure(), "it is a pipe that no program writes to");
    EXPECT_FALSE(reader.open(dir.path().string()));
    EXPECT_EQ(reader.failure(), "Is a directory");
}

// Row 1: columns 8 to 19 hold "12500", which has no point and so reads as 12.500; the second field
// is 12.5; the line then ends, so the other registers are 0. Row 3: blanks are dropped, so "  1 2
// 3 4   " reads as 1234, or 1.234. "125E2" has no point either, so 12500 becomes 12.5. The count
// says 6, but only 3 fields are present and the rest are 0.
TEST(FixedColumns, ImpliedDecimalsBlanksAndShortLines) {
    struct row {
        const char* line;
        int key, count;
        std::array<float, 6> registers;
    };
    const row rows[] = {
        {"    1 2       12500        12.5", 1, 2, {12.5f, 12.5f, 0, 0, 0, 0}},
        {"", 0, 0, {0, 0, 0, 0, 0, 0}},
        {"   12 6  1 2 3 4        -7.25E1       125E2", 12, 6, {1234.0f / 1000, -72.5f, 12.5f, 0, 0, 0}},
        {"    3 2   12.600000    4.740000", 3, 2, {12.6f, 4.74f, 0, 0, 0, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        int key = -1, count = -1;
        std::array<float, 6> regs;
        regs.fill(-1);
        ASSERT_TRUE(spider::parse_fixed_record(r.line, key, count, regs));
        EXPECT_EQ(key, r.key);
        EXPECT_EQ(count, r.count);
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(regs[i], r.registers[i]) << i;
    }
    int key, count;
    std::array<float, 6> regs;
    EXPECT_FALSE(spider::parse_fixed_record("    1 2  ***********", key, count, regs));
    EXPECT_FALSE(spider::parse_fixed_record(" ; comment", key, count, regs));
}

// A blank line reads as a good record of zeros. After the last line, the next read returns
// end_of_file.
TEST_F(Document, FixedReaderReadsBlankLineAsZeros) {
    spider::document_reader reader;
    open("h\n    1 2       12500\n\n", reader);
    ASSERT_TRUE(reader.skip_header(1, spider::header_skip::text_item));
    int key, count;
    std::array<float, 6> regs;
    ASSERT_EQ(reader.read_fixed_record(key, count, regs), read_status::ok);
    EXPECT_FLOAT_EQ(regs[0], 12.5f);
    ASSERT_EQ(reader.read_fixed_record(key, count, regs), read_status::ok);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(regs[0], 0.0f);
    EXPECT_EQ(reader.read_fixed_record(key, count, regs), read_status::end_of_file);
}

// The layout is key 12 in five columns, count 3 in two, and three fields of twelve columns with 6
// decimals, so 5 + 2 + 36 = 43 characters. Key 100000 needs six columns, so it prints as five
// asterisks. 123456.000000 needs thirteen columns, so it prints as twelve asterisks.
TEST(FixedColumns, WriterLayout) {
    const float shift[] = {3.5f, -1.25f, 1.0f};
    const std::string line = spider::format_fixed_record(12, 3, shift, 6);
    EXPECT_EQ(line, "   12 3    3.500000   -1.250000    1.000000");
    EXPECT_EQ(line.size(), 43u);
    EXPECT_EQ(spider::format_fixed_record(7, 3, shift, 6).substr(0, 7), "    7 3");
    EXPECT_EQ(spider::format_fixed_record(100000, 3, shift, 6).substr(0, 5), "*****");
    const float wide[] = {123456.0f};
    EXPECT_EQ(spider::format_fixed_record(1, 1, wide, 6).substr(7), "************");
}

}  // namespace
