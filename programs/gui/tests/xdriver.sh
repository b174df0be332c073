# Shared mechanics of the end-to-end tests. Each test runs one real program on
# a private X server without a window manager and drives it with real X
# events through xdotool. A test sources this file from the path in XDRIVER
# (set by the test's registration), names itself in e2e_name, calls `begin`,
# writes its fixtures into the scratch directory, starts the program with
# `launch` and names each step with `step`, so that a failure says where it
# happened and shows what the program printed.
#
# Every wait is on a condition and gives up after XDRIVER_TIMEOUT seconds
# (30 by default): generous, because a loaded CI machine can be slow to map a
# window, but finite, so a lost event ends in a message rather than in the
# test's own timeout. Helper-local variables start with an underscore.

: "${XDRIVER_TIMEOUT:=30}"
e2e_name=${e2e_name:-e2e}
current_step="start"
pid=

# ---------------------------------------------------------------- the run --

_display_opens() {
    xdotool getdisplaygeometry > /dev/null 2>&1
}

# begin: checks the display, then makes a scratch directory in $dir,
# entered and removed at the end.
begin() {
    if ! poll_for 2 _display_opens; then
        echo "$e2e_name: cannot open the display ${DISPLAY:-}"
        exit 1
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX") || {
        echo "$e2e_name: cannot make a scratch directory"
        exit 1
    }
    trap 'stop_program; rm -rf "$dir"' EXIT
    trap 'exit 1' HUP INT TERM
    cd "$dir" || exit 1
}

step() {  # step TEXT: what the test does now, for the failure message
    current_step=$*
}

launch() {  # launch COMMAND...: the program in the background, output in out and err
    "$@" > "$dir/out" 2> "$dir/err" &
    pid=$!
}

stop_program() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    pid=
}

fail() {  # fail TEXT: the step, the reason and the program's output; exit 1
    echo "$e2e_name: failed at \"$current_step\": $*"
    for _stream in out err; do
        if [ -s "$dir/$_stream" ]; then
            echo "--- program std$_stream:"
            head -n 100 "$dir/$_stream"
        fi
    done
    stop_program
    exit 1
}

# A program that has ended stays a zombie until the main shell reaps it, and
# `window` looks from a subshell, which cannot: so zombies count as ended.
running() {
    [ -n "$pid" ] || return 1
    _state=$(ps -o stat= -p "$pid" 2>/dev/null) || return 1
    case $_state in Z*) return 1 ;; esac
}

wait_exit() {  # wait_exit TEXT: the program ends with status 0, else fail with TEXT
    poll not running || fail "$1"
    wait "$pid"
    _status=$?
    pid=
    [ "$_status" -eq 0 ] || fail "exit status $_status"
}

# ---------------------------------------------------------------- waiting --

# poll_for SECONDS COMMAND...: true as soon as COMMAND succeeds, false once
# SECONDS have passed. The deadline is on the clock, not a count of tries, so
# slow commands do not stretch it. COMMAND runs in this shell and may set
# variables for the caller; it must not poll in turn (the deadline is one
# shared variable).
poll_for() {
    _deadline=$(($(date +%s) + $1))
    shift
    while :; do
        "$@" && return 0
        [ "$(date +%s)" -lt "$_deadline" ] || return 1
        sleep 0.1
    done
}

poll() {  # poll COMMAND...: poll_for with the usual timeout
    poll_for "$XDRIVER_TIMEOUT" "$@"
}

not() {
    ! "$@"
}

wait_file() {  # wait_file FILE: FILE exists and is not empty
    poll test -s "$1"
}

has_line() {
    grep -qx -- "$1" "$dir/out"
}

wait_line() {  # wait_line LINE: the program printed exactly LINE on stdout
    poll has_line "$1"
}

# ---------------------------------------------------------------- windows --

# Windows are found by exact title (a regular expression, anchored here) and
# only once mapped: a window found before it is mapped takes no events.
ids() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null
}

count() {  # count TITLE: how many windows with that title are shown
    ids "$1" | wc -l
}

_at_least() {
    [ "$(count "$2")" -ge "$1" ]
}

wait_count() {  # wait_count N TITLE: at least N windows with that title are shown
    poll _at_least "$1" "$2"
}

_shown_or_ended() {
    _window=$(ids "$1" | tail -n 1)
    [ -n "$_window" ] || ! running
}

_held=
_holds_still() {
    _now=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
    [ "$_now" = "$_held" ] && return 0
    _held=$_now
    return 1
}

# settle WINDOW: the kit may still resize a window right after mapping it, so
# points are taken on it only once its geometry holds between two looks.
settle() {
    _held=
    poll _holds_still "$1"
}

# window TITLE: waits for a shown window with that title, settled, and prints
# the id of the newest one. It returns at once, false, if the program has
# ended.
window() {
    poll _shown_or_ended "$1" && [ -n "$_window" ] || return 1
    settle "$_window" || return 1
    echo "$_window"
}

