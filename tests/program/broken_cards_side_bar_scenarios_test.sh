#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the side bar's list on a private 1280 x 900 X server, read from
# screenshots: stepping alone through a folder's and a zip's pictures, cut ones among them, the
# side bar highlights each step's row; and the side bar's Favourite tab shows the empty
# background again once its last favourite is cancelled.
#   broken_cards_side_bar_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: broken_cards_side_bar_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/broken_cards_steps.sh
. "$(dirname "$0")/../support/broken_cards_steps.sh"

# --- stepping alone through nine mixed entries, two of them cut short, the side bar highlights
# each step's row, in a folder and in a zip ---
mkdir -p "$work/mixed"
mixed_names=(a.png b.jpg c.gif d_cut.png e.bmp f.png g.jpg h_cut.bmp i.png)
# The thumbnail colours of the rows; the cut pictures' rows show the face.
mixed_colours=('#00ff00' '#0000ff' '#ffff00' '' '#ff00ff' '#00ffff' '#ff8000' '' '#8000ff')
for n in 0 1 2 4 5 6 8; do
    convert -size 320x240 xc:"${mixed_colours[n]}" "$work/mixed/${mixed_names[n]}"
done
cut_picture "$work/mixed/d_cut.png"
cut_picture "$work/mixed/h_cut.bmp"
(cd "$work/mixed" && zip -q -X "$work/mixed.zip" "${mixed_names[@]}")
highlight='#308cc6'  # a selected row's background
row_pitch=31         # the list style's rows
# The box ("width height x y", screen pixels) of a colour in the side bar's list, below its
# header, in the last look at the screen (probe.png); fails without it.
box_in_bar() {  # box_in_bar <colour>
    convert "$work/probe.png" -crop "200x$((HEIGHT - 60))+$X+$((Y + 60))" +repage -fuzz 2% \
        -fill black +opaque "$1" -fill white -opaque "$1" -format '%@' info: 2>/dev/null |
        awk -F'[x+]' -v x="$X" -v y="$((Y + 60))" \
            '$1 > 0 && $2 > 0 { print $1, $2, $3 + x, $4 + y; ok = 1 } END { exit !ok }'
}
# The index in mixed_names of the row the side bar highlights: the highlight's place against a
# row whose thumbnail's colour names it. Fails when no row is highlighted.
highlighted_row() {
    newest_window || return 1
    import -window root "$work/probe.png"
    local w h x y n
    read -r w h x y < <(box_in_bar "$highlight") || return 1
    local middle=$((y + h / 2))
    for n in 0 1 2 4 5 6 8; do
        read -r w h x y < <(box_in_bar "${mixed_colours[n]}") || continue
        [ "$w" -lt 40 ] || continue
        awk -v n="$n" -v d=$((middle - y - h / 2)) -v p="$row_pitch" \
            'BEGIN { r = d / p; print n + (r < 0 ? -int(-r + 0.5) : int(r + 0.5)) }'
        return 0
    done
    return 1
}
highlights_row() { [ "$(highlighted_row)" = "$1" ]; }
# Waits for the highlight to come to the row; says where it is when it does not.
highlight_comes_to() {
    eventually highlights_row "$1" && return 0
    echo "  the highlight is on row $(highlighted_row) of 0 to 8"
    return 1
}
for source in "$work/mixed" "$work/mixed.zip"; do
    kind=folder
    [ -d "$source" ] || kind=zip
    start_program "$source"
    eventually window_rests >/dev/null
    newest_window
    # The tool bar's Solo Display, 258 points left of the window's right edge in the title bar,
    # shows the grid's first picture alone.
    xdotool mousemove $((X + WIDTH - 258)) $((Y + 15))
    sleep 0.5
    xdotool click 1
    alone() { newest_window && [ "$(count_colour '#00ff00' 3)" -ge 50000 ]; }
    eventually alone || echo "  $kind: a.png did not show alone"
    xdotool mousemove 0 0
    newest_window
    narrow=$WIDTH
    key f
    wider() { newest_window && [ "$WIDTH" -gt "$narrow" ]; }
    eventually wider || echo "  $kind: the side bar did not open"
    check "$kind: the side bar highlights a.png" highlight_comes_to 0
    for n in 1 2 3 4 5 6 7 8; do
        key Down
        check "$kind: a step to ${mixed_names[n]} ($((n + 1))/9) moves the highlight to its row" \
            highlight_comes_to "$n"
        if [ "$n" = 7 ]; then
            # The pointer at the top of the window shows the title bar with "(8/9)".
            xdotool mousemove $((X + WIDTH - 100)) $((Y + 5))
            sleep 0.5
            shot "side_bar_at_8_of_9_$kind"
            xdotool mousemove 0 0
        fi
    done
    end_program
done

# --- the Favourite tab shows the empty background again once its last favourite is cancelled,
# beside a folder of a picture and pictures cut short ---
cut_folder "$work/cut"
# The side bar's list, below its header, as a picture in the work folder.
list_area() {  # list_area <name>
    picture_window
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "190x$((HEIGHT - 80))+$((X + 5))+$((Y + 70))" +repage \
        "$work/$1.png"
}
green_in_bar() {
    picture_window
    [ "$(count_colour_in '#00ff00' 200 "$HEIGHT" "$X" "$Y")" -gt 100 ]
}
no_green_in_bar() { ! green_in_bar; }
same_list_as_never() {
    eventually window_rests >/dev/null
    list_area cancelled
    [ "$(compare -metric AE -fuzz 2% "$work/never.png" "$work/cancelled.png" null: 2>&1)" = "0" ]
}
start_program "$work/cut/a.png"
open_side_bar
# The favourites button: the title bar shows over the bar's header while the pointer is on it.
xdotool mousemove $((X + 100)) $((Y + 4))
eventually title_bar_over_side_bar || echo "  the title bar did not show"
xdotool mousemove $((X + 153)) $((Y + 14))
sleep 0.3
xdotool click 1
xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT - 20))
# The Favourite tab, never given a favourite, lists no picture: a.png's green card goes.
eventually no_green_in_bar || echo "  the bar still lists a.png"
eventually window_rests >/dev/null
list_area never
shot favourites_never
# The picture's context menu: its icon row's star makes the picture a favourite.
xdotool mousemove $((X + WIDTH - 150)) $((Y + HEIGHT / 2)) click 3
eventually other_window || echo "  no context menu"
xdotool mousemove $((X + 145)) $((Y + 14))
sleep 0.3
xdotool click 1
check "the picture becomes a favourite in the Favourite tab" eventually green_in_bar
# The card's own menu in the bar: Cancel Favorite is its first entry.
picture_window
xdotool mousemove $((X + 60)) $((Y + 80)) click 3
eventually other_window || echo "  no card menu"
xdotool mousemove $((X + 60)) $((Y + 11))
sleep 0.3
xdotool click 1
eventually no_other_window
picture_window
xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT - 20))
check "the last favourite cancelled leaves the bar" eventually no_green_in_bar
check "the emptied Favourite tab shows the empty background as before any favourite" \
    eventually same_list_as_never
shot favourites_cancelled
end_program

finish_scenarios "broken cards (side bar)"
