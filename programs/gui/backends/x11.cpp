// The X11/Motif backend: dialogs built from the frame's working copies,
// child windows that show the drawing layer's cairo pictures, menus, message
// boxes and the kit's own file dialog (dialog 32110).
//
// Index: [Setup] [Pixels and fonts] [Callbacks] [Dialog widgets]
//        [Windows and menus] [Messages and message boxes] [File dialog]
//
// Only this file includes X and Motif headers. Callbacks never call back
// into the program: they update the frame's model or queue a kit message
// that wmessage hands out, so every nested loop simply calls wmessage.
#include <X11/Xlib.h>
#include <X11/Xft/Xft.h>
#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/ComboBox.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MainW.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <cairo-xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

#include "gui/detail.h"
#include "gui/frame/backends.h"
#include "gui/frame/file_dialog_controller.h"
#include "gui/frame/images.h"
#include "gui/frame/placement.h"
#include "gui/frame/resource_tables.h"
#include "gui/frame/value_text.h"
#include "gui/resource.h"
#include "gui/x11.h"

namespace gui::frame {

namespace {

// ===========================================================================
// [Setup]
// ===========================================================================
// Arial-metric: the captions of the programs' dialogs fit their fields.
constexpr const char* dialog_font = "Liberation Sans-9";

// Xft fonts for every Motif widget: the core fonts are hard to read.
char rt_table[] = "*renderTable: kit";
// Xt uses these lines only when no application resource file supplies the resources. The first
// gives every widget the render table named kit, and the next three make that table an Xft font of
// the given name and size.
char rt_type[] = "*kit*fontType: FONT_IS_XFT";
char rt_name[] = "*kit*fontName: Liberation Sans";
char rt_size[] = "*kit*fontSize: 9";
// XtAppSetFallbackResources needs the list to end in a null pointer. The strings are writable
// arrays because Xt's type for them is char*, not const char*.
char* fallback_resources[] = {rt_table, rt_type, rt_name, rt_size, nullptr};

// These forward declarations let callback_ref point back to a dialog_native, which in turn owns
// its callback_refs.
struct field_widgets;
struct dialog_native;

// What a callback needs to find its way back.
struct callback_ref {
    // Set for dialog callbacks. The refs a window makes for its close button, drawing area and
    // menu items leave it null and use window and item instead.
    dialog_native* dialog = nullptr;
    // This is the field identifier the callback looks up in the model or reports in
    // msg_push_button, not a position in a vector.
    int field = 0;
    // The window handle that menu, close, expose and resize callbacks post their messages for.
    int window = 0;
    // The menu entry's id, which menu_cb reports as param1 of msg_menu_select.
    int item = 0;
};

struct field_widgets {
    // The model field's identifier; find matches on it.
    int id = 0;
    Widget main = nullptr;   // the widget that shows the value or caption
    Widget outer = nullptr;  // frame or scrolled window around it, if any
    // Both stay null unless the field is a spinner; show_field and field_of accept the null
    // values.
    Widget up = nullptr, down = nullptr;  // spinner arrows
};

struct dialog_native {
    // Not owned. create_dialog stores the reverse link in model.native, so each side can find the
    // other.
    dialog* model = nullptr;
    // shell is the dialog shell around the bulletin board. Destroying shell destroys the board and
    // every field widget on it.
    Widget shell = nullptr, board = nullptr;
    // Kept in creation order. A field whose kind create_field does not handle gets no entry, so
    // find returns null for it.
    std::vector<field_widgets> fields;
    // Xt keeps raw pointers to these as client data. unique_ptr keeps each address fixed while the
    // vector grows, and all of them live until the dialog_native is deleted.
    std::vector<std::unique_ptr<callback_ref>> refs;
    // While this is set, text_changed_cb ignores changes, so the kit writing a value into a text
    // field never marks it as typed.
    bool updating = false;  // the kit itself is setting a widget
    // Stays zero until the first key press; text_entered_cb compares it with the time of the event
    // being processed.
    Time key_time = 0;      // of the last key pressed in the dialog
    // A kit-private dialog (the file dialog) handles its own buttons
    // instead of queueing messages.
    std::function<void(int)> on_button;
    // Left empty for program dialogs, whose list and combo choices only update the model's
    // selection.
    std::function<void(int, int, bool)> on_list;  // field, 0-based item, double click
    std::function<void(int, int)> on_combo;       // field, 0-based item

    // A linear search by identifier; it returns null for a field that has no widgets.
    field_widgets* find(int id) {
        for (auto& f : fields)
            if (f.id == id) return &f;
        return nullptr;
    }
    // Each call adds a new ref, so two calls for one field give two distinct pointers. Every one
    // of them stays valid until this object is deleted.
    callback_ref* ref(int field) {
        refs.push_back(std::make_unique<callback_ref>(callback_ref{this, field}));
        return refs.back().get();
    }
};

// The widgets of one program window: a top-level shell holding a main window, an optional menu bar
// and a drawing area that shows the window's picture.
struct window_native {
    Widget shell = nullptr, main = nullptr, bar = nullptr, area = nullptr;
    // The part of the window exposed so far in the current series of
    // expose events, reported once the series ends.
    bool exposed = false;
    // A union rectangle, with corners x0,y0 inclusive and x1,y1 exclusive. For example, exposures
    // at (0,0) sized 10x10 and at (5,5) sized 20x5 give x0 0, y0 0, x1 25, y1 10.
    int exposed_x0 = 0, exposed_y0 = 0, exposed_x1 = 0, exposed_y1 = 0;
    // Starts at the size the program asked for. area_resize_cb posts msg_resize only when the
    // area's size differs from this, and then stores the new size.
    int width = 0, height = 0;  // of the drawing area, last known
    // Indexed like window::menu and null where no widget was made for an entry. add_menu_items
    // also uses a non-null slot to stop a chain that comes back to an entry.
    std::vector<Widget> items;  // by menu position
    // Holds one ref shared by the close protocol and the drawing area, plus one ref per menu
    // command.
    std::vector<std::unique_ptr<callback_ref>> refs;
};

class x11_backend;
// The one live backend. open_x11_backend sets it before open, and the destructor clears it. Static
// Xt callbacks reach the backend through it, since their client data is a callback_ref or
// box_state rather than the backend.
x11_backend* self = nullptr;

// Returns a new XmString that the caller must free with XmStringFree. The const_cast exists only
// because the Motif prototype takes char*.
XmString make_string(const std::string& text) {
    return XmStringGenerate(const_cast<char*>(text.c_str()), nullptr, XmCHARSET_TEXT, nullptr);
}

// Implements the frame's backend on Xt and Motif. open sets up the display; the dialog, field,
// window and menu hooks mirror the frame's models into widgets; next_message runs the X event loop
// until some callback has queued a kit message.
class x11_backend final : public backend {
public:
    XtAppContext app = nullptr;
    Display* dpy = nullptr;
    Widget root = nullptr;
    XftFont* font = nullptr;
    // The scale in use if the dialog font cannot be opened; otherwise measure_font replaces it
    // before any dialog is built.
    unit_scale scale{8, 15};
    // The WM_DELETE_WINDOW atom. It is registered on every dialog, window and message box shell,
    // so the window manager's close button runs a callback instead of destroying the window.
    Atom wm_delete = None;
    // Messages waiting for next_message, oldest first. Callbacks push at the back, and
    // next_message pops from the front.
    std::deque<std::pair<int, kit_message>> queue;
    // Shared as the icon of every dialog and window shell; it is None when the icon resource gives
    // no usable image.
    Pixmap program_icon = None;
    // Parsed once in open and installed on the text field of each spinner.
    XtTranslations spin_keys = nullptr;

    // The font is closed first because it needs the display, which XtDestroyApplicationContext
    // closes.
    ~x11_backend() override {
        if (font) XftFontClose(dpy, font);
        if (app) XtDestroyApplicationContext(app);  // closes the display too
        self = nullptr;
    }

    // When the display cannot be opened, it returns false with the context already destroyed, and
    // open_x11_backend then drops the backend.
    bool open() {
        XtToolkitInitialize();
        app = XtCreateApplicationContext();
        XtAppSetFallbackResources(app, fallback_resources);
        // No command-line arguments are handed to Xt, so the argument vector may be null.
        int argc = 0;
        dpy = XtOpenDisplay(app, nullptr, "helix", "Helix", nullptr, 0, &argc, nullptr);
        if (!dpy) {
            XtDestroyApplicationContext(app);
            app = nullptr;
            return false;
        }
        // The root shell is the parent of every dialog, window and message box. It is realized but
        // never mapped, so it gives them a display and resources without showing a window of its
        // own.
        Arg args[4];
        int n = 0;
        XtSetArg(args[n], XmNmappedWhenManaged, False), ++n;
        XtSetArg(args[n], XmNwidth, 1), ++n;
        XtSetArg(args[n], XmNheight, 1), ++n;
        root = XtAppCreateShell("helix", "Helix", applicationShellWidgetClass, dpy, args, Cardinal(n));
        XtRealizeWidget(root);
        wm_delete = XmInternAtom(dpy, const_cast<char*>("WM_DELETE_WINDOW"), False);
        // Registering kit-spin lets the translations parsed on the next line call spin_action.
        XtAppAddActions(app, spin_actions, XtNumber(spin_actions));
        spin_keys = XtParseTranslationTable(spin_translations);
        // Must run before any dialog is built, because create_field converts every position and
        // size with the scale measured here.
        measure_font();
        // Built once, with white filling the icon's transparent pixels.
        program_icon = image_pixmap(-1, rc::image_icon, WhitePixel(dpy, DefaultScreen(dpy)));
        return true;
    }

