// The computing core of vintrak: reading a symmetry document into its table
// column, the common record count and the retained plot ranges, the colour
// and marker rules of the convergence plots, and the points of the helical
// net. No kit calls here, so tests and the frame share exactly this code.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vintrak {

// ---------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------
inline constexpr int max_records = 500;     // records kept per document
inline constexpr int max_documents = 50;    // documents per run
inline constexpr int legend_width = 40;     // characters of a legend name
inline constexpr int max_subunits = 10000;  // points of one helical net

// A 500 x 50 table of 4-byte reals, column-major and 1-based like the
// documents it holds: column n is document n, row i its record i.
struct table {
    std::array<float, std::size_t(max_records) * max_documents> values{};

    float& operator()(int row, int column) {
        return values[std::size_t(column - 1) * max_records + std::size_t(row - 1)];
    }
    float operator()(int row, int column) const {
        return values[std::size_t(column - 1) * max_records + std::size_t(row - 1)];
    }
    float* column(int n) { return values.data() + std::size_t(n - 1) * max_records; }
    const float* column(int n) const { return values.data() + std::size_t(n - 1) * max_records; }
};

// The y extent of one plot, kept from one load to the next.
struct value_range {
    float lower = 0.0f;
    float upper = 0.0f;
};

// ---------------------------------------------------------------------------
// Reading one symmetry document
// ---------------------------------------------------------------------------
enum class read_status {
    ok,
    cannot_open,  // the file does not exist or cannot be read
    no_header,    // the file ends before its header line
    bad_value,    // text where a number belongs
};

struct document_read {
    read_status status = read_status::ok;
    int records = 0;         // complete records stored
    bool truncated = false;  // more records followed the last one kept
    int bad_record = 0;      // record number of a bad value
    std::string reason;      // the reader's account of a failed read (a line too long), if any
};

// Skips one whole header line, then reads records (key as a real, register
// count, delta_phi, delta_z) free-format into the three columns, at most
// capacity of them. A record cut short by the end of the file is not counted.
// A read that runs out of memory throws std::bad_alloc.
document_read read_symmetry_document(std::string_view path, float* keys, float* delta_phi,
                                     float* delta_z, int capacity);

// ---------------------------------------------------------------------------
// Record count and ranges
// ---------------------------------------------------------------------------
// The common record count after a document of `read` records is loaded.
int common_record_count(bool first_document, int previous, int read);

// Folds rows 1..record_count of the newest document into the retained
// ranges: the rotations become absolute values in place, the rises keep their
// sign. The first document of a run starts both ranges from (1000, -1000).
// Then every load widens both ranges by 0.3 on each side, and by another 0.3
// when still narrower than 0.5. All in 4-byte reals.
void absorb_document(float* delta_phi, const float* delta_z, int record_count, bool first_document,
                     value_range& angle_range, value_range& rise_range);

// ---------------------------------------------------------------------------
// Convergence plot rules
// ---------------------------------------------------------------------------
// 254 (not 255) over the document count, truncated; count >= 1.
int colour_step(int document_count);
// 12 + set, reduced modulo 20 once above 20 (so 28 and 48 give 0).
int marker_number(int set);
// Legend entries stack upwards from 0.5 in graphics units.
float legend_key_y(int set);

// ---------------------------------------------------------------------------
// Helical net
// ---------------------------------------------------------------------------
// Point i (1-based) of a net: azimuth rotation*(i-1) reduced into [0, 360]
// with the quotient by 360 rounded to a 4-byte real before truncation,
// height rise*(i-1). Fills count entries of each array.
void net_points(float rotation, float rise, int count, float* azimuth, float* height);

}  // namespace vintrak
