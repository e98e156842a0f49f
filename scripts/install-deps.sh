#!/usr/bin/env bash
# Installs the Debian 12 packages Glintmosaic needs:
#   install-deps.sh run    what building and running the program need (scripts/run.sh)
#   install-deps.sh        that and the test, benchmark and fuzzing tools (scripts/test.sh)
set -euo pipefail
packages=(
  cmake g++ pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins libqt6opengl6-dev
  libvips-dev libjpeg62-turbo-dev libexiv2-dev libraw-dev librsvg2-dev libglib2.0-dev zlib1g-dev libuchardet-dev libicu-dev
  libxcb1-dev libxcb-xinput-dev
  desktop-file-utils
)
if [ "${1:-all}" != run ]; then
  packages+=(
    clang lld libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool xclip x11-apps x11-utils openbox matchbox-window-manager xinput imagemagick unzip zip
    libjpeg-turbo-progs exiv2 webp dbus-daemon file python3 shared-mime-info
  )
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
