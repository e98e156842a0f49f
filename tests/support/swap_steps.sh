# SPDX-License-Identifier: MIT
# Sourced by the scenarios of the window swap, with their arguments (<glintmosaic>
# <gm-frame-recorder> [screenshot folder]): the shared steps (scenario_steps.sh) on a private
# 1024 x 768 server, the pictures of a folder, and the screen grabbed frame by frame with what
# the scenarios read from the frames: the settled grid window whole, and the old window's flight
# into its picture's card.
usage="usage: $(basename "$0") <glintmosaic> <gm-frame-recorder> [folder]"
program=${1:?$usage}
recorder=${2:?$usage}
shots=${3:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/scenario_steps.sh"
start_private_x 1024x768

# Six pictures of one colour each with a black square: a card shows its picture when most of
# its box has the picture's colour.
pics="$work/pics"
mkdir -p "$pics"
for colour in red green blue yellow cyan magenta; do
    convert -size 400x300 "xc:$colour" -fill black -draw "rectangle 60,60 160,160" "$pics/$colour.png"
done

grid_back='#cccccc'   # the grid's background below its cards

# record <name> <seconds> <interval ms> <key>: grabs the screen while the key is pressed (or,
# for "click", while the pointer clicks where it is).
record() {
    local folder="$work/$1"
    mkdir -p "$folder"
    "$recorder" "$folder" "$2" "$3" &
    local recording=$!
    local until=$((SECONDS + patience))
    while [ ! -e "$folder/recording" ] && [ "$SECONDS" -lt "$until" ]; do sleep 0.05; done
    if [ "$4" = click ]; then xdotool click 1; else key "$4"; fi
    wait "$recording" || fail "the frame recorder failed"
    frames=("$folder"/frame-*.png)
}

# Keeps two of the frames given, a third and two thirds of the way through, as <name>_1.png and
# <name>_2.png (in the shots folder too, when one was given).
keep_frames() {  # keep_frames <name> <frame...>
    local name=$1
    shift
    [ $# -ge 2 ] || return 0
    local picked=("${@:$(($# / 3 + 1)):1}" "${@:$(($# * 2 / 3 + 1)):1}")
    cp "${picked[0]}" "$work/${name}_1.png"
    cp "${picked[1]}" "$work/${name}_2.png"
    [ -n "$shots" ] && mkdir -p "$shots" && cp "$work/${name}"_[12].png "$shots/"
    return 0
}

# What the measures of the grid window count, left in white by these operations: its pixels of
# the grid's back, and the dark marks of its title bar right of its buttons (the title and the
# tool bar). Set by settle_grid for the settled window's box.
back_ops=()
title_ops=()
white_pixels='%[fx:int(mean*w*h+0.5)]'

# The settled grid window: its box in X Y WIDTH HEIGHT, and in the grid's frame the counts a
# whole frame has, to compare the frames with. Until the swap is done the window left may be the
# picture's alone.
settle_grid() {
    eventually grid_shown || return 1
    eventually windows_of_program_exactly 1 || return 1
    eventually window_rests || return 1
    import -window root "$work/final.png"
    back_ops=(-crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -fuzz 2% -fill black +opaque "$grid_back"
        -fill white -opaque "$grid_back")
    title_ops=(-crop "$((WIDTH - 80))x24+$((X + 80))+$Y" +repage -colorspace gray -threshold 50% -negate)
    whole_back=$(convert "$work/final.png" "${back_ops[@]}" -format "$white_pixels" info:)
    whole_title=$(convert "$work/final.png" "${title_ops[@]}" -format "$white_pixels" info:)
    read -r red_w red_h red_x red_y <<<"$(box_of "$work/final.png" '#ff0000')"
}
windows_of_program_exactly() {
    [ "$(xdotool search --onlyvisible --pid "$child_pid" --class glintmosaic 2>/dev/null | wc -l)" -eq "$1" ]
}

pixels_of() {  # pixels_of <image> <colour> <geometry>: pixels of the colour in the box
    convert "$1" -crop "$3" +repage -fuzz 2% -fill black +opaque "$2" -fill white -opaque "$2" \
        -format "$white_pixels" info:
}
box_of() {  # box_of <image> <colour>: W H X Y of the colour's pixels, or "0 0 0 0"
    convert "$1" -fuzz 10% -fill black +opaque "$2" -fill white -opaque "$2" -format '%@' info: |
        awk -F'[x+]' '{ printf "%d %d %d %d\n", $1, $2, $3, $4 }'
}
# The format that reads the pixels at the grid window's lowest corners, and whether they show
# the grid's back: the window is on screen in the frame.
corners_format() {
    echo "%[pixel:p{$((X + 6)),$((Y + HEIGHT - 6))}] %[pixel:p{$((X + WIDTH - 6)),$((Y + HEIGHT - 6))}]"
}
corners_of_grid() { [ "$1" = "srgb(204,204,204) srgb(204,204,204)" ]; }
grid_window_in() { corners_of_grid "$(convert "$1" -format "$(corners_format)" info:)"; }
# The program's newest window shows the grid on the screen.
grid_shown() { newest_window && import -window root "$work/now.png" && grid_window_in "$work/now.png"; }
# Whether the grid window shows in the frame only at its own frame, whole and with its tool bar:
# the corners of its frame are its own, its cards are laid out where they rest (no more of the
# grid's back shows between them than in the settled window; each card shows its thumbnail, or
# its blank face with the loading spinner while the thumbnail decodes) and its title bar
# carries the title and tools. Status 2 when the window is not in the frame at all. The frame is
# read once for all of it: a recording at the real pace holds a couple of hundred frames.
grid_window_whole_in() {
    local left right top_right back marks
    read -r left right top_right back marks <<<"$(convert "$1" \
        -format "$(corners_format) %[pixel:p{$((X + WIDTH - 3)),$((Y + 3))}] " \
        -write info: \( +clone "${back_ops[@]}" -format "$white_pixels " -write info: +delete \) \
        "${title_ops[@]}" -format "$white_pixels" info:)"
    corners_of_grid "$left $right" || return 2
    [ "$top_right" != "srgb(0,0,0)" ] || { echo "  $(basename "$1"): the window is not at its frame"; return 1; }
    [ "$back" -le $((whole_back * 5 / 4 + 500)) ] ||
        { echo "  $(basename "$1"): $back pixels of the grid's back, whole $whole_back"; return 1; }
    [ "$marks" -ge $((whole_title / 2)) ] ||
        { echo "  $(basename "$1"): $marks title bar marks, whole $whole_title"; return 1; }
}
every_grid_frame_whole() {
    local seen=0 frame
    for frame in "${frames[@]}"; do
        grid_window_whole_in "$frame"
        case $? in
            0) seen=$((seen + 1)) ;;
            1) return 1 ;;
        esac
    done
    [ "$seen" -gt 0 ] || { echo "  no frame shows the grid window"; return 1; }
}
# The old window's flight: in each frame the box of the red pixels, which is the card's once the
# old window has closed, and its distance from the card's box.
distance_to_card() {
    local w h x y
    read -r w h x y <<<"$(box_of "$1" '#ff0000')"
    [ "$w" -gt 0 ] || { echo 99999; return; }
    echo $(( (x > red_x ? x - red_x : red_x - x) + (y > red_y ? y - red_y : red_y - y) +
        (w > red_w ? w - red_w : red_w - w) + (h > red_h ? h - red_h : red_h - h) ))
}
flight_frames=()
# The old window keeps its picture and closes into the card: the red box shrinks toward the
# card's box frame after frame, and the last frame before it is the card's alone shows the old
# window within a tenth of its way from the card.
flies_into_card() {
    local frame d start=-1 last=-1 previous=-1 flying=0
    for frame in "${frames[@]}"; do
        grid_window_in "$frame" || continue
        d=$(distance_to_card "$frame")
        [ "$d" -le 6 ] && break
        [ "$start" -lt 0 ] && start=$d
        if [ "$previous" -ge 0 ] && [ "$d" -gt $((previous + 6)) ]; then
            echo "  $(basename "$frame"): the old window moved away from the card ($previous to $d)"
            return 1
        fi
        [ "$d" -lt "$start" ] && flight_frames+=("$frame") && flying=$((flying + 1))
        previous=$d
        last=$d
    done
    [ "$flying" -ge 2 ] || { echo "  $flying frames of the flight"; return 1; }
    [ "$last" -le $((start / 10 + 6)) ] ||
        { echo "  the old window was last seen $last from the card (it started $start from it)"; return 1; }
}

