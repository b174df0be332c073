#!/bin/sh
# The kit's heaviest drawings: a 512 x 512 contour plot with 50 levels and a
# 100,000-point scatter plot, each into an 800 x 800 bitmap and into the
# PostScript capture (540 x 540 points). Each should stay well under a second.
#
#   bench/drawing.sh [picture folder]   (builds into build-bench/, Release;
#   with a picture folder the PNGs and PostScript files are kept there for a
#   look)
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target draw_bench >/dev/null
if [ -n "$1" ]; then
    mkdir -p "$1"
    build-bench/bench/draw_bench -o "$1"
else
    build-bench/bench/draw_bench
fi
