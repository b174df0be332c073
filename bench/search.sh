#!/bin/sh
# The helical search of tunbraxel without the GUI: polar resampling and the
# four scans of one search (84 trials) on synthetic helices of about
# 100 x 200 x 100 and 256 x 512 x 256 voxels, one core. Prints per volume the
# resampling time, the median time of the four scans, the copy
# interpolations and interpolations per second, the symmetry found, and
# whether the residuals equal those of the plain copy-by-copy loops to the
# last bit (all four scans on the small volumes, the first scan on the large
# ones, whose plain loops take a while). Pass --quick to skip the check.
#
#   bench/search.sh [--quick]   (builds into build-bench/, Release)
set -e
cd "$(dirname "$0")/.."
small=all
large=first
if [ "$1" = --quick ]; then small=none; large=none; fi
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target tunbraxel_bench >/dev/null
bench=build-bench/bench/tunbraxel_bench
#                                   name      M   R   S  A/px outer  phi    z
$bench --repeat 5 --verify $small   small-2A 100 200 100 2    100    40    10
$bench --repeat 5 --verify $small   small-4A 100 200 100 4    200    166.7 28
$bench --repeat 3 --verify $large   large-1A 256 512 256 1    128    40    10
$bench --repeat 3 --verify $large   large-4A 256 512 256 4    512    166.7 28