_none_shown() {
    [ -z "$(ids "$1")" ]
}

gone() {  # gone TITLE: waits until no window with that title is shown
    poll _none_shown "$1"
}

# pointer X Y: the pointer to that point of the screen, once it is there.
# Without a window manager the keyboard follows the pointer, so this also
# directs the keys that come next. A synced move to where the pointer
# already is would wait for a motion that never comes (xdotool gives up only
# after many seconds), so that move is left out.
pointer() {
    _pointer_X='' _pointer_Y=''
    eval "$(xdotool getmouselocation --shell | sed -n 's/^\([XY]\)=/_pointer_\1=/p')"
    [ "$_pointer_X" = "$1" ] && [ "$_pointer_Y" = "$2" ] && return 0
    xdotool mousemove --sync "$1" "$2"
}

_over() {  # _over WINDOW: that window, not one on top of it, is under the pointer
    "${XDRIVER_POINTER_OVER:?XDRIVER_POINTER_OVER names the pointer check}" "$1"
}

# at WINDOW UX UY UW UH: the pointer to the dialog-unit point (UX, UY) of a
# dialog UW x UH units large, once that point shows the window. A program
# may open a window over its dialog and raise the dialog only when the
# action is over: a click sent before then would land on the new window.
at() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    pointer $((X + WIDTH * $2 / $4)) $((Y + HEIGHT * $3 / $5))
    poll _over "$1" || fail "another window covers that point"
}

click_at() {  # click_at WINDOW UX UY UW UH: a click at that point
    at "$@"
    xdotool click 1
}

# new_box: a message box is shown that answer_box has not answered yet.
# answer_box: Return takes the default button of the next such box. Boxes
# may have no title to look for, so the wait is for a shown message-box
# shell of the kit ("box_popup") that is not the one answered last.
_answered_box=
new_box() {
    _box=$(xdotool search --onlyvisible --classname '^box_popup$' 2>/dev/null | tail -n 1)
    [ -n "$_box" ] && [ "$_box" != "$_answered_box" ]
}
answer_box() {
    poll new_box || fail "no message box"
    settle "$_box" || fail "the message box did not settle"
    at "$_box" 1 1 2 2
    xdotool key Return
    _answered_box=$_box
}

# space_stays WINDOW UW UH: Space over that dialog (UW x UH units), just
# after an action disabled the button holding its focus, must not end the
# program: the focus goes where the kit places it, never on to Exit. A space
# typed into the text field it went to is taken back.
space_stays() {
    at "$1" $(($2 / 2)) 3 "$2" "$3"
    xdotool key space
    sleep 1
    running || fail "Space ended the program"
    xdotool key BackSpace
}

erase() {  # erase N: N characters before the end of the focused field
    _keys=End
    _n=0
    while [ "$_n" -lt "$1" ]; do
        _keys="$_keys BackSpace"
        _n=$((_n + 1))
    done
    # shellcheck disable=SC2086  # one word per key
    xdotool key $_keys
}

retype() {  # retype TEXT: replaces the text of the field under the pointer
    xdotool click 1
    erase 8
    xdotool type --delay 30 "$1"
}

# file_dialog TITLE PATH: answers the kit's file dialog of that title with
# PATH typed into its name field, and waits until the dialog has gone.
file_dialog() {
    _dialog=$(window "$1") || fail "no \"$1\" dialog"
    click_at "$_dialog" 125 154 268 190
    xdotool type --delay 20 "$2"
    xdotool key Return
    gone "$1" || fail "the \"$1\" dialog stayed"
}

close_request() {  # close_request WINDOW: a close from the window manager
    "${XDRIVER_WM_CLOSE:?XDRIVER_WM_CLOSE names the close-request tool}" "$1"
}

# --------------------------------------------------------- shell commands --

# record_shell [SPOOL [LINE...]]: writes $dir/shell, a stand-in for SHELL that
# appends each command ("$2" of "sh -c COMMAND") to $dir/shell.log. With
# SPOOL it first keeps a copy of that spool file as $dir/printed.ps, as lp
# would have read it; the copy is made before the log line, so a test that
# sees the line finds the copy whole. The LINEs follow (default "exit 0").
record_shell() {
    _spool=${1:-}
    [ $# -gt 0 ] && shift
    {
        echo '#!/bin/sh'
        [ -n "$_spool" ] && echo "[ -f '$_spool' ] && cp '$_spool' '$dir/printed.ps'"
        printf '%s\n' "printf '%s\\n' \"\$2\" >> '$dir/shell.log'"
        if [ $# -gt 0 ]; then printf '%s\n' "$@"; else echo 'exit 0'; fi
    } > "$dir/shell"
    chmod +x "$dir/shell"
}
