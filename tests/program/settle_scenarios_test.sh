#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1920 x 1080 X server, read from window geometry and
# screenshots: where a new window settles for a folder, a wide and a tall picture, a big
# picture opened over a grid afterwards, a grid shrunk until it fits, a narrow window with the
# side bar shown and hidden, and the broken face of a file that does not open.
#   settle_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline, so that a slow machine only makes
# the run longer. Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: settle_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1920x1080

pics="$work/pics"
mkdir -p "$pics"
for colour in red green blue yellow cyan magenta gray white; do
    convert -size 640x480 "xc:$colour" "$pics/$colour.png"
done
convert -size 8000x200 xc:'#ff0000' "$work/wide.png"
convert -size 200x8000 xc:'#0000ff' "$work/tall.png"
printf 'not a picture at all\n' >"$work/broken.png"
mkdir -p "$work/big"
convert -size 4096x4096 xc:'#00ff00' "$work/big/1-big.png"
convert -size 640x480 xc:'#ff00ff' "$work/big/2-small.png"

# True once the window's geometry reads the same twice, a second apart: its animations ended.
settled_geometry=""
settled() {
    newest_window || return 1
    local before="$X $Y $WIDTH $HEIGHT"
    sleep 1
    newest_window || return 1
    settled_geometry="$X $Y $WIDTH $HEIGHT"
    [ "$before" = "$settled_geometry" ]
}

# size_within <min width> <max width> <min height> <max height>: the settled window's size.
size_within() {
    eventually settled || { echo "  the window never settled"; return 1; }
    read -r _ _ w h <<<"$settled_geometry"
    if [ "$w" -ge "$1" ] && [ "$w" -le "$2" ] && [ "$h" -ge "$3" ] && [ "$h" -le "$4" ]; then
        return 0
    fi
    echo "  the window settled at ${w}x${h}, expected ${1}..${2} x ${3}..${4}"
    return 1
}

# Pixels darker than 25 % grey in the middle 160 x 160 points of the window: the broken face
# is drawn in black on the grey body, which is otherwise plain.
dark_middle_pixels() {
    newest_window || { echo 0; return; }
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "160x160+$((X + WIDTH / 2 - 80))+$((Y + HEIGHT / 2 - 80))" \
        +repage -colorspace gray -threshold 25% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
face_shown() { [ "$(dark_middle_pixels)" -gt 500 ]; }

# --- a folder takes the grid's fitted size: the grid's ideal width, capped at 0.7 of the inset
# screen (1330), and the full inset height (1060) ---
start_program "$pics"
check "a folder's window settles at the grid's fitted size" size_within 1200 1340 1000 1060
shot folder_window
end_program

# --- a grid of four shrunk from the full height to 700 x 500: its cards fit again and are laid
# out across the whole width, with no room kept for a scroller that no longer shows ---
mkdir -p "$work/four"
cp "$pics/red.png" "$pics/green.png" "$pics/blue.png" "$pics/yellow.png" "$work/four/"
start_program "$work/four"
# The window's own opening animation must end first, or its last step undoes the resize.
eventually settled
xdotool windowsize "$window" 1330 1060
check "a grid of four grows to 1330 x 1060" size_within 1330 1330 1060 1060
xdotool windowsize "$window" 700 500
check "the grid of four shrinks to 700 x 500" size_within 700 700 500 500
shot grid_shrunk
end_program

# --- a wide and a tall picture: the largest frame of their aspect within the inset screen,
# the tall one raised to the window's minimum width ---
start_program "$work/wide.png"
check "a wide picture's window settles wide" size_within 1880 1900 230 320
shot wide_window
end_program
start_program "$work/tall.png"
check "a tall picture's window settles tall" size_within 200 320 1040 1060
shot tall_window
end_program

# --- a big picture opened over the grid fills the grid's window: the window's first size, or
# one of its animation's steps, is not taken for a size the user chose ---
# The height of a colour's pixels in the program's window.
colour_height() {
    local h=""
    read -r _ h _ _ < <(colour_box "$1")
    echo "${h:-0}"
}
picture_fills_height() { [ "$(colour_height '#00ff00')" -ge 950 ]; }
start_program "$work/big"
check "a folder of a big and a small picture settles at full height" size_within 600 1340 1040 1060
key Return
check "the big picture opened over the grid fills the window's height" \
    eventually picture_fills_height
shot big_from_grid
end_program

# --- the side bar widens a narrow picture's window to the left by its width, the picture
# keeping its place and size, and hiding it gives back the exact frame before ---
convert -size 400x300 xc:'#ff8000' "$work/narrow.png"
settled_at() {  # settled_at <x> <y> <width> <height>
    eventually settled || { echo "  the window never settled"; return 1; }
    [ "$settled_geometry" = "$*" ] && return 0
    echo "  the window settled at $settled_geometry, expected $*"
    return 1
}
start_program "$work/narrow.png"
check "a 400 x 300 picture's window settles at its size" size_within 400 400 300 300
read -r nx ny nw nh <<<"$settled_geometry"
echo "  settled without the bar: $settled_geometry"
key f
check "the side bar widens the window to the left by its width" \
    settled_at $((nx - 200)) "$ny" $((nw + 200)) "$nh"
echo "  settled with the bar: $settled_geometry"
shot narrow_with_bar
key f
check "hiding the side bar gives back the frame before" settled_at "$nx" "$ny" "$nw" "$nh"
echo "  settled after hiding the bar: $settled_geometry"
shot narrow_bar_hidden
end_program

# --- a file that does not open, opened directly, shows the broken face ---
start_program "$work/broken.png"
check "a picture that does not open shows the broken face" eventually face_shown
shot broken_direct
end_program

finish_scenarios
