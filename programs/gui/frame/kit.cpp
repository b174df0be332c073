// The kit's frame: start, windows, menus, dialogs as working copies,
// messages, message boxes and the file dialog. What the user sees and does
// goes through the backend (X11/Motif or headless); the state lives here.
//
// Index: [Kit state] [Start and end] [Windows] [Menus] [Dialogs]
//        [Field operations] [Messages] [Drawing-layer seam]
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "gui/detail.h"
#include "gui/frame/backends.h"
#include "gui/frame/kit_state.h"
#include "gui/frame/resource_tables.h"
#include "gui/frame/value_text.h"
#include "gui/kit.h"
#include "spider/text_format.h"

namespace gui::frame {

// ===========================================================================
// [Kit state]
// ===========================================================================
namespace {
// active_backend prefers this over display, so a headless session overrides any display that is
// open.
backend* installed = nullptr;  // headless session's backend
// The X backend winitialise opened; windowclose ends it. A program that stops
// without windowclose leaves it to the process exit, not to a destructor
// running after the toolkit's own teardown.
backend* display = nullptr;
// Set by set_display_opener. winitialise calls it at most once per display and takes over the
// returned object, which windowclose later deletes.
display_opener opener = nullptr;

// The drawing layer's way back: a window whose picture changed is shown
// again, and its lines go to the backend's log.
void repaint_window(int handle) {
    // A repaint for a handle that is no longer open is dropped before it reaches the backend.
    if (!window_is_open(handle)) return;
    if (backend* b = active_backend()) b->window_repaint(kit().windows[std::size_t(handle)]);
}

// This runs whenever a backend is installed or a display is opened, so the drawing layer's
// repaints and log lines follow active_backend.
void connect_drawing() { gui::detail::set_drawing_hooks({repaint_window, log_line}); }

// Every change of the current window goes through here, so the kit's record and the drawing
// layer's current window never differ.
void set_current_window(int handle) {
    kit().current_window = handle;
    gui::detail::on_current_window(handle);
}
}  // namespace

kit_state& kit() {
    static kit_state state;
    return state;
}

void reset_kit() {
    // Replaces the whole state with defaults, then tells the drawing layer that no window is
    // current, matching current_window 0.
    kit() = kit_state{};
    gui::detail::on_current_window(0);
}

// Before winitialise and outside a headless session both are null, and callers must handle
// nullptr.
backend* active_backend() { return installed ? installed : display; }
void install_backend(backend* b) {
    installed = b;
    connect_drawing();
}
void set_display_opener(display_opener open) { opener = open; }

void log_line(std::string_view line) {
    if (backend* b = active_backend()) b->log(line);
}

dialog* loaded_dialog(int id) {
    // wdialogload removes an older copy before adding a new one, so at most one loaded dialog
    // carries a given id.
    for (auto& d : kit().dialogs)
        if (d->id == id) return d.get();
    return nullptr;
}

// current_dialog 0 means none. An id whose dialog has gone also gives nullptr.
dialog* current_dialog() { return kit().current_dialog ? loaded_dialog(kit().current_dialog) : nullptr; }

bool field::is_default_button() const {
    return kind == rc::push_button && (style & rc::style_default_button);
}

// The spinner option is ignored on string fields.
bool field::is_spinner() const { return (option & rc::option_spinner) && kind != rc::string_field; }

bool field::takes_text() const {
    // The read-only style is checked only for string fields. A numeric field or combo box with
    // that bit still takes text, while labels, buttons, check boxes and lists never do.
    bool read_only = kind == rc::string_field && (style & rc::style_read_only);
    return !read_only && (kind == rc::string_field || kind == rc::integer_field ||
                          kind == rc::real_field || kind == rc::double_field || kind == rc::combo_box);
}

field* dialog::find(int field_id) {
    for (field& f : fields)
        if (f.id == field_id) return &f;
    return nullptr;
}
// The non-const find only searches, so casting away const leaves the dialog unchanged.
const field* dialog::find(int field_id) const { return const_cast<dialog*>(this)->find(field_id); }

int dialog::default_button() const {
    for (const field& f : fields)
        if (f.is_default_button()) return f.id;
    return 0;
}

namespace {

using rc::style_tab_stop;
using rc::style_visible;

// state is 1 for enabled. wdialogfieldstate stores only 0 or 1, so any other value is treated as
// disabled.
bool usable(const field& f) { return (f.style & style_visible) && f.state == 1; }
// Reached with Tab.
bool focusable(const field& f) { return usable(f) && (f.style & style_tab_stop); }

// The buttons that leave a dialog or end the program: identifier 2 by the
// resource convention, and the ones captioned so, which the programs number
// freely.
bool leaves(const field& f) {
    // Captions are compared whole and with case, so "exit" or "Exit now" does not count.
    return f.id == 2 || f.text == "Exit" || f.text == "Quit" || f.text == "Cancel";
}

}  // namespace

int dialog::first_focus_field() const {
    // Fields are searched in the order the resource lists them.
    for (const field& f : fields)
        if (focusable(f)) return f.id;
    return 0;
}

int placed_focus(const dialog& d) {
    // The default button needs only to be visible and enabled, not a tab stop. Text fields below
    // need no tab stop either, but buttons, check boxes, radio buttons and lists do.
    if (const field* f = d.find(d.default_button()); f && usable(*f)) return f->id;
    for (const field& f : d.fields)
        if (usable(f) && f.takes_text()) return f.id;
    // Example: the default button is disabled, the only string field is read-only, and the buttons
    // are "Exit" then "Apply". The first two checks fail and Exit leaves, so the focus goes to
    // Apply.
    for (const field& f : d.fields)
        if (focusable(f) && f.kind == rc::push_button && !leaves(f)) return f.id;
    for (const field& f : d.fields)
        if (focusable(f) && (f.kind == rc::check_box || f.kind == rc::radio_button || f.kind == rc::list_box))
            return f.id;
    return 0;
}

int kept_focus(const dialog& d) {
    // A focus of 0, a field that is gone, or one now hidden or disabled falls back to placement.
    if (const field* f = d.find(d.focus); f && usable(*f)) return f->id;
    return placed_focus(d);
}

int mnemonic_target(const dialog& d, char letter) {
    // The value is cast to unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    if (!letter) return 0;
    for (std::size_t i = 0; i < d.fields.size(); ++i) {
        const field& f = d.fields[i];
        // Hidden fields and fields with no shortcut are skipped. The letter is matched without
        // regard to case.
        if (!f.shortcut || lower(f.shortcut) != lower(letter) || !(f.style & style_visible)) continue;
        bool caption_only = f.kind == rc::label || f.kind == rc::group_box || f.kind == rc::picture;
        // The first visible field with the letter decides: if it is disabled the result is 0, and
        // later fields with the same letter are not tried.
        if (!caption_only) return usable(f) ? f.id : 0;
        // Example: a label with shortcut 'n' at position 3 and an enabled tab-stop edit field at
        // 4; Alt+N returns the edit field's id. A caption with no focusable field after it gives
        // 0.
        for (std::size_t k = i + 1; k < d.fields.size(); ++k) {
            const field& next = d.fields[k];
            if (focusable(next)) return next.id;
        }
        return 0;
    }
    return 0;
}

namespace {

// The whole numbers an integer field's range holds, within the 4-byte
// integer range, which is all a field without a range holds; false when the
// range holds none.
bool whole_limits(const field& f, double& low, double& high) {
    // Example: range 0.5 to 3.7 gives low 1 and high 3. Range 0.2 to 0.8 gives low 1 and high 0,
    // so the result is false. A field with no range (minimum above maximum) gets the whole int
    // range.
    low = INT_MIN;
    high = INT_MAX;
    if (f.minimum <= f.maximum) {
        low = std::max(std::ceil(f.minimum), low);
        high = std::min(std::floor(f.maximum), high);
    }
    return low <= high;
}

// What a typed text stands for when it is brought into a range: the number
// it reads as, or for a number too large for the field, an infinity on its
// side, so that it still goes to the limit it passed. Nothing for a text
// that is no number.
std::optional<double> typed_value(const field& f) {
    if (f.kind == rc::integer_field) {
        if (std::optional<int> v = parse_integer(f.text)) return *v;
        // Any nonzero side multiplied by HUGE_VAL is an infinity of that sign, and it lies outside
        // every finite range on the side the text overflowed.
        if (int side = integer_beyond_range(f.text)) return side * HUGE_VAL;
    } else {
        if (std::optional<float> v = parse_real(f.text)) return *v;
        if (int side = real_beyond_range(f.text)) return side * HUGE_VAL;
    }
    return std::nullopt;
}

}  // namespace

bool clamp_typed_value(field& f) {
    // Only text the user typed is clamped, and only when the field has a range. An integer field
    // without a range keeps even an over-large text.
    if (!f.typed || f.minimum > f.maximum) return false;
    const bool integer = f.kind == rc::integer_field;
    if (!integer && f.kind != rc::real_field && f.kind != rc::double_field) return false;
    const std::optional<double> value = typed_value(f);
    if (!value) return false;
    if (integer) {
        double low, high;
        // Example: range 1 to 10 with typed text "25" gives the text "10". Typed "abc" has no
        // value and stays as it is.
        if (!whole_limits(f, low, high) || !outside_range(*value, low, high)) return false;
        // low and high are whole numbers within int, so lround cannot overflow, even when the
        // value was an infinity.
        f.text = std::to_string(std::lround(*value < low ? low : high));
    } else {
        const double low = real_limit(f.minimum), high = real_limit(f.maximum);
        if (!outside_range(*value, low, high)) return false;
        f.text = format_real_within(*value < low ? low : high, low, high);
    }
    // Clearing typed stops a later read from clamping again text the kit itself wrote.
    f.typed = false;
    return true;
}

void step_spinner(field& f, int direction, bool large) {
    // Only the sign of direction counts: any negative value steps down, and zero or positive steps
    // up.
    const double step = (direction < 0 ? -1.0 : 1.0) * (large ? f.large_step : f.small_step);
    if (f.kind == rc::integer_field) {
        double low, high;
        // This return is needed because std::clamp is undefined when low is above high.
        if (!whole_limits(f, low, high)) return;
        auto v = parse_integer(f.text);
        // Text that does not parse counts as 0. Example: range 0 to 5, text "4", large step 10
        // gives 14, clamped to 5, so the field shows "5".
        f.text = std::to_string(std::lround(std::clamp((v ? double(*v) : 0.0) + step, low, high)));
    } else {
        auto v = parse_real(f.text);
        double value = (v ? double(*v) : 0.0) + step;
        // A real field with no range is stepped without limit; the check also keeps std::clamp
        // from being called with its bounds reversed.
        if (f.minimum <= f.maximum) value = std::clamp(value, f.minimum, f.maximum);
        f.text = format_real_within(value, f.minimum, f.maximum);
    }
    f.typed = false;
}

std::unique_ptr<dialog> build_dialog(int id) {
    int field_count = 0, title_size = 0;
    // A negative count means the resource lacks the dialog. A count of 0 still builds an empty
    // dialog.
    rc::yyrcdialogcheck(id, field_count, title_size);
    if (field_count < 0) return nullptr;
    auto d = std::make_unique<dialog>();
    d->id = id;
    // The buffer is one byte larger than title_size and zero-filled, so the title stays terminated
    // even when it fills title_size.
    std::vector<char> title(std::size_t(title_size) + 1, '\0');
    int width = 0, height = 0, style = 0, style2 = 0, text_size = 0;
    rc::yyrcdialogload(id, width, height, style, style2, text_size, title.data(), title_size);
    d->width = width;
    d->height = height;
    d->style = unsigned(style);
    d->style2 = unsigned(style2);
    d->title = title.data();

    std::size_t n = std::size_t(field_count);
    std::vector<int> ids(n), kinds(n), xs(n), ys(n), ws(n), hs(n), styles(n), ex(n), options(n), offsets(n);
    // The byte past text_size stays NUL, which terminates a string that runs to the end of the
    // buffer.
    std::vector<char> text(std::size_t(text_size) + 1, '\0');
    rc::yyrcfieldload(id, ids.data(), kinds.data(), xs.data(), ys.data(), ws.data(), hs.data(),
                      styles.data(), ex.data(), options.data(), offsets.data(), text.data(), text_size);
    for (std::size_t i = 0; i < n; ++i) {
        field f;
        f.id = ids[i];
        f.kind = kinds[i];
        f.x = xs[i], f.y = ys[i], f.width = ws[i], f.height = hs[i];
        f.style = unsigned(styles[i]), f.ex_style = unsigned(ex[i]), f.option = unsigned(options[i]);
        // A negative offset, or one past the buffer, leaves the text empty instead of reading
        // outside it.
        if (offsets[i] >= 0 && offsets[i] < text_size) f.text = text.data() + offsets[i];
        rc::yyrcfieldshortcut(id, f.id, f.shortcut);
        rc::yyrcfieldcolour(id, f.id, f.colour[0], f.colour[1], f.colour[2], f.colour[3], f.colour[4],
                            f.colour[5]);
        // This receives values the kit does not keep (format check, length). The lookups are
        // called but their results are dropped.
        int unused = 0;
        switch (f.kind) {
        case rc::integer_field:
        case rc::real_field:
        case rc::double_field:
            rc::yyrcfieldrange(id, f.id, f.minimum, f.maximum);
            if (f.kind != rc::integer_field) rc::yyrcfieldformatcheck(id, f.id, unused);
            break;
        case rc::list_box:
        case rc::combo_box: {
            int count = 0, size = 0;
            rc::yyrcfieldmenucheck(id, f.id, count, size);
            // A negative count leaves the field with no items. Its selection keeps -1 only in that
            // case, because the menu load writes f.selection.
            if (count >= 0) {
                std::vector<int> item_offsets(std::size_t(count) + 1);
                std::vector<char> items(std::size_t(size) + 1, '\0');
                rc::yyrcfieldmenuload(id, f.id, f.selection, item_offsets.data(), items.data(), size);
                for (int k = 0; k < count; ++k)
                    if (item_offsets[std::size_t(k)] >= 0 && item_offsets[std::size_t(k)] < size)
                        f.items.emplace_back(items.data() + item_offsets[std::size_t(k)]);
            }
            if (f.kind == rc::combo_box) rc::yyrcfieldlength(id, f.id, unused);
            break;
        }
        case rc::progress_bar:
            rc::yyrcfieldprogressbar(id, f.id, f.position, f.range_min, f.range_max);
            break;
        case rc::check_box:
        case rc::radio_button:
            rc::yyrcfieldcheckbox(id, f.id, f.checked);
            break;
        case rc::string_field:
            rc::yyrcfieldlength(id, f.id, unused);
            break;
        default:
            break;
        }
        d->fields.push_back(std::move(f));
    }
    return d;
}

std::vector<menu_entry> build_menu(int id) {
    int count = 0, size = 0;
    // A negative count means no such menu, and an empty vector is returned.
    rc::yyrcmenucheck(id, count, size);
    if (count < 0) return {};
    std::size_t n = std::size_t(count);
    std::vector<int> ids(n), flags(n), next(n), child(n), offsets(n), mnemonics(n);
    std::vector<char> text(std::size_t(size) + 1, '\0');
    rc::yyrcmenuload(id, ids.data(), flags.data(), next.data(), child.data(), offsets.data(),
                     mnemonics.data(), text.data(), size);
    std::vector<menu_entry> menu(n);
    for (std::size_t i = 0; i < n; ++i) {
        menu_entry& e = menu[i];
        e.id = ids[i];
        e.flags = unsigned(flags[i]);
        // next and child are indices into this same vector, which is what lets a flat array
        // describe nested popups.
        e.next = next[i];
        e.child = child[i];
        if (offsets[i] >= 0 && offsets[i] < size) e.text = text.data() + offsets[i];
        e.mnemonic = mnemonics[i];
        e.enabled = !(e.flags & rc::menu_disabled);
    }
    return menu;
}

}  // namespace gui::frame

