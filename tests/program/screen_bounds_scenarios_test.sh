#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of windows kept on a private 1920 x 1080 X screen, with no window
# manager and under openbox, read from window geometry, the process's memory and screenshots:
# a fixed-size window whose stored frame lies off the screen, or is far larger than it, opens
# wholly on it (a picture, a grid and an empty window) with its memory bounded, ends on SIGTERM
# and leaves the stored frame as it was; a side-bar width stored past the screen, the bar shown
# and hidden twice, or shown (or dragged to the screen's edge) and the window fitted again, never
# takes the window off the screen; the bottom edge of a fitted picture's window dragged far past
# the screen, then a corner, stop at the screen's edge.
#   screen_bounds_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: screen_bounds_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
trap 'stop_window_manager; cleanup' EXIT
start_private_x 1920x1080

pics="$work/pics"
mkdir -p "$pics"
# A 2:1 picture that opens fitted at its own size, 600 x 300, and a second one for the grid.
convert -size 600x300 xc:'#ff0000' "$pics/1-wide.png"
convert -size 400x300 xc:'#0000ff' "$pics/2-blue.png"
# A picture that opens in a window of the smallest width.
convert -size 300x300 xc:'#ff00ff' "$pics/3-small.png"
settings="$XDG_CONFIG_HOME/glintmosaic/settings.json"
mkdir -p "$(dirname "$settings")"

# Writes the settings file with the typed values given (the inside of its "values" object).
store_values() {
    printf '{"format": "glintmosaic-settings", "version": 1, "values": {%s}}' "$1" >"$settings"
}

# The window the program opened with, its geometry in X, Y, WIDTH and HEIGHT.
first_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$first_window")"
}
# The program still runs, and its first window lies wholly on the screen and is not empty.
on_screen() {
    kill -0 "$child_pid" 2>/dev/null && first_geometry 2>/dev/null || return 1
    [ "$WIDTH" -gt 0 ] && [ "$HEIGHT" -gt 0 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
        [ $((X + WIDTH)) -le 1920 ] && [ $((Y + HEIGHT)) -le 1080 ]
}
# Says where the first window is when it is not wholly on the screen.
check_on_screen() {  # check_on_screen <name>
    if eventually on_screen; then
        echo "ok: $1 (${SECONDS} s)"
        return
    fi
    first_geometry 2>/dev/null
    kill -0 "$child_pid" 2>/dev/null || echo "  the program has ended"
    echo "FAIL: $1: the window is ${WIDTH:-?} x ${HEIGHT:-?} at ${X:-?},${Y:-?}"
    failures=$((failures + 1))
}
# True once the first window's geometry reads the same twice, half a second apart.
first_rests() {
    first_geometry 2>/dev/null || return 1
    local before="$X $Y $WIDTH $HEIGHT"
    sleep 0.5
    first_geometry 2>/dev/null || return 1
    [ "$before" = "$X $Y $WIDTH $HEIGHT" ]
}
# The process's peak resident memory in MiB.
peak_mib() {
    awk '/^VmHWM:/ { printf "%d\n", $2 / 1024 }' "/proc/$child_pid/status" 2>/dev/null
}
# Starts the program on a picture, a grid or nothing (an empty window).
start_showing() {  # start_showing picture|grid|empty
    case $1 in
        picture) start_program "$pics/1-wide.png" ;;
        grid) start_program "$pics" ;;
        empty) start_program ;;
    esac
}
# Ends the program with SIGTERM and fails unless it ends, with status 0, within the patience.
program_gone() { ! kill -0 "$child_pid" 2>/dev/null; }
end_on_sigterm() {  # end_on_sigterm <name>
    kill -TERM "$child_pid" 2>/dev/null
    if ! eventually program_gone; then
        kill -KILL "$child_pid" 2>/dev/null
        wait "$child_pid" 2>/dev/null
        child_pid=""
        echo "FAIL: $1: SIGTERM did not end the program"
        failures=$((failures + 1))
        return
    fi
    wait "$child_pid" 2>/dev/null
    local status=$?
    child_pid=""
    check "$1: SIGTERM ends the program with status 0 (status $status)" test "$status" -eq 0
}

