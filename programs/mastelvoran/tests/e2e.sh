#!/bin/sh
# End-to-end run of the real mastelvoran binary on an X server, driven with
# real X events: open a volume through the file dialog, Plot, Next, Print,
# Print to File, Next, Quit, Exit.
#
#   e2e.sh <mastelvoran> <mastelvoran_make_volume>
set -u
bin=$1
make_volume=$2
work=$(mktemp -d /tmp/mastelvoran_e2e_XXXXXX)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/stdout" ] && sed 's/^/stdout: /' "$work/stdout" >&2
    [ -f "$work/stderr" ] && sed 's/^/stderr: /' "$work/stderr" >&2
    exit 1
}
cd "$work" || exit 1
"$make_volume" "$work/volume.dat" || fail "cannot write the volume"

# "lp" must never reach a printer: SHELL records the command and keeps a copy
# of the spool file as it was when lp would have read it.
cat > record-shell <<EOS
#!/bin/sh
printf '%s\n' "\$2" >> "$work/commands"
[ -f mastelvoran.ps ] && cp mastelvoran.ps "$work/printed.ps"
exit 0
EOS
chmod +x record-shell

SHELL=$work/record-shell "$bin" > stdout 2> stderr &
pid=$!

# Window by exact title, waiting up to 10 s (or $2 tenths of a second).
find_window() {
    n=0
    while [ $n -lt "${2:-100}" ]; do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
        n=$((n + 1))
    done
    return 1
}
gone_window() {
    n=0
    while [ $n -lt 100 ]; do
        [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
        sleep 0.1
        n=$((n + 1))
    done
    return 1
}
wait_file() {
    n=0
    while [ $n -lt 100 ]; do
        [ -s "$1" ] && return 0
        sleep 0.1
        n=$((n + 1))
    done
    return 1
}
# Click the centre of a field given in dialog units: x y w h of the field,
# then the dialog's width and height in units.
click_field() {
    win=$1
    eval "$(xdotool getwindowgeometry --shell "$win")"
    cx=$(( ($2 * 2 + $4) * WIDTH / (2 * $6) ))
    cy=$(( ($3 * 2 + $5) * HEIGHT / (2 * $7) ))
    xdotool mousemove --window "$win" "$cx" "$cy" click 1
    sleep 0.3
}
# Type a path into a file dialog (its name field has the focus) and accept.
answer_file_dialog() {
    d=$(find_window "$1") || fail "no \"$1\" dialog"
    xdotool mousemove --window "$d" 5 5
    xdotool windowfocus "$d" 2>/dev/null
    sleep 0.3
    xdotool type --delay 5 "$2"
    xdotool key Return
    gone_window "$1" || fail "\"$1\" dialog did not close"
}

main=$(find_window "Countour parameters") || fail "no parameter dialog"
click_field "$main" 88 104 40 14 201 135          # Select File
answer_file_dialog "Open File" "$work/volume.dat"
# Plot is enabled once the load is done; a press that came too early is lost,
# and one that came twice is ignored by the browser, so simply press again.
tries=0
plotted=
while [ $tries -lt 5 ] && [ -z "$plotted" ]; do
    click_field "$main" 24 104 40 14 201 135      # Plot
    plotted=$(find_window "Contour Plotter" 20)
    tries=$((tries + 1))
done
[ -n "$plotted" ] || fail "no plot window"
sections=$(find_window "Sections") || fail "no sections dialog"
click_field "$sections" 31 25 40 14 104 103       # Next: section 2
click_field "$sections" 31 49 40 14 104 103       # Print
wait_file "$work/printed.ps" || fail "nothing printed"
click_field "$sections" 31 67 40 14 104 103       # Print to File
answer_file_dialog "Save File" "$work/saved.ps"
click_field "$sections" 31 25 40 14 104 103       # Next: section 3, saved
wait_file "$work/saved.ps" || fail "Print to File wrote nothing"
click_field "$sections" 31 86 40 14 104 103       # Quit
gone_window "Sections" || fail "Quit left the sections dialog"
click_field "$main" 150 104 40 14 201 135         # Exit

n=0
while kill -0 "$pid" 2>/dev/null && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
kill -0 "$pid" 2>/dev/null && fail "Exit did not end the program"
wait "$pid"
status=$?
pid=

[ $status -eq 0 ] || fail "exit status $status"
[ "$(cat commands)" = "lp mastelvoran.ps" ] || fail "shell commands: $(cat commands)"
head -c 4 printed.ps | grep -q '%!PS' || fail "printed file is not PostScript"
head -c 4 saved.ps | grep -q '%!PS' || fail "saved file is not PostScript"
grep -q '%%EOF' saved.ps || fail "saved file is not whole"
[ ! -e mastelvoran.ps ] || fail "spool file left behind"
echo "mastelvoran e2e: ok"