    // =======================================================================
    // [Pixels and fonts]
    // =======================================================================
    void measure_font() {
        // If the font cannot be opened, font stays null and the default scale remains; text_width
        // and show_field then fall back to fixed estimates.
        font = XftFontOpenName(dpy, DefaultScreen(dpy), dialog_font);
        if (!font) return;
        // Start values that the first real advance replaces, for the minimum and the maximum.
        int narrowest = 1 << 20, widest = 0;
        // Covers the printable ASCII characters from '!' to '~'; the space is left out.
        for (int c = 33; c < 127; ++c) {
            FcChar8 ch = FcChar8(c);
            XGlyphInfo info;
            XftTextExtents8(dpy, font, &ch, 1, &info);
            narrowest = std::min<int>(narrowest, info.xOff);
            widest = std::max<int>(widest, info.xOff);
        }
        // The narrowest and widest advance, with the font's ascent and descent, go to
        // dialog_unit_scale, whose result converts every dialog unit from then on.
        scale = dialog_unit_scale(narrowest, widest, font->ascent, font->descent);
    }

    // Gives the pixel width of s in the dialog font. Without a font it estimates 7 pixels per
    // byte, so "abc" gives 21; an empty string gives 0 without calling Xft.
    int text_width(const std::string& s) const {
        if (!font || s.empty()) return int(s.size()) * 7;
        XGlyphInfo info;
        // xOff is the advance to where the next glyph would start, which is the width the text
        // takes within a line.
        XftTextExtentsUtf8(dpy, font, reinterpret_cast<const FcChar8*>(s.data()), int(s.size()), &info);
        return info.xOff;
    }

    // Labels do not wrap in Motif: break the caption at blanks to the width.
    std::string wrap(const std::string& text, int width) const {
        // line collects the words of the current output line, and out the lines already finished,
        // each ending in a newline.
        std::string out, line;
        std::size_t start = 0;
        // The test uses <= so the text after the last blank is still taken. For "one two three" at
        // a width that fits only "one two", the result is "one two\nthree".
        while (start <= text.size()) {
            std::size_t blank = text.find_first_of(" \n", start);
            if (blank == std::string::npos) blank = text.size();
            std::string word = text.substr(start, blank - start);
            std::string trial = line.empty() ? word : line + " " + word;
            // A word is never split. A first word wider than the width still goes on a line by
            // itself, because an empty line always accepts the trial.
            if (!line.empty() && text_width(trial) > width) {
                out += line + "\n";
                line = word;
            } else {
                line = trial;
            }
            // A newline in the text ends the line even when more words would fit.
            if (blank < text.size() && text[blank] == '\n') {
                out += line + "\n";
                line.clear();
            }
            start = blank + 1;
        }
        return out + line;
    }

    Pixel colour(int r, int g, int b) {
        XColor c{};
        // Multiplying by 257 scales 0–255 onto X's 0–65535, so 255 maps exactly to 65535.
        // XAllocColor then gives the nearest colour the default colormap holds.
        c.red = (unsigned short)(r * 257), c.green = (unsigned short)(g * 257), c.blue = (unsigned short)(b * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        XAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c);
        return c.pixel;
    }

    // An image of the resource as a pixmap, transparent pixels in background.
    Pixmap image_pixmap(int id, int type, Pixel background) {
        int w = 0, h = 0;
        // The check supplies the size and the load supplies the pixel data. A missing image, a
        // non-positive size or data shorter than w*h bytes yields None.
        rc::yyrcimagecheck(id, type, w, h);
        const char* data = nullptr;
        rc::yyrcimageload(id, type, data);
        if (w <= 0 || h <= 0 || !data || rc::image_data_length(id, type) < w * h) return None;
        int screen = DefaultScreen(dpy);
        Pixmap p = XCreatePixmap(dpy, RootWindow(dpy, screen), unsigned(w), unsigned(h),
                                 unsigned(DefaultDepth(dpy, screen)));
        GC gc = XCreateGC(dpy, p, 0, nullptr);
        XSetForeground(dpy, gc, background);
        XFillRectangle(dpy, p, gc, 0, 0, unsigned(w), unsigned(h));
        // One byte per pixel, row by row. image_pixel turns the byte into a 0xRRGGBB value, or
        // into nothing, which leaves the background showing.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (auto rgb = image_pixel(data[y * w + x])) {
                    // Splits the 0xRRGGBB value into its three bytes; for example, 0x2050C0 gives
                    // 32, 80 and 192.
                    XSetForeground(dpy, gc, colour(int(*rgb >> 16), int((*rgb >> 8) & 0xFF), int(*rgb & 0xFF)));
                    XDrawPoint(dpy, p, gc, x, y);
                }
        XFreeGC(dpy, gc);
        return p;
    }