# ======================================================================================
# A fixed-size window's stored frame: off the screen, far larger than it, and endless. The
# window opens wholly on the screen whatever it shows, its memory stays that of a window of the
# screen's size, SIGTERM ends it, and the stored frame is left as the file spelt it.
# ======================================================================================
# The settings file still holds the stored frame, spelt as the pattern says (the file may have
# been written again, in another layout, for another setting).
stored_frame_is() {
    tr -d ' \n' <"$settings" | grep -q "\"WindowFramePictureWindow\":{\"list\":\[{\"real\":$1"
}
# The frames, each with a pattern of the file's spelling that must outlive the run.
frames=("5000, 5000, 800, 600|5000}" "0, 0, 100000, 100000|0},{\"real\":0},{\"real\":100000}"
    "0, 0, 1e300, 1e300|0},{\"real\":0},{\"real\":1e+\?300}")
stored_frame_scenarios() {  # stored_frame_scenarios <label>
    local label=$1 entry frame spelt content list what
    for entry in "${frames[@]}"; do
        frame=${entry%|*}
        spelt=${entry#*|}
        list=""
        for value in ${frame//,/ }; do list="$list${list:+, }{\"real\": $value}"; done
        for content in picture grid empty; do
            what="$label, a stored frame [$frame], $content"
            store_values "\"fixedWindowSize\": {\"bool\": true}, \"Window Frame PictureWindow\": {\"list\": [$list]}"
            start_showing "$content"
            check_on_screen "$what: the window opens wholly on the screen"
            eventually first_rests >/dev/null
            check_on_screen "$what: and rests there"
            local peak
            peak=$(peak_mib)
            check "$what: peak memory ${peak} MiB, under 1024" test "${peak:-99999}" -lt 1024
            [ "$content" = picture ] && [ "$frame" = "5000, 5000, 800, 600" ] &&
                shot "restored_off_screen_frame_$label"
            [ "$content" = grid ] && [ "$frame" = "0, 0, 1e300, 1e300" ] &&
                shot "restored_endless_frame_grid_$label"
            end_on_sigterm "$what"
            check "$what: the stored frame is left as it was" stored_frame_is "$spelt"
        done
    done
}

# ======================================================================================
# A side-bar width stored past the screen (5000 points, and 10^15): f shows the bar, f hides
# it, twice, on a picture, a grid and an empty window; the window stays on the screen all along.
# ======================================================================================
# The first window cut from the screen into the file given.
first_look() {
    first_geometry 2>/dev/null &&
        import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1" 2>/dev/null
}
looks_otherwise() {
    first_look "$work/now.png" &&
        [ "$(compare -metric AE "$work/before-f.png" "$work/now.png" null: 2>&1)" != "0" ]
}
# Presses f and waits until the first window has taken it in (it looks otherwise: the bar
# shows or goes) and has come to rest.
toggle_side_bar() {
    first_look "$work/before-f.png"
    key f
    eventually looks_otherwise || echo "  f left the window looking as it did"
    eventually first_rests >/dev/null
}
side_bar_scenarios() {  # side_bar_scenarios <label>
    local label=$1 width content round what
    for width in 5000 1e15; do
        for content in picture grid empty; do
            what="$label, side bar stored $width wide, $content"
            store_values "\"navbarWidth\": {\"real\": $width}"
            start_showing "$content"
            eventually first_rests >/dev/null
            for round in 1 2; do
                toggle_side_bar
                check_on_screen "$what: f ($round) shows the bar with the window on the screen"
                [ "$round" = 1 ] && [ "$width" = 5000 ] && [ "$content" = picture ] &&
                    shot "side_bar_stored_5000_$label"
                toggle_side_bar
                check_on_screen "$what: f ($round) hides it with the window on the screen"
            done
            end_on_sigterm "$what"
        done
    done
}

# ======================================================================================
# The side bar at its widest, then keys that fit the window again (Fit for Screen, the display
# mode cycle) and Esc hiding the bar after the fit: the fits place the window in the screen less
# its margins, and it stays wholly on the screen after each key. The bar is at its widest from
# a width stored past the screen, or dragged to the screen's right edge with the window at its
# left edge and a body no wider than the smallest.
# ======================================================================================
# The first window has moved, been resized or looks otherwise since `placed` and before-f.png.
changed_since() {
    first_geometry 2>/dev/null && { [ "$placed" != "$X $Y $WIDTH $HEIGHT" ] || looks_otherwise; }
}
# Presses each key in turn and checks the window after each.
fits_stay_on_screen() {  # fits_stay_on_screen <name> <key...>
    local what=$1 fit placed
    shift
    for fit in "$@"; do
        first_look "$work/before-f.png"
        placed="$X $Y $WIDTH $HEIGHT"
        key "$fit"
        eventually changed_since || echo "  $fit left the window as it was"
        eventually first_rests >/dev/null
        check_on_screen "$what: after $fit the window is wholly on the screen"
    done
}
widest_bar_fit_scenarios() {  # widest_bar_fit_scenarios <label>
    local label=$1 keys what
    for keys in "ctrl+2 Escape" grave; do
        what="$label, side bar stored 5000 wide, shown, then $keys"
        store_values "\"navbarWidth\": {\"real\": 5000}"
        start_showing picture
        eventually first_rests >/dev/null
        toggle_side_bar
        # shellcheck disable=SC2086 # the keys, one word each
        fits_stay_on_screen "$what" $keys
        [ "$keys" = grave ] || shot "side_bar_widest_fit_$label"
        end_on_sigterm "$what"
    done
    what="$label, side bar dragged to the screen's right edge"
    store_values "\"navbarWidth\": {\"real\": 1000}"
    start_program "$pics/3-small.png"
    eventually first_rests >/dev/null
    toggle_side_bar
    first_geometry
    # From the bar's right edge, 1000 points into the window, far past the screen's edge.
    drag_by $((X + 998)) $((Y + 200)) 1000 0
    eventually first_rests >/dev/null
    check_on_screen "$what: the window is wholly on the screen"
    fits_stay_on_screen "$what" ctrl+2 Escape
    end_on_sigterm "$what"
}

# ======================================================================================
# The bottom edge of a fitted 2:1 picture's window dragged 900 pixels down, far past the
# screen: the picture's shape holds and the window stops where its right or bottom edge meets
# the screen's; a corner dragged further out stops the same way.
# ======================================================================================
# The first window has the picture's shape (within a pixel).
two_to_one() { first_geometry && [ $((WIDTH - 2 * HEIGHT)) -ge -2 ] && [ $((WIDTH - 2 * HEIGHT)) -le 2 ]; }
# The first window reaches the screen's right or bottom edge.
meets_edge() { first_geometry && { [ $((X + WIDTH)) -eq 1920 ] || [ $((Y + HEIGHT)) -eq 1080 ]; }; }

long_drag_scenarios() {  # long_drag_scenarios <label>
    local label=$1
    rm -f "$settings"
    start_program "$pics/1-wide.png"
    window_at_size() { first_geometry && [ "$WIDTH" -eq 600 ] && [ "$HEIGHT" -eq 300 ]; }
    check "$label: the 2:1 picture's window opens at 600 x 300" eventually window_at_size
    eventually first_rests >/dev/null
    first_geometry
    drag_by $((X + 300)) $((Y + 298)) 0 900
    eventually first_rests >/dev/null
    check_on_screen "$label: the bottom edge dragged 900 down leaves the window on the screen"
    check "$label: the window stops at the screen's edge" meets_edge
    check "$label: and keeps the picture's shape" two_to_one
    shot "long_resize_drag_end_$label"
    first_geometry
    drag_by $((X + WIDTH - 3)) $((Y + HEIGHT - 3)) 400 400
    eventually first_rests >/dev/null
    check_on_screen "$label: the bottom-right corner dragged further out leaves it on the screen"
    check "$label: with the picture's shape" two_to_one
    end_on_sigterm "$label, long drags"
}

for wm in none openbox; do
    [ "$wm" = openbox ] && start_window_manager openbox
    stored_frame_scenarios "$wm"
    side_bar_scenarios "$wm"
    widest_bar_fit_scenarios "$wm"
    long_drag_scenarios "$wm"
    stop_window_manager
done

finish_scenarios "screen bounds"
