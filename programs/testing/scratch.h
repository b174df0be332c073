// Test mechanics: a private scratch folder, a scoped change of the current
// folder or of an environment variable, a SHELL that records the commands a
// program runs, and whole-file reads and writes.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------
inline void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a text file; none when it does not exist.
inline std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline bool file_exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// ---------------------------------------------------------------------------
// A fresh folder in the temporary directory, removed with all it holds.
// ---------------------------------------------------------------------------
class scratch_dir {
public:
    explicit scratch_dir(const std::string& prefix = "helix") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~scratch_dir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes a file in the folder; its path.
    std::string write(const std::string& name, const std::string& content) const {
        write_file(file(name), content);
        return file(name);
    }

private:
    std::filesystem::path path_;
};

// ---------------------------------------------------------------------------
// Scoped state of the process: both restore what was there when they go.
// ---------------------------------------------------------------------------
class scoped_cwd {
public:
    explicit scoped_cwd(const std::filesystem::path& into) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(into);
    }
    ~scoped_cwd() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    scoped_cwd(const scoped_cwd&) = delete;
    scoped_cwd& operator=(const scoped_cwd&) = delete;

private:
    std::filesystem::path previous_;
};

class scoped_env {
public:
    explicit scoped_env(std::string name) : name_(std::move(name)) {
        if (const char* value = std::getenv(name_.c_str())) saved_ = value;
    }
    ~scoped_env() {
        if (saved_) ::setenv(name_.c_str(), saved_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

    void set(const std::string& value) const { ::setenv(name_.c_str(), value.c_str(), 1); }

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// ---------------------------------------------------------------------------
// Recording shell. Programs run `$SHELL -c "<command>"`, so the command is
// $2: the script appends it to `log`, then runs the sh lines in `then`
// (nothing more by default, so no command is carried out).
// ---------------------------------------------------------------------------
inline void write_recording_shell(const std::string& script, const std::string& log,
                                  const std::string& then = "") {
    write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$2\" >> '" + log + "'\n" + then);
    ::chmod(script.c_str(), 0755);
}

// Writes the script and points SHELL at it until it goes.
class recording_shell {
public:
    recording_shell(const std::string& script, std::string log, const std::string& then = "")
        : log_(std::move(log)) {
        write_recording_shell(script, log_, then);
        shell_.set(script);
    }
    const std::string& log() const { return log_; }
    std::vector<std::string> commands() const { return read_lines(log_); }

private:
    std::string log_;
    scoped_env shell_{"SHELL"};
};

}  // namespace testing_support
