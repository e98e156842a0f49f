#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the previews on folder and archive cards, on a private X server,
# read from screenshots: after a tall picture was shown alone, the grid's folder and archive cards
# show the transparency grid nowhere outside their front pictures.
#   preview_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen for the state it expects, with a deadline. Exits 77 (skipped) only
# when Xvfb is not installed.
set -u
program=${1:?usage: preview_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1920x1080

# The grid's darker squares: black at 20 % over white.
square='#cccccc'
at_least() { [ "$(count_colour "$1" 1)" -ge "$2" ]; }

# count_outside <colour> <box colour> <margin>: pixels of a colour in the program's window
# outside the box of another colour's pixels grown by the margin on every side.
count_outside() {
    local w h x y
    read -r w h x y < <(colour_box "$2")
    newest_window || { echo 0; return; }
    convert "$work/probe.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fuzz 1% -fill black \
        +opaque "$1" -fill white -opaque "$1" -fill black \
        -draw "rectangle $((x - X - $3)),$((y - Y - $3)) $((x - X + w + $3)),$((y - Y + h + $3))" \
        -format '%[fx:mean*w*h]' info: | awk '{ printf "%d\n", $1 + 0.5 }'
}

# --- a tall picture alone, then the grid: no squares around the previews ---
# A folder whose first picture is a tall PNG, with a sub-folder and an archive whose first
# pictures are opaque PNGs of their own colours: any square shown is the grid's.
gallery="$work/gallery"
mkdir -p "$gallery/sub" "$work/pack"
convert -size 300x1200 xc:'#ff00ff' "$gallery/a-tall.png"
convert -size 400x300 xc:'#00b000' "$gallery/sub/one.png"
convert -size 400x300 xc:'#0000c0' "$gallery/sub/two.png"
convert -size 400x300 xc:'#c06000' "$work/pack/one.png"
convert -size 400x300 xc:'#0000c0' "$work/pack/two.png"
(cd "$work/pack" && zip -q "$gallery/pack.zip" one.png two.png)
start_program "$gallery/a-tall.png"
check "the tall picture shows alone" eventually at_least '#ff00ff' 50000
key grave
check "the folder card's preview shows" eventually at_least '#00b000' 2000
check "the archive card's preview shows" eventually at_least '#c06000' 2000
sleep 1
shot preview_cards
check "no squares around the folder's preview" [ "$(count_outside "$square" '#00b000' 4)" -eq 0 ]
check "no squares around the archive's preview" [ "$(count_outside "$square" '#c06000' 4)" -eq 0 ]
end_program

finish_scenarios
