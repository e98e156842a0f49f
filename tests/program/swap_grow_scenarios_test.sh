#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of Solo Display on a private 1024 x 768 X server under openbox, in
# slower time (GM_SLOW_MOTION) for frames enough, read from the screen grabbed frame by frame:
# with a picture's folder shown in the grid (turned from the picture alone with the backtick),
# the tool bar's Solo Display grows the picture out of its card until it shows alone.
#   swap_grow_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [screenshot folder]
# Exits 77 (skipped) only when Xvfb is not installed.
set -u
# shellcheck source=../support/swap_steps.sh
. "$(dirname "$0")/../support/swap_steps.sh"

start_window_manager openbox
export GM_SLOW_MOTION=10
start_program "$pics/red.png"
check "the picture shows alone under openbox" centre_becomes '#ff0000'
eventually window_rests
key grave
settle_grid || fail "the grid window never settled under openbox"

# The picture grows out of its card: the red box, the card's at first, widens frame after frame
# into the picture shown alone, and its first frames past the card lie around the card. (While
# the old window still shows the card beside the growing window, the box holds both: it may
# narrow once the old window closes.)
grows_out_of_card() {
    local frame w h x y previous=0 growing=0 first=""
    for frame in "${frames[@]}"; do
        read -r w h x y <<<"$(box_of "$frame" '#ff0000')"
        [ "$w" -gt $((red_w + 6)) ] || continue
        [ -n "$first" ] || first="$w $h $x $y"
        [ "$w" -gt $((previous + 6)) ] && growing=$((growing + 1)) && grown_frames+=("$frame")
        previous=$w
    done
    [ "$growing" -ge 2 ] || { echo "  $growing frames of the growth"; return 1; }
    read -r w h x y <<<"$first"
    local card_mid_x=$((red_x + red_w / 2)) card_mid_y=$((red_y + red_h / 2))
    [ "$x" -le "$card_mid_x" ] && [ $((x + w)) -ge "$card_mid_x" ] &&
        [ "$y" -le "$card_mid_y" ] && [ $((y + h)) -ge "$card_mid_y" ] ||
        { echo "  the first grown frame ($first) does not cover the card's middle"; return 1; }
}
grown_frames=()
eventually window_rests
newest_window
# Solo Display is the tool bar's fourth item from the left of its row: 258 points left of the
# window's right edge, in the middle of the title bar.
xdotool mousemove $((X + WIDTH - 258)) $((Y + 15))
sleep 0.5
shot solo_display_hover
record solo 6 100 click
check "the tool bar's Solo Display grows the picture out of its card" grows_out_of_card
check "the picture then shows alone" centre_becomes '#ff0000'
keep_frames grow_out_of_card "${grown_frames[@]}"
end_program
stop_window_manager

finish_scenarios "swap (growth)"
