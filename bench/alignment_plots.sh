#!/bin/sh
# quorandels on a 100,000-record alignment document: the time to read it and
# to draw each of the twelve plots on screen (its bitmap) and into the
# PostScript spool file. Each should stay well under a second.
#
#   bench/alignment_plots.sh [build folder]   (default build-quorandels-bench, Release)
set -e
cd "$(dirname "$0")/.."
dir=${1:-build-quorandels-bench}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j 4 --target quorandels_bench >/dev/null
"$dir/programs/quorandels/duvrem/quorandels_bench" | grep -v '^ [0-9]'
