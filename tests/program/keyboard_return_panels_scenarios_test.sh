#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1920 x 1080 X server, with no window manager and under
# openbox: when the open panel, the Delete confirmation or the preferences window closes, the
# window it came from holds the keyboard again and looks as it did before (active), so Ctrl+W
# typed with the pointer away from it closes it. From a picture alone, a grid and an empty
# window. Driven with xdotool and read from screenshots.
#   keyboard_return_panels_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: keyboard_return_panels_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/keyboard_return_steps.sh
. "$(dirname "$0")/../support/keyboard_return_steps.sh"

# Opens the other window with the keys given, lets it take the keyboard, and closes it with Esc.
open_and_close() {
    local label=$1
    shift
    key "$@"
    check "$label: $* shows its window" eventually other_window
    check "$label: that window takes the keyboard" eventually other_focused
    key Escape
    check "$label: Esc closes it" eventually no_other_window
}

# scenario <wm> <what the window shows> <closer> [arguments of the program...]
scenario() {
    local wm=$1 shows=$2 closer=$3 label
    shift 3
    label="$wm, $shows, $closer"
    start_program "$@"
    if [ "$closer" = alert ] && [ "$shows" = grid ]; then
        # A selected card for Delete to act on: the first, at the top left.
        eventually window_rests >/dev/null
        eval "$(xdotool getwindowgeometry --shell "$first_window")"
        xdotool mousemove $((X + 80)) $((Y + 100)) keydown ctrl click 1 keyup ctrl
    fi
    # The pointer away from the window: keys reach it only if it holds the keyboard.
    xdotool mousemove 0 0
    eventually window_rests >/dev/null
    window_look "$work/before.ppm"
    case $closer in
        panel) open_and_close "$label" ctrl+o ;;
        alert) open_and_close "$label" BackSpace ;;
        preferences) open_and_close "$label" ctrl+comma ;;
    esac
    check "$label: the window holds the keyboard again" eventually window_focused
    check "$label: the window looks active, as before" eventually looks_as_before
    shot "after_${closer}_${shows}_$wm"
    key ctrl+w
    check "$label: Ctrl+W with the pointer away closes the window" eventually program_ended
    # Its status, or the end of a program that Ctrl+W left open.
    end_program
}

scenarios() {  # scenarios <wm>
    local closer
    for closer in panel alert preferences; do
        scenario "$1" picture "$closer" "$pics/1-red.png"
        scenario "$1" grid "$closer" "$pics"
    done
    scenario "$1" empty panel
    scenario "$1" empty preferences
}

with_and_without_window_manager scenarios
check "Esc in the Delete confirmation deletes nothing" test -f "$pics/1-red.png" -a -f "$pics/2-blue.png"

finish_scenarios "keyboard return (panels)"
