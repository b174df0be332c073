#!/bin/sh
# The real tunbraxel under its own X server, driven by X events: select a
# volume through the file dialog, narrow the radial limit, SEARCH, answer
# the four "Print?" boxes (No) and the result box, then Exit. SHELL records
# commands, so nothing is printed.
tunbraxel=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1

# A 16 x 24 x 16 volume of zeros: 16 header records of 64 bytes, words 1
# (slices), 2 (rows), 5 (type), 12 (samples), 13, 22 and 23 set.
{
    printf '\101\200\000\000\101\300\000\000'  # 16 slices, 24 rows
    head -c 8 /dev/zero
    printf '\100\100\000\000'                  # file type 3
    head -c 24 /dev/zero
    printf '\101\200\000\000\101\200\000\000'  # 16 samples, 16 header records
    head -c 32 /dev/zero
    printf '\104\200\000\000\102\200\000\000'  # 1024 header bytes, 64 per record
    head -c 932 /dev/zero
    head -c 24576 /dev/zero
} > "$dir/my volume.dat"

printf '#!/bin/sh\nprintf "%%s\\n" "$2" >> "%s/shell.log"\n' "$dir" > shell
chmod +x shell

SHELL="$dir/shell" "$tunbraxel" > out 2>&1 &
pid=$!

fail() {
    echo "e2e: $*"
    echo "--- program output:"
    head -n 20 out
    kill "$pid" 2>/dev/null
    exit 1
}

window() {  # window TITLE: the id of the newest window with that title
    for _ in $(seq 100); do
        w=$(xdotool search --name "^$1\$" 2>/dev/null | tail -n 1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}
count() {  # count TITLE: how many windows have that title
    xdotool search --name "^$1\$" 2>/dev/null | wc -l
}
# at WINDOW UX UY UW UH: pointer to the dialog-unit point (UX, UY) of a
# dialog UW x UH units large.
at() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --sync $((X + WIDTH * $2 / $4)) $((Y + HEIGHT * $3 / $5))
}
retype() {  # retype TEXT: replaces the text of the field under the pointer
    xdotool click 1
    xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 30 "$1"
}
# answer_box N: message boxes are centred on the screen, and Return takes
# their default button (No for "Print?", OK for the result). The pointer
# goes to a new point each time: a synced move to where it already is would
# wait for a motion that never comes.
answer_box() {
    eval "$(xdotool getdisplaygeometry --shell)"
    xdotool mousemove --sync $((WIDTH / 2)) $((HEIGHT / 2 + 4 * $1))
    xdotool key Return
}

main=$(window "tunbraxel - Graphical helical search") || fail "the dialog never appeared"
sleep 0.5

# Select File, then the volume by its full path.
at "$main" 235 95 266 140
xdotool click 1
open=$(window "Open File") || fail "no Open File dialog"
sleep 0.3
at "$open" 125 154 268 190
xdotool click 1
xdotool type --delay 20 "$dir/my volume.dat"
xdotool key Return
sleep 0.5

# A radial limit of 24 Angstrom (6 rings at 4 A/px) fits the cross-section.
at "$main" 236 31 266 140
retype 24
at "$main" 30 123 266 140
xdotool click 1

for scan in 1 2 3 4; do
    for _ in $(seq 200); do
        [ "$(count "Residual Search")" -ge "$scan" ] && break
        sleep 0.1
    done
    [ "$(count "Residual Search")" -ge "$scan" ] || fail "no residual plot of scan $scan"
    sleep 0.5
    answer_box "$scan"
done
window "Best Parameters" > /dev/null || fail "no result box"
sleep 0.3
answer_box 5
sleep 0.5

at "$main" 237 123 266 140
xdotool click 1
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after Exit"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(count "Residual Search")" -eq 0 ] || fail "plot windows left"
[ -s out ] && fail "unexpected console output"
[ -e shell.log ] && fail "a command ran: $(cat shell.log)"
[ -e quorandels.ps ] && fail "a print was made"
echo "e2e: ok"
