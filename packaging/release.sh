#!/usr/bin/env bash
# Makes a release into dist/ (`./run release`): the Windows program's zip, the Debian package, the
# web site's zip, the source tarball and SHA256SUMS over the four. It installs the toolchains it
# needs, builds what is missing, writes every file under a temporary name and renames it when it is
# complete, and stops with one line naming the part that cannot be made. Two runs on one commit give
# the same bytes: every date in them is the commit's (SOURCE_DATE_EPOCH).
set -euo pipefail
cd "$(dirname "$0")/.."
. cmake/setup.sh

version=$(project_version)
dist=$PWD/dist
logs=$PWD/build/release-logs
stage=$(mktemp -d)
cleanup() {
    rm -rf "$stage"
    rm -f "$dist"/.*.part
}
trap cleanup EXIT
mkdir -p "$dist" "$logs"

# Runs one part with its output in its own log; a failure ends the release with one line.
part() {
    local name=$1 log=$logs/$2.log
    shift 2
    echo "Making $name"
    if ! "$@" >"$log" 2>&1; then
        echo "release: $name could not be made ($(tail -n 1 "$log"); the whole log: $log)" >&2
        exit 1
    fi
}

# Moves a finished file into dist/ under its own name.
publish() { mv -f "$1" "$dist/$2"; }

windows_zip() {
    ensure_packages "${run_packages[@]}" g++-mingw-w64-i686-posix python3
    build_preset windows
    local exe=build/windows/quendralis.exe folder=$stage/windows
    windows_system_dlls_only "$exe"
    mkdir -p "$folder"
    cp "$exe" build/windows/quendralis.xm "$folder/"
    # Notepad before Windows 10 shows only CRLF line ends as line ends.
    sed "s/@VERSION@/$version/; s/\$/\r/" packaging/windows/README.txt.in >"$folder/README.txt"
    python3 packaging/zip.py "$dist/.windows.zip.part" "$folder"
    publish "$dist/.windows.zip.part" "quendralis-$version-windows-x86.zip"
}

debian_package() {
    ensure_packages dpkg-dev
    bash packaging/deb.sh "$dist/quendralis_${version}_$(dpkg --print-architecture).deb"
}

web_zip() {
    ensure_packages emscripten nodejs python3
    [ -f build/web/build.ninja ] || cmake --preset web
    cmake --build --preset web --target quendralis-site
    python3 packaging/zip.py "$dist/.web.zip.part" build/web/site
    publish "$dist/.web.zip.part" "quendralis-$version-web.zip"
}

source_tarball() {
    [ -z "$(git status --porcelain --untracked-files=no)" ] ||
        echo "Note: uncommitted changes are not in the source tarball, which is the commit's"
    git archive --format=tar.gz --prefix="quendralis-$version/" -o "$dist/.source.tar.gz.part" HEAD
    publish "$dist/.source.tar.gz.part" "quendralis-$version.tar.gz"
}

checksums() {
    (cd "$dist" && sha256sum "${files[@]}" >.SHA256SUMS.part)
    publish "$dist/.SHA256SUMS.part" SHA256SUMS
}

git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "release: the source tarball could not be made (a release is made from a git checkout)" >&2
    exit 1
}
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
files=("quendralis-$version-windows-x86.zip" "quendralis_${version}_$(dpkg --print-architecture).deb"
       "quendralis-$version-web.zip" "quendralis-$version.tar.gz")
part "the Windows zip" windows windows_zip
part "the Debian package" deb debian_package
part "the web zip" web web_zip
part "the source tarball" source source_tarball
part "SHA256SUMS" checksums checksums
echo "The release of quendralis $version is in $dist:"
(cd "$dist" && ls -l "${files[@]}" SHA256SUMS)
