#!/bin/sh
# The kit's heaviest drawings: a 512 x 512 contour plot with 50 levels and a
# 100,000-point scatter plot, each into an 800 x 800 bitmap and into the
# PostScript capture (540 x 540 points). Each should stay well under a second.
#
#   bench/drawing.sh [build folder] [picture folder]
#   (default build-bench, Release; with a picture folder the PNGs and
#   PostScript files are kept there for a look)
set -e
cd "$(dirname "$0")/.."
dir=${1:-build-bench}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j 4 --target draw_bench >/dev/null
if [ -n "$2" ]; then
    mkdir -p "$2"
    "$dir/programs/gui/draw/tests/draw_bench" -o "$2"
else
    "$dir/programs/gui/draw/tests/draw_bench"
fi
