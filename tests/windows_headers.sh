#!/usr/bin/env bash
# The platform headers match the real SDK: the demo's own folders compile against the real
# windows.h and ddraw.h with the 32-bit Windows compiler.
set -u
build=$1 src=$(cd "$2" && pwd)
compiler=i686-w64-mingw32-g++-posix
command -v $compiler >/dev/null || exit 77
# Through ccache where it is installed, as the builds go: a file compiled before with the same
# headers and flags is not compiled again. The objects are thrown away; only the verdict counts.
launcher=()
command -v ccache >/dev/null && launcher=(env CCACHE_BASEDIR="$src" ccache)
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
status=0
# Each kernel set's file with the flags of cmake/InstructionSets.cmake, written to the build tree.
declare -A set_flags
while read -r file flags; do set_flags[$file]=$flags; done < "$build/x86_kernel_flags.txt"
for file in "$src"/app/*.cpp "$src"/music/*.cpp "$src"/render/*.cpp "$src"/effects/*.cpp; do
    flags=(-std=c++20 -c -o "$objects/object.o" -Wall -Wextra -Werror -I"$src")
    # shellcheck disable=SC2206 # the flags are words
    flags+=(${set_flags[$file]:-})
    "${launcher[@]}" $compiler "${flags[@]}" "$file" || { echo "does not build against the real SDK: $file"; status=1; }
done
exit $status
