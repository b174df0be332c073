// The headless backend: user actions come from a script, what the program
// does goes into a log and into queryable dialog and window state.
#include "gui/headless.h"

#include <cairo.h>

#include <map>
#include <stdexcept>

#include "gui/detail.h"
#include "gui/frame/file_dialog_controller.h"
#include "gui/frame/kit_state.h"
#include "gui/resource.h"

namespace gui::headless {

namespace {

// Renders an action in the script's own terms for failure messages, for example a press of field 3
// in dialog 7 becomes "press 7 3"; a kind not listed falls through to "?".
std::string describe(const action& a) {
    auto n = [](int v) { return std::to_string(v); };
    switch (a.kind) {
    case action::press: return "press " + n(a.dialog) + " " + n(a.id);
    case action::type_text: return "type " + n(a.dialog) + " " + n(a.id) + " \"" + a.text + "\"";
    case action::menu: return "menu " + n(a.id);
    case action::close_window: return "close window " + n(a.id);
    case action::close_dialog: return "close dialog " + n(a.dialog);
    case action::file_answer: return "file answer " + a.text;
    case action::file_cancel: return "file cancel";
    case action::box_answer: return std::string("box answer ") + (a.yes ? "yes" : "no");
    case action::enter_key: return "enter " + n(a.dialog);
    case action::key: return "key " + n(a.dialog) + " " + a.text;
    case action::expose_window: return "expose " + n(a.id);
    case action::resize_window: return "resize " + n(a.id) + " " + n(a.width) + "x" + n(a.height);
    }
    return "?";
}

// Implements the kit backend: next_message, message_box and select_file each consume actions from
// the script strictly in order through take, and anything the program logs is kept in lines for
// the session's queries and for failure context.
class headless_backend final : public frame::backend {
public:
    explicit headless_backend(std::vector<action> s) : script(std::move(s)) {}

    std::vector<action> script;
    // Index of the next action to take; script_done reports true once it reaches the script's
    // size.
    std::size_t next = 0;
    std::vector<std::string> lines;
    std::map<int, frame::dialog> retired;  // last copy of each unloaded dialog
    std::vector<window_info> history;      // every window, in opening order

    void log(std::string_view line) override { lines.emplace_back(line); }
    // The session ends the drawing itself, so a test still sees what the
    // program drew after it closed the kit.
    bool keeps_pictures() const override { return true; }

    // Each opening appends an entry marked open with bitmap 0; entries are never removed, so
    // closed windows stay listed.
    void window_opened(frame::window& w) override {
        history.push_back({w.handle, w.title, w.width, w.height, true, 0});
    }
    void window_closed(frame::window& w) override {
        // Searches from the newest entry for the one with this handle that is still open, so if a
        // handle appears more than once only its latest open entry is closed; the bitmap shown at
        // closing is kept because windows() cannot look it up afterwards.
        for (auto it = history.rbegin(); it != history.rend(); ++it)
            if (it->handle == w.handle && it->open) {
                it->open = false;
                it->bitmap = detail::bitmap_viewed_by(w.handle);
                break;
            }
    }
    // The user's focus, unlike the kit's placement, lives in the backend: a
    // disabled field gives it up to where the kit places it.
    void field_changed(frame::dialog& d, frame::field& f) override {
        // Only a field that became disabled (state 0) while holding the focus gives it up;
        // enabling or changing text leaves the focus where it is.
        if (f.state == 0 && d.focus == f.id) move_focus(d, frame::placed_focus(d));
    }

    // Leaving a field brings a typed value outside its range to the limit.
    static void move_focus(frame::dialog& d, int to) {
        // Staying on the same field is not leaving it, so no clamping happens.
        if (d.focus == to) return;
        if (frame::field* left = d.find(d.focus)) frame::clamp_typed_value(*left);
        d.focus = to;
    }

    void press_key(frame::dialog& d, const action& a) {
        const std::string& name = a.text;
        // Exactly five characters such as "alt+o": the focus moves to the mnemonic's field, and
        // when mnemonic_target gives 0 the key does nothing.
        if (name.size() == 5 && name.compare(0, 4, "alt+") == 0) {
            if (int target = frame::mnemonic_target(d, name[4])) move_focus(d, target);
            return;
        }
        struct step { const char* name; int direction; bool large; };
        static constexpr step steps[] = {{"Up", 1, false}, {"Down", -1, false}, {"Page_Up", 1, true},
                                         {"Page_Down", -1, true}};
        for (const step& s : steps) {
            if (name != s.name) continue;
            frame::field* f = d.find(d.focus);
            // The step applies only to a spinner in state 1 holding the focus; on any other
            // focused field an arrow or page key is accepted and ignored, while a name not in the
            // table fails the script.
            if (f && f->state == 1 && f->is_spinner())
                frame::step_spinner(*f, s.direction, s.large);
            return;
        }
        fail(describe(a) + ": no such key");
    }

