// Shared pieces of the quorandels tests: a scratch directory to run in, small
// file writers, and a recording shell so that no test prints for real.
#pragma once

#include <string>
#include <vector>

#include "testing/scratch.h"

namespace quorandels::testing {

// Creates a fresh directory, makes it current, and restores the old current
// directory (and SHELL) when it goes.
class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Points SHELL at a script that appends each command to "shell.log" and
    // keeps a copy of the spool file as "printed.ps".
    void record_shell();
    std::vector<std::string> shell_commands() const;

private:
    // Declared so that SHELL and the current directory are restored before
    // the directory goes.
    testing_support::scratch_dir dir_{"quorandels-test"};
    std::string path_ = dir_.str();
    testing_support::scoped_cwd cwd_{dir_.path()};
    testing_support::scoped_env shell_{"SHELL"};
};

using testing_support::file_exists;
using testing_support::read_file;
using testing_support::write_file;

// One alignment record in the fixed-column form (three decimals), and the
// same values written free-format with blanks.
struct record {
    int key;
    float reference, coefficient, angle, x_shift, y_shift;
};
std::string fixed_line(const record& r);
std::string free_line(const record& r);

// A document of the given records with header_lines header lines, fixed
// columns or free format.
std::string document(const std::vector<record>& records, int header_lines, bool fixed);

}  // namespace quorandels::testing
