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

at_least() { [ "$(count_colour "$1" 1)" -ge "$2" ]; }

# grid_beside <preview colour>: the grid's white squares in the program's window, below its title
# bar, in the column of a card's front picture (found by its colour) and outside the picture
# grown by a few pixels; a grid reaching past the picture shows there, over the icon and name.
grid_beside() {
    local w h x y
    read -r w h x y < <(colour_box "$1")
    newest_window || { echo 0; return; }
    local top=$((Y + 40))
    convert "$work/probe.png" -crop "$((w + 12))x$((Y + HEIGHT - top))+$((x - 6))+${top}" +repage \
        -fill black +opaque '#ffffff' -fill white -opaque '#ffffff' -fill black \
        -draw "rectangle 0,$((y - top - 6)) $((w + 12)),$((y - top + h + 6))" \
        -format '%[fx:mean*w*h]' info: | awk '{ printf "%d\n", $1 + 0.5 }'
}

# --- a tall picture alone, then the grid: no squares around the previews ---
# A folder whose first picture is a tall PNG, with a sub-folder and an archive whose first
# pictures are small opaque PNGs of their own colours: the grid drawn for the tall picture is
# larger than theirs, and any white shown beside them is the grid's.
gallery="$work/gallery"
mkdir -p "$gallery/sub" "$work/pack"
convert -size 300x1200 xc:'#ff00ff' "$gallery/a-tall.png"
convert -size 160x120 xc:'#00b000' "$gallery/sub/one.png"
convert -size 160x120 xc:'#0000c0' "$gallery/sub/two.png"
convert -size 160x120 xc:'#c06000' "$work/pack/one.png"
convert -size 160x120 xc:'#0000c0' "$work/pack/two.png"
(cd "$work/pack" && zip -q "$gallery/pack.zip" one.png two.png)
start_program "$gallery/a-tall.png"
check "the tall picture shows alone" eventually at_least '#ff00ff' 50000
key grave
check "the folder card's preview shows" eventually at_least '#00b000' 2000
check "the archive card's preview shows" eventually at_least '#c06000' 2000
check "the grid comes to rest" eventually window_rests
shot preview_cards
check "no grid above or below the folder's preview" [ "$(grid_beside '#00b000')" -eq 0 ]
check "no grid above or below the archive's preview" [ "$(grid_beside '#c06000')" -eq 0 ]
end_program

finish_scenarios
