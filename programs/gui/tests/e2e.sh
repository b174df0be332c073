#!/bin/sh
# Drives the probe program under its own X server with real X events: types
# into a field, presses Enter (the default button), tabs to the next field,
# clicks the check box, Apply and a spinner arrow, asks the dialog to close as a window
# manager would, and finally clicks Exit.
probe=$1
wm_close=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$probe" > "$dir/out" &
pid=$!

fail() {
    echo "e2e: $*"
    echo "--- probe output:"
    cat "$dir/out"
    kill "$pid" 2>/dev/null
    exit 1
}

wid=
for _ in $(seq 100); do
    wid=$(xdotool search --name "^Kit probe$" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "the dialog never appeared"
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$wid")"
at() {  # at FX FY: pointer to a fraction of the dialog (percent)
    xdotool mousemove --sync $((X + WIDTH * $1 / 100)) $((Y + HEIGHT * $2 / 100))
}
wait_for() {
    for _ in $(seq 50); do
        grep -qx "$1" "$dir/out" && return 0
        sleep 0.1
    done
    fail "never printed: $1"
}

# The focus starts in the integer field (the first tab stop).
at 50 30
xdotool key End BackSpace BackSpace BackSpace
xdotool type --delay 50 "7"
xdotool key Return
wait_for " applied 7 0.5 0"

# Tab moves on to the real field.
xdotool key Tab End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 50 "2.5"
xdotool key Return
wait_for " applied 7 2.5 0"

at 25 64
xdotool click 1
sleep 0.3
at 74 64
xdotool click 1
wait_for " applied 7 2.5 1"

# The integer field's up arrow steps by 1 and stops at the top of its
# range (1 to 10).
at 52 7
for _ in 1 2 3 4; do
    xdotool click 1
    sleep 0.1
done
at 74 64
xdotool click 1
wait_for " applied 10 2.5 1"

# A close from the window manager reports button 2; the dialog stays.
"$wm_close" "$wid"
wait_for " close request"
xdotool search --name "^Kit probe$" > /dev/null || fail "the dialog went away"

at 50 88
xdotool click 1
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Exit did not end the program"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "e2e: ok"
