#!/bin/sh
# The real brodemix under its own X server, driven by X events: select an
# angles document, type the symmetry, Generate, answer Yes, name the batch
# script, then check "zshift.dat", the script and that "./temp.string" is gone.
# SHELL points at a wrapper that runs each command with the fixed template
# path replaced by a template of this test, so the machine needs none.
brodemix=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1

printf ' ; angles\n1 3 0.0 92.0 0.0\n2 3 0.0 200.0 0.0\n3 3 0.0 -3.0 0.0\n' > angles.dat
printf 'fr\n; template\nen d\n' > template.txt
cat > shell <<EOF
#!/bin/sh
printf '%s\n' "\$2" >> "$dir/shell.log"
cmd=\$(printf '%s' "\$2" | sed 's#/localhome/workshop/pelko/brodemix_new.txt#$dir/template.txt#')
exec /bin/sh -c "\$cmd"
EOF
chmod +x shell

SHELL="$dir/shell" "$brodemix" > out 2>&1 &
pid=$!

fail() {
    echo "e2e: $*"
    echo "--- program output:"
    cat out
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
gone() {  # gone WINDOW: waits until the window is unmapped or destroyed
    for _ in $(seq 100); do
        xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
        sleep 0.1
    done
    return 1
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

main=$(window "2D filament reconstitution") || fail "the dialog never appeared"
sleep 0.5

# Select Angles File, then the document by its full path.
at "$main" 38 99 240 153
xdotool click 1
open=$(window "Open File") || fail "no Open File dialog"
sleep 0.3
at "$open" 125 154 268 190
xdotool click 1
xdotool type --delay 20 "$dir/angles.dat"
xdotool key Return
gone "$open" || fail "the Open File dialog stayed"
sleep 0.3

# 90 degrees per subunit, limit 10 degrees; the rest stays at its defaults.
at "$main" 71 47 240 153
retype 90
at "$main" 210 95 240 153
retype 10
at "$main" 54 122 240 153
xdotool click 1

box=$(window "Output Result[?]") || fail "no question after Generate"
window "Y-Shift" > /dev/null || fail "no shift histogram"
window "Deviations" > /dev/null || fail "no deviation histogram"
sleep 0.3
at "$box" 1 1 2 2
xdotool key Return

save=$(window "Write SPIDER batch file") || fail "no save dialog"
sleep 0.3
at "$save" 125 154 268 190
xdotool click 1
xdotool type --delay 20 "$dir/my script.spi"
xdotool key Return

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the script was written"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"

expected_table='    1 3    0.250000    2.000000    1.000000
    2 3    0.500000   20.000000    0.000000
    3 3    0.000000    3.000000    1.000000'
[ "$(cat zshift.dat)" = "$expected_table" ] || fail "zshift.dat is: $(cat zshift.dat)"
[ "$(cat "my script.spi")" = "$(printf ' x91= 1024\nfr\n; template\nen d')" ] ||
    fail "script is: $(cat "my script.spi")"
[ -e temp.string ] && fail "temp.string was left"
echo "e2e: ok"
