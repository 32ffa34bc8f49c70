#!/usr/bin/env bash
# The README's two commands in one checkout: a tree that ./run configured (the play preset, programs
# only) gets its tests back from ./test's configure (the release preset), and a tree without tests
# fails CTest instead of passing it.
set -euo pipefail
source_dir=$2
[ -z "${QUENDRALIS_EMULATOR:-}" ] || exit 77   # configures host trees; a cross build's run adds nothing
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source_dir"
fail() {
    echo "FAIL: $*"
    exit 1
}
count_tests() { ctest --test-dir "$work/tree" -N | sed -n 's/^Total Tests: //p'; }

cmake --preset play -B "$work/tree" >"$work/play.log" 2>&1 || { cat "$work/play.log"; fail "cmake --preset play"; }
[ "$(count_tests)" = 0 ] || fail "the play preset configured tests: $(count_tests)"
if ctest --test-dir "$work/tree" --no-tests=error >/dev/null 2>&1; then
    fail "ctest --no-tests=error passed a tree without tests"
fi
cmake --preset release -B "$work/tree" >"$work/release.log" 2>&1 || { cat "$work/release.log"; fail "cmake --preset release"; }
grep -qx 'QUENDRALIS_BUILD_TESTS:BOOL=ON' "$work/tree/CMakeCache.txt" || fail "the release preset left the tests off"
grep -qx 'QUENDRALIS_BUILD_BENCH:BOOL=ON' "$work/tree/CMakeCache.txt" || fail "the release preset left the benchmarks off"
tests=$(count_tests)
[ "${tests:-0}" -gt 0 ] || fail "no tests after the release preset"
echo "PASS: after the play preset, the release preset configures $tests tests in the same tree"
