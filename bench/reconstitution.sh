#!/bin/sh
# The brodemix match at the capacities: 100,000 segments against 36,959
# subunits (delta_z 0.1, pixel size 4, lengths 1024 and 100). Prints the time
# of the search and checks it against the plain segments x subunits loop
# (about 3.7 billion comparisons; that check takes a while). Pass
# --fast-only to time the search alone.
#
#   bench/reconstitution.sh [--fast-only]   (builds into build-bench/, Release)
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target brodemix_bench >/dev/null
exec build-bench/bench/brodemix_bench "$@"
