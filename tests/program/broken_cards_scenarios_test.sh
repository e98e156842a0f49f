#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1280 x 900 X server, read from screenshots: pictures that
# cannot be read show the broken face. A link to nothing gets a card with the face; drawings that
# fail to render in a 4:1 and in a 1000000 x 3 shape show the face whole and centred in their
# cards; PNG and BMP files cut short, a progressive JPEG cut between two scans and an
# arithmetic-coded JPEG cut inside its scan show it in the grid, in the side bar's list and alone,
# also from inside a zip; TIFFs whose first directory ends the file show their pixels from a zip,
# stored and deflated; stepping alone through a folder's and a zip's pictures, cut ones among
# them, the side bar highlights each step's row; and the side bar's Favourite tab shows the empty
# background again once its last favourite is cancelled.
#   broken_cards_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: broken_cards_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1280x900

card_colour='#e6e6e6'  # a picture card's background
title_room=20          # the title under a card's thumbnail

# A drawing whose start tag gives its size but whose body no renderer reads.
broken_drawing() {  # broken_drawing <file> <width> <height>
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s"><rect/><g><<</svg>' \
        "$2" "$3" >"$1"
}
# A noisy picture, so that its data runs through the whole file, cut to its first quarter.
cut_picture() {  # cut_picture <file>
    convert -size 480x320 xc: +noise Random "$1.whole.${1##*.}"
    head -c $(($(stat -c %s "$1.whole.${1##*.}") / 4)) "$1.whole.${1##*.}" >"$1"
    rm "$1.whole.${1##*.}"
}

# A noisy progressive JPEG cut before its second scan: what is left decodes to a whole blurred
# picture once its end marker is put back.
cut_progressive_jpeg() {  # cut_progressive_jpeg <file>
    convert -size 480x320 xc: +noise Random -interlace JPEG "$1.whole.jpg"
    local second
    second=$(LC_ALL=C grep -obUaP '\xff\xda' "$1.whole.jpg" | sed -n 2p | cut -d: -f1)
    head -c "$second" "$1.whole.jpg" >"$1"
    rm "$1.whole.jpg"
}

# A noisy arithmetic-coded JPEG cut in the middle of its scan: its decoder reads zeros for the
# rest and, given its end marker back, would fill the lower half flat.
cut_arithmetic_jpeg() {  # cut_arithmetic_jpeg <file>
    convert -size 480x320 xc: +noise Random "$1.huffman.jpg"
    jpegtran -arithmetic "$1.huffman.jpg" >"$1.whole.jpg"
    head -c $(($(stat -c %s "$1.whole.jpg") / 2)) "$1.whole.jpg" >"$1"
    rm "$1.huffman.jpg" "$1.whole.jpg"
}

mkdir -p "$work/dangling" "$work/wide" "$work/strip" "$work/cut"
ln -s "$work/nowhere.jpg" "$work/dangling/dangling.jpg"
broken_drawing "$work/wide/wide.svg" 400 100
broken_drawing "$work/strip/strip.svg" 1000000 3
convert -size 480x320 xc:'#00ff00' "$work/cut/a.png"
cut_picture "$work/cut/cut.png"
cut_picture "$work/cut/cut.bmp"
cut_progressive_jpeg "$work/cut/cut.jpg"
cut_arithmetic_jpeg "$work/cut/cut-arithmetic.jpg"
(cd "$work/cut" && zip -q -X "$work/cut.zip" a.png cut.png cut.bmp cut.jpg cut-arithmetic.jpg)

