#!/bin/sh
# The real brodemix under its own X server, driven by X events: select an
# angles document, set the symmetry with typing and spinner keys, Generate,
# answer No, Generate again, answer Yes, name the batch script with the name
# field's mnemonic, then check "zshift.dat", the script and that
# "./temp.string" is gone. On the way: the question box sits in the middle of
# the screen and the histogram windows lie wholly on it, and after the load
# and after No, Space must not end the run.
# SHELL points at a wrapper that runs each command with the fixed template
# path replaced by a template of this test, so the machine needs none.
#
#   e2e.sh <brodemix>     (XDRIVER: the driver library)
brodemix=$1
e2e_name="brodemix e2e"
# shellcheck source-path=SCRIPTDIR source=../../../gui/tests/xdriver.sh
. "${XDRIVER:?XDRIVER names the end-to-end driver library}"
begin

printf ' ; angles\n1 3 0.0 92.0 0.0\n2 3 0.0 200.0 0.0\n3 3 0.0 -3.0 0.0\n' > angles.dat
printf 'fr\n; template\nen d\n' > template.txt
# shellcheck disable=SC2016  # the lines are the wrapper's own code
record_shell "" \
    "cmd=\$(printf '%s' \"\$2\" | sed 's#/localhome/workshop/pelko/brodemix_new.txt#$dir/template.txt#')" \
    'exec /bin/sh -c "$cmd"'
launch env SHELL="$dir/shell" "$brodemix"

step "the main dialog appears"
main=$(window "2D filament reconstitution") || fail "the dialog never appeared"

step "Select Angles File, the document by its full path"
click_at "$main" 38 99 240 153
file_dialog "Open File" "$dir/angles.dat"
# The load disables Select Angles File, which the click gave the focus.
step "Space after the load"
space_stays "$main" 240 153

# 90 degrees per subunit, limit 10 degrees; the rest stays at its defaults.
# 88, Page Up twice and Page Down (each the large step, 2) give 90; 9.9 and
# Up (the small step, 0.1) give 10.
step "symmetry 88, Page Up twice and Page Down, limit 9.9 and Up, Generate"
at "$main" 71 47 240 153
retype 88
xdotool key Page_Up Page_Up Page_Down
at "$main" 210 95 240 153
retype 9.9
xdotool key Up
click_at "$main" 54 122 240 153

# screen WIDTH HEIGHT: the X server's screen size in SCREEN_W and SCREEN_H.
eval "$(xdotool getdisplaygeometry | { read -r w h; echo "SCREEN_W=$w SCREEN_H=$h"; })"
geometry() {  # geometry WINDOW: X, Y, WIDTH and HEIGHT of the window
    eval "$(xdotool getwindowgeometry --shell "$1")"
}
on_screen() {  # on_screen TITLE: the newest window of that title lies wholly on the screen
    geometry "$(window "$1")" || fail "no \"$1\" window"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$SCREEN_W" ] && [ $((Y + HEIGHT)) -le "$SCREEN_H" ] ||
        fail "\"$1\" lies at $X,$Y, $WIDTH x $HEIGHT, beyond the $SCREEN_W x $SCREEN_H screen"
}
centred() {  # centred WINDOW: the window's middle is the screen's, to a pixel
    geometry "$1"
    _dx=$((2 * X + WIDTH - SCREEN_W)) _dy=$((2 * Y + HEIGHT - SCREEN_H))
    [ "${_dx#-}" -le 2 ] && [ "${_dy#-}" -le 2 ] ||
        fail "the box lies at $X,$Y, $WIDTH x $HEIGHT, off the middle of the $SCREEN_W x $SCREEN_H screen"
}

step "the question in the middle of the screen, the histograms on it"
box=$(window "Output Result[?]") || fail "no question after Generate"
centred "$box"
on_screen "Y-Shift"
on_screen "Deviations"

# No: the dialog comes back with the focus on its first field, so Space is
# typed there and never presses Exit.
step "No to the question, then Space"
at "$box" 3 3 4 4
xdotool key Escape
gone "Output Result[?]" || fail "the question stayed"
space_stays "$main" 240 153

step "Generate again, Yes to the question"
click_at "$main" 54 122 240 153
wait_count 2 "Deviations" || fail "no second deviation histogram"
box=$(window "Output Result[?]") || fail "no question after the second Generate"
at "$box" 1 1 2 2
xdotool key Return

# Alt+n brings the focus back to the name field from the filter list, and
# types no n of its own.
step "the batch script's name, by Alt+n"
_dialog=$(window "Write SPIDER batch file") || fail "no \"Write SPIDER batch file\" dialog"
click_at "$_dialog" 125 154 268 190
xdotool key alt+n Tab alt+n
xdotool type --delay 20 "$dir/my script.spi"
xdotool key Return
gone "Write SPIDER batch file" || fail "the \"Write SPIDER batch file\" dialog stayed"
wait_exit "the program did not end after the script was written"

step "the outputs"
expected_table='    1 3    0.250000    2.000000    1.000000
    2 3    0.500000   20.000000    0.000000
    3 3    0.000000    3.000000    1.000000'
[ "$(cat zshift.dat)" = "$expected_table" ] || fail "zshift.dat is: $(cat zshift.dat)"
[ "$(cat "my script.spi")" = "$(printf ' x91= 1024\nfr\n; template\nen d')" ] ||
    fail "script is: $(cat "my script.spi")"
[ -e temp.string ] && fail "temp.string was left"
echo "$e2e_name: ok"
