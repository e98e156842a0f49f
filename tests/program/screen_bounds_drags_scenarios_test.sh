#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of an edge dragged far past a private 1920 x 1080 X screen, with no
# window manager and under openbox, read from window geometry: the bottom edge of a fitted 2:1
# picture's window dragged 900 pixels down, then its bottom-right corner further out, stop where
# the window meets the screen's edge, and the window keeps the picture's shape.
#   screen_bounds_drags_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: screen_bounds_drags_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/screen_bounds_steps.sh
. "$(dirname "$0")/../support/screen_bounds_steps.sh"

# The first window has the picture's shape (within a pixel).
two_to_one() { first_geometry && [ $((WIDTH - 2 * HEIGHT)) -ge -2 ] && [ $((WIDTH - 2 * HEIGHT)) -le 2 ]; }
# The first window reaches the screen's right or bottom edge.
meets_edge() { first_geometry && { [ $((X + WIDTH)) -eq 1920 ] || [ $((Y + HEIGHT)) -eq 1080 ]; }; }

long_drag_scenarios() {  # long_drag_scenarios <label>
    local label=$1
    rm -f "$settings"
    start_program "$pics/1-wide.png"
    window_at_size() { first_geometry && [ "$WIDTH" -eq 600 ] && [ "$HEIGHT" -eq 300 ]; }
    check "$label: the 2:1 picture's window opens at 600 x 300" eventually window_at_size
    eventually first_rests >/dev/null
    first_geometry
    drag_by $((X + 300)) $((Y + 298)) 0 900
    eventually first_rests >/dev/null
    check_on_screen "$label: the bottom edge dragged 900 down leaves the window on the screen"
    check "$label: the window stops at the screen's edge" meets_edge
    check "$label: and keeps the picture's shape" two_to_one
    shot "long_resize_drag_end_$label"
    first_geometry
    drag_by $((X + WIDTH - 3)) $((Y + HEIGHT - 3)) 400 400
    eventually first_rests >/dev/null
    check_on_screen "$label: the bottom-right corner dragged further out leaves it on the screen"
    check "$label: with the picture's shape" two_to_one
    end_on_sigterm "$label, long drags"
}

with_and_without_window_manager long_drag_scenarios

finish_scenarios "screen bounds (long drag)"
