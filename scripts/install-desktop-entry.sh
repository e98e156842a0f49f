#!/usr/bin/env bash
# Installs the desktop entry, the icon and the help page of a built program into the user's
# folders, so that the desktop lists it and opens pictures with it, and F1 finds the page:
#   scripts/install-desktop-entry.sh <build folder>   (such as build/release)
# The entry's Exec names the built program by its absolute path, since a build folder is not
# on PATH; a system install (cmake --install) keeps Exec=glintmosaic.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: install-desktop-entry.sh <build folder>}" && pwd)"
program="$build/glintmosaic"
icon="$build/data/glintmosaic.png"
help="$build/data/help.html"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
[ -f "$icon" ] || { echo "no icon at $icon (build the glintmosaic-icon target)" >&2; exit 1; }
[ -f "$help" ] || { echo "no help page at $help (build the glintmosaic-help target)" >&2; exit 1; }

data="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$data/applications" "$data/icons/hicolor/256x256/apps" "$data/doc/glintmosaic"
install -m 0644 "$icon" "$data/icons/hicolor/256x256/apps/glintmosaic.png"
install -m 0644 "$help" "$data/doc/glintmosaic/help.html"
# The program's path is quoted as the desktop entry format asks for arguments with spaces.
quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\\\&/g')
sed -e "s|^Exec=glintmosaic %U\$|Exec=\"$quoted\" %U|" -e "s|^TryExec=glintmosaic\$|TryExec=$program|" \
    "$here/data/glintmosaic.desktop" >"$data/applications/glintmosaic.desktop.new"
chmod 0644 "$data/applications/glintmosaic.desktop.new"
mv -f "$data/applications/glintmosaic.desktop.new" "$data/applications/glintmosaic.desktop"
if command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$data/applications" || true
fi
echo "installed $data/applications/glintmosaic.desktop"
