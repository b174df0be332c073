#!/bin/sh
# End-to-end run of the real mastelvoran binary on an X server, driven with
# real X events: open a volume through the file dialog, Plot, Next, Print,
# Print to File, Next, Quit, Exit.
#
#   e2e.sh <mastelvoran> <mastelvoran_make_volume>     (XDRIVER: the driver library)
set -u
bin=$1
make_volume=$2
e2e_name="mastelvoran e2e"
# shellcheck source-path=SCRIPTDIR source=../../gui/tests/xdriver.sh
. "${XDRIVER:?XDRIVER names the end-to-end driver library}"
begin "$@"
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

# Plot is enabled once the load is done; a press that came too early is lost,
# and one that came twice is ignored by the browser, so press again every
# two seconds until the plot shows.
step "Plot"
plot_shown() { [ "$(count "Contour Plotter")" -gt 0 ]; }
presses=1
until { click_field "$main" 24 104 40 14 201 135; poll_for 2 plot_shown; }; do    # Plot
    [ "$presses" -lt $((XDRIVER_TIMEOUT / 2)) ] || fail "no plot window"
    presses=$((presses + 1))
done
sections=$(window "Sections") || fail "no sections dialog"
step "Next to section 2, Print"
click_field "$sections" 31 25 40 14 104 103       # Next: section 2
click_field "$sections" 31 49 40 14 104 103       # Print
wait_file "$dir/printed.ps" || fail "nothing printed"
step "Print to File"
click_field "$sections" 31 67 40 14 104 103       # Print to File
file_dialog "Save File" "$dir/saved.ps"
step "Next to section 3, saved"
click_field "$sections" 31 25 40 14 104 103       # Next: section 3, saved
wait_file "$dir/saved.ps" || fail "Print to File wrote nothing"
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