    // Gives the top-left corner that centres a w by h box on the default screen, as computed by
    // the frame's centred helper.
    void centre(int& x, int& y, int w, int h) const {
        int screen = DefaultScreen(dpy);
        position p = centred(w, h, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
        x = p.x, y = p.y;
    }

    // Moves the box by kept_on_screen so it lies within the default screen's size.
    position on_screen(int x, int y, int w, int h) const {
        int screen = DefaultScreen(dpy);
        return kept_on_screen({x, y}, w, h, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
    }

    // Only win and param1 are set; the message's other fields keep kit_message's defaults.
    void post(int type, int win, int param1) {
        kit_message m;
        m.win = win;
        m.param1 = param1;
        queue.emplace_back(type, m);
    }

    // =======================================================================
    // [Callbacks]
    // =======================================================================
    static void button_cb(Widget, XtPointer data, XtPointer) {
        // The client data is the ref create_field made for this button, and field is the button's
        // identifier. A kit-private dialog handles the press at once; a program dialog queues
        // msg_push_button for next_message.
        auto* r = static_cast<callback_ref*>(data);
        if (r->dialog->on_button)
            r->dialog->on_button(r->field);
        else
            self->post(msg_push_button, r->dialog->model->id, r->field);
    }

    static void dialog_close_cb(Widget, XtPointer data, XtPointer) {
        // Here the client data is the dialog_native itself, as registered by create_dialog for the
        // window manager's close.
        auto* d = static_cast<dialog_native*>(data);
        // The dialog stays up: the program decides what identifier 2 means.
        if (d->on_button)
            d->on_button(2);
        else
            self->post(msg_push_button, d->model->id, 2);
    }

    // Enter in a text field: Motif activates the default button itself; a
    // dialog without one reports identifier 1.
    static void text_activate_cb(Widget, XtPointer data, XtPointer) {
        auto* r = static_cast<callback_ref*>(data);
        // With a default button, Motif activates it and button_cb reports the press, so reporting
        // here too would send it twice.
        if (r->dialog->model->default_button()) return;
        if (r->dialog->on_button)
            r->dialog->on_button(1);
        else
            self->post(msg_push_button, r->dialog->model->id, 1);
    }

    static void text_changed_cb(Widget w, XtPointer data, XtPointer) {
        auto* r = static_cast<callback_ref*>(data);
        // Changes made by show_field are the kit's, not the user's, and must not set typed.
        if (r->dialog->updating) return;
        if (field* f = r->dialog->model->find(r->field)) {
            char* s = XmTextFieldGetString(w);
            // XmTextFieldGetString returns a copy that must be freed with XtFree, which happens
            // after the copy into the model.
            f->text = s ? s : "";
            f->typed = true;
            XtFree(s);
        }
    }

    // Only focus that a key brought in selects the text: a click, or the
    // window getting the focus back, leaves the cursor where it was.
    static void text_entered_cb(Widget w, XtPointer data, XtPointer) {
        auto* r = static_cast<callback_ref*>(data);
        // The focus callback runs while the event that moved the focus is being dispatched, so the
        // times match only when a key press moved it. A key_time of zero means no key has been
        // pressed yet.
        if (r->dialog->key_time && XtLastTimestampProcessed(XtDisplay(w)) == r->dialog->key_time) select_text(w);
    }

    // Leaving a field brings a typed value outside its range to the limit.
    static void text_left_cb(Widget, XtPointer data, XtPointer) {
        auto* r = static_cast<callback_ref*>(data);
        // Used for number fields only, because create_field registers this callback for every text
        // kind except string_field.
        field* f = r->dialog->model->find(r->field);
        // The field is redisplayed only when clamp_typed_value reports that it changed the value.
        if (f && clamp_typed_value(*f)) self->show_field(*r->dialog, *f);
    }

    static void toggle_cb(Widget, XtPointer data, XtPointer call) {
        auto* r = static_cast<callback_ref*>(data);
        auto* cs = static_cast<XmToggleButtonCallbackStruct*>(call);
        // Any nonzero set value counts as checked.
        if (field* f = r->dialog->model->find(r->field)) f->checked = cs->set ? 1 : 0;
    }

    static void spin(callback_ref* r, int direction, bool large) {
        field* f = r->dialog->model->find(r->field);
        // A disabled field (state 0) does not step, whether from a key or from an arrow.
        if (!f || f->state == 0) return;
        step_spinner(*f, direction, large);
        self->show_field(*r->dialog, *f);
    }

    static void spin_cb(Widget w, XtPointer data, XtPointer) {
        auto* r = static_cast<callback_ref*>(data);
        field_widgets* fw = r->dialog->find(r->field);
        // The pressed arrow is told apart by its widget: up steps by +1, down by -1.
        if (fw) spin(r, w == fw->up ? 1 : -1, false);
    }

    // The keys of a spinner field: Up and Down step as the arrows do, Page Up
    // and Page Down by the large step.
    static void spin_action(Widget w, XEvent*, String* params, Cardinal* count) {
        // Actions get no client data, so the ref comes from XmNuserData, which create_field sets
        // only on spinner text fields.
        XtPointer data = nullptr;
        XtVaGetValues(w, XmNuserData, &data, nullptr);
        if (!data || *count != 1) return;
        std::string_view which = params[0];
        // For example, "page-down" gives direction -1 with the large step, and "up" gives +1 with
        // the small one.
        int direction = which == "up" || which == "page-up" ? 1 : -1;
        spin(static_cast<callback_ref*>(data), direction, which.starts_with("page"));
    }
    static constexpr const char* spin_translations =
        "<Key>osfUp: kit-spin(up)\n<Key>osfDown: kit-spin(down)\n"
        "<Key>osfPageUp: kit-spin(page-up)\n<Key>osfPageDown: kit-spin(page-down)";
    // Registered with the application context in open; kit-spin is the name the translations above
    // call.
    static inline XtActionsRec spin_actions[] = {{const_cast<char*>("kit-spin"), spin_action}};

    // Every key pressed in the dialog reaches this first: its time tells
    // text_entered_cb that the focus moved by the keyboard. Alt+letter moves
    // the focus to the field the letter names, before the focused widget can
    // take the key as text.
    static void key_handler(Widget, XtPointer data, XEvent* event, Boolean* go_on) {
        // watch_keys asks only for KeyPressMask, but the check still keeps any other event type
        // out.
        if (event->type != KeyPress) return;
        auto* d = static_cast<dialog_native*>(data);
        d->key_time = event->xkey.time;
        if (!(event->xkey.state & Mod1Mask)) return;
        char letter = 0;
        KeySym sym = NoSymbol;
        // A copy with Alt removed, so XLookupString returns the letter the key gives on its own.
        XKeyEvent plain = event->xkey;
        plain.state &= ~unsigned(Mod1Mask);
        if (XLookupString(&plain, &letter, 1, &sym, nullptr) != 1) return;
        int target = mnemonic_target(*d->model, letter);
        // Without a matching field that has widgets, the key goes on to the focused widget as
        // usual.
        if (!target || !d->find(target)) return;
        // After moving the focus, clearing go_on stops further handlers, so the focused widget
        // never receives the key as text.
        self->give_focus(*d, target);
        *go_on = False;
    }

    // Walks the widget tree from the dialog shell down. It puts key_handler at the head of each
    // widget's handler list, so it runs before the widget's own key handling.
    static void watch_keys(Widget w, dialog_native* d) {
        if (!XtIsWidget(w)) return;  // gadgets take no events
        XtInsertEventHandler(w, KeyPressMask, False, key_handler, d, XtListHead);
        if (!XtIsComposite(w)) return;
        WidgetList children = nullptr;
        Cardinal count = 0;
        // Gadgets among the children stop at the XtIsWidget test at the top of the recursive call.
        XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
        for (Cardinal i = 0; i < count; ++i) watch_keys(children[i], d);
    }

    static void list_cb(Widget, XtPointer data, XtPointer call) {
        auto* r = static_cast<callback_ref*>(data);
        auto* cs = static_cast<XmListCallbackStruct*>(call);
        // XmList counts positions from 1, while the model and on_list count from 0; position 3
        // becomes item 2.
        int index = cs->item_position - 1;
        if (field* f = r->dialog->model->find(r->field)) f->selection = index;
        // Browse, extended and default-action callbacks all come here, and only the default action
        // counts as a double click.
        bool double_click = cs->reason == XmCR_DEFAULT_ACTION;
        if (r->dialog->on_list) r->dialog->on_list(r->field, index, double_click);
    }

    static void combo_cb(Widget, XtPointer data, XtPointer call) {
        auto* r = static_cast<callback_ref*>(data);
        auto* cs = static_cast<XmComboBoxCallbackStruct*>(call);
        // Motif's combo box counts its items from 0, unlike its list.
        int index = cs->item_position;
        if (field* f = r->dialog->model->find(r->field)) f->selection = index;
        if (r->dialog->on_combo) r->dialog->on_combo(r->field, index);
    }

    static void progress_expose_cb(Widget w, XtPointer data, XtPointer) {
        auto* r = static_cast<callback_ref*>(data);
        // Redraws the whole bar on every expose.
        if (field* f = r->dialog->model->find(r->field)) self->paint_progress(w, *f);
    }

    static void menu_cb(Widget, XtPointer data, XtPointer) {
        auto* r = static_cast<callback_ref*>(data);
        // item is the menu entry's id, taken from the ref add_menu_items made.
        self->post(msg_menu_select, r->window, r->item);
    }

    static void window_close_cb(Widget, XtPointer data, XtPointer) {
        auto* r = static_cast<callback_ref*>(data);
        self->post(msg_close_request, r->window, 0);  // the window stays open
    }

    // The kit repaints from the window's picture itself; a window that shows
    // no bitmap view also tells the program, once per series of exposures.
    static void area_expose_cb(Widget, XtPointer data, XtPointer call) {
        auto* r = static_cast<callback_ref*>(data);
        // The whole area is repainted from the picture on every call, before any of the series
        // bookkeeping below.
        self->paint_window(r->window);
        auto* cs = static_cast<XmDrawingAreaCallbackStruct*>(call);
        // Only a real Expose event has a rectangle to merge; a callback without one stops here
        // after the repaint.
        if (!cs || !cs->event || cs->event->type != Expose) return;
        // The window must still be open and still have its widgets for the rectangle to be kept.
        if (!window_is_open(r->window)) return;
        auto* wn = static_cast<window_native*>(kit().windows[std::size_t(r->window)].native);
        if (!wn) return;
        const XExposeEvent& e = cs->event->xexpose;
        if (!wn->exposed) {
            wn->exposed = true;
            wn->exposed_x0 = e.x, wn->exposed_y0 = e.y;
            wn->exposed_x1 = e.x + e.width, wn->exposed_y1 = e.y + e.height;
        } else {
            wn->exposed_x0 = std::min(wn->exposed_x0, e.x), wn->exposed_y0 = std::min(wn->exposed_y0, e.y);
            wn->exposed_x1 = std::max(wn->exposed_x1, e.x + e.width);
            wn->exposed_y1 = std::max(wn->exposed_y1, e.y + e.height);
        }
        // count is the number of Expose events still to follow in this series; only the last one,
        // with count 0, ends the series.
        if (e.count > 0) return;
        // Reset before the report check, so the next series starts a fresh rectangle even in
        // windows that never report.
        wn->exposed = false;
        if (!reports_expose_and_resize(r->window)) return;
        kit_message m;
        m.win = r->window;
        m.x = wn->exposed_x0, m.y = wn->exposed_y0;
        m.param1 = wn->exposed_x1 - wn->exposed_x0, m.param2 = wn->exposed_y1 - wn->exposed_y0;
        self->queue.emplace_back(msg_expose, m);
    }

    static void area_resize_cb(Widget w, XtPointer data, XtPointer) {
        auto* r = static_cast<callback_ref*>(data);
        // Only windows that report exposes get msg_resize; for the others the resize changes
        // nothing here.
        if (!reports_expose_and_resize(r->window)) return;
        auto* wn = static_cast<window_native*>(kit().windows[std::size_t(r->window)].native);
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
        // A resize that leaves the last known size unchanged posts nothing.
        if (!wn || (wn->width == width && wn->height == height)) return;
        wn->width = width, wn->height = height;
        kit_message m;
        m.win = r->window;
        m.param1 = width, m.param2 = height;
        self->queue.emplace_back(msg_resize, m);
    }

    // =======================================================================
    // [Dialog widgets]
    // =======================================================================
    void paint_progress(Widget w, const field& f) {
        // An unrealized widget has no X window to draw on; its first expose draws it.
        if (!XtIsRealized(w)) return;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
        GC gc = XCreateGC(dpy, XtWindow(w), 0, nullptr);
        XSetForeground(dpy, gc, colour(255, 255, 255));
        XFillRectangle(dpy, XtWindow(w), gc, 0, 0, width, height);
        // The span is computed in long so that a wide int range cannot overflow. With range
        // 0..200, position 50 and width 102, fraction is 0.25 and 25 pixels are filled starting at
        // x 1.
        long span = long(f.range_max) - f.range_min;
        double fraction = span > 0 ? double(f.position - f.range_min) / double(span) : 0.0;
        fraction = std::clamp(fraction, 0.0, 1.0);
        // An enabled field draws its filled part blue, a disabled one grey.
        XSetForeground(dpy, gc, f.state ? colour(32, 80, 192) : colour(160, 160, 160));
        // The filled part leaves a 1-pixel white edge on every side.
        XFillRectangle(dpy, XtWindow(w), gc, 1, 1, unsigned(std::lround((width - 2) * fraction)),
                       unsigned(std::max(0, height - 2)));
        XFreeGC(dpy, gc);
    }

    // A first component of 256 means the widget keeps Motif's default colour. colour[0..2] is the
    // foreground, colour[3..5] the background, and each set colour adds one argument at n.
    void set_colours(ArgList args, int& n, const field& f) {
        if (f.colour[0] != 256) XtSetArg(args[n], XmNforeground, colour(f.colour[0], f.colour[1], f.colour[2])), ++n;
        if (f.colour[3] != 256) XtSetArg(args[n], XmNbackground, colour(f.colour[3], f.colour[4], f.colour[5])), ++n;
    }

    void create_field(dialog_native& d, field& f) {
        field_widgets fw;
        fw.id = f.id;
        // Dialog units become pixels through scale, and every size is kept at least 1 pixel.
        Position x = Position(scale.x(f.x)), y = Position(scale.y(f.y));
        Dimension w = Dimension(std::max(1, scale.x(f.width))), h = Dimension(std::max(1, scale.y(f.height)));
        // args holds up to 24 settings. place resets n and fills the first four, so each branch
        // calls it first and then appends its own.
        Arg args[24];
        int n = 0;
        auto place = [&](Position px, Position py, Dimension pw, Dimension ph) {
            n = 0;
            XtSetArg(args[n], XmNx, px), ++n;
            XtSetArg(args[n], XmNy, py), ++n;
            XtSetArg(args[n], XmNwidth, pw), ++n;
            XtSetArg(args[n], XmNheight, ph), ++n;
        };
        // Normally the bulletin board; a framed label moves its label widget into the frame
        // instead.
        Widget parent = d.board;
        // One ref per field, shared by all of that field's callbacks.
        callback_ref* ref = d.ref(f.id);
        switch (f.kind) {
        case rc::label:
        case rc::picture:
        case rc::group_box: {
            // Edges: 0x1 a raised (modal) frame, 0x200 a sunken one, 0x20000
            // a static (etched) one.
            if (f.ex_style & (0x1u | 0x200u | 0x20000u)) {
                place(x, y, w, h);
                int shadow = XmSHADOW_ETCHED_IN;
                if (f.ex_style & 0x200u) shadow = XmSHADOW_IN;
                // When several edge bits are set, raised wins over sunken, and sunken wins over
                // etched.
                if (f.ex_style & 0x1u) shadow = XmSHADOW_OUT;
                XtSetArg(args[n], XmNshadowType, shadow), ++n;
                XtSetArg(args[n], XmNshadowThickness, 1), ++n;
                XtSetArg(args[n], XmNmarginWidth, 0), ++n;
                XtSetArg(args[n], XmNmarginHeight, 0), ++n;
                fw.outer = XmCreateFrame(parent, const_cast<char*>("frame"), args, Cardinal(n));
                XtManageChild(fw.outer);
                parent = fw.outer;
                // Inside the frame the label sits at 0,0 and is 2 pixels smaller, which leaves
                // room for the 1-pixel shadow on each side.
                place(0, 0, Dimension(std::max(1, w - 2)), Dimension(std::max(1, h - 2)));
            } else {
                place(x, y, w, h);
            }
            // The two low style bits choose the alignment: 1 centres, 2 aligns to the end, and
            // anything else to the beginning.
            unsigned align = f.style & 0x3u;
            XtSetArg(args[n], XmNalignment,
                     align == 1 ? XmALIGNMENT_CENTER : align == 2 ? XmALIGNMENT_END : XmALIGNMENT_BEGINNING), ++n;
            // With recomputeSize off, the label keeps the resource's size when show_field later
            // sets a longer or shorter caption.
            XtSetArg(args[n], XmNrecomputeSize, False), ++n;
            XtSetArg(args[n], XmNmarginHeight, 0), ++n;
            XtSetArg(args[n], XmNmarginWidth, 1), ++n;
            if (f.style & rc::style_border) XtSetArg(args[n], XmNborderWidth, 1), ++n;
            set_colours(args, n, f);
            // key_handler, not Motif, moves the focus when Alt and this letter are pressed.
            if (f.shortcut) XtSetArg(args[n], XmNmnemonic, KeySym(f.shortcut)), ++n;
            fw.main = XmCreateLabel(parent, const_cast<char*>("label"), args, Cardinal(n));
            break;
        }
        case rc::push_button: {
            place(x, y, w, h);
            XtSetArg(args[n], XmNrecomputeSize, False), ++n;
            // Of two buttons with the default bit only the first is the default.
            XtSetArg(args[n], XmNshowAsDefault, d.model && d.model->default_button() == f.id ? 1 : 0), ++n;
            XtSetArg(args[n], XmNdefaultButtonShadowThickness, 1), ++n;
            XtSetArg(args[n], XmNtraversalOn, (f.style & rc::style_tab_stop) ? True : False), ++n;
            set_colours(args, n, f);
            // A button with the icon style shows the image named by its own identifier, drawn on
            // the board's background. If the image is missing, it keeps its text.
            if (f.style & rc::style_icon) {
                Pixel bg = 0;
                XtVaGetValues(d.board, XmNbackground, &bg, nullptr);
                Pixmap p = image_pixmap(f.id, rc::image_icon, bg);
                if (p != None) {
                    XtSetArg(args[n], XmNlabelType, XmPIXMAP), ++n;
                    XtSetArg(args[n], XmNlabelPixmap, p), ++n;
                }
            }
            fw.main = XmCreatePushButton(parent, const_cast<char*>("button"), args, Cardinal(n));
            XtAddCallback(fw.main, XmNactivateCallback, button_cb, ref);
            break;
        }
        case rc::check_box:
        case rc::radio_button: {
            place(x, y, w, h);
            XtSetArg(args[n], XmNrecomputeSize, False), ++n;
            // A push-like toggle draws no indicator and looks like a button that stays pressed
            // while set.
            if (f.style & rc::style_push_like) {
                XtSetArg(args[n], XmNindicatorOn, XmINDICATOR_NONE), ++n;
                XtSetArg(args[n], XmNshadowThickness, 2), ++n;
                XtSetArg(args[n], XmNfillOnSelect, True), ++n;
                XtSetArg(args[n], XmNalignment, XmALIGNMENT_CENTER), ++n;
            }
            else
                XtSetArg(args[n], XmNalignment, XmALIGNMENT_BEGINNING), ++n;
            if (f.kind == rc::radio_button) XtSetArg(args[n], XmNindicatorType, XmONE_OF_MANY), ++n;
            set_colours(args, n, f);
            fw.main = XmCreateToggleButton(parent, const_cast<char*>("toggle"), args, Cardinal(n));
            XtAddCallback(fw.main, XmNvalueChangedCallback, toggle_cb, ref);
            break;
        }
        case rc::integer_field:
        case rc::real_field:
        case rc::double_field:
        case rc::string_field: {
            bool spinner = f.is_spinner();
            // A spinner gives its arrows three quarters of its height, at least 8 pixels. With h
            // 20 the arrows are 15 wide, so a field 100 wide leaves 85 for the text.
            Dimension arrow = spinner ? Dimension(std::max(8, h * 3 / 4)) : Dimension(0);
            place(x, y, Dimension(std::max(1, w - arrow)), h);
            // Narrow margins: the resource sizes fields for the value alone,
            // and Motif's default margins clip a value such as "0.10000".
            XtSetArg(args[n], XmNmarginHeight, 1), ++n;
            XtSetArg(args[n], XmNmarginWidth, 2), ++n;
            XtSetArg(args[n], XmNhighlightThickness, 1), ++n;
            XtSetArg(args[n], XmNshadowThickness, (f.style & rc::style_border) ? 2 : 1), ++n;
            // A read-only string field can be neither edited nor reached with Tab.
            if (f.kind == rc::string_field && (f.style & rc::style_read_only)) {
                XtSetArg(args[n], XmNeditable, False), ++n;
                XtSetArg(args[n], XmNcursorPositionVisible, False), ++n;
                XtSetArg(args[n], XmNtraversalOn, False), ++n;
            }
            set_colours(args, n, f);
            fw.main = XmCreateTextField(parent, const_cast<char*>("text"), args, Cardinal(n));
            XtAddCallback(fw.main, XmNvalueChangedCallback, text_changed_cb, ref);
            XtAddCallback(fw.main, XmNactivateCallback, text_activate_cb, ref);
            if (f.kind != rc::string_field) XtAddCallback(fw.main, XmNlosingFocusCallback, text_left_cb, ref);
            // Select-on-entry is wired up only for fields that ask for it.
            if (f.select_on_entry) XtAddCallback(fw.main, XmNfocusCallback, text_entered_cb, ref);
            if (spinner) {
                // Stored so that spin_action can find the field's ref from the text widget alone.
                XtVaSetValues(fw.main, XmNuserData, ref, nullptr);
                XtOverrideTranslations(fw.main, spin_keys);
                for (int k = 0; k < 2; ++k) {
                    // The up arrow takes the top half and the down arrow the bottom half; with y
                    // 40 and h 20 they sit at y 40 and 50, each 10 high.
                    place(Position(x + w - arrow), Position(y + k * (h / 2)), arrow, Dimension(std::max(1, h / 2)));
                    XtSetArg(args[n], XmNarrowDirection, k == 0 ? XmARROW_UP : XmARROW_DOWN), ++n;
                    XtSetArg(args[n], XmNtraversalOn, False), ++n;
                    // Thin edges leave the small button room for a visible arrow.
                    XtSetArg(args[n], XmNhighlightThickness, 0), ++n;
                    XtSetArg(args[n], XmNshadowThickness, 1), ++n;
                    Widget a = XmCreateArrowButton(parent, const_cast<char*>("spin"), args, Cardinal(n));
                    XtAddCallback(a, XmNactivateCallback, spin_cb, ref);
                    XtManageChild(a);
                    (k == 0 ? fw.up : fw.down) = a;
                }
            }
            break;
        }
        case rc::list_box: {
            place(x, y, w, h);
            XtSetArg(args[n], XmNselectionPolicy, (f.style & 0x800u) ? XmEXTENDED_SELECT : XmBROWSE_SELECT), ++n;
            XtSetArg(args[n], XmNlistSizePolicy, XmCONSTANT), ++n;
            XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmSTATIC), ++n;
            fw.main = XmCreateScrolledList(parent, const_cast<char*>("list"), args, Cardinal(n));
            // XmCreateScrolledList returns the list inside a new scrolled window. The position and
            // size belong on that window, and field_of also maps it back to the field.
            fw.outer = XtParent(fw.main);
            XtVaSetValues(fw.outer, XmNx, x, XmNy, y, XmNwidth, w, XmNheight, h, nullptr);
            XtAddCallback(fw.main, XmNbrowseSelectionCallback, list_cb, ref);
            XtAddCallback(fw.main, XmNextendedSelectionCallback, list_cb, ref);
            XtAddCallback(fw.main, XmNdefaultActionCallback, list_cb, ref);
            break;
        }
        case rc::combo_box: {
            // The resource height includes the dropped-down list: the
            // closed box takes its own height.
            place(x, y, w, 0);
            // Setting n to 3 passes only x, y and width, so the closed combo box takes its natural
            // height.
            n = 3;
            fw.main = XmCreateDropDownList(parent, const_cast<char*>("combo"), args, Cardinal(n));
            XtAddCallback(fw.main, XmNselectionCallback, combo_cb, ref);
            break;
        }
        case rc::progress_bar: {
            place(x, y, w, h);
            if (f.style & rc::style_border) XtSetArg(args[n], XmNborderWidth, 1), ++n;
            XtSetArg(args[n], XmNtraversalOn, False), ++n;
            // The bar is a plain drawing area, painted by paint_progress.
            fw.main = XmCreateDrawingArea(parent, const_cast<char*>("progress"), args, Cardinal(n));
            XtAddCallback(fw.main, XmNexposeCallback, progress_expose_cb, ref);
            break;
        }
        default:
            // An unhandled kind gets no widgets and no entry in d.fields, so find returns null for
            // it.
            return;
        }
        // Tab visits the tab-stop fields one by one, in field order.
        if (f.style & rc::style_tab_stop)
            XtVaSetValues(fw.main, XmNnavigationType, XmEXCLUSIVE_TAB_GROUP, XmNtraversalOn, True, nullptr);
        XtManageChild(fw.main);
        // The entry must be in d.fields before show_field runs, because show_field finds the
        // widgets through it.
        d.fields.push_back(fw);
        show_field(d, f);
    }

    // Replaces all items of a list or combo box and selects the item at selection if it is in
    // range; -1 or an index past the end selects nothing.
    void set_items(Widget w, int kind, const std::vector<std::string>& items, int selection) {
        std::vector<XmString> strings;
        for (const std::string& s : items) strings.push_back(make_string(s));
        if (kind == rc::list_box) {
            XmListDeleteAllItems(w);
            if (!strings.empty()) XmListAddItems(w, strings.data(), int(strings.size()), 0);
            // List positions count from 1, so item 0 is position 1; notify False keeps list_cb
            // from running.
            if (selection >= 0 && selection < int(items.size())) XmListSelectPos(w, selection + 1, False);
        } else {
            // When dropped down, the combo box shows at most 8 items and at least 1.
            XtVaSetValues(w, XmNitems, strings.empty() ? nullptr : strings.data(), XmNitemCount, int(strings.size()),
                          XmNvisibleItemCount, std::max(1, std::min(8, int(strings.size()))), nullptr);
            if (selection >= 0 && selection < int(items.size())) XmComboBoxSelectItem(w, strings[std::size_t(selection)]);
        }
        // The strings are freed here once the widgets have taken them.
        for (XmString s : strings) XmStringFree(s);
    }

    // A number wider than its field shows its end, as after typing, so that
    // the exponent is seen; one that fits keeps the cursor at its start.
    static void show_end_if_cut(Widget w) {
        XmTextPosition last = XmTextFieldGetLastPosition(w);
        Position first_x = 0, last_x = 0, y = 0;
        // If either end cannot be mapped to a position, for example before the field is laid out,
        // the cursor is left alone.
        if (!XmTextFieldPosToXY(w, 0, &first_x, &y) || !XmTextFieldPosToXY(w, last, &last_x, &y)) return;
        Dimension width = 0, margin = 0, shadow = 0, highlight = 0;
        XtVaGetValues(w, XmNwidth, &width, XmNmarginWidth, &margin, XmNshadowThickness, &shadow,
                      XmNhighlightThickness, &highlight, nullptr);
        // The text's drawn width is the gap between the x of its first and last positions,
        // compared with the width inside margin, shadow and highlight. A field 80 wide with margin
        // 2, shadow 1 and highlight 1 leaves 72 pixels.
        if (last_x - first_x > int(width) - 2 * (margin + shadow + highlight))
            XmTextFieldSetInsertionPosition(w, last);
    }

    // Makes the widgets show the model's field.
    void show_field(dialog_native& d, const field& f) {
        field_widgets* fw = d.find(f.id);
        if (!fw || !fw->main) return;
        // Stays set for the whole update so that text_changed_cb ignores the kit's own writes; it
        // is cleared at the end.
        d.updating = true;
        switch (f.kind) {
        case rc::label:
        case rc::picture:
        case rc::group_box:
        case rc::push_button:
        case rc::check_box:
        case rc::radio_button: {
            unsigned char type = XmSTRING;
            // Pixmap buttons keep their image; only their toggle state and sensitivity change.
            XtVaGetValues(fw->main, XmNlabelType, &type, nullptr);
            if (type != XmPIXMAP) {
                Dimension width = 0, height = 0;
                XtVaGetValues(fw->main, XmNwidth, &width, XmNheight, &height, nullptr);
                // Only a label tall enough for two lines wraps its caption.
                int line = font ? font->ascent + font->descent : 14;
                bool wraps = f.kind == rc::label && int(height) >= 2 * line;
                // The width is reduced by 2 pixels for the label's 1-pixel margin on each side.
                std::string text = wraps ? wrap(f.text, std::max(1, int(width) - 2)) : f.text;
                XmString s = make_string(text);
                XtVaSetValues(fw->main, XmNlabelString, s, nullptr);
                XmStringFree(s);
            }
            if (f.kind == rc::check_box || f.kind == rc::radio_button)
                XmToggleButtonSetState(fw->main, f.checked ? True : False, False);
            break;
        }
        case rc::integer_field:
        case rc::real_field:
        case rc::double_field:
        case rc::string_field: {
            char* current = XmTextFieldGetString(fw->main);
            // The text is set only when it differs, so redisplaying the same value does not reset
            // the cursor or selection of a field the user is working in.
            if (!current || f.text != current) {
                XmTextFieldSetString(fw->main, const_cast<char*>(f.text.c_str()));
                if (f.kind != rc::string_field) show_end_if_cut(fw->main);
            }
            XtFree(current);
            break;
        }
        case rc::list_box:
        case rc::combo_box:
            set_items(fw->main, f.kind, f.items, f.selection);
            break;
        case rc::progress_bar:
            paint_progress(fw->main, f);
            break;
        default:
            break;
        }
        // Sensitivity follows state for the field and its spinner arrows; a frame or scrolled
        // window around it is not changed.
        Boolean sensitive = f.state ? True : False;
        for (Widget w : {fw->main, fw->up, fw->down})
            if (w) XtSetSensitive(w, sensitive);
        d.updating = false;
    }

    dialog_native* create_dialog(dialog& model, bool modal) {
        // Owned through model.native until destroy_dialog deletes it.
        auto* d = new dialog_native;
        d->model = &model;
        model.native = d;
        Arg args[16];
        int n = 0;
        // The widget keeps its own copy of the title, so the string is freed right after creation.
        XmString title = make_string(model.title);
        XtSetArg(args[n], XmNdialogTitle, title), ++n;
        XtSetArg(args[n], XmNwidth, Dimension(std::max(1, scale.x(model.width)))), ++n;
        XtSetArg(args[n], XmNheight, Dimension(std::max(1, scale.y(model.height)))), ++n;
        // The board neither grows nor shrinks with its children, whose places come from the
        // resource.
        XtSetArg(args[n], XmNresizePolicy, XmRESIZE_NONE), ++n;
        XtSetArg(args[n], XmNmarginWidth, 0), ++n;
        XtSetArg(args[n], XmNmarginHeight, 0), ++n;
        XtSetArg(args[n], XmNnoResize, True), ++n;
        // With autoUnmanage off, the dialog stays up after a button press until the program closes
        // it.
        XtSetArg(args[n], XmNautoUnmanage, False), ++n;
        // With defaultPosition off, place_dialog sets the position instead of Motif centring the
        // dialog over its parent.
        XtSetArg(args[n], XmNdefaultPosition, False), ++n;
        XtSetArg(args[n], XmNdialogStyle, modal ? XmDIALOG_FULL_APPLICATION_MODAL : XmDIALOG_MODELESS), ++n;
        d->board = XmCreateBulletinBoardDialog(root, const_cast<char*>("dialog"), args, Cardinal(n));
        XmStringFree(title);
        d->shell = XtParent(d->board);
        // XmDO_NOTHING keeps the window manager's close from unmapping the dialog; dialog_close_cb
        // reports the close instead.
        XtVaSetValues(d->shell, XmNdeleteResponse, XmDO_NOTHING, XmNtitle, model.title.c_str(), nullptr);
        if (program_icon != None) XtVaSetValues(d->shell, XmNiconPixmap, program_icon, nullptr);
        XmAddWMProtocolCallback(d->shell, wm_delete, dialog_close_cb, d);
        for (field& f : model.fields)
            if (f.style & rc::style_visible || f.style == 0) create_field(*d, f);
        if (int def = model.default_button())
            if (field_widgets* fw = d->find(def)) XtVaSetValues(d->board, XmNdefaultButton, fw->main, nullptr);
        // Escape presses the Cancel or Quit button (identifier 2) where there is one.
        if (field_widgets* fw = d->find(2))
            if (model.find(2)->kind == rc::push_button) XtVaSetValues(d->board, XmNcancelButton, fw->main, nullptr);
        // Key watching is installed only when some field has a shortcut or selects on entry; other
        // dialogs get no key handler.
        if (std::any_of(model.fields.begin(), model.fields.end(),
                        [](const field& f) { return f.shortcut || f.select_on_entry; }))
            watch_keys(d->shell, d);
        return d;
    }

    static void select_text(Widget w) {
        // Selects from 0 to the end, stamped with the time of the last processed event.
        XmTextFieldSetSelection(w, 0, XmTextFieldGetLastPosition(w), XtLastTimestampProcessed(XtDisplay(w)));
    }

    // The kit moves the focus as the keyboard does.
    void give_focus(dialog_native& d, int id) {
        field_widgets* fw = d.find(id);
        if (!fw) return;
        // XmTRAVERSE_CURRENT moves the keyboard focus to this widget, as Tab would.
        XmProcessTraversal(fw->main, XmTRAVERSE_CURRENT);
        if (const field* f = d.model->find(id); f && f->select_on_entry) select_text(fw->main);
    }

    // The field whose widgets hold w, 0 for none.
    static int field_of(dialog_native& d, Widget w) {
        // Walks up from w toward the board, so a widget inside a field's scrolled window or frame
        // still maps to that field.
        for (; w && w != d.board; w = XtParent(w))
            for (const field_widgets& fw : d.fields)
                if (w == fw.main || w == fw.outer || w == fw.up || w == fw.down) return fw.id;
        return 0;
    }

    // Each dialog on the screen, with its widgets.
    template <class F> void for_each_shown(F&& f) {
        for (auto& model : kit().dialogs) {
            auto* d = static_cast<dialog_native*>(model->native);
            // Skips dialogs that have no widgets yet, are not shown, or whose board is unmanaged.
            if (d && model->shown && XtIsManaged(d->board)) f(*model, *d);
        }
    }

    // Motif passes the focus of a field that can no longer hold it to the
    // next one in turn, which may well be Exit, and does so when it sees
    // fit: at the disable, or only when the dialog gets the keyboard back
    // from a file dialog or a message box. So while the program waits, the
    // focus is kept where the kit or the user put it, or where the kit
    // places it; only the user's own keys and clicks move it elsewhere.
    void keep_focus() {
        for_each_shown([this](dialog& model, dialog_native& d) {
            // kept_focus names the field that should hold the focus, or 0 to leave the focus as it
            // is.
            int want = kept_focus(model);
            if (!want) return;
            model.focus = want;
            // The focus is moved only when it sits in another field or in none. Calling give_focus
            // on every event would reselect the text of a select-on-entry field each time.
            if (field_of(d, XmGetFocusWidget(d.board)) != want) give_focus(d, want);
        });
    }

    // Keys and clicks are how the user moves the focus (Tab, a click,
    // Alt+letter); where it went is where it belongs from then on.
    static bool moves_focus(const XEvent& event) {
        return event.type == KeyPress || event.type == KeyRelease || event.type == ButtonPress ||
               event.type == ButtonRelease;
    }
    void note_focus() {
        for_each_shown([](dialog& model, dialog_native& d) {
            // A focus widget outside every field leaves model.focus unchanged.
            if (int now = field_of(d, XmGetFocusWidget(d.board))) model.focus = now;
        });
    }

    void destroy_dialog(dialog& model) {
        auto* d = static_cast<dialog_native*>(model.native);
        if (!d) return;
        // Destroying the shell takes the board, the field widgets and their callbacks with it; the
        // refs those callbacks used are freed with d.
        XtDestroyWidget(d->shell);
        delete d;
        model.native = nullptr;
    }

    void place_dialog(dialog_native& d, int x, int y) {
        int w = std::max(1, scale.x(d.model->width)), h = std::max(1, scale.y(d.model->height));
        // -1 centres the dialog on that axis only; for example, x -1 with y 100 centres it across
        // and keeps y 100.
        if (x == -1 || y == -1) {
            int cx = 0, cy = 0;
            centre(cx, cy, w, h);
            if (x == -1) x = cx;
            if (y == -1) y = cy;
        }
        position p = on_screen(x, y, w, h);
        // Setting x and y on a dialog shell's board moves the shell itself.
        XtVaSetValues(d.board, XmNx, Position(p.x), XmNy, Position(p.y), nullptr);
    }

    // Programs run long actions inside the dispatcher and re-show the dialog
    // or set its progress bar meanwhile: let the display catch up. The
    // user's keys and clicks stay queued, in order, for the next wait for a
    // message: taken in the middle of an action they would meet a dialog
    // half updated, and a click on a button the action enables a moment
    // later would be thrown away.
    static Bool not_input(Display*, XEvent* event, XPointer) {
        switch (event->type) {
            case KeyPress:
            case KeyRelease:
            case ButtonPress:
            case ButtonRelease:
            case MotionNotify:
            case EnterNotify:
            case LeaveNotify:
            case FocusIn:
            case FocusOut:
            case KeymapNotify: return False;
            default: return True;
        }
    }
    // XCheckIfEvent takes from anywhere in the queue only the events not_input accepts, and never
    // blocks. Input events stay queued, in order, for next_message.
    void pump() {
        XEvent event;
        while (XCheckIfEvent(dpy, &event, not_input, nullptr)) XtDispatchEvent(&event);
        // The drawing requests are sent to the server now, because the program goes on working
        // before it next waits.
        XFlush(dpy);
    }

    void dialog_shown(dialog& model, int x, int y, int focus, bool raise_only) override {
        auto* d = static_cast<dialog_native*>(model.native);
        // The widgets are built on first show and kept until the dialog is unloaded.
        if (!d) d = create_dialog(model, model.modal);
        // With raise_only, a dialog that is already up only comes to the front and keeps its
        // place.
        if (raise_only && XtIsManaged(d->board)) {
            XRaiseWindow(dpy, XtWindow(d->shell));
        } else {
            place_dialog(*d, x, y);
            XtManageChild(d->board);
        }
        if (focus) give_focus(*d, focus);
        // pump lets the dialog appear before control returns to the program.
        pump();
    }

    void dialog_unloaded(dialog& model) override { destroy_dialog(model); }

    void field_changed(dialog& model, field& f) override {
        if (auto* d = static_cast<dialog_native*>(model.native)) {
            // Motif would pass the focus of a disabled field on to the next
            // one in turn, which may well be Exit.
            field_widgets* fw = d->find(f.id);
            // Checked before show_field, because the update may make the field insensitive and let
            // Motif move the focus away.
            bool refocus = f.state == 0 && fw && XmGetFocusWidget(d->board) == fw->main;
            show_field(*d, f);
            if (refocus) {
                // placed_focus chooses where the kit puts the focus instead.
                model.focus = placed_focus(model);
                give_focus(*d, model.focus);
            }
            pump();
        }
    }

    // =======================================================================
    // [Windows and menus]
    // =======================================================================
    void add_menu_items(window_native& wn, const window& w, Widget parent, int first, bool bar) {
        // Follows the next links from first. The guard caps a walk at 256 entries, and the items
        // check below stops at an entry already built.
        for (int pos = first, guard = 0; pos >= 0 && pos < int(w.menu.size()) && guard < 256;
             pos = w.menu[std::size_t(pos)].next, ++guard) {
            const menu_entry& e = w.menu[std::size_t(pos)];
            if (wn.items[std::size_t(pos)]) break;  // a malformed chain must not loop
            XmString label = make_string(e.text);
            Arg args[4];
            int n = 0;
            XtSetArg(args[n], XmNlabelString, label), ++n;
            // The mnemonic is an index into the entry's text, and the letter there becomes the
            // key; an index out of range gives none.
            if (e.mnemonic >= 0 && e.mnemonic < int(e.text.size()))
                XtSetArg(args[n], XmNmnemonic, KeySym(static_cast<unsigned char>(e.text[std::size_t(e.mnemonic)]))), ++n;
            Widget item;
            // A popup entry becomes a cascade button with its own pulldown menu, filled
            // recursively from its first child.
            if (e.popup()) {
                Widget pulldown = XmCreatePulldownMenu(parent, const_cast<char*>("pulldown"), nullptr, 0);
                XtSetArg(args[n], XmNsubMenuId, pulldown), ++n;
                item = XmCreateCascadeButton(parent, const_cast<char*>("cascade"), args, Cardinal(n));
                wn.items[std::size_t(pos)] = item;
                add_menu_items(wn, w, pulldown, e.child, false);
            } else {
                // In the bar itself a command is a cascade button, the kind of child a menu bar
                // holds; in a pulldown it is a push button.
                item = bar ? XmCreateCascadeButton(parent, const_cast<char*>("command"), args, Cardinal(n))
                           : XmCreatePushButton(parent, const_cast<char*>("command"), args, Cardinal(n));
                // The ref carries the window handle and the entry's id for menu_cb.
                wn.refs.push_back(std::make_unique<callback_ref>(callback_ref{nullptr, 0, w.handle, e.id}));
                XtAddCallback(item, XmNactivateCallback, menu_cb, wn.refs.back().get());
                wn.items[std::size_t(pos)] = item;
            }
            XmStringFree(label);
            if (e.flags & rc::menu_separator) XtSetSensitive(item, False);
            XtSetSensitive(item, e.enabled ? True : False);
            XtManageChild(item);
        }
    }

    void window_opened(window& w) override {
        auto* wn = new window_native;
        w.native = wn;
        // The program's requested size is the first known size, so a first resize to that same
        // size reports nothing.
        wn->width = w.width, wn->height = w.height;
        int x = 0, y = 0;
        // Centred by default; a coordinate the program gives replaces the centred one on its own
        // axis.
        centre(x, y, w.width, w.height);
        if (w.x) x = *w.x;
        if (w.y) y = *w.y;
        Arg args[8];
        int n = 0;
        XtSetArg(args[n], XmNtitle, w.title.c_str()), ++n;
        XtSetArg(args[n], XmNiconName, w.title.c_str()), ++n;
        XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING), ++n;
        XtSetArg(args[n], XmNx, Position(x)), ++n;
        XtSetArg(args[n], XmNy, Position(y)), ++n;
        if (program_icon != None) XtSetArg(args[n], XmNiconPixmap, program_icon), ++n;
        // A popup shell of the hidden root, shown by XtPopup below.
        wn->shell = XtCreatePopupShell("window", topLevelShellWidgetClass, root, args, Cardinal(n));
        // This one ref is shared by the close protocol and the expose and resize callbacks.
        wn->refs.push_back(std::make_unique<callback_ref>(callback_ref{nullptr, 0, w.handle, 0}));
        callback_ref* ref = wn->refs.back().get();
        XmAddWMProtocolCallback(wn->shell, wm_delete, window_close_cb, ref);
        wn->main = XmCreateMainWindow(wn->shell, const_cast<char*>("main"), nullptr, 0);
        if (!w.menu.empty()) {
            wn->bar = XmCreateMenuBar(wn->main, const_cast<char*>("menubar"), nullptr, 0);
            // One slot per menu entry, filled as add_menu_items builds the widgets.
            wn->items.assign(w.menu.size(), nullptr);
            add_menu_items(*wn, w, wn->bar, 0, true);
            XtManageChild(wn->bar);
        }
        // The drawing area takes the program's size, and XmRESIZE_NONE keeps it from adjusting to
        // its children.
        n = 0;
        XtSetArg(args[n], XmNwidth, Dimension(w.width)), ++n;
        XtSetArg(args[n], XmNheight, Dimension(w.height)), ++n;
        XtSetArg(args[n], XmNresizePolicy, XmRESIZE_NONE), ++n;
        wn->area = XmCreateDrawingArea(wn->main, const_cast<char*>("picture"), args, Cardinal(n));
        XtAddCallback(wn->area, XmNexposeCallback, area_expose_cb, ref);
        XtAddCallback(wn->area, XmNresizeCallback, area_resize_cb, ref);
        XtManageChild(wn->area);
        XmMainWindowSetAreas(wn->main, wn->bar, nullptr, nullptr, nullptr, wn->area);
        XtManageChild(wn->main);
        // Placement needs the shell's full size, menu bar included, which keep_on_screen gets by
        // realizing it before the popup.
        keep_on_screen(wn->shell, x, y);
        XtPopup(wn->shell, XtGrabNone);
        XFlush(dpy);
    }

