#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the window swap on a private 1024 x 768 X server, read from the
# screen grabbed frame by frame while a picture shown alone turns into its folder's grid (the
# backtick), in slower time (GM_SLOW_MOTION), which gives the flight enough frames on a busy
# machine: the new window shows whole, at its own frame, with its cards laid out and its tool
# bar, in every frame it is seen (a card may still show its blank face and loading spinner: the
# window does not wait for thumbnails), and the old window flies into its picture's card and ends
# over it, also under openbox.
#   swap_flight_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [screenshot folder]
# Exits 77 (skipped) only when Xvfb is not installed.
set -u
# shellcheck source=../support/swap_steps.sh
. "$(dirname "$0")/../support/swap_steps.sh"

export GM_SLOW_MOTION=10
start_program "$pics/red.png"
check "the picture shows alone" centre_becomes '#ff0000'
eventually window_rests
record slow 6 100 grave
settle_grid || fail "the grid window never settled"
check "the new window shows whole at its frame in every frame (slow)" every_grid_frame_whole
check "the old window flies into its picture's card and ends over it" flies_into_card
keep_frames flight_into_card "${flight_frames[@]}"
end_program

# --- under a window manager, which raises the window it makes active: the old window still flies
# above the new one into its card ---
start_window_manager openbox
rm -rf "$XDG_CONFIG_HOME/glintmosaic"
start_program "$pics/red.png"
check "the picture shows alone under openbox" centre_becomes '#ff0000'
eventually window_rests
record openbox 6 100 grave
settle_grid || fail "the grid window never settled under openbox"
flight_frames=()
check "under openbox the old window flies above the new one into its card" flies_into_card
keep_frames flight_openbox "${flight_frames[@]}"
end_program
stop_window_manager

finish_scenarios "swap (flight)"
