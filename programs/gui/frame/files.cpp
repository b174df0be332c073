// Byte-level file access and silent deletion.
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "gui/frame/kit_state.h"
#include "gui/kit.h"
#include "spider/text_format.h"

namespace {

// Callers pass fixed-width, blank-padded names.
std::string file_path(std::string_view path) { return std::string(text::trim_right(path, text::blanks_and_nuls)); }

// Handles are the indices 1 to 32 of open_files; slot 0 is never filled, so neither 0 nor the -1
// of a failed open names a file.
constexpr int max_open_files = 32;
std::array<std::FILE*, max_open_files + 1> open_files{};  // [1..32]

std::FILE* file_of(int handle) {
    // Any handle outside 1..32, or the number of a free slot, yields nullptr, and then seek, read,
    // position and close all return without doing anything.
    return handle >= 1 && handle <= max_open_files ? open_files[std::size_t(handle)] : nullptr;
}

}  // namespace

void iosdeletefile(std::string_view path) {
    std::string name = file_path(path);
    gui::frame::log_line("delete " + name);
    // A blank-padded name that trims to empty is logged but not passed to unlink. unlink's result
    // is ignored, so deleting a file that does not exist makes no difference to the caller.
    if (!name.empty()) ::unlink(name.c_str());
}

void ifileopen(std::string_view path, int& handle, int mode) {
    handle = -1;
    // Any nonzero mode returns at once, with handle left at -1.
    if (mode != 0) return;  // the programs only read
    std::string name = file_path(path);
    // The first free slot is taken. When all 32 are in use, or fopen fails, handle stays -1 and
    // the table is left as it was.
    for (int h = 1; h <= max_open_files; ++h) {
        if (open_files[std::size_t(h)]) continue;
        std::FILE* f = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
        if (!f) return;
        open_files[std::size_t(h)] = f;
        handle = h;
        return;
    }
}

void ifileseek(int handle, std::int64_t offset, int origin) {
    std::FILE* f = file_of(handle);
    if (!f) return;
    // Origin 1 seeks from the current position and 2 from the end; every other value, 0 included,
    // seeks from the start.
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    ::fseeko(f, off_t(offset), whence);
}

void ifileread(int handle, void* buffer, std::int64_t bytes, std::int64_t& bytes_read) {
    bytes_read = 0;
    std::FILE* f = file_of(handle);
    if (!f || !buffer || bytes <= 0) return;
    // fread may return fewer bytes than asked for at the end of the file, so bytes_read holds the
    // count actually stored in buffer.
    bytes_read = std::int64_t(std::fread(buffer, 1, std::size_t(bytes), f));
}

std::int64_t ifileposition(int handle) {
    std::FILE* f = file_of(handle);
    return f ? std::int64_t(::ftello(f)) : -1;
}

void ifileclose(int handle) {
    std::FILE* f = file_of(handle);
    if (!f) return;
    std::fclose(f);
    // Clearing the slot lets a later ifileopen hand out the same handle again.
    open_files[std::size_t(handle)] = nullptr;
}
