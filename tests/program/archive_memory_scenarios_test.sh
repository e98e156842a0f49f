#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenario on a private 1920 x 1080 X server: the same photos as a folder and as a
# stored zip, each grid scrolled with the wheel from its top to its bottom at the lowest memory
# limit (512 MiB). The zip's peak resident memory stays within 1.5 times the folder's: a card
# whose thumbnail is made does not keep its picture's whole entry in memory.
#   archive_memory_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline, so that a slow machine only makes
# the run longer. Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: archive_memory_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
command -v zip >/dev/null || fail "missing zip (scripts/install-deps.sh installs it)"
start_private_x 1920x1080
mkdir -p "$XDG_CONFIG_HOME/glintmosaic"
cat >"$XDG_CONFIG_HOME/glintmosaic/settings.json" <<'JSON'
{"format": "glintmosaic-settings", "version": 1, "values": {"memoryMaxLimit": {"uint": "536870912"}}}
JSON

# One photo of grain on blue, whose bytes outweigh the thumbnail decoded from it many times over
# (as a camera's do), under 120 names: the folder links them, the zip stores 120 copies.
count=120
convert -size 1500x1000 xc:'#2060c0' -attenuate 1.5 +noise Gaussian -quality 97 "$work/photo.jpg"
mkdir -p "$work/photos"
for i in $(seq -w 1 "$count"); do ln "$work/photo.jpg" "$work/photos/photo_$i.jpg"; done
(cd "$work/photos" && zip -q -0 -X "$work/photos.zip" photo_*.jpg) || fail "cannot make the zip"

# True while the lower half of the program's window is mostly the photos' blue: the grid's last
# rows show their thumbnails.
bottom_shows_photos() {
    newest_window || return 1
    import -window root "$work/probe.png"
    local blue
    blue=$(convert "$work/probe.png" -crop "${WIDTH}x$((HEIGHT / 2))+$X+$((Y + HEIGHT / 2))" \
        +repage -format '%[fx:int(100 * (mean.b - mean.r))]' info:)
    [ "${blue:-0}" -ge 25 ]
}

# peak_after_scrolling <path> <name>: shows the path's grid, scrolls it with the wheel from its
# top to its bottom, waits for the last rows' thumbnails and the window to rest, and leaves the
# program's peak resident memory (kB) in `peak`.
peak=0
peak_after_scrolling() {
    start_program "$1"
    eventually window_rests
    newest_window
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    xdotool click --repeat 400 --delay 10 5
    check "the $2's grid shows its last rows' photos" eventually bottom_shows_photos
    eventually window_rests
    shot "$2_bottom"
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$child_pid/status")
    end_program
    echo "  the $2's peak resident memory: $((peak / 1024)) MB"
}

peak_after_scrolling "$work/photos" folder
folder_peak=$peak
peak_after_scrolling "$work/photos.zip" zip
zip_peak=$peak
within_half_again() { [ $((zip_peak * 2)) -le $((folder_peak * 3)) ]; }
check "the zip's peak is within 1.5 times the folder's" within_half_again

finish_scenarios "archive memory"