# The dark parts (below a quarter of full brightness) of a box of the screen, one a line as
# "area width height x y", in screen pixels.
dark_parts() {  # dark_parts <w> <h> <x> <y>
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "${1}x${2}+${3}+${4}" +repage -colorspace gray -threshold 25% \
        -define connected-components:verbose=true -connected-components 8 null: |
        awk -v x0="$3" -v y0="$4" '$NF == "gray(0)" {
            split($2, b, /[x+]/); print $(NF - 1), b[1], b[2], b[3] + x0, b[4] + y0 }'
}
# The box ("width height x y") of the broken face in a box of the screen: its strokes are parts
# of hundreds of pixels, where a title's letters are a few dozen each. Fails without one.
face_box() {  # face_box <w> <h> <x> <y>
    dark_parts "$@" | awk '$1 >= 300 {
        if (!n++ || $4 < l) l = $4; if (n == 1 || $5 < t) t = $5
        if (n == 1 || $4 + $2 > r) r = $4 + $2; if (n == 1 || $5 + $3 > b) b = $5 + $3 }
        END { if (!n) exit 1; print r - l, b - t, l, t }'
}
# The box of the grid's one card in the window, below the title bar, as "width height x y";
# fails without a card.
card_box() {
    newest_window || return 1
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "${WIDTH}x$((HEIGHT - 40))+$X+$((Y + 40))" +repage \
        -fill black +opaque "$card_colour" -fill white -opaque "$card_colour" -format '%@' \
        info: 2>/dev/null |
        awk -F'[x+]' -v x="$X" -v y="$((Y + 40))" -v most="$WIDTH" \
            '$1 > 20 && $1 < most { print $1, $2, $3 + x, $4 + y; ok = 1 } END { exit !ok }'
}
# The grid's one card shows the broken face whole (as wide as high, within a sixth), clear of the
# card's edges and centred across it. Says what it saw when it fails.
face_whole_in_card() {
    local cw ch cx cy fw fh fx fy
    eventually window_rests >/dev/null
    read -r cw ch cx cy < <(card_box) || { echo "  no card in the grid"; return 1; }
    read -r fw fh fx fy < <(face_box "$cw" $((ch - title_room)) "$cx" "$cy") ||
        { echo "  the ${cw}x$ch card shows no face"; return 1; }
    local off=$(((2 * fx + fw) - (2 * cx + cw)))
    [ $((fw * 6)) -ge $((fh * 5)) ] && [ $((fh * 6)) -ge $((fw * 5)) ] &&
        [ "$fx" -gt "$cx" ] && [ "$fy" -gt "$cy" ] && [ $((fx + fw)) -lt $((cx + cw)) ] &&
        [ $((fy + fh)) -lt $((cy + ch - title_room)) ] && [ "${off#-}" -le 6 ] && return 0
    echo "  card ${cw}x$ch+$cx+$cy, face ${fw}x$fh+$fx+$fy"
    return 1
}
picture_window() {
    window=$first_window
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
# Opens the side bar (in its list style) and waits for the window to take it in.
open_side_bar() {
    picture_window
    local narrow=$WIDTH
    key f
    wider() { picture_window; [ "$WIDTH" -gt "$narrow" ]; }
    eventually wider || echo "  the side bar did not open"
    eventually window_rests >/dev/null
    picture_window
}

# --- a link to nothing, which the folder lists as a picture, has its card with the face ---
start_program "$work/dangling"
check "the link to nothing has a card with the whole broken face" eventually face_whole_in_card
shot broken_dangling_card
end_program

# --- drawings that fail to render: the face whole and centred in a 4:1 card, and in the card
# of a 1000000 x 3 strip, which takes 4:1 to give the face room ---
for shape in "wide 4:1" "strip 1000000 x 3"; do
    start_program "$work/${shape%% *}"
    check "a ${shape#* } drawing that does not render shows the whole face in its card" \
        eventually face_whole_in_card
    shape=${shape%% *}
    shot "broken_${shape}_card"
    end_program
done

# --- PNG and BMP files cut short show the broken face, never black rows ---
# Pixels of black (below a twelfth of full brightness) in a box of the screen.
black_in() {  # black_in <w> <h> <x> <y>
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "${1}x${2}+${3}+${4}" +repage -colorspace gray \
        -threshold 8% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
# The side bar's list rows in the list style: a 22-point thumbnail at 10 points from the bar's
# left, rows 31 points apart; a.png's green thumbnail is the first, the four cut pictures' follow.
# A cut picture's row shows the
# face's strokes (about a hundred black pixels), not a black or half black square (hundreds), nor
# a blurred picture (hardly any).
rows_show_faces() {
    local w h x y n black
    picture_window
    read -r w h x y < <(first_row_box) || return 1
    for n in 1 2 3 4; do
        black=$(black_in 22 22 "$x" $((y + 31 * n)))
        [ "$black" -ge 40 ] && [ "$black" -le 250 ] && continue
        echo "  row $n: $black black pixels"
        return 1
    done
}
first_row_box() {
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "200x$((HEIGHT - 60))+$X+$((Y + 60))" +repage -fill black \
        +opaque '#00ff00' -fill white -opaque '#00ff00' -format '%@' info: |
        awk -F'[x+]' -v x="$X" -v y="$((Y + 60))" \
            '$1 > 10 && $1 < 40 { print $1, $2, $3 + x, $4 + y; ok = 1 } END { exit !ok }'
}
# The grid shows faces and no black block: the cut PNG's, BMP's and two JPEGs' faces (the two
# halves of each, some thousands of pixels apiece) and no part as large as a third of a card.
grid_shows_faces() {
    local parts faces big
    picture_window
    parts=$(dark_parts "$WIDTH" $((HEIGHT - 40)) "$X" $((Y + 40)))
    faces=$(awk '$1 >= 2000' <<<"$parts" | wc -l)
    big=$(awk '$1 >= 8000' <<<"$parts" | wc -l)
    [ "$faces" -ge 8 ] && [ "$big" -eq 0 ] && return 0
    echo "  $faces face parts, $big black blocks"
    return 1
}
for source in "$work/cut" "$work/cut.zip"; do
    name=${source##*/}
    kind=folder
    [ -d "$source" ] || kind=zip
    start_program "$source"
    check "$name: the grid shows the cut pictures' faces" eventually grid_shows_faces
    shot "broken_cut_grid_$kind"
    open_side_bar
    check "$name: the side bar's rows of the cut BMP, JPEGs and PNG show the face" \
        eventually rows_show_faces
    # A thumbnail that stayed black would still be black well after the list filled.
    sleep 2
    check "$name: the rows still show the face" rows_show_faces
    shot "broken_cut_side_bar_$kind"
    end_program
done
for file in cut.png cut.bmp cut.jpg cut-arithmetic.jpg; do
    start_program "$work/cut/$file"
    # The face on the broken view's grey, which fills most of the window: a noisy picture has
    # dark parts of its own.
    alone_shows_face() {
        eventually window_rests >/dev/null
        picture_window
        local black
        black=$(black_in "$WIDTH" "$HEIGHT" "$X" "$Y")
        face_box "$WIDTH" "$HEIGHT" "$X" "$Y" >/dev/null && [ "$black" -lt $((WIDTH * HEIGHT / 5)) ] &&
            [ "$(count_colour '#cccccc')" -ge $((WIDTH * HEIGHT / 2)) ]
    }
    check "$file alone shows the broken face" eventually alone_shows_face
    shot "broken_${file%.*}_${file#*.}_alone"
    end_program
done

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

# --- TIFFs as libtiff writes them, their first directory after their pixels at the end of the
# file (past the head an entry's size is first read from), show their pixels from a zip: one
# stored, one deflated, each of its own colour ---
mkdir -p "$work/tiff"
convert -size 600x400 xc:'#3366cc' -compress None "$work/tiff/stored.tif"
convert -size 600x400 xc:'#cc6633' -compress None "$work/tiff/deflated.tif"
(cd "$work/tiff" && zip -q -X -0 "$work/tiff.zip" stored.tif &&
    zip -q -X "$work/tiff.zip" deflated.tif)
shows_colour() {  # shows_colour <colour>: a card's thumbnail of it in the window
    [ "$(count_colour "$1" 2)" -gt 3000 ] || { echo "  no thumbnail of $1"; return 1; }
}
start_program "$work/tiff.zip"
check "the stored TIFF's card shows its pixels" eventually shows_colour '#3366cc'
check "the deflated TIFF's card shows its pixels" eventually shows_colour '#cc6633'
shot tiff_in_zip_grid
end_program

# --- the Favourite tab shows the empty background again once its last favourite is cancelled ---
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

finish_scenarios "broken cards"
