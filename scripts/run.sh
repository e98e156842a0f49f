#!/usr/bin/env bash
# Installs what building and running need (not the test tools), builds the program optimised,
# installs its desktop entry, icon and help page for the user and starts it on the given paths.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
./scripts/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target glintmosaic glintmosaic-icon \
    glintmosaic-help
./scripts/install-desktop-entry.sh build/release
cd - >/dev/null
exec "$here/build/release/glintmosaic" "$@"
