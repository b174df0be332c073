#!/bin/sh
# End-to-end run of the real vintrak binary on an X server. Real key and
# pointer events through xdotool: open five documents from the File menu,
# each path typed over the name the dialog keeps from the last one or after
# it, print the plots in black and white, draw a helical net, print it, close it
# and exit. `lp` is a stand-in on PATH that records its arguments and keeps a
# copy of the file it was given.
#
#   e2e.sh <vintrak>     (XDRIVER: the driver library)
vintrak=$1
e2e_name="vintrak e2e"
# shellcheck source-path=SCRIPTDIR source=../../gui/tests/xdriver.sh
. "${XDRIVER:?XDRIVER names the end-to-end driver library}"
begin

mkdir bin
cat > bin/lp <<'LP'
#!/bin/sh
n=$(($(cat lp.log 2>/dev/null | wc -l) + 1))
for last; do :; done
cp "$last" "printed-$n.ps"
echo "$*" >> lp.log
LP
chmod +x bin/lp

document() {  # document NAME COUNT PHI Z: COUNT records drifting from PHI, Z
    awk -v n="$2" -v phi="$3" -v z="$4" 'BEGIN {
        print " ;spi/dat   symmetry"
        for (i = 1; i <= n; i++) printf "%5d 2%12.4f%12.4f\n", i, phi - 0.05 * i, z + 0.01 * i
    }' > "$1"
}
document first.dat 12 -22.0 4.6
document second.dat 20 22.5 4.55
document third.dat 8 21.0 4.7
document fourth.dat 16 -21.5 4.65
document fourth.data 10 22.0 4.6

launch env SHELL=/bin/sh PATH="$dir/bin:$PATH" "$vintrak"

# ----------------------------------------------------------------- helpers --

# width_window TITLE WIDTH: a shown window with that title and width, in
# $found (several windows share the title "Helical Net").
width_window() {
    found=
    for _w in $(ids "$1"); do
        eval "$(xdotool getwindowgeometry --shell "$_w")"
        [ "$WIDTH" -eq "$2" ] && { found=$_w; return 0; }
    done
    return 1
}
no_width_window() {
    ! width_window "$@"
}
printed() {  # printed N: lp has been called N times
    [ -f lp.log ] && [ "$(wc -l < lp.log)" -eq "$1" ]
}
centre_of() {  # centre_of WINDOW: its centre in cx, cy
    eval "$(xdotool getwindowgeometry --shell "$1")"
    cx=$((X + WIDTH / 2))
    cy=$((Y + HEIGHT / 2))
}

# menu X Y WHAT CONDITION KEYS...: walks the menu bar of the window at
# (X, Y) with the keyboard (F10, then KEYS) until CONDITION holds. On a
# loaded server Motif now and then drops a key while it posts a menu; Escape
# unposts it and the walk starts over. The pauses pace the keys against the
# menu's posting, which shows no title to wait for.
menu() {
    _mx=$1 _my=$2 _what=$3 _condition=$4
    shift 4
    for _try in 1 2 3; do
        pointer "$_mx" "$_my"
        xdotool key F10
        sleep 0.3
        xdotool key --delay 150 "$@"
        poll_for $((XDRIVER_TIMEOUT / 3)) "$_condition" && return 0
        xdotool key Escape Escape
        sleep 0.5
    done
    fail "the menu did not give $_what"
}

# open_dialog: File > Open, the pointer (and so the keyboard) on the dialog.
open_file_shown() { [ "$(count "Open File")" -gt 0 ]; }
open_dialog() {
    menu "$main_x" "$main_y" "File > Open" open_file_shown Down Return
    dialog=$(window "Open File") || fail "no Open File dialog"
    at "$dialog" 134 60 268 190
}
# opened NAME: NAME's full path typed into the name field, Return; the
# dialog goes, else the typing did not replace the name it held.
opened() {
    xdotool type --delay 20 "$dir/$1"
    xdotool key Return
    gone "Open File" || fail "the Open File dialog stayed"
}
name_click() {  # name_click [UX]: a click in the name field, the cursor placed there
    click_at "$dialog" "${1:-125}" 154 268 190
}

# replace_text WINDOW TEXT: types TEXT into the focused field of a dialog,
# replacing what it held, and presses Return.
replace_text() {
    centre_of "$1"
    pointer "$cx" "$cy"
    xdotool key --delay 60 End shift+Home
    xdotool type --delay 20 "$2"
    xdotool key Return
}

# ---------------------------------------------------------------- the run --

step "the main window appears"
main=$(window "Symmetry Plotter") || fail "no Symmetry Plotter window"
# The left edge of the plots, which the centred net window leaves free.
eval "$(xdotool getwindowgeometry --shell "$main")"
main_x=$((X + 40))
main_y=$((Y + HEIGHT / 2))

# The name field keeps the last document's name, selected whenever the
# keyboard brings the focus there, so that a typed path replaces it.
step "File > Open first.dat"
open_dialog
opened first.dat
step "File > Open second.dat, typed as the dialog appears"
open_dialog
opened second.dat
step "File > Open third.dat, typed after Tab and Shift+Tab back to the name"
open_dialog
name_click
xdotool key Tab shift+Tab
opened third.dat
step "File > Open fourth.dat, typed after Tab and Alt+n back to the name"
open_dialog
name_click
xdotool key Tab alt+n
opened fourth.dat
# The dialog loses the keyboard with the pointer off it (no window manager)
# and gets it back: the cursor stays where the click put it.
step "File > Open fourth.data, typed on after a click past the end of the name"
open_dialog
name_click 195
pointer 0 0
at "$dialog" 134 60 268 190
xdotool type --delay 20 a
xdotool key Return
gone "Open File" || fail "the Open File dialog stayed"

step "Print > Black and White"
one_print() { printed 1; }
menu "$main_x" "$main_y" "Print > Black and White" one_print Right Right Down Return

step "Helical Net"
net_dialog_shown() { [ "$(count "Helical Net")" -gt 0 ]; }
menu "$main_x" "$main_y" "Helical Net" net_dialog_shown Right Return
dialog=$(window "Helical Net") || fail "no Helical Net dialog"
replace_text "$dialog" 40
poll width_window "Helical Net" 800 || fail "no net window 800 wide"
settle "$found" || fail "the net window did not settle"
centre_of "$found"
net_x=$cx
net_y=$cy

step "the net's Print"
two_prints() { printed 2; }
menu "$net_x" "$net_y" "the net's Print" two_prints Return
step "the net's Close"
net_closed() { no_width_window "Helical Net" 800; }
menu "$net_x" "$net_y" "the net's Close" net_closed Right Return

step "File > Exit"
ended() { ! running; }
menu "$main_x" "$main_y" "File > Exit" ended Down Down Return
wait_exit "the program did not end after Exit"

step "the outputs"
[ -s err ] && fail "unexpected standard error output"
[ "$(cat lp.log)" = "$(printf 'vintrak.ps\nhelicalnet.ps')" ] || fail "lp was called with: $(cat lp.log)"
for copy in printed-1.ps printed-2.ps; do
    [ "$(head -c 4 "$copy" 2>/dev/null)" = "%!PS" ] || fail "$copy is not PostScript"
done
for spool in vintrak.ps helicalnet.ps; do
    [ -e "$spool" ] && fail "$spool was left behind"
done
echo "$e2e_name: ok"