using namespace gui::frame;

// ===========================================================================
// [Start and end]
// ===========================================================================
void gui::stop_program(int status) { throw program_stop{status}; }

void use_resource(const gui::rc::resource_def& resource) {
    gui::rc::install_tables(gui::rc::flatten(resource));
}

void winitialise() {
    kit_state& k = kit();
    // A second call does nothing until windowclose clears initialised.
    if (k.initialised) return;
    // While a headless backend is installed no display is opened. The hooks already go to that
    // backend through install_backend.
    if (!installed && !display) {
        display = opener ? opener().release() : nullptr;
        if (!display) {
            std::fputs("Cannot open X display. Check DISPLAY environment variable.\n", stdout);
            std::fflush(stdout);
            // stop_program throws program_stop, so initialised is never set after a failed open.
            gui::stop_program(9);
        }
        connect_drawing();
    }
    k.initialised = true;
}

void windowopen2(int flags) {
    // Flags 128 keep the root window hidden; the programs open it no other way.
    (void)flags;
    // Only a flag is recorded; the root window has no window record and no backend call.
    kit().root_open = true;
}

void windowclose() {
    kit_state& k = kit();
    backend* b = active_backend();
    // A backend may look at the pictures after the kit's end (the headless
    // session, so a test can see what was drawn); it frees them itself.
    const bool keep = b && b->keeps_pictures();
    // The hard copy is asked for first, while every window and dialog still exists.
    igrhardcopy("S");
    // Each loaded dialog goes to the backend before the records are cleared, so the backend can
    // release its widgets while the dialog is still valid.
    for (auto& d : k.dialogs) {
        if (b) b->dialog_unloaded(*d);
    }
    k.dialogs.clear();
    k.current_dialog = 0;
    for (window& w : k.windows) {
        if (!w.open) continue;
        if (b) b->window_closed(w);
        log_line("window close " + std::to_string(w.handle));
        w.open = false;
        gui::detail::on_window_close(w.handle, keep);
    }
    set_current_window(0);
    k.root_open = false;
    // The drawing layer is shut down before the backend, and only when the backend does not keep
    // the pictures.
    if (!keep) gui::detail::shutdown_drawing();
    if (b) b->shutdown();
    // The headless backend belongs to its session; only the display that winitialise opened is
    // deleted and forgotten here, which lets a later winitialise open a fresh one.
    if (!installed) {
        delete display;
        display = nullptr;
    }
    k.initialised = false;
}

