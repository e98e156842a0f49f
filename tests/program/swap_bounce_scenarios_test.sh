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
# The close button's red dot anywhere over the window's top left corner, which the bounce moves
# up to 30 points.
button_dots_in() {
    pixels_of "$1" '#fc5f57' "90x80+$X+$((Y > 40 ? Y - 40 : 0))"
}
record bounce 4 100 Up
bounce_shows_no_buttons() {
    local frame dots seen=0
    for frame in "${frames[@]}"; do
        seen=$((seen + 1))
        dots=$(button_dots_in "$frame")
        [ "$dots" -lt 20 ] || { echo "  $(basename "$frame"): $dots pixels of the close button"; cp "$frame" "$work/bounce_buttons.png"; return 1; }
    done
    [ "$seen" -gt 2 ] || { echo "  $seen frames"; return 1; }
}
check "the error bounce shows no window buttons" bounce_shows_no_buttons
[ "${#frames[@]}" -gt 2 ] && cp "${frames[$(( ${#frames[@]} / 2 ))]}" "$work/bounce.png" &&
    [ -n "$shots" ] && mkdir -p "$shots" && cp "$work/bounce.png" "$shots/"
end_program

finish_scenarios "swap (bounce)"
