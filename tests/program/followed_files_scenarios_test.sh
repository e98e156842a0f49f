#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of cards whose picture the single view let go of, on a private X server,
# read from screenshots: stepped past in a picture opened over the grid, the first card follows a
# file copied over its picture; stepped past with the side bar open, the bar's first card follows
# a file renamed over its picture.
#   followed_files_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen for the state it expects, with a deadline, but for the half second
# after the last step in which the single view's preload lets go of the pictures behind it. Exits
# 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: followed_files_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1600x1000

# Six landscape pictures of plain colours, p1.png (red) to p6.png, in a folder of the work folder;
# and the upright orange picture that is written over p1.png.
colours=('#e03030' '#30a030' '#3050e0' '#e0c020' '#a030c0' '#20b0b0')
make_album() {
    mkdir -p "$work/$1"
    local i
    for i in 1 2 3 4 5 6; do convert -size 400x300 "xc:${colours[$((i - 1))]}" "$work/$1/p$i.png"; done
}
convert -size 300x400 xc:'#ff8800' "$work/upright.png"
at_least() { [ "$(count_colour "$1" 3)" -ge "$2" ]; }
at_most() { [ "$(count_colour "$1" 3)" -le "$2" ]; }

# Shows the fourth picture alone, three steps on from the first, and waits until the preload has
# let go of the first.
step_to_the_fourth() {
    local step
    for step in 1 2 3; do
        key Down
        sleep 0.3
    done
    check "the fourth picture shows alone" centre_becomes '#e0c020'
    sleep 1
}

# --- the grid: Return on the first card, three steps on, back to the grid, p1 copied over ---
make_album grid
start_program "$work/grid"
check "the grid shows" eventually at_least '#e03030' 1000
key Return
check "the first picture shows alone" centre_becomes '#e03030'
step_to_the_fourth
key Escape
check "the grid shows again" eventually at_least '#a030c0' 1000
cp "$work/upright.png" "$work/grid/p1.png"
check "the first card shows the file copied over its picture" eventually at_least '#ff8800' 1000
check "and no longer the picture it replaced" eventually at_most '#e03030' 10
shot grid_followed
end_program

# --- the side bar: p1 alone, the bar opened, three steps on, p1 renamed over ---
make_album bar
start_program "$work/bar/p1.png"
check "the first picture shows alone" centre_becomes '#e03030'
key f
check "the side bar shows the folder" eventually at_least '#a030c0' 50
step_to_the_fourth
cp "$work/upright.png" "$work/spare.png"
mv "$work/spare.png" "$work/bar/p1.png"
check "the bar's first card shows the file renamed over its picture" eventually at_least '#ff8800' 50
check "and no longer the picture it replaced" eventually at_most '#e03030' 10
shot side_bar_followed
end_program

finish_scenarios