    // Places a shell not yet shown at (x, y), moved up and left as far as
    // its whole size, menu bar included, needs to show.
    void keep_on_screen(Widget shell, int x, int y) {
        // Realizing the shell computes its geometry without mapping it.
        XtRealizeWidget(shell);
        Dimension width = 0, height = 0, border = 0;
        XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, XmNborderWidth, &border, nullptr);
        // The border is counted on both sides.
        position p = on_screen(x, y, width + 2 * border, height + 2 * border);
        XtVaSetValues(shell, XmNx, Position(p.x), XmNy, Position(p.y), nullptr);
    }

    void window_closed(window& w) override {
        auto* wn = static_cast<window_native*>(w.native);
        if (!wn) return;
        XtDestroyWidget(wn->shell);
        delete wn;
        w.native = nullptr;
        XFlush(dpy);
    }

    void window_raised(window& w) override {
        auto* wn = static_cast<window_native*>(w.native);
        // An unrealized shell has no X window to raise.
        if (wn && XtIsRealized(wn->shell)) XRaiseWindow(dpy, XtWindow(wn->shell));
    }

    void window_repaint(window& w) override { paint_window(w.handle); }

    void paint_window(int handle) {
        if (!window_is_open(handle)) return;
        window& w = kit().windows[std::size_t(handle)];
        auto* wn = static_cast<window_native*>(w.native);
        if (!wn || !XtIsRealized(wn->area)) return;
        // The picture comes from the drawing layer; a window without one keeps what it showed
        // before.
        cairo_surface_t* picture = detail::window_picture(handle);
        if (!picture) return;
        int screen = DefaultScreen(dpy);
        // A new Xlib surface is made on each paint, sized to the window's size in the model, and
        // destroyed again below.
        cairo_surface_t* target = cairo_xlib_surface_create(dpy, XtWindow(wn->area), DefaultVisual(dpy, screen),
                                                            w.width, w.height);
        cairo_t* cr = cairo_create(target);
        // White is painted first, so transparent parts of the picture show white rather than
        // earlier content.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(target);
        XFlush(dpy);
    }

