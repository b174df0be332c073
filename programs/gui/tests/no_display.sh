#!/bin/sh
# Without DISPLAY a kit program says so on stdout and exits with status 9.
out=$(env -u DISPLAY "$1")
status=$?
expected="Cannot open X display. Check DISPLAY environment variable."
[ "$status" -eq 9 ] || { echo "exit status $status, expected 9"; exit 1; }
[ "$out" = "$expected" ] || { echo "stdout was: $out"; exit 1; }
