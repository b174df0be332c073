// The GUI and graphics kit that the five interactive programs stand on.
//
// One procedural interface in the style of a classic Fortran-era toolkit:
// plain functions, 1-based handles, out-parameters by reference, absent
// arguments as std::optional / defaults. Everything a program draws goes
// through the presentation-graphics layer (ipg*) into the current target
// (a bitmap or a window), and while a hard copy is open, into the PostScript
// capture as well, so screen and print run the same drawing code.
//
// Two display backends sit under this interface: X11/Motif for real use and a
// scripted headless one (headless.h) that lets tests drive a program's real
// message loop. Kit errors are silent: a call that cannot be honoured does
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/resource.h"

// ---------------------------------------------------------------------------
// Limits and constants
// ---------------------------------------------------------------------------
namespace gui {
inline constexpr int max_child_windows = 20;
inline constexpr int max_bitmaps = 20;
// Palette index of black (igrcolourn, ipgstyle) and the font family of Times
// (wgrtextfont); drawing starts with both.
inline constexpr int palette_black = 223;
inline constexpr int font_times = 103;
}  // namespace gui

// Message types returned by wmessage.
inline constexpr int msg_menu_select = 2;
inline constexpr int msg_push_button = 3;
inline constexpr int msg_expose = 7;
inline constexpr int msg_resize = 8;
inline constexpr int msg_close_request = 9;

// The record wmessage fills beside the message type.
struct kit_message {
    int win = 0;       // window handle (0 root/dialog) or dialog identifier
    int param1 = 0;    // push button / menu item identifier
    int param2 = 0;
    int param3 = 0;
    int param4 = 0;
    int x = 0, y = 0;  // pointer position, window units
    float gx = 0, gy = 0, gx2 = 0, gy2 = 0;  // graphics position
    int time = 0;
};

// ---------------------------------------------------------------------------
// Program stop. Programs that "stop" (a fatal console line, the 50th-document
// stop, the end of the main loop) throw this instead of calling exit(), so
// headless tests can run a program in-process; each main() catches it.
// ---------------------------------------------------------------------------
namespace gui {
struct program_stop {
    int status;
};
[[noreturn]] void stop_program(int status);
}  // namespace gui

// ---------------------------------------------------------------------------
// Start, windows
// ---------------------------------------------------------------------------
// The program's compiled resource; set once before winitialise.
void use_resource(const gui::rc::resource_def& resource);

// Opens the display. Without one: prints "Cannot open X display. Check
// DISPLAY environment variable." on stdout and stops with status 9.
void winitialise();

// flags 128: the hidden root window.
void windowopen2(int flags);
// Ends any hard copy, closes all windows and dialogs, ends the kit.
void windowclose();

// New child window; handle 1..20, -1 when all 20 are open. Becomes the
// current drawing window. Absent position: the kit places it (centred);
// either way it is kept whole on the screen when it fits.
void windowopenchild2(int& handle, int flags, std::optional<int> x, std::optional<int> y, int width,
                      int height, std::optional<int> menu = {}, std::optional<int> toolbar = {},
                      std::optional<int> dialog = {}, std::string_view title = {},
                      std::optional<int> parent = {});
void windowclosechild(int handle);
void windowraise(int handle);
// Clears the current window (or bitmap target) to white.
void windowclear();

// Menu item state of the current window's menu: kind 1 = enabled state,
// state 0 greyed / 1 enabled.
void wmenusetstate(int item, int kind, int state);

// ---------------------------------------------------------------------------
// Dialogs (built from the compiled resource; each load is a fresh working copy)
// ---------------------------------------------------------------------------
void wdialogload(int dialog);
void wdialogselect(int dialog);
// Window units; -1 centres; the dialog is kept whole on the screen. mode 1
// modal, 2 modeless (the default). A dialog already shown is only raised.
// The kit places the focus when the dialog appears, or when focus is given
// (0: the kit's choice): the default button, else the first input field,
// else the first button that neither cancels nor ends the program, else the
// first check box, radio button or list. A disabled field holding the focus
// gives it up by the same rule, at the latest when the program next waits
// for a message.
void wdialogshow(int x, int y, std::optional<int> focus = {}, std::optional<int> mode = {});
// Absent: the current dialog.
void wdialogunload(std::optional<int> dialog = {});

// All field operations act on the current dialog.
void wdialogfieldstate(int field, int state);  // 0 disabled, 1 enabled
// -999 when empty or invalid. A typed value outside the field's range reads
// as the nearest limit, which the field then shows (as it does once the
// user leaves the field).
void wdialoggetinteger(int field, int& value);
void wdialoggetreal(int field, float& value);
void wdialoggetcheckbox(int field, int& state);
void wdialogputcheckbox(int field, int state);
// A value outside the field's range is refused (the field keeps its value).
void wdialogputinteger(int field, int value);
void wdialogputreal(int field, float value, std::string_view format = {});
void wdialogputstring(int field, std::string_view text);
void wdialograngeinteger(int field, int minimum, int maximum);
void wdialograngereal(int field, double minimum, double maximum);
void wdialograngeprogressbar(int field, int minimum, int maximum);
// mode 0: set the position to value; 1: add value.
void wdialogputprogressbar(int field, int value, int mode = 0);
void wdialogspinnerstep2(int field, double small_step, double large_step);

// ---------------------------------------------------------------------------
// Messages, message boxes, file dialog
// ---------------------------------------------------------------------------
// Blocks until the next message. Types 2, 3 and 9 are what programs act on.
// Expose (7) and resize (8) come only from windows that show no bitmap view:
// win is the window; for 7, x and y are the top-left corner and param1 and
// param2 the width and height of the part to redraw; for 8, param1 and
// param2 are the window's new width and height, pixels.
void wmessage(int& type, kit_message& message);

