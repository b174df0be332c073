#!/bin/sh
# End-to-end run of the real mastelvoran binary on an X server, driven with
# real X events: open a volume through the file dialog, Space (Plot, where the
# load leaves the focus), Enter (Next, where the focus goes from the disabled
# Previous), Print, Print to File, Next, Next to the last section and Space
# (Previous, where the focus goes from the disabled Next), Quit, Exit.
#
#   e2e.sh <mastelvoran> <mastelvoran_make_volume>     (XDRIVER: the driver library)
set -u
bin=$1
make_volume=$2
e2e_name="mastelvoran e2e"
# shellcheck source-path=SCRIPTDIR source=../../gui/tests/xdriver.sh
. "${XDRIVER:?XDRIVER names the end-to-end driver library}"
begin
"$make_volume" "$dir/volume.dat" || fail "cannot write the volume"

# "lp" must never reach a printer: SHELL records the command and keeps a copy
# of the spool file as it was when lp would have read it.
record_shell mastelvoran.ps
launch env SHELL="$dir/shell" "$bin"

# Click the centre of a field given in dialog units: x y w h of the field,
# then the dialog's width and height in units.
click_field() {
    click_at "$1" $(($2 * 2 + $4)) $(($3 * 2 + $5)) $(($6 * 2)) $(($7 * 2))
}

step "the parameter dialog appears"
main=$(window "Countour parameters") || fail "no parameter dialog"
step "Select File, the volume"
click_field "$main" 88 104 40 14 201 135          # Select File
file_dialog "Open File" "$dir/volume.dat"

# The load disables Select File, which had the focus: the focus goes to Plot
# (the default button), never on to Exit. Keys wait until the load is done.
step "Space after the load: Plot"
at "$main" 380 120 402 270
xdotool key space
window "Contour Plotter" > /dev/null || fail "no plot window"
sections=$(window "Sections") || fail "no sections dialog"
# On the first section Previous is disabled: the focus goes to Next, not Quit.
step "Enter: Next to section 2, Print"
at "$sections" 180 5 208 206
xdotool key Return
click_field "$sections" 31 49 40 14 104 103       # Print
wait_file "$dir/printed.ps" || fail "nothing printed"
step "Print to File"
click_field "$sections" 31 67 40 14 104 103       # Print to File
file_dialog "Save File" "$dir/saved.ps"
step "Next to section 3, saved"
click_field "$sections" 31 25 40 14 104 103       # Next: section 3, saved
wait_file "$dir/saved.ps" || fail "Print to File wrote nothing"
# On the last section Next is disabled: the focus goes to Previous (the
# default button), so Space neither prints nor quits the browser.
step "Next to the last section, Space"
click_field "$sections" 31 25 40 14 104 103       # Next: section 4
space_stays "$sections" 104 103
[ "$(count Sections)" -eq 1 ] || fail "Space left the sections dialog"
step "Quit"
click_field "$sections" 31 86 40 14 104 103       # Quit
gone "Sections" || fail "Quit left the sections dialog"
step "Exit"
click_field "$main" 150 104 40 14 201 135         # Exit
wait_exit "Exit did not end the program"

step "the outputs"
[ "$(cat shell.log)" = "lp mastelvoran.ps" ] || fail "shell commands: $(cat shell.log)"
head -c 4 printed.ps | grep -q '%!PS' || fail "printed file is not PostScript"
head -c 4 saved.ps | grep -q '%!PS' || fail "saved file is not PostScript"
grep -q '%%EOF' saved.ps || fail "saved file is not whole"
[ ! -e mastelvoran.ps ] || fail "spool file left behind"
echo "$e2e_name: ok"
