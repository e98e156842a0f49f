#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1920 x 1080 X server: a folder of six sub-folders (a
# picture in each) and 31 pictures opens as a grid whose first picture's card, once the window
# rests, stands 10 points below the top of the grid's visible area (below the title bar), launch
# after launch, with no window manager and under openbox. The grid's place is read from the
# screen: the first picture is the only red one.
#   grid_launch_scenarios_test.sh <glintmosaic> [screenshot folder]
# Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: grid_launch_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1920x1080

title_bar=30  # the window's title bar, over the top of the grid
folder="$work/folder"
mkdir -p "$folder"
for i in 1 2 3 4 5 6; do
    mkdir -p "$folder/album $i"
    convert -size 400x300 xc:'#0000ff' "$folder/album $i/inside.png"
done
convert -size 600x400 xc:'#ff0000' "$folder/p01.png"
for i in $(seq -w 2 31); do
    convert -size 600x400 xc:'#00c000' "$folder/p$i.png"
done

# The first picture's card: the top of its red thumbnail, points below the visible top of the
# grid (the title bar's bottom edge). Cards are inset by a few points around their thumbnail.
red_top_below_bar() {
    local w h x y
    newest_window || return 1
    read -r w h x y <<<"$(colour_box '#ff0000')"
    [ "$w" -gt 0 ] && [ "$w" -lt "$WIDTH" ] || return 1
    echo $((y - Y - title_bar))
}
focus_card_at_top() {
    local below
    eventually window_rests || { echo "  the window never came to rest"; return 1; }
    below=$(red_top_below_bar) || { echo "  no red card in the window"; return 1; }
    # 10 points, then the card's own inset above its thumbnail (1 to 8 points).
    [ "$below" -ge 11 ] && [ "$below" -le 18 ] && return 0
    echo "  the first picture's thumbnail is $below points below the title bar"
    return 1
}

launches=${GM_GRID_LAUNCHES:-3}
for n in $(seq "$launches"); do
    rm -rf "$XDG_CONFIG_HOME/glintmosaic"
    start_program "$folder"
    check "launch $n: the first picture stands 10 points below the top" focus_card_at_top
    [ "$n" = 1 ] && shot grid_launch_top
    end_program
done

# --- the same under a window manager, which places and frames the window itself ---
command -v openbox >/dev/null || fail "missing openbox (scripts/install-deps.sh installs it)"
openbox --sm-disable --startup "touch $work/wm-ready" >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_runs() { [ -e "$work/wm-ready" ]; }
eventually wm_runs || fail "openbox did not start: $(cat "$work/openbox.log")"
for n in $(seq "$launches"); do
    rm -rf "$XDG_CONFIG_HOME/glintmosaic"
    start_program "$folder"
    check "openbox, launch $n: the first picture stands 10 points below the top" \
        focus_card_at_top
    [ "$n" = 1 ] && shot grid_launch_top_openbox
    end_program
done
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null

finish_scenarios "grid launch"