    void dialog_unloaded(frame::dialog& d) override {
        // A copy, with the native pointer cleared and shown false, keeps the dialog's last fields
        // answering queries after it is unloaded; unloading the same id again replaces the earlier
        // copy.
        frame::dialog copy = d;
        copy.native = nullptr;
        copy.shown = false;
        retired[d.id] = std::move(copy);
    }

    // Every script failure carries the last log line, or "(nothing yet)" before any, so a test
    // report shows how far the program got.
    [[noreturn]] void fail(const std::string& what) const {
        std::string context = lines.empty() ? "(nothing yet)" : lines.back();
        throw script_error(what + " [last log line: " + context + "]");
    }

    // The reference points into script, which is never resized during the session, so it stays
    // valid while the caller uses it.
    const action& take(const char* waiting_for) {
        if (next >= script.size()) fail(std::string("script ran out while the program waits for ") + waiting_for);
        return script[next++];
    }

    // Both checks matter: a loaded dialog that is hidden still cannot receive user input.
    frame::dialog& shown_dialog(const action& a) {
        frame::dialog* d = frame::loaded_dialog(a.dialog);
        if (!d) fail(describe(a) + ": dialog " + std::to_string(a.dialog) + " is not loaded");
        if (!d->shown) fail(describe(a) + ": dialog " + std::to_string(a.dialog) + " is not shown");
        return *d;
    }

    // A disabled field (state 0) fails here, so no scripted action can type into or press it.
    frame::field& usable_field(frame::dialog& d, const action& a) {
        frame::field* f = d.find(a.id);
        if (!f) fail(describe(a) + ": dialog " + std::to_string(d.id) + " has no field " + std::to_string(a.id));
        if (f->state == 0) fail(describe(a) + ": field " + std::to_string(a.id) + " is disabled");
        return *f;
    }

    // The window whose menu holds the item: the current one, else the newest.
    frame::window* menu_window(int item) {
        // The current window is tried first; otherwise handles are scanned from max_child_windows
        // down to 1, so the highest open handle holding the item wins.
        frame::kit_state& k = frame::kit();
        auto holds = [&](const frame::window& w) {
            if (!w.open) return false;
            for (const auto& e : w.menu)
                if (e.id == item) return true;
            return false;
        };
        if (k.current_window && holds(k.windows[std::size_t(k.current_window)]))
            return &k.windows[std::size_t(k.current_window)];
        for (int h = max_child_windows; h >= 1; --h)
            if (holds(k.windows[std::size_t(h)])) return &k.windows[std::size_t(h)];
        return nullptr;
    }

    void check_menu_item(const frame::window& w, const action& a) {
        const auto& menu = w.menu;
        // Builds each item's parent from the child and next chains so that an item can be refused
        // when any enclosing pop-up is disabled, e.g. an enabled item 5 under a disabled pop-up
        // counts as greyed.
        std::vector<int> parent(menu.size(), -1);
        for (std::size_t i = 0; i < menu.size(); ++i)
            for (int c = menu[i].child; c >= 0 && std::size_t(c) < menu.size(); c = menu[std::size_t(c)].next) {
                if (parent[std::size_t(c)] != -1) break;  // a malformed chain must not loop
                parent[std::size_t(c)] = int(i);
            }
        // An id absent from this menu returns without failing; menu_window has already found it in
        // this window.
        for (std::size_t i = 0; i < menu.size(); ++i) {
            if (menu[i].id != a.id) continue;
            if (menu[i].popup()) fail(describe(a) + ": the item only opens a pop-up");
            for (int p = int(i); p >= 0; p = parent[std::size_t(p)])
                if (!menu[std::size_t(p)].enabled) fail(describe(a) + ": the item is greyed");
            return;
        }
    }

