#!/bin/sh
# The real tunbraxel under its own X server with its standard output going
# into a pipe: a radial limit beyond the volume makes the resampling print
# its "ix=" and "iy=" lines, which must all have come through the pipe while
# the program still shows the first residual plot, not only at its end.
#
#   console_e2e.sh <tunbraxel>     (XDRIVER: the driver library)
tunbraxel=$1
e2e_name="tunbraxel console e2e"
# shellcheck source-path=SCRIPTDIR source=../../gui/tests/xdriver.sh
. "${XDRIVER:?XDRIVER names the end-to-end driver library}"
begin

# shellcheck source-path=SCRIPTDIR source=zero_volume.sh
. "$(dirname "$0")/zero_volume.sh"
zero_volume "$dir/volume.dat"

record_shell
mkfifo "$dir/pipe"
cat "$dir/pipe" > "$dir/piped" &
reader=$!
env SHELL="$dir/shell" "$tunbraxel" > "$dir/pipe" 2> "$dir/err" &
pid=$!

step "the main dialog appears"
main=$(window "tunbraxel - Graphical helical search") || fail "the dialog never appeared"

step "Select File"
click_at "$main" 235 95 266 140
file_dialog "Open File" "$dir/volume.dat"

# 10 rings at 4 A/px reach past the 16 slices and samples.
step "radial limit 40, SEARCH"
at "$main" 236 31 266 140
retype 40
click_at "$main" 30 123 266 140

step "the first residual plot"
wait_count 1 "Residual Search" || fail "no residual plot"
poll new_box || fail "no \"Print?\" box"
printed() { grep -q '^ ix=' "$dir/piped"; }
poll printed || fail "no ix= line came through the pipe while the program runs"
sleep 1
cp "$dir/piped" "$dir/while_running"

step "the four boxes and the result"
for scan in 1 2 3 4; do
    wait_count "$scan" "Residual Search" || fail "no residual plot of scan $scan"
    answer_box
done
window "Best Parameters" > /dev/null || fail "no result box"
answer_box

step "Exit"
click_at "$main" 237 123 266 140
wait_exit "the program did not end after Exit"
wait "$reader"
cmp -s "$dir/piped" "$dir/while_running" ||
    fail "lines held back until the end: $(wc -l < "$dir/while_running") while running, $(wc -l < "$dir/piped") in all"
echo "$e2e_name: ok"
