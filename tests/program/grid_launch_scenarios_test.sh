#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1920 x 1080 X server: a folder of six sub-folders (a
# picture in each) and 31 pictures opens as a grid whose first picture's card, once the window
# rests, stands 10 points below the top of the grid's visible area (below the title bar), launch
# after launch, with no window manager and under openbox. The grid's place is read from the
# screen: the first picture is the only red one. From a slow disk (gm-slow-open preloaded), the
# window still takes the height its pictures fill: the screen's.
#   grid_launch_scenarios_test.sh <glintmosaic> <gm-slow-open> [screenshot folder]
# Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: grid_launch_scenarios_test.sh <glintmosaic> <gm-slow-open> [folder]}
slow_open=${2:?usage: grid_launch_scenarios_test.sh <glintmosaic> <gm-slow-open> [folder]}
shots=${3:-${GM_PROGRAM_SHOTS:-}}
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

# The window takes the size the grid's pictures ask for: 0.7 of the inset screen's width and,
# as its rows reach past the screen, all of its height.
grid_fills_height() {
    eventually window_rests || { echo "  the window never came to rest"; return 1; }
    newest_window
    [ "$WIDTH" -eq 1330 ] && [ "$HEIGHT" -eq 1060 ] && return 0
    echo "  the window is $WIDTH x $HEIGHT"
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

# --- a slow disk: every opening of a file in the folder takes 0.1 s more, so that the pictures'
# sizes come in after the grid filled its hidden window with the folders' rows and a few
# pictures; the window's first fit still takes the height the rows of pictures reach ---
rm -rf "$XDG_CONFIG_HOME/glintmosaic"
export GM_SLOW_OPEN_DIR=$folder GM_SLOW_OPEN_MS=100 LD_PRELOAD=$slow_open
# (a sanitizer build: the preloaded library comes ahead of its runtime)
asan_options=${ASAN_OPTIONS:-}
export ASAN_OPTIONS=${asan_options:+$asan_options:}verify_asan_link_order=0
start_program "$folder"
unset GM_SLOW_OPEN_DIR GM_SLOW_OPEN_MS LD_PRELOAD
export ASAN_OPTIONS=$asan_options
check "slow disk: the grid window takes the screen's height" grid_fills_height
check "slow disk: the first picture stands 10 points below the top" focus_card_at_top
shot grid_launch_slow_disk
end_program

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
