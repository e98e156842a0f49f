#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1280 x 900 X server, read from screenshots: pictures that
# cannot be read show the broken face. A link to nothing gets a card with the face; drawings that
# fail to render in a 4:1 and in a 1000000 x 3 shape show the face whole and centred in their
# cards; PNG and BMP files cut short, a progressive JPEG cut between two scans and an
# arithmetic-coded JPEG cut inside its scan show it in the grid, in the side bar's list and alone,
# also from inside a zip; and TIFFs whose first directory ends the file show their pixels from a
# zip, stored and deflated.
#   broken_cards_faces_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: broken_cards_faces_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/broken_cards_steps.sh
. "$(dirname "$0")/../support/broken_cards_steps.sh"

card_colour='#e6e6e6'  # a picture card's background
title_room=20          # the title under a card's thumbnail

# A drawing whose start tag gives its size but whose body no renderer reads.
broken_drawing() {  # broken_drawing <file> <width> <height>
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s"><rect/><g><<</svg>' \
        "$2" "$3" >"$1"
}
mkdir -p "$work/dangling" "$work/wide" "$work/strip"
ln -s "$work/nowhere.jpg" "$work/dangling/dangling.jpg"
broken_drawing "$work/wide/wide.svg" 400 100
broken_drawing "$work/strip/strip.svg" 1000000 3
cut_folder "$work/cut"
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

finish_scenarios "broken cards (faces)"
