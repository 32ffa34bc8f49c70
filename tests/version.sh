#!/usr/bin/env bash
# One version for the project: both programs print the one in CMakeLists.txt (with git's name of the
# commit after it in a checkout, bare in a source tree without git), and the demo's own options.
set -euo pipefail
build=$1 source_dir=$2
run=(${QUENDRALIS_EMULATOR:-})
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
. "$source_dir/cmake/setup.sh"
version=$(project_version)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
pattern="^${version//./\\.}([-+][0-9A-Za-z.+-]+)?$"

programs=("$build/quendralis-capture")
[ -x "$build/quendralis" ] && programs+=("$build/quendralis")
for program in "${programs[@]}"; do
    name=${program##*/}
    line=$("${run[@]}" "$program" --version)
    [[ "$line" =~ ^$name\ (.*)$ ]] && [[ "${BASH_REMATCH[1]}" =~ $pattern ]] ||
        fail "$name --version printed '$line', not '$name $version...'"
    "${run[@]}" "$program" --help >"$work/help" || fail "$name --help failed"
    grep -q -- '--version' "$work/help" || fail "$name --help does not list --version"
    set +e
    "${run[@]}" "$program" --no-such-option >/dev/null 2>"$work/err"
    code=$?
    set -e
    [ "$code" -eq 2 ] && grep -q "no-such-option" "$work/err" || fail "$name --no-such-option: exit $code, '$(cat "$work/err")'"
done
if [ -x "$build/quendralis" ]; then
    # The demo starts only without arguments: anything after --help is refused, not played.
    set +e
    "$build/quendralis" --help extra >/dev/null 2>"$work/err"
    code=$?
    set -e
    [ "$code" -eq 2 ] && grep -q "'extra'" "$work/err" || fail "quendralis --help extra: exit $code"
fi

# A source tree without git, as a release's tarball unpacks: the bare version.
mkdir "$work/tarball"
cmake -DVERSION="$version" -DSOURCE_DIR="$work/tarball" -DOUTPUT="$work/v.h" -P "$source_dir/cmake/Version.cmake"
grep -qx "#define QUENDRALIS_VERSION \"$version\"" "$work/v.h" || fail "without git: $(cat "$work/v.h")"
echo "PASS: version $version"