// ===========================================================================
// [Windows]
// ===========================================================================
void windowopenchild2(int& handle, int flags, std::optional<int> x, std::optional<int> y, int width,
                      int height, std::optional<int> menu, std::optional<int>, std::optional<int>,
                      std::string_view title, std::optional<int>) {
    kit_state& k = kit();
    handle = -1;
    // The lowest free handle is taken, so handles are reused after windowclosechild.
    for (int h = 1; h <= gui::max_child_windows; ++h) {
        if (k.windows[std::size_t(h)].open) continue;
        handle = h;
        break;
    }
    if (handle < 0) {
        log_line("window open -1");
        return;
    }
    window& w = k.windows[std::size_t(handle)];
    // Resetting the slot drops the native pointer, menu and flags left by an earlier window that
    // had the same handle.
    w = window{};
    w.open = true;
    w.handle = handle;
    w.flags = flags;
    w.x = x;
    w.y = y;
    // A size of zero or less becomes 1, so the drawing layer never gets an empty window.
    w.width = width > 0 ? width : 1;
    w.height = height > 0 ? height : 1;
    w.title = std::string(title);
    // This counter is reset only by reset_kit, so it tells apart two windows that held the same
    // handle at different times.
    w.opened = ++k.windows_opened;
    if (menu) {
        w.menu_id = *menu;
        w.menu = build_menu(*menu);
    }
    // The drawing layer learns the window's size before it becomes current and before the backend
    // shows it. The window also becomes the drawing target, so later drawing goes to the new
    // window.
    gui::detail::on_window_open(handle, w.width, w.height);
    set_current_window(handle);
    log_line("window open " + std::to_string(handle) + " " + w.title + " " + std::to_string(w.width) +
             "x" + std::to_string(w.height));
    if (backend* b = active_backend()) b->window_opened(w);
    gui::detail::select_window_target(handle);
}

