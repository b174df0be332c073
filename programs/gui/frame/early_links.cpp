// Placeholder bodies so programs link while the frame is being written.
#include <cstdio>
#include <cstdlib>

#include "gui/detail.h"
#include "gui/headless.h"
#include "gui/kit.h"
#include "gui/shell.h"

namespace gui {
// Ending the program throws program_stop carrying the status, so the exit unwinds through any
// caller that catches it instead of terminating on the spot.
void stop_program(int status) { throw program_stop{status}; }
void run_shell_command(std::string_view) {}
// Wraps the word in single quotes for a POSIX shell. A quote cannot be escaped inside single
// quotes, so each one closes the quote, adds an escaped quote and reopens: it's becomes 'it'\''s',
// and an empty word gives ''.
std::string shell_quote(std::string_view word) {
    std::string out = "'";
    for (char c : word) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}
namespace rc {
std::span<const dialog_def> file_selector_dialogs() { return {}; }
const image_def& up_icon() {
    // 32103 is the identifier of the file dialog's Up button; this image has no size and no
    // pixels.
    static const image_def up{32103, image_icon, 0, 0, ""};
    return up;
}
const image_def& program_icon() {
    static const image_def icon{1, image_icon, 0, 0, ""};
    return icon;
}
}  // namespace rc
namespace detail {
void repaint_window(int) {}
bool window_is_open(int) { return false; }
int current_window() { return 0; }
void log_event(std::string_view) {}
// Reporting no headless session sends callers down the display path.
bool headless_active() { return false; }
}  // namespace detail
namespace headless {
session::session(std::vector<action>) {}
session::~session() {}
const std::vector<std::string>& session::log() const {
    static const std::vector<std::string> none;
    return none;
}
bool session::logged(const std::string&) const { return false; }
std::string session::field_text(int, int) const { return {}; }
int session::field_state(int, int) const { return 0; }
int session::field_checked(int, int) const { return 0; }
int session::progress_position(int, int) const { return 0; }
std::vector<window_info> session::windows() const { return {}; }
std::uint32_t session::bitmap_pixel(int, int, int) const { return 0; }
int session::bitmap_width(int) const { return 0; }
int session::bitmap_height(int) const { return 0; }
bool session::write_bitmap_png(int, const std::string&) const { return false; }
// A script counts as finished at once, so a loop waiting for it does not block.
bool session::script_done() const { return true; }
}  // namespace headless
}  // namespace gui

void use_resource(const gui::rc::resource_def&) {}
void winitialise() {}
void windowopen2(int) {}
void windowclose() {}
void windowopenchild2(int& handle, int, std::optional<int>, std::optional<int>, int, int,
                      std::optional<int>, std::optional<int>, std::optional<int>, std::string_view,
                      std::optional<int>) {
    // A handle of -1 tells the caller that no child window was opened.
    handle = -1;
}
void windowclosechild(int) {}
void windowraise(int) {}
void wmenusetstate(int, int, int) {}
void wdialogload(int) {}
void wdialogselect(int) {}
void wdialogshow(int, int, std::optional<int>, std::optional<int>) {}
void wdialogunload(std::optional<int>) {}
void wdialogfieldstate(int, int) {}
// -999 is written as the value read, so callers see it in place of any field content.
void wdialoggetinteger(int, int& value) { value = -999; }
void wdialoggetreal(int, float& value) { value = -999; }
void wdialoggetcheckbox(int, int& state) { state = 0; }
void wdialogputcheckbox(int, int) {}
void wdialogputinteger(int, int) {}
void wdialogputreal(int, float, std::string_view) {}
void wdialogputstring(int, std::string_view) {}
void wdialograngeinteger(int, int, int) {}
void wdialograngereal(int, double, double) {}
void wdialograngeprogressbar(int, int, int) {}
void wdialogputprogressbar(int, int, int) {}
void wdialogspinnerstep2(int, double, double) {}
// Every message is a close request with an emptied message, so an event loop receives a close on
// its first wait.
void wmessage(int& type, kit_message& message) {
    message = {};
    type = msg_close_request;
}
void wmessagebox(int, int, int, std::string_view, std::string_view) {}
int winfodialog(int) { return 0; }
void wselectfile2(std::string_view, int, std::string&, std::string_view) {}
void iosdeletefile(std::string_view) {}
// Every open gives handle -1, and every read reports zero bytes.
void ifileopen(std::string_view, int& handle, int) { handle = -1; }
void ifileseek(int, std::int64_t, int) {}
void ifileread(int, void*, std::int64_t, std::int64_t& bytes_read) { bytes_read = 0; }
std::int64_t ifileposition(int) { return 0; }
