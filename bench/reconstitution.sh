#!/bin/sh
# The brodemix match at the capacities: 100,000 segments against 36,959
# subunits (delta_z 0.1, pixel size 4, lengths 1024 and 100). Prints the time
# of the search and checks it against the plain segments x subunits loop
# (about 3.7 billion comparisons; that check takes a while). Pass
# --fast-only to time the search alone.
#
#   bench/reconstitution.sh [build-folder] [--fast-only]
set -e
cd "$(dirname "$0")/.."
dir=build
case "$1" in
  ""|--*) ;;
  *) dir=$1; shift ;;
esac
cmake -S . -B "$dir" >/dev/null
cmake --build "$dir" -j 4 --target brodemix_bench >/dev/null
exec "$dir/programs/brodemix/new/brodemix_bench" "$@"