void windowclosechild(int handle) {
    kit_state& k = kit();
    // Handles that are out of range or already closed are ignored.
    if (handle < 1 || handle > gui::max_child_windows || !k.windows[std::size_t(handle)].open) return;
    window& w = k.windows[std::size_t(handle)];
    // The backend hears of the close while the record is still marked open and still holds its
    // native pointer.
    if (backend* b = active_backend()) b->window_closed(w);
    w.open = false;
    w.native = nullptr;
    gui::detail::on_window_close(handle);
    log_line("window close " + std::to_string(handle));
    if (k.current_window == handle) {
        // The newest window still open takes over, as the window manager's
        // focus would.
        int next = 0;
        // The search picks the open window with the highest handle, and 0 when none is left.
        for (int h = gui::max_child_windows; h >= 1 && !next; --h)
            if (k.windows[std::size_t(h)].open) next = h;
        set_current_window(next);
    }
}

void windowraise(int handle) {
    kit_state& k = kit();
    if (handle < 1 || handle > gui::max_child_windows || !k.windows[std::size_t(handle)].open) return;
    // Only the backend acts; the current window and the kit's state do not change.
    if (backend* b = active_backend()) b->window_raised(k.windows[std::size_t(handle)]);
}

// ===========================================================================
// [Menus]
// ===========================================================================
void wmenusetstate(int item, int kind, int state) {
    // Only kind 1 is handled; every other kind is ignored.
    if (kind != 1) return;
    kit_state& k = kit();
    auto holds = [&](const window& w) {
        for (const menu_entry& e : w.menu)
            if (e.id == item) return true;
        return false;
    };
    // The current window's menu; when it lacks the item (its window was
    // closed, say), the newest open window whose menu has it.
    window* target = nullptr;
    if (k.current_window && k.windows[std::size_t(k.current_window)].open &&
        holds(k.windows[std::size_t(k.current_window)]))
        target = &k.windows[std::size_t(k.current_window)];
    // Example: item 10 is in the menus of windows 2 and 5, and the current window 3 lacks it.
    // Window 5 is changed, and window 2 is not.
    for (int h = gui::max_child_windows; h >= 1 && !target; --h)
        if (k.windows[std::size_t(h)].open && holds(k.windows[std::size_t(h)])) target = &k.windows[std::size_t(h)];
    if (!target) return;
    for (menu_entry& e : target->menu)
        if (e.id == item) e.enabled = state != 0;
    log_line("menu state " + std::to_string(target->handle) + " " + std::to_string(item) + " " +
             std::to_string(state != 0 ? 1 : 0));
    if (backend* b = active_backend()) b->menu_changed(*target);
}

