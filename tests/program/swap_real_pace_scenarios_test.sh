#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the window swap on a private 1024 x 768 X server at the real pace,
# read from the screen grabbed as fast as it can be while a picture shown alone turns into its
# folder's grid (the backtick): the new window shows whole, at its own frame, with its cards laid
# out and its tool bar, from the first frame it is seen in (a card may still show its blank face
# and loading spinner: the window does not wait for thumbnails).
#   swap_real_pace_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [screenshot folder]
# Exits 77 (skipped) only when Xvfb is not installed.
set -u
# shellcheck source=../support/swap_steps.sh
. "$(dirname "$0")/../support/swap_steps.sh"

start_program "$pics/red.png"
check "the picture shows alone" centre_becomes '#ff0000'
eventually window_rests
record real 2.5 0 grave
settle_grid || fail "the grid window never settled at the real pace"
check "the new window shows whole at its frame in every frame" every_grid_frame_whole
end_program

finish_scenarios "swap (real pace)"
