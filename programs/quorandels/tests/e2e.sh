#!/bin/sh
# One configuration of the real quorandels under its own X server, driven by
# X events: Select File and the document through the file dialog, the X-shift
# histogram, the X-Y scatter plot, Print ticked and the total-shift histogram
# printed, a plot window closed by a close request, Exit.
#
#   e2e.sh <quorandels binary> <quorandels_wm_close binary> earlier|current
quorandels=$1
wm_close=$2
configuration=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1

# The same records in fixed columns, which both configurations read; the
# current one skips two header lines, the earlier one.
{
    printf ' ;spi/dat  alignment\n'
    [ "$configuration" = current ] && printf ' ; key  n    ref     cc    angle     x     y\n'
    printf '    1 6       3.000       0.500      12.500      -3.500       0.750       0.000\n'
    printf '    2 6      10.000       0.750     345.000       2.000      -1.000       0.000\n'
    printf '    3 6       1.000       0.900      40.000       0.000       0.500       0.000\n'
} > "my align.dat"

# Records each shell command and keeps what lp was given.
{
    echo '#!/bin/sh'
    echo "printf '%s\\n' \"\$2\" >> '$dir/shell.log'"
    echo "[ -f quorandels.ps ] && cp quorandels.ps '$dir/printed.ps'"
    echo 'exit 0'
} > shell
chmod +x shell

SHELL="$dir/shell" "$quorandels" > out 2>&1 &
pid=$!

fail() {
    echo "e2e ($configuration): $*"
    echo "--- program output:"
    cat out
    kill "$pid" 2>/dev/null
    exit 1
}

window() {  # window TITLE: the id of the newest window with that title
    for _ in $(seq 100); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
gone() {  # gone TITLE: no window with that title is shown
    for _ in $(seq 50); do
        [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
        sleep 0.1
    done
    return 1
}
# click WINDOW UX UY UW UH: a click at the dialog-unit point (UX, UY) of a
# dialog UW x UH units large.
click() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + WIDTH * $2 / $4)) $((Y + HEIGHT * $3 / $5))
    xdotool click 1
}
main_click() { click "$main" "$1" "$2" 290 220; sleep 0.3; }
wait_for_file() {
    for _ in $(seq 50); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

main=$(window quorandels) || fail "the dialog never appeared"
sleep 0.5

# Select File (186, 200; 40 x 14), then the document by its full path.
main_click 206 207
open=$(window "Open File") || fail "no Open File dialog"
sleep 0.3
click "$open" 125 154 268 190
xdotool type --delay 20 "$dir/my align.dat"
xdotool key Return
sleep 0.5

# X-shifts (32, 32; 60 x 14): the histogram and its console line.
main_click 62 39
window "X-Shift" > /dev/null || fail "no X-shift histogram"
grep -qx ' 3.50000000 8' out || fail "no X-shift line"

# Xshift vs Yshift (36, 132; 60 x 14).
main_click 66 139
window "X-shift vs. Y-shift" > /dev/null || fail "no scatter plot"

# Print (220, 152; 40 x 30), then Total Shift (174, 32; 70 x 14): printed.
main_click 240 167
main_click 209 39
wait_for_file shell.log || fail "nothing was sent to the shell"
[ "$(cat shell.log)" = "lp quorandels.ps" ] || fail "shell got: $(cat shell.log)"
head -c 4 printed.ps | grep -q '^%!PS' || fail "the spool file is no PostScript"
grep -q '^%%Pages: 1' printed.ps || fail "the spool file is not one page"
gone "Total Shift" || fail "a printed plot opened a window"

# A close request closes that plot window only.
"$wm_close" "$(window "X-Shift")" || fail "cannot send the close request"
gone "X-Shift" || fail "the X-shift window stayed open"
window "X-shift vs. Y-shift" > /dev/null || fail "the scatter plot closed too"

# Exit (240, 200; 40 x 14).
main_click 260 207
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Exit did not end the program"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
[ -e quorandels.ps ] && fail "the spool file was left"
echo "e2e ($configuration): ok"
