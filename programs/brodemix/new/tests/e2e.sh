#!/bin/sh
# The real brodemix under its own X server, driven by X events: select an
# angles document, type the symmetry, Generate, answer Yes, name the batch
# script, then check "zshift.dat", the script and that "./temp.string" is gone.
# SHELL points at a wrapper that runs each command with the fixed template
# path replaced by a template of this test, so the machine needs none.
#
#   e2e.sh <brodemix>     (XDRIVER: the driver library)
brodemix=$1
e2e_name="brodemix e2e"
# shellcheck source-path=SCRIPTDIR source=../../../gui/tests/xdriver.sh
. "${XDRIVER:?XDRIVER names the end-to-end driver library}"
begin "$@"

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

# 90 degrees per subunit, limit 10 degrees; the rest stays at its defaults.
step "symmetry 90, limit 10, Generate"
at "$main" 71 47 240 153
retype 90
at "$main" 210 95 240 153
retype 10
click_at "$main" 54 122 240 153

step "the question and the histograms after Generate"
box=$(window "Output Result[?]") || fail "no question after Generate"
window "Y-Shift" > /dev/null || fail "no shift histogram"
window "Deviations" > /dev/null || fail "no deviation histogram"
step "Yes to the question"
at "$box" 1 1 2 2
xdotool key Return

step "the batch script's name"
file_dialog "Write SPIDER batch file" "$dir/my script.spi"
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
