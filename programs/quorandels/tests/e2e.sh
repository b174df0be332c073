#!/bin/sh
# One configuration of the real quorandels under its own X server, driven by
# X events: Space on Select File (where the focus starts) and the document
# picked from the file dialog's list under its second filter, Space again
# (the X-shift histogram, where the load leaves the focus), the X-Y scatter
# plot, Print ticked and the total-shift histogram printed, Print ticked and
# the reference histogram printed with a bin size typed beyond the largest
# reference, a plot window closed by a close request, Exit.
#
#   e2e.sh <quorandels binary> earlier|current
#   (XDRIVER: the driver library; XDRIVER_WM_CLOSE: the close-request tool)
quorandels=$1
configuration=$2
e2e_name="quorandels e2e ($configuration)"
# shellcheck source-path=SCRIPTDIR source=../../gui/tests/xdriver.sh
. "${XDRIVER:?XDRIVER names the end-to-end driver library}"
begin

# The same records in fixed columns, which both configurations read; the
# current one skips two header lines, the earlier one. The document is no
# .dat: only the file dialog's second filter, All files, lists it.
mkdir docs
{
    printf ' ;spi/dat  alignment\n'
    [ "$configuration" = current ] && printf ' ; key  n    ref     cc    angle     x     y\n'
    printf '    1 6       3.000       0.500      12.500      -3.500       0.750       0.000\n'
    printf '    2 6      10.000       0.750     345.000       2.000      -1.000       0.000\n'
    printf '    3 6       1.000       0.900      40.000       0.000       0.500       0.000\n'
} > "docs/my align.doc"

# Records each shell command and keeps what lp was given.
record_shell quorandels.ps
launch env SHELL="$dir/shell" "$quorandels"

# A click at a dialog-unit point of the main dialog (290 x 220 units).
main_click() { click_at "$main" "$1" "$2" 290 220; }

step "the main dialog appears"
main=$(window quorandels) || fail "the dialog never appeared"

# The focus starts on Select File, the one button that is enabled and does
# not end the program: Space presses it.
step "Space on Select File, the folder by its full path"
at "$main" 150 200 290 220
xdotool key space
open_file=$(window "Open File") || fail "no \"Open File\" dialog"
click_at "$open_file" 125 154 268 190
xdotool type --delay 20 "$dir/docs"
xdotool key Return

# Tab to the filter box, Down to All files; back to the list (field order:
# list, name, filter), Ctrl+End to its last item, Return to open it.
step "All files, the document picked from the list"
xdotool key Tab Down shift+Tab shift+Tab ctrl+End Return
gone "Open File" || fail "the list under All files did not offer the document"

# The load disables Select File, which had the focus: the focus goes to
# X-shifts (32, 32; 60 x 14), the first plot button, never on to Exit, and
# Space draws the histogram with its console line.
step "Space after the load: X-shifts"
at "$main" 145 3 290 220
xdotool key space
window "X-Shift" > /dev/null || fail "no X-shift histogram"
wait_line ' 3.50000000 8' || fail "no X-shift line"

# Xshift vs Yshift (36, 132; 60 x 14).
step "Xshift vs Yshift"
main_click 66 139
window "X-shift vs. Y-shift" > /dev/null || fail "no scatter plot"

# Print (220, 152; 40 x 30), then Total Shift (174, 32; 70 x 14): printed.
step "Print ticked, Total Shift"
main_click 240 167
main_click 209 39
wait_file shell.log || fail "nothing was sent to the shell"
[ "$(cat shell.log)" = "lp quorandels.ps" ] || fail "shell got: $(cat shell.log)"
head -c 4 printed.ps | grep -q '^%!PS' || fail "the spool file is no PostScript"
grep -q '^%%Pages: 1' printed.ps || fail "the spool file is not one page"
gone "Total Shift" || fail "a printed plot opened a window"

# Reference Frequency (204, 60; 70 x 14) asks for the bin size (field at 16,
# 25 in a 130 x 80 dialog); 50 lies beyond the largest reference, 10, and is
# taken as 10: the histogram is printed, with no error.
step "Print ticked, Reference Frequency, bin size 50"
main_click 240 167
main_click 239 67
bins=$(window "Set Histogram Bin Size") || fail "no bin-size dialog"
click_at "$bins" 30 32 130 80
erase 4
xdotool type --delay 50 50
xdotool key Return
gone "Set Histogram Bin Size" || fail "the bin-size dialog stayed"
printed_twice() { [ "$(wc -l < shell.log)" -eq 2 ] || [ "$(count Error)" -gt 0 ]; }
poll printed_twice || fail "nothing was printed"
[ "$(count Error)" -eq 0 ] || fail "an error box instead of the histogram"

# A close request closes that plot window only.
step "a close request to the X-shift window"
close_request "$(window "X-Shift")" || fail "cannot send the close request"
gone "X-Shift" || fail "the X-shift window stayed open"
window "X-shift vs. Y-shift" > /dev/null || fail "the scatter plot closed too"

# Exit (240, 200; 40 x 14).
step "Exit"
main_click 260 207
wait_exit "Exit did not end the program"
[ -e quorandels.ps ] && fail "the spool file was left"
echo "$e2e_name: ok"
