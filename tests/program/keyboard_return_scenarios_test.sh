#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1920 x 1080 X server, with no window manager and under
# openbox: when the open panel, the Delete confirmation or the preferences window closes, the
# window it came from holds the keyboard again and looks as it did before (active), so Ctrl+W
# typed with the pointer away from it closes it. From a picture alone, a grid and an empty
# window; and when a newer window that a second launch opened closes with Ctrl+W, the window
# left takes the keyboard the same way. Driven with xdotool and read from screenshots.
#   keyboard_return_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: keyboard_return_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1920x1080
trap 'stop_window_manager; cleanup' EXIT

pics="$work/pics"
mkdir -p "$pics"
convert -size 800x600 xc:'#ff0000' "$pics/1-red.png"
convert -size 600x400 xc:'#0000ff' "$pics/2-blue.png"
convert -size 600x400 xc:'#00c000' "$pics/3-green.png"
mkdir -p "$work/nothing"

focus_on() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]; }
# The other window (a panel, an alert or the preferences) that other_window found.
other_focused() { focus_on "$window"; }
window_focused() { focus_on "$first_window"; }
# The program's first window, cut from the screen into the file given.
window_look() {
    eval "$(xdotool getwindowgeometry --shell "$first_window")" || return 1
    import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1" 2>/dev/null
}
# The window looks as it did before the other window showed: active, with its own chrome.
looks_as_before() {
    window_look "$work/after.png" &&
        [ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)" = "0" ]
}
program_ended() { ! kill -0 "$child_pid" 2>/dev/null; }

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
    eventually window_rests >/dev/null
    if [ "$closer" = alert ] && [ "$shows" = grid ]; then
        # A selected card for Delete to act on: the first, at the top left.
        eval "$(xdotool getwindowgeometry --shell "$first_window")"
        xdotool mousemove $((X + 80)) $((Y + 100)) keydown ctrl click 1 keyup ctrl
    fi
    # The pointer away from the window: keys reach it only if it holds the keyboard.
    xdotool mousemove 0 0
    eventually window_rests >/dev/null
    window_look "$work/before.png"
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

# A newer window closes: the second launch hands a picture, a folder or an empty folder (its
# window shows that no picture was found) to the running program, whose new window takes the
# keyboard; Ctrl+W with the pointer at the screen's bottom left closes it, and the window left
# holds the keyboard and looks as it did before, so that Ctrl+W with the pointer still away
# closes it too and ends the program.
newer_closes() {  # newer_closes <wm> <what the newer window shows> <path handed over>
    local label="$1, a newer $2 window closed"
    start_program "$pics/1-red.png"
    xdotool mousemove 5 1075
    eventually window_rests >/dev/null
    window_look "$work/before.png"
    timeout "$patience" "$program" "$3" >>"$child_log" 2>&1
    check "$label: the handed path opens a second window" eventually other_window
    check "$label: that window takes the keyboard" eventually other_focused
    key ctrl+w
    check "$label: Ctrl+W with the pointer away closes it" eventually no_other_window
    check "$label: the window left holds the keyboard" eventually window_focused
    check "$label: and looks active, as before" eventually looks_as_before
    shot "remaining_after_${2}_closed_$1"
    key ctrl+w
    check "$label: Ctrl+W closes the window left too" eventually program_ended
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
    newer_closes "$1" picture "$pics/2-blue.png"
    newer_closes "$1" grid "$pics"
    newer_closes "$1" empty "$work/nothing"
}

scenarios none
start_window_manager openbox
scenarios openbox
stop_window_manager
check "Esc in the Delete confirmation deletes nothing" test -f "$pics/1-red.png" -a -f "$pics/2-blue.png"

finish_scenarios "keyboard return"
