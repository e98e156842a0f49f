#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the Preferences window moved by its header, on a private X server,
# with no window manager (where the program moves it itself) and under openbox (whose own move
# takes it): a drag of the header over the side bar brings the window along, the place pressed
# staying under the pointer, and the key field that held the keyboard before it records the next
# keys.
#   preferences_drag_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen (or the settings file) for the state it expects, with a deadline;
# the pauses of a drag are a hand's, not waits for the program. Exits 77 (skipped) only when
# Xvfb is not installed.
set -u
program=${1:?usage: preferences_drag_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1280x800
trap 'stop_window_manager; cleanup' EXIT

pics="$work/pics"
mkdir -p "$pics"
convert -size 400x300 'xc:#ff0000' "$pics/1-red.png"
settings="$XDG_CONFIG_HOME/glintmosaic/settings.json"

preferences() { window_named "Preferences — Glintmosaic"; }
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$window" ]; }
# The Preferences window lies moved from (x0, y0) by (dx, dy), give or take a pixel or two.
moved_by() {  # moved_by <x0> <y0> <dx> <dy>
    preferences || return 1
    local ex=$((X - $1 - $3)) ey=$((Y - $2 - $4))
    [ "${ex#-}" -le 2 ] && [ "${ey#-}" -le 2 ]
}
# The first row's key field (Previous Picture) has stored Ctrl+Shift+U.
records_keys() { grep -qF '⇧⌘U' "$settings" 2>/dev/null; }


scenarios() {
    wm=$1
    rm -f "$settings"
    start_program "$pics/1-red.png"
    eventually centre_is '#ff0000' >/dev/null
    key ctrl+comma
    eventually preferences || fail "$wm: Ctrl+, opened no Preferences window"
    xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null
    # The Shortcut item of the page switch, then the first row's key field.
    xdotool mousemove $((X + 390)) $((Y + 20)) click 1
    eventually fields_shown || fail "$wm: the Shortcut page shows no key fields"
    xdotool mousemove $((field_x + 20)) $((field_y + 8)) click 1
    check "$wm: a click on the key field gives it the keyboard" eventually field_focused
    # The header over the side bar, 100 points from the left edge.
    local x0=$X y0=$Y
    shot "${wm}_before_header_drag"
    drag_by $((X + 100)) $((Y + 16)) 150 100
    check "$wm: a drag of the header moves the window" eventually moved_by "$x0" "$y0" 150 100
    shot "${wm}_after_header_drag"
    check "$wm: the window keeps the keyboard after the drag" focused
    key ctrl+shift+u
    check "$wm: the key field records the keys after the drag" eventually records_keys
    end_program
}

with_and_without_window_manager scenarios
finish_scenarios "preferences drag"
