#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of a shown folder whose parent folder is renamed away and back, on a
# private X server, read from screenshots, with no window manager and under openbox: a grid of
# top/album empties while top is away, and once top is back it shows the pictures album holds
# then (one was deleted meanwhile); a picture of top/album shown alone, zoomed in while top is
# away, shows again once top is back; beside it, the side bar lists what album holds by then.
#   parent_moved_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen for the state it expects, with a deadline; the pauses between the
# commands on the folders are a hand's, not waits for the program. Exits 77 (skipped) only when
# Xvfb is not installed.
set -u
program=${1:?usage: parent_moved_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1920x1080
trap 'stop_window_manager; cleanup' EXIT

at_least() { [ "$(count_colour "$1" 3)" -ge "$2" ]; }
gone() { [ "$(count_colour "$1" 3)" -lt 100 ]; }
colours="#ff0000 #00ff00 #0000ff #ffff00"
no_card() {
    local colour
    for colour in $colours; do gone "$colour" || return 1; done
}
# The album of four pictures in four colours, the green one to be deleted while top is away.
make_album() {
    rm -rf "$work/top" "$work/away"
    mkdir -p "$work/top/album"
    local n=1 colour
    for colour in $colours; do
        convert -size 600x400 "xc:$colour" "$work/top/album/p$n.png"
        n=$((n + 1))
    done
}
three_cards() {
    at_least '#ff0000' 1000 && at_least '#0000ff' 1000 && at_least '#ffff00' 1000 &&
        gone '#00ff00'
}

for wm_name in none openbox; do
    [ "$wm_name" = none ] || start_window_manager "$wm_name"

    # --- the grid: top away, a picture deleted in away/album, top back ---
    make_album
    start_program "$work/top/album"
    check "$wm_name: the grid shows four cards" eventually at_least '#00ff00' 1000
    mv "$work/top" "$work/away"
    check "$wm_name: the grid empties while its folder's parent is away" eventually no_card
    shot "${wm_name}_grid_parent_away"
    sleep 1
    rm "$work/away/album/p2.png"
    sleep 1
    mv "$work/away" "$work/top"
    check "$wm_name: the grid shows the three pictures left once the parent is back" \
        eventually three_cards
    shot "${wm_name}_grid_after_parent_back"
    # The folder is watched again where it is: a picture added now shows.
    convert -size 600x400 'xc:#ff00ff' "$work/top/album/p5.png"
    check "$wm_name: a picture added after that shows" eventually at_least '#ff00ff' 1000
    end_program

    # --- a picture alone: zoomed in while top is away, shown again once top is back ---
    make_album
    convert -size 4000x3000 'xc:#00ffff' "$work/top/album/p0.png"
    start_program "$work/top/album/p0.png"
    check "$wm_name: the picture shows" eventually at_least '#00ffff' 100000
    mv "$work/top" "$work/away"
    zoomed_to_broken() { key equal; [ "$(count_colour '#00ffff' 3)" -lt 1000 ]; }
    check "$wm_name: zooming in while the parent is away shows the broken face" \
        eventually zoomed_to_broken
    shot "${wm_name}_alone_parent_away"
    mv "$work/away" "$work/top"
    check "$wm_name: the picture shows again once the parent is back" \
        eventually at_least '#00ffff' 100000
    shot "${wm_name}_alone_after_parent_back"
    end_program

    # --- a picture alone with the side bar: the side bar lists what album holds once top is back
    make_album
    convert -size 4000x3000 'xc:#00ffff' "$work/top/album/p0.png"
    start_program "$work/top/album/p0.png"
    check "$wm_name: the picture shows beside the side bar" eventually at_least '#00ffff' 100000
    key f
    check "$wm_name: the side bar lists the green picture" eventually at_least '#00ff00' 100
    mv "$work/top" "$work/away"
    sleep 1
    rm "$work/away/album/p2.png"
    sleep 1
    mv "$work/away" "$work/top"
    side_bar_without_green() {
        at_least '#ff0000' 100 && at_least '#ffff00' 100 && gone '#00ff00' &&
            at_least '#00ffff' 100000
    }
    check "$wm_name: once the parent is back the side bar lists the pictures left" \
        eventually side_bar_without_green
    shot "${wm_name}_side_bar_after_parent_back"
    end_program

    stop_window_manager
done

finish_scenarios
