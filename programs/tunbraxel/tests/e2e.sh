#!/bin/sh
# The real tunbraxel under its own X server, driven by X events: select a
# volume through the file dialog, narrow the radial limit, SEARCH, answer
# the four "Print?" boxes (No) and the result box, then Exit. After the load
# and after the search, Space must not end the program. SHELL records
# commands, so nothing is printed.
#
# With E2E_ADDRESS_LIMIT (kilobytes) the program runs under that limit of
# its address space, as `ulimit -v` sets it.
#
#   e2e.sh <tunbraxel>     (XDRIVER: the driver library)
tunbraxel=$1
e2e_name="tunbraxel e2e"
# shellcheck source-path=SCRIPTDIR source=../../gui/tests/xdriver.sh
. "${XDRIVER:?XDRIVER names the end-to-end driver library}"
begin

# shellcheck source-path=SCRIPTDIR source=zero_volume.sh
. "$(dirname "$0")/zero_volume.sh"
zero_volume "$dir/my volume.dat"

record_shell
launch env SHELL="$dir/shell" sh -c 'ulimit -v "$0" && exec "$1"' "${E2E_ADDRESS_LIMIT:-unlimited}" "$tunbraxel"

# answer_box takes the default button: No for "Print?", OK for the result.
step "the main dialog appears"
main=$(window "tunbraxel - Graphical helical search") || fail "the dialog never appeared"

step "Select File, the volume by its full path"
click_at "$main" 235 95 266 140
file_dialog "Open File" "$dir/my volume.dat"
# The load disables Select File, which the click gave the focus.
step "Space after the load"
space_stays "$main" 266 140

# A radial limit of 24 Angstrom (6 rings at 4 A/px) fits the cross-section.
step "radial limit 24, SEARCH"
at "$main" 236 31 266 140
retype 24
click_at "$main" 30 123 266 140

for scan in 1 2 3 4; do
    step "residual plot and \"Print?\" of scan $scan"
    wait_count "$scan" "Residual Search" || fail "no residual plot of scan $scan"
    answer_box
done
step "the result box"
window "Best Parameters" > /dev/null || fail "no result box"
answer_box
gone "Best Parameters" || fail "the result box stayed"
# The search disables every field while it runs, SEARCH among them.
step "Space after the search"
space_stays "$main" 266 140
[ "$(count "Residual Search")" -eq 4 ] || fail "the residual plots went"

step "Exit"
click_at "$main" 237 123 266 140
wait_exit "the program did not end after Exit"
[ "$(count "Residual Search")" -eq 0 ] || fail "plot windows left"
{ [ -s out ] || [ -s err ]; } && fail "unexpected console output"
[ -e shell.log ] && fail "a command ran: $(cat shell.log)"
[ -e quorandels.ps ] && fail "a print was made"
echo "$e2e_name: ok"
