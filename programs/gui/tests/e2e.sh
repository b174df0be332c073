#!/bin/sh
# Drives the probe program under its own X server with real X events: types
# into a field, presses Enter (the default button), tabs to the next field,
# steps a narrow field to a value wider than itself and edits its end,
# clicks the check box, Apply and a spinner arrow, clicks Apply while an
# action has it disabled, asks the dialog to close as a window manager would,
# presses Space twice once every field but the check box and Exit is
# disabled, and finally clicks Exit.
#
#   e2e.sh <gui_probe>     (XDRIVER: the driver library; XDRIVER_WM_CLOSE: gui_wm_close)
probe=$1
e2e_name="gui e2e"
# shellcheck source-path=SCRIPTDIR source=xdriver.sh
. "${XDRIVER:?XDRIVER names the end-to-end driver library}"
begin
launch "$probe"

step "the dialog appears"
wid=$(window "Kit probe") || fail "the dialog never appeared"
# Points are fractions of the dialog, in percent.
dialog_at() { at "$wid" "$1" "$2" 100 100; }

# The focus starts on Apply, the default button; a click puts it in the
# integer field.
step "retype the integer field, Enter"
dialog_at 35 11
xdotool click 1
erase 3
xdotool type --delay 50 "7"
xdotool key Return
wait_line " applied 7 0.5 0" || fail "never printed: applied 7 0.5 0"

step "Tab to the real field, retype it, Enter"
xdotool key Tab
erase 7
xdotool type --delay 50 "2.5"
xdotool key Return
wait_line " applied 7 2.5 0" || fail "never printed: applied 7 2.5 0"

# Stepped down to its minimum, the narrow field shows the end of a text wider
# than itself, with the cursor there as after typing: BackSpace takes the
# exponent's last digit.
step "the narrow field: 0, Down to its minimum, BackSpace, Enter"
dialog_at 64 29
retype 0
xdotool key Down BackSpace Return
wait_line " narrow 0.35208" || fail "never printed: narrow 0.35208"

step "the check box, Apply"
dialog_at 25 64
xdotool click 1
dialog_at 74 64
xdotool click 1
wait_line " applied 7 2.5 1" || fail "never printed: applied 7 2.5 1"

# The integer field's up arrow steps by 1 and stops at the top of its
# range (1 to 10).
step "four clicks on the spinner's up arrow, Apply"
dialog_at 52 7
xdotool click --repeat 4 --delay 100 1
dialog_at 74 64
xdotool click 1
wait_line " applied 10 2.5 1" || fail "never printed: applied 10 2.5 1"

# A click on Apply while an action has it disabled and enables it again
# before it ends: the click waits for the program's next message, so it
# meets Apply enabled, and is not thrown away on the way.
step "Busy, Apply clicked meanwhile"
dialog_at 78 11
xdotool click 1
wait_line " busy" || fail "never printed: busy"
dialog_at 74 64
xdotool click 1
touch go
applied_twice() { [ "$(grep -cx " applied 10 2.5 1" out)" -eq 2 ]; }
poll applied_twice || fail "the click on Apply during the action was lost"

# A close from the window manager reports button 2; the dialog stays.
step "a close request"
close_request "$wid" || fail "cannot send the close request"
wait_line " close request" || fail "never printed: close request"
[ "$(count "Kit probe")" -gt 0 ] || fail "the dialog went away"

# With nothing but the check box and Exit left, the focus Lock gives up
# goes to the check box: Space toggles it and never presses Exit.
step "Lock, Space, Space"
dialog_at 90 64
xdotool click 1
wait_line " locked" || fail "never printed: locked"
space_stays "$wid" 200 100
space_stays "$wid" 200 100

step "Exit"
dialog_at 50 88
xdotool click 1
wait_exit "Exit did not end the program"
echo "$e2e_name: ok"
