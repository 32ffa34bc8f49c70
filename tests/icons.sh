#!/usr/bin/env bash
# The desktop's files: the icon generator's PNGs are the sizes their names give, and the desktop
# entry and the AppStream metainfo that the install puts beside them validate (where the
# validators are installed).
set -euo pipefail
build=$1 source_dir=$2
[ -d "$build/icons" ] || exit 77   # a build without the SDL program installs no icons
fail() {
    echo "FAIL: $*"
    exit 1
}
count=0
for png in "$build"/icons/icon-*.png; do
    size=${png##*/icon-}
    size=${size%.png}
    # The PNG signature, then IHDR: width and height as 32-bit big-endian numbers from byte 16.
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    read -r width height <<<"$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')"
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}"
    count=$((count + 1))
done
[ "$count" -ge 7 ] || fail "only $count icon sizes in $build/icons"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$source_dir"/packaging/*.desktop || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$build"/packaging/*.metainfo.xml >/dev/null || fail "appstreamcli validate"
fi
echo "PASS: $count icon sizes; the desktop entry and the metainfo validate"
