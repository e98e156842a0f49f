#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop entry: valid, naming the program and the picture types; installed with its icon and
# the help page by `cmake --install` into a prefix and by the user install step into XDG_DATA_HOME.
set -eu
source_dir=${1:?usage: desktop_entry_test.sh <source dir> <build dir>}
build_dir=${2:?usage: desktop_entry_test.sh <source dir> <build dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

entry="$source_dir/data/glintmosaic.desktop"
grep -qx 'Exec=glintmosaic %U' "$entry" || fail "Exec is not 'glintmosaic %U'"
for type in image/jpeg image/png image/heif image/heic image/x-canon-cr2 image/x-nikon-nef \
    application/zip; do
    grep -q "^MimeType=.*$type;" "$entry" || fail "$type is not listed"
done
command -v desktop-file-validate >/dev/null ||
    fail "missing desktop-file-validate (scripts/install-deps.sh installs desktop-file-utils)"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
echo "ok: desktop-file-validate accepts the entry"

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null || fail "cmake --install failed"
[ -x "$work/prefix/bin/glintmosaic" ] || fail "no program installed"
cmp -s "$entry" "$work/prefix/share/applications/glintmosaic.desktop" || fail "no entry installed"
file "$work/prefix/share/icons/hicolor/256x256/apps/glintmosaic.png" | grep -q "PNG image data, 256 x 256" \
    || fail "no 256 x 256 icon installed"
grep -q '<title>Glintmosaic Help</title>' "$work/prefix/share/doc/glintmosaic/help.html" \
    || fail "no help page installed"
echo "ok: cmake --install puts the program, its entry, its icon and its help page in place"

XDG_DATA_HOME="$work/data" "$source_dir/scripts/install-desktop-entry.sh" "$build_dir" >/dev/null \
    || fail "the user install step failed"
user_entry="$work/data/applications/glintmosaic.desktop"
grep -qx "Exec=\"$(cd "$build_dir" && pwd)/glintmosaic\" %U" "$user_entry" || fail "user entry's Exec: $(grep ^Exec "$user_entry")"
[ -f "$work/data/icons/hicolor/256x256/apps/glintmosaic.png" ] || fail "no user icon"
cmp -s "$build_dir/data/help.html" "$work/data/doc/glintmosaic/help.html" || fail "no user help page"
echo "ok: the user install step puts the entry, the icon and the help page in XDG_DATA_HOME"
