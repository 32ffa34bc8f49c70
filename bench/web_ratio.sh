#!/usr/bin/env bash
# The whole show's mean frame time natively and as WebAssembly under node, one after the other, and
# their ratio. The WebAssembly build runs the SSE2 kernels (over WebAssembly SIMD), so the native
# SSE2 run is the like-for-like figure; the native best set is printed beside it.
# With --rounds N the three runs are repeated N times in turn; on a shared machine each program's
# lowest mean is the one least disturbed by the others, and the ratios of those are printed last,
# beside the median of the rounds' own ratios.
# usage: bench/web_ratio.sh [--rounds N] [NATIVE_BUILD [WEB_BUILD]]   (build/release and build/web of this tree)
set -eu
rounds=1
if [ "${1:-}" = --rounds ]; then
    rounds=${2:?--rounds takes a number}
    shift 2
fi
case $rounds in '' | *[!0-9]* | 0) echo "--rounds takes a number from 1 up, not '$rounds'" >&2; exit 2 ;; esac
tree=$(cd "$(dirname "$0")/.." && pwd)
native=${1:-$tree/build/release}/quendralis-bench-show
web=${2:-$tree/build/web}/quendralis-bench-show.js
for program in "$native" "$web"; do
    [ -f "$program" ] || { echo "no $program: build the release and web presets' quendralis-bench-show first" >&2; exit 1; }
done
mean() { awk '$1 == "show" && NF == 2 { print $2 }' "$1"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each run's processor time (user + system) as well: on a shared machine the frame times include
# waiting for a core, the processor time does not (node's also counts its compiler threads).
TIMEFORMAT='%U %S'
run() {
    local name=$1
    shift
    { time "$@" > "$work/$name"; } 2> "$work/$name.cpu"
    cat "$work/$name"
}
cpu() { awk '{ print $1 + $2 }' "$work/$1.cpu"; }
for round in $(seq "$rounds"); do
    [ "$rounds" -eq 1 ] || echo "== round $round of $rounds"
    echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    run best "$native" --kernels best
    run sse2 "$native" --kernels sse2
    run web env NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch node "$web"
    echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
    best=$(mean "$work/best") sse2=$(mean "$work/sse2") wasm=$(mean "$work/web")
    [ -n "$best" ] && [ -n "$sse2" ] && [ -n "$wasm" ] || { echo "a run printed no mean" >&2; exit 1; }
    echo "$best $sse2 $wasm $(cpu best) $(cpu sse2) $(cpu web)" >> "$work/rounds"
    awk -v b="$best" -v s="$sse2" -v w="$wasm" -v cb="$(cpu best)" -v cs="$(cpu sse2)" -v cw="$(cpu web)" 'BEGIN {
        printf "\nmean frame: native best %.1f us, native sse2 %.1f us, WebAssembly (node) %.1f us\n", b, s, w
        printf "WebAssembly / native sse2 = %.2f (goal: at most 1.3), WebAssembly / native best = %.2f (goal: at most 1.5)\n", w / s, w / b
        printf "processor time of the whole run (sound and start-up included): native best %.2f s, native sse2 %.2f s, WebAssembly %.2f s\n", cb, cs, cw
        printf "WebAssembly / native sse2 = %.2f, WebAssembly / native best = %.2f\n", cw / cs, cw / cb }'
done
[ "$rounds" -eq 1 ] && exit 0
awk -v n="$rounds" '
    { b[NR] = $1; s[NR] = $2; w[NR] = $3; rs[NR] = $3 / $2; rb[NR] = $3 / $1 }
    function lowest(a,   i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] < m) m = a[i]; return m }
    function median(a,   i, j, t, c) {
        for (i = 1; i <= n; i++) c[i] = a[i]
        for (i = 2; i <= n; i++) for (j = i; j > 1 && c[j - 1] > c[j]; j--) { t = c[j]; c[j] = c[j - 1]; c[j - 1] = t }
        return n % 2 ? c[(n + 1) / 2] : (c[n / 2] + c[n / 2 + 1]) / 2 }
    END {
        mb = lowest(b); ms = lowest(s); mw = lowest(w)
        printf "\nover %d rounds, the lowest mean of each program: native best %.1f us, native sse2 %.1f us, WebAssembly %.1f us\n", n, mb, ms, mw
        printf "lowest WebAssembly / lowest native sse2 = %.2f (goal: at most 1.3), / lowest native best = %.2f (goal: at most 1.5)\n", mw / ms, mw / mb
        printf "median of the rounds: WebAssembly / native sse2 = %.2f, WebAssembly / native best = %.2f\n", median(rs), median(rb) }'  "$work/rounds"