// buttons 0 OK, 3 Yes/No; icon 0 none, 1 error, 2 question; default button
// 1 or 2. Modal.
void wmessagebox(int buttons, int icon, int default_button, std::string_view text,
                 std::string_view title);
// what 4: 1 when the last message box or file dialog ended with OK/Yes.
int winfodialog(int what);

// filter: "description|patterns|..." pairs, patterns joined by ';'.
// flags 128: the file must exist; 3: save, confirm replacing a file.
// OK: name receives the full path (blank padded when it was longer before);
// Cancel: name is left unchanged.
void wselectfile2(std::string_view filter, int flags, std::string& name, std::string_view title);

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------
void iosdeletefile(std::string_view path);  // silent
void ifileopen(std::string_view path, int& handle, int mode);  // mode 0 read; -1 on failure
void ifileseek(int handle, std::int64_t offset, int origin);   // 0 start, 1 current, 2 end
void ifileread(int handle, void* buffer, std::int64_t bytes, std::int64_t& bytes_read);
std::int64_t ifileposition(int handle);
// Frees the handle for the next ifileopen; an unknown handle is ignored. The
// kit holds 32 open files.
void ifileclose(int handle);

// ---------------------------------------------------------------------------
// Bitmaps and drawing targets
// ---------------------------------------------------------------------------
void wbitmapcreate(int& handle, int width, int height);  // white; 1..20, -1 when full
void wbitmapput(int handle, int mode, int scale);         // (bitmap, 0, 1): copy into current window
void wbitmapview(int handle);                             // current window redraws from it
void igrselect(int kind, int handle = 0);                 // 1 window, 2 bitmap

// Basic graphics: area as fractions of the target, units over that area.
void igrarea(float x1, float y1, float x2, float y2);
void igrareaclear();
void igrunits(float x1, float y1, float x2, float y2);
void igrcolourn(int colour);  // palette index 0..255
// Text font: family 103 = Times. Width/height as fractions of the graphics
// area. Absent arguments keep their setting.
void wgrtextfont(std::optional<int> family, std::optional<int> type = {},
                 std::optional<float> width = {}, std::optional<float> height = {});

// ---------------------------------------------------------------------------
// Hard copy (PostScript capture)
// ---------------------------------------------------------------------------
void igrhardcopyselect(int what, int driver);  // (1, 2): PostScript
void igrhardcopyoptions(int option, int value);  // 1 width, 2 height, 3 x origin, points
// A name opens the capture (blank: "wintplot.ps"); "S" ends it.
void igrhardcopy(std::string_view name_or_option);
// "P": the page is written out whole; the screen picture stays.
void igrendpage(std::string_view option = "P");

// ---------------------------------------------------------------------------
// Presentation graphics
// ---------------------------------------------------------------------------
// type 1 histogram, 6 XY graph, 7 scatter. Resets label positions and set
// styles as stated; keeps areas, decimal places and font.
void ipgnewplot1(int type, int sets, int points, int style = 0, int reset = 0);
// type 8 contour: sets = number of levels, nx x ny grid.
void ipgnewplot2(int type, int sets, int nx, int ny);
void ipgarea(float x1, float y1, float x2, float y2);
void ipgunits(float x1, float y1, float x2, float y2);  // equal ends: 0 to 1
void ipgstyle(int set, int style1, int style2, int style3 = 0, std::optional<int> colour1 = {},
              std::optional<int> colour2 = {});
void ipgmarker(int set, int marker);
void ipgmarkerfrequency(int set, int frequency, int first = 1);
// Options: T outward ticks, I inward ticks, N numbers.
void ipgxscale(std::string_view options);
void ipgxscaletop(std::string_view options);
void ipgyscaleleft(std::string_view options);
void ipgyscaleright(std::string_view options);
void ipgxtickpos(float y_bottom, float y_top);
void ipgytickpos(float x_left, float x_right);
void ipgxticklength(float factor);
void ipgyticklength(float factor);
void ipgxscalepos(float position);
void ipgyscalepos(float position);
void ipgxscaleangle(float number_angle, float tick_angle);
void ipgyscaleangle(float number_angle, float tick_angle);
// count 0: automatic "nice" ticks.
void ipgxuserscale(const float* positions, int count);
void ipgyuserscale(const float* positions, int count);
// Labelled histogram bars; bar k is numbered x1 + (k-1)(x2-x1)/(NB-1).
void ipgxuserscalehist(const int* bars, int count);
void ipgdecimalplaces(int places);  // -1 automatic; kept between plots
void ipgaxes(std::optional<float> x = {}, std::optional<float> y = {});
void ipgborder();
void ipgxlabel(std::string_view text, std::string_view options = {});
void ipgxlabeltop(std::string_view text, std::string_view options = {});
void ipgylabelleft(std::string_view text, std::string_view options = {});  // "C9": turned 90 degrees
void ipgtitle(std::string_view text, std::string_view options = {});
void ipgtitlepos(float position);
void ipgxlabelpos(float position);
void ipgylabelpos(float position);
void ipgcliprectangle(std::string_view which);  // "G": the graphics area
void ipghistogram(const float* values);
void ipgxypairs(const float* x, const float* y);
void ipgscatterplot(const float* x, const float* y);
// grid is nx x ny, first index fastest; levels must rise (else nothing).
void ipgcontour2(const float* grid, int nx, int ny, const float* levels, const float* x = nullptr,
                 const float* y = nullptr);
void ipgkeysingle(int set, float x, float y, std::string_view text);
