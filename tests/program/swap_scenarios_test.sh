#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the window swap on a private 1024 x 768 X server, read from the
# screen grabbed frame by frame while a picture shown alone turns into its folder's grid (the
# backtick): the new window shows whole, at its own frame, with its cards laid out and its tool
# bar, in every frame it is seen (a card may still show its blank face and loading spinner: the
# window does not wait for thumbnails), and the old window flies into its picture's card and
# ends over it, also under openbox, where the toolbar's Solo Display then grows the picture out
# of its card; an error bounce shows no window buttons. Slower time (GM_SLOW_MOTION) gives the
# flight enough frames on a busy machine; a run at the real pace checks the first frames of the
# new window once more.
#   swap_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [screenshot folder]
# Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: swap_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [folder]}
recorder=${2:?usage: swap_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [folder]}
shots=${3:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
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

# The settled grid window: its box in X Y WIDTH HEIGHT, and in the grid's frame the counts a
# whole frame has, to compare the frames with.
settle_grid() {
    eventually windows_of_program_exactly 1 || return 1
    eventually window_rests || return 1
    import -window root "$work/final.png"
    whole_back=$(pixels_of "$work/final.png" "$grid_back" "${WIDTH}x${HEIGHT}+$X+$Y")
    whole_title=$(title_marks "$work/final.png")
    read -r red_w red_h red_x red_y <<<"$(box_of "$work/final.png" '#ff0000')"
}
windows_of_program_exactly() {
    [ "$(xdotool search --onlyvisible --pid "$child_pid" --class glintmosaic 2>/dev/null | wc -l)" -eq "$1" ]
}

pixels_of() {  # pixels_of <image> <colour> <geometry>: pixels of the colour in the box
    convert "$1" -crop "$3" +repage -fuzz 2% -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}
# Dark pixels of the grid window's title bar right of its buttons: the title and the tool bar.
title_marks() {
    convert "$1" -crop "$((WIDTH - 80))x24+$((X + 80))+$Y" +repage -colorspace gray \
        -threshold 50% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
box_of() {  # box_of <image> <colour>: W H X Y of the colour's pixels, or "0 0 0 0"
    convert "$1" -fuzz 10% -fill black +opaque "$2" -fill white -opaque "$2" -format '%@' info: |
        awk -F'[x+]' '{ printf "%d %d %d %d\n", $1, $2, $3, $4 }'
}
# Whether the grid window is on screen in the frame: its lowest corners show the grid's back.
grid_window_in() {
    local corners
    corners=$(convert "$1" -format "%[pixel:p{$((X + 6)),$((Y + HEIGHT - 6))}] %[pixel:p{$((X + WIDTH - 6)),$((Y + HEIGHT - 6))}]" info:)
    [ "$corners" = "srgb(204,204,204) srgb(204,204,204)" ]
}
# Whether the grid window shows in the frame only at its own frame, whole and with its tool bar:
# the corners of its frame are its own, its cards are laid out where they rest (no more of the
# grid's back shows between them than in the settled window; each card shows its thumbnail, or
# its blank face with the loading spinner while the thumbnail decodes) and its title bar
# carries the title and tools.
grid_window_whole_in() {
    local top_right back marks
    top_right=$(convert "$1" -format "%[pixel:p{$((X + WIDTH - 3)),$((Y + 3))}]" info:)
    [ "$top_right" != "srgb(0,0,0)" ] || { echo "  $(basename "$1"): the window is not at its frame"; return 1; }
    back=$(pixels_of "$1" "$grid_back" "${WIDTH}x${HEIGHT}+$X+$Y")
    [ "$back" -le $((whole_back * 5 / 4 + 500)) ] ||
        { echo "  $(basename "$1"): $back pixels of the grid's back, whole $whole_back"; return 1; }
    marks=$(title_marks "$1")
    [ "$marks" -ge $((whole_title / 2)) ] ||
        { echo "  $(basename "$1"): $marks title bar marks, whole $whole_title"; return 1; }
}
every_grid_frame_whole() {
    local seen=0 frame
    for frame in "${frames[@]}"; do
        grid_window_in "$frame" || continue
        seen=$((seen + 1))
        grid_window_whole_in "$frame" || return 1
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

# --- a picture alone turned into its folder's grid, in slow motion: the flight into the card ---
export GM_SLOW_MOTION=10
start_program "$pics/red.png"
check "the picture shows alone" centre_becomes '#ff0000'
eventually window_rests
record slow 6 100 grave
settle_grid || fail "the grid window never settled"
check "the new window shows whole at its frame in every frame (slow)" every_grid_frame_whole
check "the old window flies into its picture's card and ends over it" flies_into_card
if [ "${#flight_frames[@]}" -ge 2 ]; then
    cp "${flight_frames[$(( ${#flight_frames[@]} / 3 ))]}" "$work/flight_into_card_1.png"
    cp "${flight_frames[$(( ${#flight_frames[@]} * 2 / 3 ))]}" "$work/flight_into_card_2.png"
    [ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/flight_into_card_[12].png "$shots/"
fi
end_program
unset GM_SLOW_MOTION

# --- the same at the real pace: the first frames of the new window are whole ---
rm -rf "$XDG_CONFIG_HOME/glintmosaic"
start_program "$pics/red.png"
check "the picture shows alone again" centre_becomes '#ff0000'
eventually window_rests
record real 2.5 0 grave
settle_grid || fail "the grid window never settled at the real pace"
check "the new window shows whole at its frame in every frame" every_grid_frame_whole
end_program

# --- under a window manager, which raises the window it makes active: the old window still flies
# above the new one into its card, and the tool bar's Solo Display on the grid grows the picture
# out of its card ---
start_window_manager openbox
export GM_SLOW_MOTION=10
rm -rf "$XDG_CONFIG_HOME/glintmosaic"
start_program "$pics/red.png"
check "the picture shows alone under openbox" centre_becomes '#ff0000'
eventually window_rests
record openbox 6 100 grave
settle_grid || fail "the grid window never settled under openbox"
flight_frames=()
check "under openbox the old window flies above the new one into its card" flies_into_card
if [ "${#flight_frames[@]}" -ge 2 ]; then
    cp "${flight_frames[$(( ${#flight_frames[@]} / 3 ))]}" "$work/flight_openbox_1.png"
    cp "${flight_frames[$(( ${#flight_frames[@]} * 2 / 3 ))]}" "$work/flight_openbox_2.png"
    [ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/flight_openbox_[12].png "$shots/"
fi

# The picture grows out of its card: the red box, the card's at first, widens frame after frame
# into the picture shown alone, and its first frames past the card lie around the card. (While
# the old window still shows the card beside the growing window, the box holds both: it may
# narrow once the old window closes.)
grows_out_of_card() {
    local frame w h x y previous=0 growing=0 first=""
    for frame in "${frames[@]}"; do
        read -r w h x y <<<"$(box_of "$frame" '#ff0000')"
        [ "$w" -gt $((red_w + 6)) ] || continue
        [ -n "$first" ] || first="$w $h $x $y"
        [ "$w" -gt $((previous + 6)) ] && growing=$((growing + 1)) && grown_frames+=("$frame")
        previous=$w
    done
    [ "$growing" -ge 2 ] || { echo "  $growing frames of the growth"; return 1; }
    read -r w h x y <<<"$first"
    local card_mid_x=$((red_x + red_w / 2)) card_mid_y=$((red_y + red_h / 2))
    [ "$x" -le "$card_mid_x" ] && [ $((x + w)) -ge "$card_mid_x" ] &&
        [ "$y" -le "$card_mid_y" ] && [ $((y + h)) -ge "$card_mid_y" ] ||
        { echo "  the first grown frame ($first) does not cover the card's middle"; return 1; }
}
grown_frames=()
eventually window_rests
newest_window
# Solo Display is the tool bar's fourth item from the left of its row: 258 points left of the
# window's right edge, in the middle of the title bar.
xdotool mousemove $((X + WIDTH - 258)) $((Y + 15))
sleep 0.5
shot solo_display_hover
record solo 6 100 click
check "the tool bar's Solo Display grows the picture out of its card" grows_out_of_card
check "the picture then shows alone" centre_becomes '#ff0000'
if [ "${#grown_frames[@]}" -ge 2 ]; then
    cp "${grown_frames[$(( ${#grown_frames[@]} / 3 ))]}" "$work/grow_out_of_card_1.png"
    cp "${grown_frames[$(( ${#grown_frames[@]} * 2 / 3 ))]}" "$work/grow_out_of_card_2.png"
    [ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/grow_out_of_card_[12].png "$shots/"
fi
end_program
unset GM_SLOW_MOTION
stop_window_manager

# --- an error bounce: the window bounces with its chrome as it was, no window buttons alone (in
# slow motion, for frames enough) ---
rm -rf "$XDG_CONFIG_HOME/glintmosaic"
export GM_SLOW_MOTION=10
start_program "$pics/blue.png"
check "the first picture shows alone" centre_becomes '#0000ff'
eventually window_rests
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.5
# The close button's red dot anywhere over the window's top left corner, which the bounce moves
# up to 30 points.
button_dots_in() {
    pixels_of "$1" '#fc5f57' "90x80+$X+$((Y > 40 ? Y - 40 : 0))"
}
record bounce 4 100 Up
bounce_shows_no_buttons() {
    local frame dots seen=0
    for frame in "${frames[@]}"; do
        seen=$((seen + 1))
        dots=$(button_dots_in "$frame")
        [ "$dots" -lt 20 ] || { echo "  $(basename "$frame"): $dots pixels of the close button"; cp "$frame" "$work/bounce_buttons.png"; return 1; }
    done
    [ "$seen" -gt 2 ] || { echo "  $seen frames"; return 1; }
}
check "the error bounce shows no window buttons" bounce_shows_no_buttons
[ "${#frames[@]}" -gt 2 ] && cp "${frames[$(( ${#frames[@]} / 2 ))]}" "$work/bounce.png" &&
    [ -n "$shots" ] && mkdir -p "$shots" && cp "$work/bounce.png" "$shots/"
end_program
unset GM_SLOW_MOTION

finish_scenarios swap
