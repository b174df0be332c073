#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "spider/document.h"

namespace quorandels::testing {

scratch_dir::scratch_dir() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) throw std::runtime_error("getcwd");
    old_dir_ = cwd;
    if (const char* shell = std::getenv("SHELL")) {
        had_shell_ = true;
        old_shell_ = shell;
    }
    std::string pattern = "/tmp/quorandels-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
    if (chdir(path_.c_str()) != 0) throw std::runtime_error("chdir");
}

scratch_dir::~scratch_dir() {
    if (chdir(old_dir_.c_str()) != 0) std::perror("chdir");
    if (had_shell_) setenv("SHELL", old_shell_.c_str(), 1);
    else unsetenv("SHELL");
    const std::string remove = "rm -rf '" + path_ + "'";
    if (std::system(remove.c_str()) != 0) std::perror("rm");
}

void scratch_dir::record_shell() {
    const std::string script = file("record-shell");
    // Called as: record-shell -c "<command>".
    write_file(script,
               "#!/bin/sh\n"
               "printf '%s\\n' \"$2\" >> '" + file("shell.log") + "'\n"
               "[ -f quorandels.ps ] && cp quorandels.ps '" + file("printed.ps") + "'\n"
               "exit 0\n");
    chmod(script.c_str(), 0755);
    setenv("SHELL", script.c_str(), 1);
}

std::vector<std::string> scratch_dir::shell_commands() const {
    std::vector<std::string> lines;
    std::ifstream in(file("shell.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool file_exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string fixed_line(const record& r) {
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
