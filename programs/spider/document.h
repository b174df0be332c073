// SPIDER document files: the one reader every program uses (each passes its
// own header skip and value list) and the fixed-column record writer.
#pragma once

#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <string_view>

namespace spider {

enum class header_skip {
    whole_line,  // exactly one line, whatever it holds
    text_item,   // blank lines, then one non-blank line
};

enum class value_kind { integer, real };

// One value of a record as read: integers in .integer, reals in .real.
struct document_value {
    int integer = 0;
    float real = 0.0f;
};

enum class read_status {
    ok,
    end_of_file,  // the file ended before the record started
    cut_short,    // the file ended inside the record; values read so far are stored
    bad_value,    // a value that is not a number (comment line, letter, asterisks), or
                  // the line could not be read at all: then failure() says why
};

// Free-format reader: values separated by blanks, commas or line ends; a
// record may run over several lines; the rest of its last line is skipped.
// Nothing here throws: a line beyond line_limit, a failed read or a lack of
// memory ends the reading with failure() set (bad_value from the record
// reads, false from skip_header), and every later read fails the same way.
class document_reader {
public:
    static constexpr std::string_view out_of_memory_text = "not enough memory";

    // Characters of one line, its end not counted. No document holds lines
    // near this long; the bound keeps a device or an endless file from
    // filling the memory.
    static constexpr std::size_t line_limit = 65536;

    document_reader() = default;
    ~document_reader();
    document_reader(const document_reader&) = delete;
    document_reader& operator=(const document_reader&) = delete;

    // The path is taken whole but for trailing blanks (the padding of a
    // fixed-width name). A folder is refused. A pipe (FIFO) is
    // read once a program writes to it: when none holds it open, open waits
    // up to writer_wait_ms for one to come, then refuses it.
    bool open(std::string_view path);
    void close();
    // Why open or the last read failed ("No such file or directory", "line 3
    // is longer than 65536 characters"); empty while nothing failed.
    const std::string& failure() const { return failure_; }
    // The last failure was a lack of memory: no fault of the document, so
    // the caller may refuse the read without blaming the file.
    bool out_of_memory() const { return failure_ == out_of_memory_text; }
    // For callers that handle a lack of memory where they handle their own:
    // the failure turned back into the std::bad_alloc it was.
    void throw_if_out_of_memory() const {
        if (out_of_memory()) throw std::bad_alloc();
    }
    int writer_wait_ms = 10000;

    // false when the file ends during the skip.
    bool skip_header(int lines, header_skip how);
    // Reads one record of kinds.size() values into values (same size).
    read_status read_record(std::span<const value_kind> kinds, std::span<document_value> values);
    // Fixed-column form: key in columns 1-5, register count in 6-7, then
    // registers in 12-column fields from column 8; blanks ignored, a blank
    // field is 0, a register without a point has 3 implied decimals.
    read_status read_fixed_record(int& key, int& register_count, std::span<float> registers);

private:
    bool next_line(std::string& line);
    read_status read_free(std::span<const value_kind> kinds, std::span<document_value> values);
    std::FILE* file_ = nullptr;
    std::string pending_;  // remainder of the current line for free-format reads
    std::string failure_;
    long line_number_ = 0;  // lines read so far
};

// Parses one fixed-column line (also used by the reader above).
bool parse_fixed_record(std::string_view line, int& key, int& register_count, std::span<float> registers);

// Writes one record in fixed-column form: key in 5 columns, count in 2,
// registers in 12 columns with the given decimals; too wide: asterisks.
std::string format_fixed_record(int key, int register_count, std::span<const float> registers,
                                int decimals);

}  // namespace spider