    // Typing, keys and check-box or radio presses change dialog state and continue the loop
    // without producing a message; every other accepted action fills type and m and returns one
    // message.
    void next_message(int& type, kit_message& m) override {
        // A focus that found no field when it was given up (every field
        // disabled for a while) is placed before the next key.
        for (auto& d : frame::kit().dialogs)
            if (d->shown) move_focus(*d, frame::kept_focus(*d));
        for (;;) {
            const action& a = take("a message");
            switch (a.kind) {
            case action::type_text: {
                frame::dialog& d = shown_dialog(a);
                frame::field& f = usable_field(d, a);
                if (!f.takes_text()) fail(describe(a) + ": the field takes no typing");
                move_focus(d, f.id);
                f.text = a.text;
                f.typed = true;
                continue;
            }
            case action::key: {
                press_key(shown_dialog(a), a);
                continue;
            }
            case action::press: {
                frame::dialog& d = shown_dialog(a);
                frame::field& f = usable_field(d, a);
                move_focus(d, f.id);
                if (f.kind == rc::check_box || f.kind == rc::radio_button) {
                    // A radio button is always set to 1 and a check box toggles between 0 and 1;
                    // other radio buttons of a group are not cleared here.
                    f.checked = f.kind == rc::radio_button ? 1 : 1 - f.checked;
                    continue;
                }
                if (f.kind != rc::push_button) fail(describe(a) + ": the field is not a button");
                type = msg_push_button;
                m.win = d.id;
                m.param1 = f.id;
                return;
            }
            case action::enter_key: {
                frame::dialog& d = shown_dialog(a);
                // default_button gives 0 when the dialog has none, and Enter then reports button
                // 1.
                int id = d.default_button();
                if (id) {
                    if (d.find(id)->state == 0) continue;  // Enter on a greyed default does nothing
                } else {
                    id = 1;
                }
                type = msg_push_button;
                m.win = d.id;
                m.param1 = id;
                return;
            }
            case action::close_dialog: {
                frame::dialog& d = shown_dialog(a);
                type = msg_push_button;
                m.win = d.id;
                // Closing a dialog is reported as a push of button 2 in that dialog.
                m.param1 = 2;
                return;
            }
            case action::menu: {
                frame::window* w = menu_window(a.id);
                if (!w) fail(describe(a) + ": no open window has this item");
                check_menu_item(*w, a);
                type = msg_menu_select;
                m.win = w->handle;
                m.param1 = a.id;
                return;
            }
            case action::close_window: {
                if (!frame::window_is_open(a.id)) fail(describe(a) + ": the window is not open");
                type = msg_close_request;
                m.win = a.id;
                return;
            }
            case action::expose_window:
            case action::resize_window: {
                if (!frame::window_is_open(a.id)) fail(describe(a) + ": the window is not open");
                // A window that does not report expose and resize swallows the action. Expose
                // sends the window's stored size, resize the script's size, and neither changes
                // the stored width or height here.
                if (!frame::reports_expose_and_resize(a.id)) continue;
                const frame::window& w = frame::kit().windows[std::size_t(a.id)];
                m.win = a.id;
                if (a.kind == action::expose_window) {
                    type = msg_expose;
                    m.param1 = w.width;
                    m.param2 = w.height;
                } else {
                    type = msg_resize;
                    m.param1 = a.width;
                    m.param2 = a.height;
                }
                return;
            }
            default:
                fail("the program waits for a message but the script's next action is " + describe(a));
            }
        }
    }

    // Every box consumes one box_answer; with buttons 0 the answer is true whatever the script
    // said.
    bool message_box(int buttons, int, int, std::string_view text, std::string_view title) override {
        const action& a = take("a message box answer");
        if (a.kind != action::box_answer)
            fail("the program shows message box \"" + std::string(title) + "|" + std::string(text) +
                 "\" but the script's next action is " + describe(a));
        return buttons == 0 ? true : a.yes;  // an OK box has only OK
    }