    void menu_changed(window& w) override {
        auto* wn = static_cast<window_native*>(w.native);
        if (!wn) return;
        // Only sensitivity is updated. Entries are matched by index, and slots without a widget
        // are skipped.
        for (std::size_t i = 0; i < wn->items.size() && i < w.menu.size(); ++i)
            if (wn->items[i]) XtSetSensitive(wn->items[i], w.menu[i].enabled ? True : False);
    }

    // =======================================================================
    // [Messages and message boxes]
    // =======================================================================
    void next_message(int& type, kit_message& message) override {
        // Restores the focus before waiting, since Motif may have moved it while the program was
        // working.
        keep_focus();
        while (queue.empty()) {
            XEvent event;
            // Blocks until an X event arrives; Xt runs its timers and inputs meanwhile.
            XtAppNextEvent(app, &event);
            XtDispatchEvent(&event);
            // After a key or click, the focus is where the user put it and is recorded; after any
            // other event, it is put back where the model says.
            if (moves_focus(event))
                note_focus();
            else
                keep_focus();
        }
        type = queue.front().first;
        message = queue.front().second;
        queue.pop_front();
    }

    // Lives on message_box's stack. The box is destroyed before message_box returns, so no
    // callback can reach it afterwards.
    struct box_state {
        bool done = false;
        bool yes = false;
        // True only when buttons is 0; a close from the window manager then returns true, and
        // otherwise false.
        bool close_means_yes = false;
    };
    static void box_ok_cb(Widget, XtPointer data, XtPointer) {
        auto* s = static_cast<box_state*>(data);
        s->done = true;
        s->yes = true;
    }
    static void box_cancel_cb(Widget, XtPointer data, XtPointer) {
        auto* s = static_cast<box_state*>(data);
        s->done = true;
        s->yes = false;
    }
    static void box_close_cb(Widget, XtPointer data, XtPointer) {
        auto* s = static_cast<box_state*>(data);
        s->done = true;
        s->yes = s->close_means_yes;
    }

