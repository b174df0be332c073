#!/bin/sh
# End-to-end run of the real vintrak binary on an X server. Real key and
# pointer events through xdotool: open two documents from the File menu,
# print the plots in black and white, draw a helical net, print it, close it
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

open_file_shown() { [ "$(count "Open File")" -gt 0 ]; }
for document in first.dat second.dat; do
    step "File > Open $document"
    menu "$main_x" "$main_y" "File > Open" open_file_shown Down Return
    dialog=$(window "Open File") || fail "no Open File dialog"
    replace_text "$dialog" "$dir/$document"
    gone "Open File" || fail "the Open File dialog stayed"
done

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
