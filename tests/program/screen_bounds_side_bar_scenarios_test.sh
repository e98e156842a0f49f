#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the side bar's width on a private 1920 x 1080 X screen, with no
# window manager and under openbox, read from window geometry and screenshots: a side-bar width
# stored past the screen (5000 points, and 10^15), the bar shown and hidden twice on a picture, a
# grid and an empty window, never takes the window off the screen.
#   screen_bounds_side_bar_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: screen_bounds_side_bar_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/screen_bounds_steps.sh
. "$(dirname "$0")/../support/screen_bounds_steps.sh"

side_bar_scenarios() {  # side_bar_scenarios <label>
    local label=$1 width content round what
    for width in 5000 1e15; do
        for content in picture grid empty; do
            what="$label, side bar stored $width wide, $content"
            store_values "\"navbarWidth\": {\"real\": $width}"
            start_showing "$content"
            eventually first_rests >/dev/null
            for round in 1 2; do
                toggle_side_bar
                check_on_screen "$what: f ($round) shows the bar with the window on the screen"
                [ "$round" = 1 ] && [ "$width" = 5000 ] && [ "$content" = picture ] &&
                    shot "side_bar_stored_5000_$label"
                toggle_side_bar
                check_on_screen "$what: f ($round) hides it with the window on the screen"
            done
            end_on_sigterm "$what"
        done
    done
}

with_and_without_window_manager side_bar_scenarios

finish_scenarios "screen bounds (side bar)"
