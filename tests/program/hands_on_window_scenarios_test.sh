#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of a user's hands on windows, on a private X server with no window
# manager and under openbox, driven with xdotool and read from screenshots: dragging an edge or
# a corner of a window showing a fitted picture keeps the picture's shape, mid-drag and after;
# the open panel takes the keyboard, so a path typed into it opens and Esc closes the panel, not
# the picture window behind it.
#   hands_on_window_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: hands_on_window_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
command -v openbox >/dev/null || fail "missing openbox (scripts/install-deps.sh installs it)"
start_private_x 1600x1000

pics="$work/pics"
mkdir -p "$pics"
# A 2:1 picture larger than the screen, so that its window always shows it fitted, scaled
# down, and a second picture to open.
convert -size 2400x1200 xc:'#ff0000' "$pics/1-wide.png"
convert -size 600x400 xc:'#0000ff' "$pics/2-blue.png"

wm_pid=""
stop_wm() {
    [ -n "$wm_pid" ] || return 0
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    wm_pid=""
}
trap 'stop_wm; cleanup' EXIT
# Starts openbox and waits until it manages the screen (it then counts the desktops).
start_openbox() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wm_ready() { xdotool get_num_desktops >/dev/null 2>&1; }
    eventually wm_ready || fail "openbox did not start: $(cat "$work/openbox.log")"
}

# The program's window geometry into X, Y, WIDTH and HEIGHT.
picture_window() {
    eval "$(xdotool getwindowgeometry --shell "$first_window")"
}
# The window has the size given (width height).
window_size_is() { picture_window && [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -eq "$2" ]; }
# The window shows nothing but the picture: every pixel of the body is red (within a little).
picture_fills_window() {
    picture_window
    local red
    red=$(count_colour_in '#ff0000' "$WIDTH" "$HEIGHT" "$X" "$Y" 3)
    # The title bar's three buttons and a thin rim may cover a few hundred pixels.
    [ "$red" -ge $((WIDTH * HEIGHT - 2000)) ]
}

# ======================================================================================
# Dragging the edges of a fitted 2:1 picture's window, with no window manager and under
# openbox: the right edge in makes it lower, the right edge 200 pixels out makes it 100 taller,
# the bottom edge 100 up makes it 200 narrower, a corner follows the side pulled further; the
# picture fills the window all along, never letterboxed.
# ======================================================================================
# Halfway through a drag (drag_by runs it): the window takes the size given and the picture
# fills it.
mid_drag_checks() {  # mid_drag_checks <label> <width> <height> <screenshot name>
    check "$1: mid-drag the window is $2 x $3" eventually window_size_is "$2" "$3"
    check "$1: mid-drag the picture fills the window" eventually picture_fills_window
    shot "$4"
}

resize_scenarios() {  # resize_scenarios <label>
    local label=$1
    start_program "$pics/1-wide.png"
    # Fitted into the 1600 x 1000 screen less 10 on each side: 1580 x 790.
    check "$label: the picture's window opens at 1580 x 790" eventually window_size_is 1580 790
    eventually window_rests >/dev/null
    picture_window
    local x0=$X y0=$Y
    # The right edge, 2 pixels inside, at mid-height: 580 in, then 200 out.
    drag_by $((x0 + 1578)) $((y0 + 395)) -580 0 \
        mid_drag_checks "$label" 1290 645 "resize_${label}_mid_drag"
    check "$label: the right edge 580 in makes the window 1000 x 500" \
        eventually window_size_is 1000 500
    check "$label: its left and top edges stay" eval '[ "$X" -eq "$x0" ] && [ "$Y" -eq "$y0" ]'
    drag_by $((x0 + 998)) $((y0 + 250)) 200 0
    check "$label: the right edge 200 out makes the window 1200 x 600" \
        eventually window_size_is 1200 600
    check "$label: the picture fills the window, not letterboxed" eventually picture_fills_window
    shot "resize_${label}_after"
    # The bottom edge back up 100 makes it 1000 x 500 again.
    drag_by $((x0 + 600)) $((y0 + 598)) 0 -100
    check "$label: the bottom edge 100 up makes it 1000 x 500" eventually window_size_is 1000 500
    # The bottom-right corner 300 out and 40 down: the width, pulled further, wins.
    drag_by $((x0 + 998)) $((y0 + 490)) 300 40
    check "$label: a corner follows the side pulled further (1300 x 650)" \
        eventually window_size_is 1300 650
    check "$label: the picture fills the window after the corner drag" \
        eventually picture_fills_window
    shot "resize_${label}_corner"
    end_program
}

resize_scenarios none
start_openbox
resize_scenarios openbox
stop_wm

# ======================================================================================
# The open panel with no window manager: it takes the keyboard when it shows. f, i and - typed
# into it change nothing in the window behind, and Esc closes the panel, not that window; a
# path typed into it opens.
# ======================================================================================
# The open panel (the window of the program named "Open — Glintmosaic"), its id in `panel`;
# false while none.
panel_shown() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$child_pid" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Open — Glintmosaic" ] || continue
        panel=$id
        return 0
    done
    return 1
}
no_panel() { ! panel_shown; }
# The panel holds the keyboard: it takes it a moment after it shows (once the program hears that
# the window is on screen), and what is typed before then still goes where the focus was.
panel_focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$panel" ]; }
alive() { kill -0 "$child_pid" 2>/dev/null; }
# The newest window of the program shows the blue picture.
blue_shows() {
    newest_window && [ "$(count_colour_in '#0000ff' "$WIDTH" "$HEIGHT" "$X" "$Y" 3)" -ge 200000 ]
}

start_program "$pics/1-wide.png"
check "the picture's window opens" eventually window_size_is 1580 790
eventually window_rests >/dev/null
picture_window
before="$X $Y $WIDTH $HEIGHT"
key ctrl+o
check "Ctrl+O shows the open panel" eventually panel_shown
check "the open panel takes the keyboard" eventually panel_focused
xdotool type --delay 20 "fi-"
sleep 0.5
shot panel_typed_keys
key Escape
check "Esc closes the panel" eventually no_panel
check "the picture window stays open" eval 'alive && xdotool getwindowname "$first_window" >/dev/null 2>&1'
picture_window
check "f, i and - typed into the panel leave the picture window as it was" \
    eval '[ "$X $Y $WIDTH $HEIGHT" = "$before" ]'
key ctrl+o
check "Ctrl+O shows the open panel again" eventually panel_shown
check "the open panel takes the keyboard again" eventually panel_focused
xdotool type --delay 20 "$pics/2-blue.png"
sleep 0.5
shot panel_typed_path
key Return
check "the panel closes on Return" eventually no_panel
check "the path typed into the panel opens" eventually blue_shows
end_program

finish_scenarios "hands-on window"
