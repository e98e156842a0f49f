#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of a window fitted again with its side bar at its widest, on a private
# 1920 x 1080 X screen, with no window manager and under openbox, read from window geometry and
# screenshots: the bar at its widest from a width stored past the screen, or dragged to the
# screen's right edge with the window at its left edge and a body no wider than the smallest,
# then Fit for Screen, the display mode cycle and Esc hiding the bar after the fit: the fits
# place the window in the screen less its margins, and it stays wholly on the screen after each
# key.
#   screen_bounds_fits_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: screen_bounds_fits_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/screen_bounds_steps.sh
. "$(dirname "$0")/../support/screen_bounds_steps.sh"

# The first window has moved, been resized or looks otherwise since `placed` and before-f.png.
changed_since() {
    first_geometry 2>/dev/null && { [ "$placed" != "$X $Y $WIDTH $HEIGHT" ] || looks_otherwise; }
}
# Presses each key in turn and checks the window after each.
fits_stay_on_screen() {  # fits_stay_on_screen <name> <key...>
    local what=$1 fit placed
    shift
    for fit in "$@"; do
        first_look "$work/before-f.png"
        placed="$X $Y $WIDTH $HEIGHT"
        key "$fit"
        eventually changed_since || echo "  $fit left the window as it was"
        eventually first_rests >/dev/null
        check_on_screen "$what: after $fit the window is wholly on the screen"
    done
}
widest_bar_fit_scenarios() {  # widest_bar_fit_scenarios <label>
    local label=$1 keys what
    for keys in "ctrl+2 Escape" grave; do
        what="$label, side bar stored 5000 wide, shown, then $keys"
        store_values "\"navbarWidth\": {\"real\": 5000}"
        start_showing picture
        eventually first_rests >/dev/null
        toggle_side_bar
        # shellcheck disable=SC2086 # the keys, one word each
        fits_stay_on_screen "$what" $keys
        [ "$keys" = grave ] || shot "side_bar_widest_fit_$label"
        end_on_sigterm "$what"
    done
    what="$label, side bar dragged to the screen's right edge"
    store_values "\"navbarWidth\": {\"real\": 1000}"
    start_program "$pics/3-small.png"
    eventually first_rests >/dev/null
    toggle_side_bar
    first_geometry
    # From the bar's right edge, 1000 points into the window, far past the screen's edge.
    drag_by $((X + 998)) $((Y + 200)) 1000 0
    eventually first_rests >/dev/null
    check_on_screen "$what: the window is wholly on the screen"
    fits_stay_on_screen "$what" ctrl+2 Escape
    end_on_sigterm "$what"
}

with_and_without_window_manager widest_bar_fit_scenarios

finish_scenarios "screen bounds (fits)"
