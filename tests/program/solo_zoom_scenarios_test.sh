#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the single-picture view's scale on a private X server, driven with
# xdotool and read from screenshots: zooming out step by step stops at five points a side and
# never enlarges a smaller picture, two steps out leave nothing of the old frame on screen (with
# no window manager and under openbox), and a strip opens with a mini-map that can be seen.
#   solo_zoom_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen for the state it expects, with a deadline. Exits 77 (skipped) only
# when Xvfb is not installed.
set -u
program=${1:?usage: solo_zoom_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/solo_steps.sh
. "$(dirname "$0")/../support/solo_steps.sh"

mkdir -p "$work/strip" "$work/big"
convert -size 6000x4000 xc:'#ff0000' "$work/big/big.png"
# A strip of ratio 100 in pure magenta.
convert -size 12000x120 xc:'#ff00ff' "$work/strip/strip.png"

# --- zooming out step by step: a 6000 x 4000 picture stops at 7 x 5 points ---
start_program "$work/big/big.png"
check "the picture shows" eventually at_least '#ff0000' 100000
for _ in $(seq 10); do
    key minus
    sleep 0.3
done
# The window shrinks to its smallest size around the picture, which keeps 5 points on its
# shorter side: 7 x 5 points placed at half a point, whole red pixels for 6 x 4 of them.
settled() { between '#ff0000' 20 40; }
check "zooming out stops at a 7 x 5 picture" eventually settled
shot zoomed_out
key minus
sleep 0.5
check "one more step changes nothing" settled
key equal
check "a step in from there shows it larger" eventually at_least '#ff0000' 100000
end_program

# --- pictures smaller than the floor: twenty steps out never enlarge them, steps in still do ---
# The width and height of the picture's red box in the window.
red_size() { local w h x y; read -r w h x y < <(colour_box '#ff0000') && echo "$w $h"; }
for side in 3x2 1x1; do
    convert -size "$side" xc:'#ff0000' "$work/small-$side.png"
    start_program "$work/small-$side.png"
    shows_red() { at_least '#ff0000' 1; }
    check "the $side picture shows" eventually shows_red
    eventually window_rests >/dev/null
    read -r w0 h0 < <(red_size)
    grown=""
    for step in $(seq 20); do
        key minus
        sleep 0.2
        read -r w h < <(red_size)
        [ "$w" -le "$w0" ] && [ "$h" -le "$h0" ] || grown="$grown step $step: ${w}x$h;"
    done
    check "twenty steps out never enlarge the $side picture (${w0}x$h0)${grown:+:$grown}" \
        [ -z "$grown" ]
    [ "$side" = 3x2 ] && shot small_after_zoom_out
    for _ in 1 2 3 4 5; do key equal; done
    larger() { local w h; read -r w h < <(red_size) && [ "$w" -gt "$w0" ]; }
    check "steps in from there enlarge the $side picture" eventually larger
    end_program
done

# --- two steps out of a 200 x 150 picture in a 300 x 300 window leave nothing of the old frame,
# with no window manager and under openbox ---
convert -size 200x150 xc:'#ff0000' "$work/mid.png"
# The window's background beside the picture, at the middle of its left edge.
background() { newest_window && colour_at $((X + 10)) $((Y + HEIGHT / 2)); }
for wm_name in none openbox; do
    [ "$wm_name" = none ] || start_window_manager "$wm_name"
    start_program "$work/mid.png"
    check "$wm_name: the 200 x 150 picture shows" eventually at_least '#ff0000' 30000
    eventually window_rests >/dev/null
    read -r w h x y < <(colour_box '#ff0000')
    key minus
    key minus
    # Clear of the window, so that its tool bar stays hidden.
    xdotool mousemove 0 0
    shrunk() { between '#ff0000' 10000 11000; }
    check "$wm_name: two steps out show the picture 120 x 90" eventually shrunk
    eventually window_rests >/dev/null
    bg=$(background)
    strips=""
    for at in "$((x + 2)) $((y + h / 2))" "$((x + w - 3)) $((y + h / 2))" \
        "$((x + w / 2)) $((y + 2))" "$((x + w / 2)) $((y + h - 3))"; do
        # shellcheck disable=SC2086
        colour=$(colour_at $at)
        [ "$colour" = "$bg" ] || strips="$strips $colour at ($at);"
    done
    check "$wm_name: the old frame's edges show the background $bg${strips:+, not$strips}" \
        [ -z "$strips" ]
    [ "$wm_name" = none ] && shot two_zoom_outs
    end_program
    stop_window_manager
done

# --- a strip opens at one point per pixel with a mini-map 20 points high ---
start_program "$work/strip/strip.png"
check "the strip shows" eventually at_least '#ff00ff' 10000
# The mini-map (0.9 opaque over the grey body) dims the strip outside the view's mark: most of
# its 80 x 20 points are dark magenta.
check "its mini-map can be seen" eventually at_least '#711571' 800
shot strip_mini_map
end_program

finish_scenarios "solo (zoom)"
