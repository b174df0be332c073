// SPIDER document files: the one reader every program uses (each passes its
// own header skip and value list) and the fixed-column record writer.
#pragma once

#include <cstdio>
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
    bad_value,    // a value that is not a number (comment line, letter, asterisks)
};

// Free-format reader: values separated by blanks, commas or line ends; a
// record may run over several lines; the rest of its last line is skipped.
class document_reader {
public:
    document_reader() = default;
    ~document_reader();
    document_reader(const document_reader&) = delete;
    document_reader& operator=(const document_reader&) = delete;

    bool open(std::string_view path);  // leading/trailing blanks ignored
    bool is_open() const { return file_ != nullptr; }
    void close();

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
    std::FILE* file_ = nullptr;
    std::string pending_;  // remainder of the current line for free-format reads
};

// Parses one fixed-column line (also used by the reader above).
bool parse_fixed_record(std::string_view line, int& key, int& register_count, std::span<float> registers);

// Writes one record in fixed-column form: key in 5 columns, count in 2,
// registers in 12 columns with the given decimals; too wide: asterisks.
std::string format_fixed_record(int key, int register_count, std::span<const float> registers,
                                int decimals);

}  // namespace spider
