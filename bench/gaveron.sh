#!/bin/sh
# Benchmark of gaveron_long on synthetic helical volumes of 128 x 256 x 128
# and 256 x 512 x 256 voxels: median wall time and peak resident memory over
# several runs, beside the I/O floor (copying the input file to the output
# path) measured in the same loop.
#
#   bench/gaveron.sh [runs]        (default 5; builds into build-bench/, Release)
set -e
cd "$(dirname "$0")/.."
runs=${1:-5}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target gaveron_long make_helix >/dev/null
bin=build-bench/programs/gaveron
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "seconds peak-kilobytes" for one command.
measure() {
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
        cat "$work/time"
    else
        python3 -c 'import resource, subprocess, sys, time
t = time.perf_counter(); subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print("%.2f %d" % (time.perf_counter() - t, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))' "$@"
    fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "gaveron_long, median of $runs runs (5 A pixels, 22.03 deg / 14 A per subunit)"
printf '%-16s %10s %10s %12s %8s\n' volume "time (s)" "copy (s)" "peak RSS MB" ratio
for size in "128 256 128 50 225" "256 512 256 100 450"; do
    set -- $size
    samples=$1 rows=$2 slices=$3 inner=$4 outer=$5
    "$bin/make_helix" "$work/in.spi" "$work/sym.doc" "$samples" "$rows" "$slices" >/dev/null
    : >"$work/run" ; : >"$work/copy"; : >"$work/rss"
    i=0
    while [ $i -lt "$runs" ]; do
        measure cp "$work/in.spi" "$work/out.spi" | awk '{ print $1 }' >>"$work/copy"
        rm -f "$work/out.spi"
        measure "$bin/gaveron_long" "$work/in.spi" "$work/sym.doc" "$work/out.spi" 5. "$inner." "$outer." "$rows" >"$work/one"
        awk '{ print $1 }' "$work/one" >>"$work/run"
        awk '{ print $2 }' "$work/one" >>"$work/rss"
        rm -f "$work/out.spi"
        i=$((i + 1))
    done
    t=$(median <"$work/run"); c=$(median <"$work/copy"); m=$(median <"$work/rss")
    awk -v v="${samples}x${rows}x${slices}" -v t="$t" -v c="$c" -v m="$m" \
        'BEGIN { printf "%-16s %10.2f %10.2f %12.0f %8.1f\n", v, t, c, m / 1024, (c > 0) ? t / c : 0 }'
done
