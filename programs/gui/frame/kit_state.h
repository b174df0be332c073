// The frame's state: windows, loaded dialogs (working copies), menus, and the
// backend that shows them. One instance for the program's life; the headless
// session resets it before and after a test run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/kit.h"

namespace gui::frame {

// ===========================================================================
// Dialog working copies
// ===========================================================================
struct field {
    int id = 0, kind = 0;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    unsigned style = 0, ex_style = 0, option = 0;
    std::string text;  // caption or shown value
    bool typed = false;  // text is the user's own, not yet brought into the range
    // Focus brought in from the keyboard (the dialog shown with the focus
    // here, Tab, a mnemonic) selects the text, so that typing replaces it;
    // a click places the cursor.
    bool select_on_entry = false;
    char shortcut = 0;
    int colour[6] = {256, 256, 256, 256, 256, 256};
    double minimum = 1.0, maximum = -1.0;  // minimum above maximum: no limits
    double small_step = 1.0, large_step = 10.0;
    int state = 1;    // 1 enabled, 0 disabled
    int checked = 0;  // check box
    int position = 0, range_min = 0, range_max = 0;  // progress bar
    std::vector<std::string> items;  // list and combo boxes
    int selection = -1;

    bool is_default_button() const;
    bool takes_text() const;  // the user can type into it
    bool is_spinner() const;  // a numeric field with arrows that step it
};

struct dialog {
    int id = 0;
    int width = 0, height = 0;  // dialog units
    unsigned style = 0, style2 = 0;
    std::string title;
    std::vector<field> fields;
    bool shown = false;
    bool modal = false;
    int focus = 0;  // where the kit last put the keyboard focus (or a headless click did)
    void* native = nullptr;  // the backend's widgets

    field* find(int field_id);
    const field* find(int field_id) const;
    // The first push button carrying the default bit, 0 when none.
    int default_button() const;
    // The first visible, enabled tab-stop field in field order, 0 when none.
    int first_focus_field() const;
};

// Builds a working copy from the resource through the yyrc lookups; nothing
// when the resource does not hold the dialog.
std::unique_ptr<dialog> build_dialog(int id);

// Where the kit puts the keyboard focus when it places it itself (a dialog
// shown, the focused field disabled): the default button, else the first
// input field, else the first button that neither cancels the dialog nor ends
// the program, else the first check box, radio button or list; each visible
// and enabled. 0 when no field qualifies, when only a button that closes is
// left. A press of Enter or Space then never ends a program by surprise.
int placed_focus(const dialog& d);

// Where the focus belongs when the program next waits for a message: where
// the kit or the user last put it, while that field can still hold it, else
// where the kit places it. An action may disable the focused field, or every
// field for a while, and enable them again; the focus the field gave up then
// never stays on whatever the toolkit passed it to, Exit perhaps.
int kept_focus(const dialog& d);

// The field Alt+letter moves the focus to: a field carrying the letter as its
// shortcut, or for a label, the first focusable field after it. 0 when none.
int mnemonic_target(const dialog& d, char letter);

// A numeric field whose typed value lies outside its range, a number too
// large for the field among them, is brought to the nearest limit and shows
// that value (a real as a text that reads back inside); true when the text
// changed. Values the kit or the program wrote are left as they are.
bool clamp_typed_value(field& f);

// One spinner step up (+1) or down (-1) by the small or the large step,
// stopping at the ends of the range, which for an integer are the whole
// numbers inside it and within the 4-byte range (with no range, that range
// alone; where the range holds no whole number, no step); a real shows a
// text that reads back inside it.
void step_spinner(field& f, int direction, bool large);

// ===========================================================================
// Windows and menus
// ===========================================================================
struct menu_entry {
    int id = 0;
    unsigned flags = 0;
    int next = -1, child = -1;  // positions within the menu
    std::string text;
    int mnemonic = -1;
    bool enabled = true;
    bool popup() const { return flags & rc::menu_popup; }
};

// Builds a menu from the resource; empty when absent.
std::vector<menu_entry> build_menu(int id);

struct window {
    bool open = false;
    int handle = 0;
    int flags = 0;
    std::optional<int> x, y;
    int width = 0, height = 0;
    std::string title;
    int menu_id = 0;
    std::vector<menu_entry> menu;
    void* native = nullptr;
    std::uint64_t opened = 0;  // opening order, 1 for the first window
    bool reclaimable = false;  // a plot window the kit may close to make room
};

// ===========================================================================
// Backend: what shows the frame's state and delivers the user's actions
// ===========================================================================
struct file_request {
    std::string filter;  // "description|patterns|..." without trailing blanks
    int flags = 0;
    std::string initial;  // the caller's name, trailing blanks dropped
    std::string title;
};

class backend {
public:
    virtual ~backend() = default;
    virtual void window_opened(window&) {}
    virtual void window_closed(window&) {}
    virtual void window_raised(window&) {}
    virtual void window_repaint(window&) {}
    virtual void menu_changed(window&) {}
    virtual void dialog_shown(dialog&, int /*x*/, int /*y*/, int /*focus field*/, bool /*raise only*/) {}
    virtual void dialog_unloaded(dialog&) {}
    virtual void field_changed(dialog&, field&) {}
    virtual void next_message(int& type, kit_message& message) = 0;
    // true for OK/Yes
    virtual bool message_box(int buttons, int icon, int default_button, std::string_view text,
                             std::string_view title) = 0;
    // The chosen full path, nothing for Cancel.
    virtual std::optional<std::string> select_file(const file_request& request) = 0;
    virtual void shutdown() {}
    virtual void log(std::string_view) {}
    // The windows' pictures stay after the kit's end until the backend frees
    // them (shutdown_drawing).
    virtual bool keeps_pictures() const { return false; }
};

struct kit_state {
    bool initialised = false;
    bool root_open = false;
    std::array<window, max_child_windows + 1> windows{};  // [1..20]
    int current_window = 0;
    std::uint64_t windows_opened = 0;
    std::vector<std::unique_ptr<dialog>> dialogs;  // loaded, in load order
    int current_dialog = 0;
    int last_answer = 0;  // winfodialog(4)
};

kit_state& kit();
// Drops every window and dialog record (no backend calls).
void reset_kit();

dialog* loaded_dialog(int id);
dialog* current_dialog();

// The backend in use: the headless one while a session lives, else the one
// winitialise opened; nothing before.
backend* active_backend();
void install_backend(backend* b);  // nullptr: none

bool window_is_open(int window);

// The headless session's log (no-op without one).
void log_line(std::string_view line);

// Whether the backends report expose (7) and resize (8) of the window: only
// while it is open and shows no bitmap view, which redraws itself.
bool reports_expose_and_resize(int window);

}  // namespace gui::frame
