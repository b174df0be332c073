// The headless backend: runs a program's real message loop from a script of
// user actions, without a display, and records what the program did.
//
// Install it before the program's entry point runs:
//
//   gui::headless::session s({
//       gui::headless::answer_file("/tmp/x/vol.spi"),   // next file dialog
//       gui::headless::press(102, 1001),                 // push button
//       gui::headless::type(102, 1002, "4.2"),           // typed text, no message
//       gui::headless::answer_box(true),                 // next message box: OK/Yes
//       gui::headless::press(102, 1012)});
//   EXPECT_THROW(run_program(), gui::program_stop) or run_program() returns;
//   s.log() ...
//
// Messages (press, menu, close, expose, resize) are handed out by wmessage
// in script order.
// Actions are checked as a user would meet them: pressing or typing into a
// disabled field, a dialog not shown, a greyed menu item or a closed window
// is a script_error. Pressing a check box toggles it without a message.
// Typing happens when wmessage reaches it, before the next message. A file
// dialog or message box takes the next script entry, which must be the
// matching answer. Pressing or typing into a field moves the focus there, as
// a click would; the focus otherwise goes where the kit places it. A key
// acts on the field holding the focus. A script that runs out while the program waits, or a
// mismatched answer, throws gui::headless::script_error (a clear test
// failure, never a hang).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace gui::headless {

struct action {
    enum kind_t {
        press, type_text, menu, close_window, close_dialog, file_answer, file_cancel, box_answer,
        enter_key, key, expose_window, resize_window
    };
    kind_t kind;
    int dialog = 0;  // press / type_text / close_dialog / key
    int id = 0;      // field, menu item or window handle
    std::string text;  // typed text, chosen path or key name
    bool yes = true;   // box_answer
    int width = 0, height = 0;  // resize_window
};

inline action press(int dialog, int field) { return {action::press, dialog, field, {}, true}; }
inline action type(int dialog, int field, std::string text) {
    return {action::type_text, dialog, field, std::move(text), true};
}
inline action choose_menu(int item) { return {action::menu, 0, item, {}, true}; }
inline action close_window(int handle) { return {action::close_window, 0, handle, {}, true}; }
inline action close_dialog(int dialog) { return {action::close_dialog, dialog, 2, {}, true}; }
inline action answer_file(std::string path) { return {action::file_answer, 0, 0, std::move(path), true}; }
inline action cancel_file() { return {action::file_cancel, 0, 0, {}, false}; }
inline action answer_box(bool yes_or_ok) { return {action::box_answer, 0, 0, {}, yes_or_ok}; }
// The Enter key in a dialog: its default button, or identifier 1 when it has
// none (nothing when the default button is disabled).
inline action enter(int dialog) { return {action::enter_key, dialog, 0, {}, true}; }

// A key pressed in a dialog, named as xdotool names it: "Up", "Down",
// "Page_Up" and "Page_Down" step the spinner field holding the focus (small,
// small, large, large step; nothing in other fields); "alt+<letter>" moves
// the focus by the letter's mnemonic. Other names are a script_error.
inline action key(int dialog, std::string name) { return {action::key, dialog, 0, std::move(name), true}; }

// The window manager uncovers the whole window, or gives it a new size: a
// message of type 7 or 8 for a window that shows no bitmap view, nothing
// for one that does (the kit redraws it itself).
inline action expose(int handle) { return {action::expose_window, 0, handle, {}, true}; }
inline action resize(int handle, int width, int height) {
    return {action::resize_window, 0, handle, {}, true, width, height};
}

struct script_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the program did, in order, one line per event, e.g.
//   "dialog load 102", "dialog show 102", "field state 102 1003 0",
//   "message box Error|Symmetry not set!", "window open 3 Helical Net 800x800",
//   "window close 3", "file dialog Open File", "hardcopy open quorandels.ps",
//   "hardcopy page", "hardcopy close".
// The frame also logs "dialog unload 102", "menu state 1 40007 0" (window,
// item, state), "window open -1" (no free handle), "file answer /abs/path",
// "file cancel", "shell lp quorandels.ps" (the command still runs) and
// "delete quorandels.ps".
struct window_info {
    int handle;
    std::string title;
    int width, height;
    bool open;
    int bitmap;  // bitmap it views, 0 none
};

class session {
public:
    explicit session(std::vector<action> script);
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    const std::vector<std::string>& log() const;
    bool logged(const std::string& line) const;  // exact line present

    // Current state of a loaded dialog's field.
    std::string field_text(int dialog, int field) const;
    int field_state(int dialog, int field) const;   // 1 enabled, 0 disabled
    int field_checked(int dialog, int field) const;
    int progress_position(int dialog, int field) const;
    // The field holding the keyboard focus, 0 none.
    int focus(int dialog) const;

    std::vector<window_info> windows() const;
    // Pixel of a bitmap as 0xRRGGBB; the bitmap a window views, by handle.
    std::uint32_t bitmap_pixel(int bitmap, int x, int y) const;
    int bitmap_width(int bitmap) const;
    bool script_done() const;  // every action consumed
};

}  // namespace gui::headless
