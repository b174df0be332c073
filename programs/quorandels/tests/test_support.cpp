/*
 * Builds test inputs: each alignment record becomes either a fixed-column line from spider's
 * formatter or a blank-separated free-format line, and documents join such lines after optional
 * header lines. The scratch directory can also set SHELL to a recording script, whose log
 * shell_commands reads back.
 */
#include "test_support.h"

#include <array>
#include <cstdio>

#include "spider/document.h"

namespace quorandels::testing {

scratch_dir::scratch_dir() = default;
scratch_dir::~scratch_dir() = default;

void scratch_dir::record_shell() {
    const std::string script = file("record-shell");
    // The script body copies quorandels.ps to printed.ps when it exists and exits 0, so each
    // command reports success.
    testing_support::write_recording_shell(
        script, file("shell.log"), "[ -f quorandels.ps ] && cp quorandels.ps '" + file("printed.ps") + "'\nexit 0\n");
    shell_.set(script);
}

std::vector<std::string> scratch_dir::shell_commands() const { return testing_support::read_lines(file("shell.log")); }

std::string fixed_line(const record& r) {
    // The sixth register is zero, matching the trailing 0 that free_line writes.
    const std::array<float, 6> registers{r.reference, r.coefficient, r.angle, r.x_shift, r.y_shift, 0.0f};
    return spider::format_fixed_record(r.key, 6, registers, 3);
}

std::string free_line(const record& r) {
    char line[200];
    std::snprintf(line, sizeof line, "%d 6 %g %g %g %g %g 0", r.key, r.reference, r.coefficient, r.angle,
                  r.x_shift, r.y_shift);
    return line;
}

std::string document(const std::vector<record>& records, int header_lines, bool fixed) {
    std::string text;
    for (int h = 0; h < header_lines; ++h) text += " ;spi/dat   header line " + std::to_string(h + 1) + "\n";
    for (const record& r : records) text += (fixed ? fixed_line(r) : free_line(r)) + "\n";
    return text;
}

}  // namespace quorandels::testing