// ===========================================================================
// [Dialogs]
// ===========================================================================
void wdialogload(int id) {
    // The build comes first: when the resource lacks the dialog, an already loaded copy stays
    // loaded and current.
    std::unique_ptr<dialog> d = build_dialog(id);
    if (!d) return;
    kit_state& k = kit();
    // Reloading replaces the old copy, with the backend told first. The new copy is appended and
    // takes its values from the resource again.
    if (dialog* old = loaded_dialog(id)) {
        if (backend* b = active_backend()) b->dialog_unloaded(*old);
        std::erase_if(k.dialogs, [&](const auto& p) { return p.get() == old; });
    }
    k.dialogs.push_back(std::move(d));
    k.current_dialog = id;
    log_line("dialog load " + std::to_string(id));
}

void wdialogselect(int id) {
    // An id that is not loaded leaves the current dialog as it was.
    if (loaded_dialog(id)) kit().current_dialog = id;
}

void wdialogshow(int x, int y, std::optional<int> focus, std::optional<int> mode) {
    dialog* d = current_dialog();
    if (!d) return;
    bool raise_only = d->shown;
    d->shown = true;
    // Modality is fixed at the first show: mode 1 is modal, and anything else, the default 2
    // included, is modeless.
    if (!raise_only) d->modal = mode.value_or(2) == 1;
    // A dialog that appears gets its focus from the kit; one only raised
    // keeps the user's, unless the program asks for a placement.
    int focus_field = 0;
    if (!raise_only || focus) {
        // An asked focus of 0 counts as no request. An asked field that is disabled falls back to
        // placement; its visibility is not checked here.
        const field* asked = focus && *focus != 0 ? d->find(*focus) : nullptr;
        focus_field = asked && asked->state == 1 ? asked->id : placed_focus(*d);
        // A raise with no focus argument passes 0 to the backend and leaves the stored focus as
        // the user left it.
        d->focus = focus_field;
    }
    log_line("dialog show " + std::to_string(d->id));
    if (backend* b = active_backend()) b->dialog_shown(*d, x, y, focus_field, raise_only);
}

