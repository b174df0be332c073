#!/bin/sh
# quorandels on a 100,000-record alignment document: the time to read it and
# to draw each of the twelve plots on screen (its bitmap) and into the
# PostScript spool file. Each should stay well under a second.
#
#   bench/alignment_plots.sh          (builds into build-bench/, Release)
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target quorandels_bench >/dev/null
build-bench/bench/quorandels_bench | grep -v '^ [0-9]'