    // The dialog is built and listed as on the screen; the script's answer
    // is what the user ended with, taken as chosen.
    std::optional<std::string> select_file(const frame::file_request& request) override {
        // The real file dialog controller runs on a model dialog, or an empty one when build gives
        // none; the view ignores field changes and answers every question with false, so the
        // script's text is resolved exactly as the dialog would resolve it.
        std::unique_ptr<frame::dialog> model = frame::file_dialog_controller::build(request);
        if (!model) model = std::make_unique<frame::dialog>();
        struct view final : frame::file_dialog_view {
            void field_changed(frame::field&) override {}
            bool ask(int, int, int, std::string_view, std::string_view) override { return false; }
        } shown;
        frame::file_dialog_controller controller(*model, request, shown);
        controller.start();
        const action& a = take("a file dialog answer");
        if (a.kind == action::file_cancel) {
            // Cancel is pressed on the controller so its own cancel handling runs before nothing
            // is returned.
            controller.press(frame::file_fields::cancel);
            log("file cancel");
            return std::nullopt;
        }
        if (a.kind != action::file_answer)
            fail("the program shows file dialog \"" + request.title + "\" but the script's next action is " +
                 describe(a));
        controller.accept(a.text);
        log("file answer " + *controller.result());
        return controller.result();
    }
};

// The one backend of the running session, created and deleted by session; every query goes through
// require_live.
headless_backend* live = nullptr;

headless_backend& require_live() {
    if (!live) throw std::logic_error("no headless session");
    return *live;
}

const frame::dialog* find_dialog(int dialog) {
    // A loaded dialog wins over a retired copy with the same id; require_live throws when no
    // session exists.
    if (const frame::dialog* d = frame::loaded_dialog(dialog)) return d;
    auto it = require_live().retired.find(dialog);
    return it == live->retired.end() ? nullptr : &it->second;
}

const frame::field* find_field(int dialog, int field) {
    const frame::dialog* d = find_dialog(dialog);
    return d ? d->find(field) : nullptr;
}

}  // namespace

session::session(std::vector<action> script) {
    // A second session while one is alive throws before anything is changed.
    if (live) throw std::logic_error("one headless session at a time");
    live = new headless_backend(std::move(script));
    // The kit is reset before the backend is installed so no state from an earlier session reaches
    // this script.
    frame::reset_kit();
    frame::install_backend(live);
}

session::~session() {
    // Drawing is shut down here because the backend keeps pictures past the kit's close; the
    // backend is uninstalled before it is deleted so the kit never holds a freed pointer.
    detail::shutdown_drawing();
    frame::reset_kit();
    frame::install_backend(nullptr);
    delete live;
    live = nullptr;
}

const std::vector<std::string>& session::log() const { return require_live().lines; }

// Matches whole lines exactly; a line only containing the text does not count.
bool session::logged(const std::string& line) const {
    for (const std::string& l : require_live().lines)
        if (l == line) return true;
    return false;
}

std::string session::field_text(int dialog, int field) const {
    const frame::field* f = find_field(dialog, field);
    // A missing dialog or field gives an empty string; the integer queries below give -1 instead.
    return f ? f->text : std::string();
}

int session::field_state(int dialog, int field) const {
    const frame::field* f = find_field(dialog, field);
    return f ? f->state : -1;
}

int session::field_checked(int dialog, int field) const {
    const frame::field* f = find_field(dialog, field);
    return f ? f->checked : -1;
}

int session::progress_position(int dialog, int field) const {
    const frame::field* f = find_field(dialog, field);
    return f ? f->position : -1;
}

int session::focus(int dialog) const {
    const frame::dialog* d = find_dialog(dialog);
    return d ? d->focus : -1;
}

std::vector<window_info> session::windows() const {
    // A copy of the history: open windows get the bitmap they show now, closed ones keep the one
    // recorded at closing.
    std::vector<window_info> out = require_live().history;
    for (window_info& w : out)
        if (w.open) w.bitmap = detail::bitmap_viewed_by(w.handle);
    return out;
}

// Returns 0 for a missing bitmap, a surface that is not an image, or a point outside it, which
// cannot be told apart from a black pixel.
std::uint32_t session::bitmap_pixel(int bitmap, int x, int y) const {
    cairo_surface_t* s = detail::bitmap_surface(bitmap);
    if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
    // Flushing pushes pending drawing into the image memory before it is read directly.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    // Rows are found through the stride, which may exceed four bytes per pixel.
    const unsigned char* row = cairo_image_surface_get_data(s) + std::size_t(y) * std::size_t(cairo_image_surface_get_stride(s));
    std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
    // Cairo stores each pixel as a native 32-bit ARGB word; the mask drops alpha, so opaque red
    // 0xFFFF0000 is returned as 0xFF0000.
    return argb & 0xFFFFFFu;
}

int session::bitmap_width(int bitmap) const {
    cairo_surface_t* s = detail::bitmap_surface(bitmap);
    return s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE ? cairo_image_surface_get_width(s) : 0;
}

// True once every action has been taken, so a test can check the program consumed its whole
// script.
bool session::script_done() const { return require_live().next >= live->script.size(); }

}  // namespace gui::headless