void wdialogunload(std::optional<int> id) {
    kit_state& k = kit();
    dialog* d = id ? loaded_dialog(*id) : current_dialog();
    if (!d) return;
    // The id is copied first because erasing the dialog destroys the object d points to.
    int unloaded = d->id;
    if (backend* b = active_backend()) b->dialog_unloaded(*d);
    std::erase_if(k.dialogs, [&](const auto& p) { return p.get() == d; });
    // The current dialog is cleared only when it was the one unloaded; unloading another by id
    // leaves it.
    if (k.current_dialog == unloaded) k.current_dialog = 0;
    log_line("dialog unload " + std::to_string(unloaded));
}

// ===========================================================================
// [Field operations] (on the current dialog; silent when it lacks the field)
// ===========================================================================
namespace {

template <class F>
void with_field(int id, F&& change) {
    dialog* d = current_dialog();
    if (!d) return;
    field* f = d->find(id);
    if (!f) return;
    // The change returns whether anything changed; false, as for a value outside the range, keeps
    // the backend from being told.
    if (change(*d, *f))
        if (backend* b = active_backend()) b->field_changed(*d, *f);
}

// A field about to be read: a typed value outside its range is first
// brought to the nearest limit, which the field then shows.
const field* read_field(int id) {
    dialog* d = current_dialog();
    field* f = d ? d->find(id) : nullptr;
    // The backend is told of the clamped text, so what the field shows matches the value the
    // caller gets.
    if (f && clamp_typed_value(*f))
        if (backend* b = active_backend()) b->field_changed(*d, *f);
    return f;
}

}  // namespace

