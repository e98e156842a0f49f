#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the error bounce on a private 1024 x 768 X server, in slower time
# (GM_SLOW_MOTION) for frames enough, read from the screen grabbed frame by frame: Up on the
# first picture of a folder, shown alone, bounces the window with its chrome as it was, no window
# buttons alone.
#   swap_bounce_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [screenshot folder]
# Exits 77 (skipped) only when Xvfb is not installed.
set -u
# shellcheck source=../support/swap_steps.sh
. "$(dirname "$0")/../support/swap_steps.sh"

export GM_SLOW_MOTION=10
start_program "$pics/blue.png"
check "the first picture shows alone" centre_becomes '#0000ff'
eventually window_rests
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.5
# The window's top left corner, where the close button's red dot would show, with room above it
# for the bounce, which moves the window up to 30 points: recorded from before Up, each frame kept
# once it differs from the one before, until the bounce has shown for 3.5 of its 5 seconds.
watch_box "$X" $((Y > 40 ? Y - 40 : 0)) 90 80
key Up
# times.txt holds each frame's milliseconds since the recording began: the first is the corner at
# rest, the second the bounce's first.
bounce_recorded() {
    local first last
    read -r first last < <(awk 'NR == 2 { first = $2 } { last = $2 } END { print first + 0, last + 0 }' \
        "$watch_dir/times.txt" 2>/dev/null)
    [ "${first:-0}" -gt 0 ] && [ $((last - first)) -ge 3500 ]
}
eventually bounce_recorded
stop_watch
frames=("$watch_dir"/frame-*.ppm)
bounce_shows_no_buttons() {
    local dots i=0
    [ "${#frames[@]}" -gt 2 ] || { echo "  ${#frames[@]} frames of the corner: the bounce did not show"; return 1; }
    for dots in $(convert "${frames[@]}" -fuzz 2% -fill black +opaque '#fc5f57' -fill white \
        -opaque '#fc5f57' -format "$white_pixels\n" info:); do
        [ "$dots" -lt 20 ] ||
            { echo "  $(basename "${frames[i]}"): $dots pixels of the close button"; return 1; }
        i=$((i + 1))
    done
    [ "$i" = "${#frames[@]}" ] || { echo "  $i of ${#frames[@]} frames read"; return 1; }
}
check "the error bounce shows no window buttons" bounce_shows_no_buttons
[ "${#frames[@]}" -gt 2 ] && shot bounce "${frames[$(( ${#frames[@]} / 2 ))]}"
end_program

finish_scenarios "swap (bounce)"
