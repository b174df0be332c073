#!/bin/sh
# Section browser of mastelvoran: time per drawn section while stepping
# through a 512 x 512 x 100 volume with 50 contour levels, on screen alone
# and on screen plus PostScript (the headless kit; no X display needed).
#
#   bench/contours.sh [samples rows slices levels]   (builds into build-bench/, Release)
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target mastelvoran_bench >/dev/null
exec build-bench/bench/mastelvoran_bench "$@"