void wdialogfieldstate(int id, int state) {
    with_field(id, [&](dialog& d, field& f) {
        // Any nonzero state enables the field.
        f.state = state == 0 ? 0 : 1;
        log_line("field state " + std::to_string(d.id) + " " + std::to_string(id) + " " +
                 std::to_string(f.state));
        return true;
    });
}

void wdialoggetinteger(int id, int& value) {
    const field* f = read_field(id);
    std::optional<int> v = f ? parse_integer(f->text) : std::nullopt;
    // A missing field or text that does not parse gives empty_value.
    value = v ? *v : empty_value;
}

void wdialoggetreal(int id, float& value) {
    const field* f = read_field(id);
    std::optional<float> v = f ? parse_real(f->text) : std::nullopt;
    value = v ? *v : float(empty_value);
}

void wdialoggetcheckbox(int id, int& state) {
    const field* f = read_field(id);
    // A field that is not there reads as unchecked.
    state = f ? f->checked : 0;
}

void wdialogputcheckbox(int id, int state) {
    with_field(id, [&](dialog&, field& f) {
        f.checked = state != 0 ? 1 : 0;
        return true;
    });
}

void wdialogputinteger(int id, int value) {
    with_field(id, [&](dialog&, field& f) {
        // A value outside the field's range is refused: the text stays and the backend is not
        // told.
        if (outside_range(value, f.minimum, f.maximum)) return false;
        f.text = std::to_string(value);
        f.typed = false;
        return true;
    });
}

void wdialogputreal(int id, float value, std::string_view format) {
    with_field(id, [&](dialog&, field& f) {
        if (outside_range(double(value), f.minimum, f.maximum)) return false;
        // An empty format leaves the layout to format_real's default.
        f.text = format.empty() ? format_real(value) : format_real(value, format);
        f.typed = false;
        return true;
    });
}

