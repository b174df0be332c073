// The file dialog's logic, apart from its widgets: filter entries, the
// listing of a directory, paths built from what the user typed, and the
// decision an OK press leads to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gui::filedlg {

inline constexpr int flag_must_exist = 128;
inline constexpr int flag_save = 3;  // save: confirm replacing an existing file

struct filter_entry {
    std::string description;
    std::vector<std::string> patterns;
};

// "description|patterns|description|patterns|": pairs ended by bars, the
// patterns of a pair joined by ';'. A filter without any pair gives one
// entry "All files" with "*".
std::vector<filter_entry> parse_filter(std::string_view filter);

// Shell-style pattern match of a file name ("*" and "*.*" take every name).
bool matches(std::string_view name, const std::vector<std::string>& patterns);

struct listing {
    std::vector<std::string> directories;  // sub-directories, sorted, without . and ..
    std::vector<std::string> files;        // files the filter takes, sorted
    bool readable = true;
};
listing list_directory(const std::string& directory, const filter_entry& filter);

// Absolute, without a trailing slash (except "/") and without "." parts.
std::string normalise(const std::string& path);
std::string parent_directory(const std::string& directory);
// The typed name relative to the directory, unless it is absolute.
std::string join(const std::string& directory, std::string_view typed);

// Where an OK press with this typed name leads.
struct ok_decision {
    enum kind_t {
        nothing,        // empty name: stay
        enter,          // the name is a directory: list it
        missing,        // must exist but does not: say so and stay
        confirm,        // save over an existing file: ask first
        accept,         // return path
    } kind;
    std::string path;
};
ok_decision decide_ok(const std::string& directory, std::string_view typed, int flags);

// Texts of the dialog's own questions.
std::string missing_text(const std::string& path);
std::string replace_text(const std::string& path);

// The directory the dialog starts in: the caller's previous name's
// directory when it has one that exists, else the current directory.
std::string start_directory(const std::string& initial);

}  // namespace gui::filedlg
