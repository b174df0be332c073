#!/bin/sh
# Section browser of mastelvoran: time per drawn section while stepping
# through a 512 x 512 x 100 volume with 50 contour levels, on screen alone
# and on screen plus PostScript (the headless kit; no X display needed).
#
#   bench/contours.sh [build-folder] [samples rows slices levels]
set -e
cd "$(dirname "$0")/.."
dir=${1:-build}
[ $# -gt 0 ] && shift
cmake -S . -B "$dir" >/dev/null
cmake --build "$dir" -j 4 --target mastelvoran_bench >/dev/null
exec "$dir/programs/mastelvoran/mastelvoran_bench" "$@"
