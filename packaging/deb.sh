#!/usr/bin/env bash
# Makes the Debian package of a release: packaging/deb.sh OUTPUT.deb. It builds the `package`
# preset, installs it into a staging tree as it will lie under /usr, adds the package's own files
# (copyright, changelog, control with the dependencies that dpkg-shlibdeps finds in the programs,
# md5sums) and packs it with dpkg-deb. Every date in it is SOURCE_DATE_EPOCH (the last commit's time
# when unset), so two runs on one commit give the same bytes. The package is written under a
# temporary name and renamed when complete; on a failure nothing is left under OUTPUT.deb.
set -euo pipefail
output=$(realpath -m "${1:?usage: packaging/deb.sh OUTPUT.deb}")
cd "$(dirname "$0")/.."
. cmake/setup.sh
ensure_packages "${run_packages[@]}" dpkg-dev help2man

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
version=$(project_version)
maintainer="The quendralis developers <quendralis@users.noreply.invalid>"
part=$(dirname "$output")/.$(basename "$output").part
stage=$(mktemp -d)
trap 'rm -rf "$stage"; rm -f "$part"' EXIT

# The release's date goes into the metainfo and the manual pages: configured each time.
cmake --preset package -DQUENDRALIS_SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" >/dev/null
cmake --build --preset package
root=$stage/root
DESTDIR=$root cmake --install build/package --strip >/dev/null

doc=$root/usr/share/doc/quendralis
mkdir -p "$doc" "$root/DEBIAN"
{
    echo "quendralis $version, a real-time audiovisual demo, and quendralis-capture."
    echo
    echo "Copyright (c) 2026 The quendralis developers"
    echo
    echo "License: MIT (Expat), as follows."
    echo
    cat LICENSE
} >"$doc/copyright"
# A native package: its changelog is the project's own, one entry for this version.
printf 'quendralis (%s) unstable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' "$version" "$version" \
    "$maintainer" "$(date -u -R -d "@$SOURCE_DATE_EPOCH")" | gzip -9n >"$doc/changelog.gz"
find "$root/usr/share/man" -name '*.1' -exec gzip -9n {} +

# The dependencies of the two programs' libraries; dpkg-shlibdeps reads them from a control file.
mkdir -p "$stage/shlibs/debian"
printf 'Source: quendralis\n\nPackage: quendralis\nArchitecture: any\n' >"$stage/shlibs/debian/control"
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O "$root/usr/bin/quendralis" "$root/usr/bin/quendralis-capture" |
    sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "the Debian package: dpkg-shlibdeps found no dependencies"; exit 1; }

find "$root" -type d -exec chmod 0755 {} +
find "$root/usr" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*
# Installed-Size: KiB, each file rounded up, as dpkg counts it.
size=$(find "$root/usr" -type f -printf '%s\n' | awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')
cat >"$root/DEBIAN/control" <<EOF
Package: quendralis
Version: $version
Architecture: $(dpkg --print-architecture)
Maintainer: $maintainer
Installed-Size: $size
Depends: $depends
Section: video
Priority: optional
Description: real-time audiovisual demo drawn in software to a tracker module
 A software renderer draws 320x240 scenes on 8-bit intensity planes: bump-mapped
 pictures under a wandering light, a logo revealed by light rays, the field
 lines of ten moving poles, a pulsing cube of glowing dots, white flashes and
 greeting texts, while a tracker module plays with a live echo. Sync commands
 inside the module move the show from scene to scene.
 .
 Warning: the show has full-screen white flashes and pulsing lights.
 .
 quendralis plays the demo full screen; quendralis-capture plays the same show
 frame-exactly into a video, PNG frames or hashes of every frame.
EOF
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

dpkg-deb --root-owner-group -Zxz --build "$root" "$part" >/dev/null
mv -f "$part" "$output"
echo "The Debian package: $output"