void wdialogputstring(int id, std::string_view text) {
    with_field(id, [&](dialog&, field& f) {
        f.text = std::string(text);
        f.typed = false;
        return true;
    });
}

void wdialograngeinteger(int id, int minimum, int maximum) {
    with_field(id, [&](dialog&, field& f) {
        // The range is changed but the current text is not rechecked against it. Passing a minimum
        // above the maximum, as in 1 and 0, removes the limits.
        f.minimum = minimum;
        f.maximum = maximum;
        return true;
    });
}

void wdialograngereal(int id, double minimum, double maximum) {
    with_field(id, [&](dialog&, field& f) {
        f.minimum = minimum;
        f.maximum = maximum;
        return true;
    });
}

void wdialograngeprogressbar(int id, int minimum, int maximum) {
    with_field(id, [&](dialog&, field& f) {
        f.range_min = minimum;
        f.range_max = maximum;
        return true;
    });
}

void wdialogputprogressbar(int id, int value, int mode) {
    with_field(id, [&](dialog&, field& f) {
        // Mode 1 adds to the current position and any other mode sets it. long long keeps position
        // plus value from overflowing int.
        long long position = mode == 1 ? (long long)f.position + value : value;
        // Example: range 0 to 100, position 90, value 20 in mode 1 gives 110, which becomes 100. A
        // reversed range leaves the position unclamped.
        if (f.range_min <= f.range_max)
            position = std::clamp<long long>(position, f.range_min, f.range_max);
        f.position = int(position);
        return true;
    });
}

void wdialogspinnerstep2(int id, double small_step, double large_step) {
    with_field(id, [&](dialog&, field& f) {
        f.small_step = small_step;
        f.large_step = large_step;
        return true;
    });
}

// ===========================================================================
// [Messages]
// ===========================================================================
void wmessage(int& type, kit_message& message) {
    // Cleared first so that fields the backend does not fill read as defaults.
    message = kit_message{};
    backend* b = active_backend();
    // stop_program throws, so b is never null when next_message is called.
    if (!b) gui::stop_program(9);  // no display was ever opened
    b->next_message(type, message);
}

void wmessagebox(int buttons, int icon, int default_button, std::string_view text, std::string_view title) {
    log_line("message box " + std::string(title) + "|" + std::string(text));
    backend* b = active_backend();
    // Without a backend the answer counts as No, and winfodialog(4) then reports 0.
    bool yes = b ? b->message_box(buttons, icon, default_button, text, title) : false;
    kit().last_answer = yes ? 1 : 0;
}

bool gui::frame::reports_expose_and_resize(int window) {
    return window_is_open(window) && gui::detail::bitmap_viewed_by(window) == 0;
}

// Only query 4 is answered; every other query reads 0.
int winfodialog(int what) { return what == 4 ? kit().last_answer : 0; }

void wselectfile2(std::string_view filter, int flags, std::string& name, std::string_view title) {
    log_line("file dialog " + std::string(title));
    // Both the filter and the initial name are passed without trailing blanks and NULs.
    file_request request{std::string(text::trim_right(filter, text::blanks_and_nuls)), flags,
                         std::string(text::trim_right(name, text::blanks_and_nuls)), std::string(title)};
    backend* b = active_backend();
    std::optional<std::string> path = b ? b->select_file(request) : std::nullopt;
    kit().last_answer = path ? 1 : 0;
    // Cancel leaves the caller's name untouched and winfodialog(4) at 0.
    if (!path) return;
    std::size_t old_size = name.size();
    name = *path;
    // A shorter path is padded with blanks back to the caller's width, and a longer one makes the
    // string longer. Example: a 40-character field and a 10-character path give the path followed
    // by 30 blanks.
    if (name.size() < old_size) name.resize(old_size, ' ');
}

// ===========================================================================
// [Drawing-layer seam]
// ===========================================================================
bool gui::frame::window_is_open(int handle) {
    // The range is checked before the array is indexed, so any handle, 0 or negative included, is
    // a safe query.
    return handle >= 1 && handle <= gui::max_child_windows && kit().windows[std::size_t(handle)].open;
}
