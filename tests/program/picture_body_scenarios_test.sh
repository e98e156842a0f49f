#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the window body's gestures toward other programs and at the ends of
# a folder, on a private X server with no window manager and under openbox, driven with xdotool:
# a picture shown alone, a grid card and a selection of cards dragged onto another program's drop
# target (gm-drop-target) arrive there as their files' URLs, while a card of an archive is not
# dragged out; a click in a click zone of the only picture prompts and leaves the window where
# it was.
#   picture_body_scenarios_test.sh <glintmosaic> <gm-drop-target> <gm-frame-recorder> [shots]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
usage="usage: picture_body_scenarios_test.sh <glintmosaic> <gm-drop-target> <gm-frame-recorder> [folder]"
program=${1:?$usage}
drop_target=${2:?$usage}
recorder=${3:?$usage}
shots=${4:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1600x1000

pics="$work/pics"
one="$work/one"
mkdir -p "$pics" "$one"
convert -size 600x400 xc:'#ff0000' "$pics/1-red.png"
convert -size 600x400 xc:'#0000ff' "$pics/2-blue.png"
convert -size 600x400 xc:'#0000ff' "$one/only-blue.png"
(cd "$pics" && zip -q0 "$work/album.zip" 1-red.png)

target_pid=""
places_pid=""
received="$work/received.txt"
trap 'stop_window_manager; stop_watch; kill $target_pid $places_pid 2>/dev/null; cleanup' EXIT

# The drop target, at the bottom right of the screen, clear of the program's windows; its
# centre in TX and TY.
start_drop_target() {
    "$drop_target" "$received" 1150 760 420 200 >"$work/target.log" 2>&1 &
    target_pid=$!
    local id
    id=$(timeout "$patience" xdotool search --sync --onlyvisible --pid "$target_pid" | head -n1)
    [ -n "$id" ] || fail "the drop target did not show: $(cat "$work/target.log")"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    TX=$((X + WIDTH / 2))
    TY=$((Y + HEIGHT / 2))
}
stop_drop_target() {
    kill "$target_pid" 2>/dev/null
    wait "$target_pid" 2>/dev/null
    target_pid=""
}

# The moves over it that the drop target has heard of.
target_moves() { grep -c '^move:' "$work/target.log"; }
# Presses at (x, y) and drags in ten steps onto the drop target, and lets go once the target has
# heard of the last move (and so answered that it takes the drop there); given "in", a moment
# after the last move, as nothing is dragged to it.
drag_to_target() {
    local x=$1 y=$2 step moves
    xdotool mousemove "$x" "$y"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x + (TX - x) * step / 10)) $((y + (TY - y) * step / 10))
        sleep 0.05
    done
    sleep 0.3
    moves=$(target_moves)
    xdotool mousemove $((TX + 8)) "$TY"
    more_moves() { [ "$(target_moves)" -gt "$moves" ]; }
    [ "${3:-}" = in ] || eventually more_moves
    sleep 0.3
    xdotool mouseup 1
}

# The URLs of the drops so far, one line each, drops ended by "--".
drops() { cat "$received" 2>/dev/null; }
# The last drop holds exactly the given URLs, in order.
last_drop_is() {
    local expected
    expected=$(printf '%s\n' "$@")
    [ "$(drops | awk 'BEGIN { RS = "--\n" } { last = $0 } END { printf "%s", last }')" = "$expected" ]
}
drop_count() { drops | grep -c '^--$'; }
url() { echo "file://$1"; }

# The box of a colour in the program's window, its centre in CX and CY.
centre_of() {
    local w h x y
    read -r w h x y < <(colour_box "$1") || return 1
    [ "$w" -gt 20 ] && [ "$w" -lt "$WIDTH" ] || return 1
    CX=$((x + w / 2))
    CY=$((y + h / 2))
}

