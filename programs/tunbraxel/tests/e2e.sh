#!/bin/sh
# The real tunbraxel under its own X server, driven by X events: select a
# volume through the file dialog, narrow the radial limit, SEARCH, answer
# the four "Print?" boxes (No) and the result box, then Exit. SHELL records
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

record_shell
launch env SHELL="$dir/shell" sh -c 'ulimit -v "$0" && exec "$1"' "${E2E_ADDRESS_LIMIT:-unlimited}" "$tunbraxel"

# answer_box takes the default button: No for "Print?", OK for the result.
step "the main dialog appears"
main=$(window "tunbraxel - Graphical helical search") || fail "the dialog never appeared"

step "Select File, the volume by its full path"
click_at "$main" 235 95 266 140
file_dialog "Open File" "$dir/my volume.dat"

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

step "Exit"
click_at "$main" 237 123 266 140
wait_exit "the program did not end after Exit"
[ "$(count "Residual Search")" -eq 0 ] || fail "plot windows left"
{ [ -s out ] || [ -s err ]; } && fail "unexpected console output"
[ -e shell.log ] && fail "a command ran: $(cat shell.log)"
[ -e quorandels.ps ] && fail "a print was made"
echo "$e2e_name: ok"
