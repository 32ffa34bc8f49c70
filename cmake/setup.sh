# Shared by ./run, ./test and the CI scripts: installs the Debian packages a script names (only those
# missing), then configures and builds one preset. Sourced, not run. Each script passes the lists it
# needs, e.g. `ensure_packages "${run_packages[@]}" "${test_packages[@]}"`.

# Building and playing the demo, and capturing it (video through FFmpeg's libraries, PNG frames).
run_packages=(g++ cmake ninja-build pkg-config libsdl2-dev libopenmpt-dev libpng-dev
              libavformat-dev libavcodec-dev libavutil-dev libswscale-dev)
# The test suite and the benchmarks, on top of run_packages (ffmpeg's programs check the videos).
test_packages=(clang clang-format libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool imagemagick ffmpeg
               help2man desktop-file-utils appstream
               g++-mingw-w64-i686-posix ccache)

ensure_packages() {
    local missing=()
    for p in "$@"; do
        # No pipe into grep -q: under pipefail its early exit can fail the pipe through SIGPIPE. A
        # package installed for several architectures has a line for each.
        grep -qx 'install ok installed' <<<"$(dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null)" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    with_package_lock "${sudo[@]}" apt-get update -qq
    with_package_lock env DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# Runs a command that changes the machine's packages (apt-get, dpkg) after any other such command of
# ours has finished: the CI runs its checks side by side, and apt-get fails at once on a lock that
# another holds.
with_package_lock() {
    (
        flock 9
        "$@"
    ) 9>"${TMPDIR:-/tmp}/quendralis-packages.lock"
}

# Source packages (apt-get source): a deb-src twin of each Debian mirror entry, added once.
ensure_debian_sources() {
    grep -qsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/* && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    local list=/etc/apt/sources.list.d/debian.sources
    if [ -f "$list" ]; then
        sed 's/^Types:.*/Types: deb-src/' "$list" | "${sudo[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo[@]}" tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
    with_package_lock "${sudo[@]}" apt-get update -qq
}

build_preset() {
    local preset=$1
    [ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
}

# Runs one step of a CI script and prints how long it took, and where the script has set ci_started
# (to its $SECONDS at the start), when the step ended; returns the step's status.
ci_step() {
    local start=$SECONDS status=0
    "$@" || status=$?
    echo "CI step '$*': $((SECONDS - start)) s${ci_started:+ (at $((SECONDS - ci_started)) s)}$( ((status == 0)) || echo ", FAILED")"
    return $status
}

# Runs a preset's tests. CTest starts the tests that took longest in the tree's last run first; a
# fresh tree has no such record, so its longest tests may come last, alone on one core. The record of
# the same preset's last run on this machine is lent to a tree that has none.
ctest_preset() {
    local preset=$1
    shift
    local record=build/$preset/Testing/Temporary/CTestCostData.txt
    local kept=${XDG_CACHE_HOME:-$HOME/.cache}/quendralis/ctest-costs/$preset.txt
    if [ ! -s "$record" ] && [ -s "$kept" ]; then
        mkdir -p "${record%/*}"
        cp "$kept" "$record"
    fi
    local status=0
    ctest --preset "$preset" --no-tests=error "$@" || status=$?
    if [ -s "$record" ]; then
        mkdir -p "${kept%/*}"
        cp "$record" "$kept.$$" && mv -f "$kept.$$" "$kept"
    fi
    return $status
}

# The project's one version, from CMakeLists.txt's project() line.
project_version() {
    sed -n 's/^project(quendralis VERSION \([0-9.]*\) .*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt"
}

# Fails, listing them, where a Windows program needs DLLs beyond the system's own.
windows_system_dlls_only() {
    local extra
    extra=$(objdump -p "$1" | grep 'DLL Name' | grep -viE \
        'DLL Name: (kernel32|user32|gdi32|ddraw|winmm|msvcrt|advapi32|ole32|rpcrt4)\.dll$' || true)
    [ -z "$extra" ] || { echo "$1 needs DLLs beyond the system's own: $extra"; return 1; }
}