# Files dragged out: a picture alone from its middle, a grid card, a selection from one of its
# cards; an archive's card stays in. The window stays where it was after each drag.
drag_out_scenarios() {  # drag_out_scenarios <label>
    local label=$1 before count
    start_drop_target

    start_program "$pics/1-red.png"
    eventually window_rests >/dev/null
    newest_window
    before="$X $Y"
    drag_to_target $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    check "$label: a picture dragged from its middle drops its file on the other program" \
        eventually last_drop_is "$(url "$pics/1-red.png")"
    shot "drop_target_${label}_picture"
    newest_window
    check "$label: the picture's window stays where it was" [ "$X $Y" = "$before" ]
    end_program

    start_program "$pics"
    eventually window_rests >/dev/null
    check "$label: the grid shows the red card" eventually centre_of '#ff0000'
    newest_window
    before="$X $Y"
    drag_to_target "$CX" "$CY"
    check "$label: a card dragged from its middle drops its file" \
        eventually last_drop_is "$(url "$pics/1-red.png")"
    shot "drop_target_${label}_card"
    newest_window
    check "$label: the grid's window stays where it was" [ "$X $Y" = "$before" ]
    # Ctrl+click selects red, then blue; a drag from blue takes the whole selection.
    xdotool mousemove "$CX" "$CY" keydown ctrl click 1 keyup ctrl
    centre_of '#0000ff'
    sleep 0.4
    xdotool mousemove "$CX" "$CY" keydown ctrl click 1 keyup ctrl
    sleep 0.6
    drag_to_target "$CX" "$CY"
    check "$label: a selection dragged from one of its cards drops both files, in its order" \
        eventually last_drop_is "$(url "$pics/1-red.png")" "$(url "$pics/2-blue.png")"
    shot "drop_target_${label}_selection"
    end_program

    start_program "$work/album.zip"
    eventually window_rests >/dev/null
    check "$label: the archive's grid shows its red card" eventually centre_of '#ff0000'
    count=$(drop_count)
    drag_to_target "$CX" "$CY" in
    sleep 1
    check "$label: an archive's card is not dragged out" [ "$(drop_count)" = "$count" ]
    shot "drop_target_${label}_archive"
    end_program
    stop_drop_target
}

# The error prompt's warning colour, clear of the blue picture's: more than 200 pixels of it.
warning=('#ff4e42' 2 200)
warning_prompt() { [ "$(count_colour "${warning[0]}" "${warning[1]}")" -gt "${warning[2]}" ]; }
no_warning_prompt() { ! warning_prompt; }
# The places of the program's window, one line a look every 20 ms or more, until a second after
# the prompt was seen (or given up on): longer than a bounce, however late the prompt is seen.
window_places() {
    local until=$((SECONDS + patience * 3)) seen_at="" now X Y
    while [ "$SECONDS" -lt "$until" ]; do
        now=${EPOCHREALTIME/./}
        if [ -z "$seen_at" ]; then
            [ -e "$work/prompt_seen" ] && seen_at=$now
        elif [ $((now - seen_at)) -ge 1000000 ]; then
            break
        fi
        eval "$(xdotool getwindowgeometry --shell "$first_window" 2>/dev/null)"
        echo "X=$X Y=$Y"
        sleep 0.02
    done
}

# A click in the right or the left zone of the only picture of a folder: "No Next!" or "No
# Previous!" shows, and the window does not bounce.
click_zone_scenarios() {  # click_zone_scenarios <label>
    local label=$1 zone x
    start_program "$one/only-blue.png"
    eventually window_rests >/dev/null
    for zone in right left; do
        newest_window
        # The zones are the outer fifths of the picture's lower half.
        x=$((X + WIDTH / 10))
        [ "$zone" = right ] && x=$((X + WIDTH - WIDTH / 10))
        xdotool mousemove "$x" $((Y + HEIGHT * 3 / 4))
        rm -f "$work/prompt_seen"
        window_places >"$work/places" &
        places_pid=$!
        watch_window
        xdotool click 1
        check "$label: a click in the $zone zone of the only picture prompts" \
            watch_shows "${warning[@]}"
        touch "$work/prompt_seen"
        shot "click_zone_${label}_${zone}" "$seen_frame"
        wait "$places_pid"
        places_pid=""
        check "$label: the window stays where it was while it prompts" \
            [ "$(sort -u "$work/places" | wc -l)" = 1 ]
        [ "$(sort -u "$work/places" | wc -l)" = 1 ] || echo "  its places: $(sort -u "$work/places" | tr '\n' ';')"
        eventually no_warning_prompt
    done
    end_program
}

drag_out_scenarios none
click_zone_scenarios none
start_window_manager openbox
drag_out_scenarios openbox
click_zone_scenarios openbox
stop_window_manager

finish_scenarios "picture body"