    bool message_box(int buttons, int icon, int default_button, std::string_view text,
                     std::string_view title) override {
        box_state state;
        state.close_means_yes = buttons == 0;
        XmString message = make_string(std::string(text));
        XmString caption = make_string(std::string(title));
        // buttons 3 gives Yes and No. Any other value gives a single OK, because the cancel button
        // is unmanaged below.
        XmString ok = make_string(buttons == 3 ? "Yes" : "OK");
        XmString no = make_string("No");
        Arg args[12];
        int n = 0;
        XtSetArg(args[n], XmNmessageString, message), ++n;
        XtSetArg(args[n], XmNdialogTitle, caption), ++n;
        XtSetArg(args[n], XmNokLabelString, ok), ++n;
        XtSetArg(args[n], XmNcancelLabelString, no), ++n;
        XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL), ++n;
        // With Yes and No, default_button 2 makes No the default; in every other case the first
        // button is.
        XtSetArg(args[n], XmNdefaultButtonType,
                 buttons == 3 && default_button == 2 ? XmDIALOG_CANCEL_BUTTON : XmDIALOG_OK_BUTTON), ++n;
        XtSetArg(args[n], XmNautoUnmanage, False), ++n;
        // Each convenience creator fixes its own dialog type (and symbol).
        auto create = icon == 1 ? XmCreateErrorDialog : icon == 2 ? XmCreateQuestionDialog : XmCreateMessageDialog;
        Widget box = create(root, const_cast<char*>("box"), args, Cardinal(n));
        XmStringFree(message);
        XmStringFree(caption);
        XmStringFree(ok);
        XmStringFree(no);
        // The help button is hidden in every case.
        XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
        if (buttons != 3) XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
        if (icon == 0) XtVaSetValues(box, XmNsymbolPixmap, XmUNSPECIFIED_PIXMAP, nullptr);
        // Centred on the screen: there is no visible parent to centre on. An
        // unmanaged box has no size yet; its preferred one is what it takes.
        XtVaSetValues(box, XmNdefaultPosition, False, nullptr);
        XtWidgetGeometry size{};
        // A null request asks for the box's preferred size.
        XtQueryGeometry(box, nullptr, &size);
        int bx = 0, by = 0;
        centre(bx, by, size.width, size.height);
        XtVaSetValues(box, XmNx, Position(bx), XmNy, Position(by), nullptr);
        // Passing &state works because the loop below does not return until a callback sets done.
        XtAddCallback(box, XmNokCallback, box_ok_cb, &state);
        XtAddCallback(box, XmNcancelCallback, box_cancel_cb, &state);
        Widget shell = XtParent(box);
        XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, XmNtitle, std::string(title).c_str(), nullptr);
        XmAddWMProtocolCallback(shell, wm_delete, box_close_cb, &state);
        XtManageChild(box);
        while (!state.done) XtAppProcessEvent(app, XtIMAll);
        // Destroying the shell also removes the callbacks that point at state.
        XtDestroyWidget(shell);
        XFlush(dpy);
        return state.yes;
    }

    // =======================================================================
    // [File dialog]
    // =======================================================================
    std::optional<std::string> select_file(const file_request& request) override {
        // build returns null when the request yields no dialog, and then nothing is shown.
        std::unique_ptr<dialog> model = file_dialog_controller::build(request);
        if (!model) return std::nullopt;
        dialog_native* d = create_dialog(*model, true);

        // The view lets the controller redisplay fields and ask questions through a message box
        // without touching Motif itself.
        struct view final : file_dialog_view {
            x11_backend& backend;
            dialog_native& native;
            view(x11_backend& b, dialog_native& n) : backend(b), native(n) {}
            void field_changed(field& f) override { backend.show_field(native, f); }
            bool ask(int buttons, int icon, int default_button, std::string_view text,
                     std::string_view title) override {
                return backend.message_box(buttons, icon, default_button, text, title);
            }
        } shown(*this, *d);
        file_dialog_controller controller(*model, request, shown);
        // Setting these makes button_cb, list_cb, combo_cb and dialog_close_cb call the controller
        // directly instead of queueing messages. The lambdas capture locals by reference and run
        // only inside the loop below.
        d->on_button = [&](int id) { controller.press(id); };
        d->on_list = [&](int, int index, bool double_click) { controller.choose_item(index, double_click); };
        d->on_combo = [&](int, int index) { controller.choose_filter(index); };
        // The controller fills the fields before the dialog is managed, so its first contents are
        // in place when it appears.
        controller.start();
        place_dialog(*d, -1, -1);
        XtManageChild(d->board);
        // Keyboard input starts in the name field.
        give_focus(*d, file_fields::name);
        while (!controller.done()) XtAppProcessEvent(app, XtIMAll);
        // The result is taken before destroy_dialog frees the widgets; the model itself goes when
        // its unique_ptr leaves scope.
        std::optional<std::string> result = controller.result();
        destroy_dialog(*model);
        XFlush(dpy);
        return result;
    }

    void shutdown() override {
        // Destroys the widgets of every program dialog.
        for (auto& d : kit().dialogs) destroy_dialog(*d);
        XFlush(dpy);
    }
};

}  // namespace

namespace {
std::unique_ptr<backend> open_x11_backend() {
    auto b = std::make_unique<x11_backend>();
    // self is set before open because open builds widgets and images through the backend. It is
    // cleared if open fails, and b's destructor clears it as well.
    self = b.get();
    if (!b->open()) {
        self = nullptr;
        return nullptr;
    }
    return b;
}
}  // namespace

}  // namespace gui::frame

// Registers the X11 backend as the opener the frame uses to get its display.
void gui::use_x11_display() { frame::set_display_opener(frame::open_x11_backend); }

int gui::run_on_x11_display(int (*run)()) {
    // Line-buffered stdout, so the program's output appears line by line even through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    use_x11_display();
    try {
        return run();
    } catch (const program_stop& stop) {
        return stop.status;
    }
}
