/*
 * Holds the file dialog's logic apart from any widgets, using POSIX directory and stat calls. It
 * splits a bar-separated filter into entries, lists a directory through one entry, turns typed
 * names into absolute normalised paths and decides what an OK press leads to. Paths flow one way:
 * start_directory picks the first directory, join and normalise build every later path, and
 * decide_ok checks that path against the file system before the caller acts on it. Nothing is kept
 * between calls, so each call reads the file system afresh.
 */
#include "gui/frame/file_dialog.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "spider/text_format.h"

namespace gui::filedlg {

// Splits on every bar, then pairs the parts as description and patterns. "Text|*.txt;*.doc|All|*|"
// gives the parts Text, *.txt;*.doc, All and *; the blank part after the last bar is dropped as
// padding, so two entries result.
std::vector<filter_entry> parse_filter(std::string_view filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < filter.size()) {
        std::size_t bar = filter.find('|', start);
        if (bar == std::string_view::npos) bar = filter.size();
        parts.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    // Trailing blanks after the last bar are the fixed-width padding.
    while (!parts.empty() && text::trim(parts.back(), text::blanks).empty()) parts.pop_back();

    std::vector<filter_entry> entries;
    // A description left without a patterns part is ignored, because i + 1 must stay in range.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        filter_entry e{parts[i], {}};
        std::string_view p = parts[i + 1];
        std::size_t from = 0;
        // Using <= visits the segment after the final semicolon even when it is empty. Blank
        // patterns are dropped, and an entry left with none takes "*".
        while (from <= p.size()) {
            std::size_t semi = p.find(';', from);
            if (semi == std::string_view::npos) semi = p.size();
            std::string pattern(text::trim(p.substr(from, semi - from), text::blanks));
            if (!pattern.empty()) e.patterns.push_back(pattern);
            from = semi + 1;
        }
        if (e.patterns.empty()) e.patterns.push_back("*");
        entries.push_back(std::move(e));
    }
    if (entries.empty()) entries.push_back({"All files", {"*"}});
    return entries;
}

bool matches(std::string_view name, const std::vector<std::string>& patterns) {
    std::string n(name);
    for (const std::string& p : patterns) {
        // "*.*" means every file, with or without a dot.
        if (p == "*" || p == "*.*") return true;
        // FNM_PERIOD means a leading dot in the name matches only a literal dot, so "*.txt" does
        // not take ".notes.txt".
        if (::fnmatch(p.c_str(), n.c_str(), FNM_PERIOD) == 0) return true;
    }
    return false;
}

namespace {
bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
std::string current_directory() {
    // If getcwd fails, for example because the path does not fit 4096 bytes, the result is "/".
    // c_str cuts the buffer at the first NUL.
    std::string buffer(4096, '\0');
    if (!::getcwd(buffer.data(), buffer.size())) return "/";
    return buffer.c_str();
}
}  // namespace

listing list_directory(const std::string& directory, const filter_entry& filter) {
    listing out;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        out.readable = false;
        return out;
    }
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Avoids "//name" when listing the root.
        std::string path = directory == "/" ? "/" + name : directory + "/" + name;
        // Each entry is checked with stat on its full path, which follows links, so a link to a
        // directory lists as a directory. An entry whose stat fails is treated as a file.
        // Directories starting with a dot are hidden, but files are only filtered.
        if (is_directory(path)) {
            if (name[0] != '.') out.directories.push_back(name);
        } else if (matches(name, filter.patterns)) {
            out.files.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(out.directories.begin(), out.directories.end());
    std::sort(out.files.begin(), out.files.end());
    return out;
}

std::string normalise(const std::string& path) {
    // Relative paths are anchored at the process's current directory. Empty and "." parts vanish,
    // and ".." drops the previous part but never goes above the root: "/a/./b/../../../c" keeps a
    // and b, pops both, pops nothing, then keeps c, giving "/c".
    std::string absolute = !path.empty() && path[0] == '/' ? path : current_directory() + "/" + path;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= absolute.size()) {
        std::size_t slash = absolute.find('/', start);
        if (slash == std::string::npos) slash = absolute.size();
        std::string part = absolute.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// Appending ".." lets normalise do the work; the parent of "/" is "/".
std::string parent_directory(const std::string& directory) { return normalise(directory + "/.."); }

std::string join(const std::string& directory, std::string_view typed) {
    std::string name(typed);
    if (!name.empty() && name[0] == '/') return normalise(name);
    return normalise(directory + "/" + name);
}

ok_decision decide_ok(const std::string& directory, std::string_view typed, int flags) {
    // Only surrounding blanks go; blanks inside a name are part of it.
    const std::string name(text::trim(typed, text::blanks));
    if (name.empty()) return {ok_decision::nothing, {}};
    std::string path = join(directory, name);
    // A directory is checked first, so a directory name enters it even when saving or when the
    // file must exist.
    if (is_directory(path)) return {ok_decision::enter, path};
    // Flags are compared whole, not as bits: a value that combines flag_must_exist with other bits
    // matches neither check and accepts.
    if (flags == flag_must_exist && !exists(path)) return {ok_decision::missing, path};
    if (flags == flag_save && exists(path)) return {ok_decision::confirm, path};
    return {ok_decision::accept, path};
}

std::string missing_text(const std::string& path) { return path + "\nFile not found."; }

std::string replace_text(const std::string& path) {
    return path + " already exists.\nDo you want to replace it?";
}

std::string start_directory(const std::string& initial) {
    // A file name leads to its directory, and a missing name to its parent if that exists;
    // otherwise the current directory is used.
    if (!initial.empty()) {
        std::string path = normalise(initial);
        if (is_directory(path)) return path;
        std::string parent = parent_directory(path);
        if (is_directory(parent)) return parent;
    }
    return normalise(current_directory());
}

}  // namespace gui::filedlg
