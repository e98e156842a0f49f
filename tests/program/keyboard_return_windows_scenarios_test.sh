#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1920 x 1080 X server, with no window manager and under
# openbox: when a newer window that a second launch opened closes with Ctrl+W, or an older one
# by a quick click on its close dot, the window left takes the keyboard and looks as it did
# before (active), so Ctrl+W typed with the pointer away from it closes it. A window closed from
# outside (as a task bar closes it, with gm-close-window) while another program holds the
# keyboard leaves it there. Driven with xdotool and read from screenshots.
#   keyboard_return_windows_scenarios_test.sh <glintmosaic> <gm-close-window> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
usage="usage: keyboard_return_windows_scenarios_test.sh <glintmosaic> <gm-close-window> [folder]"
program=${1:?$usage}
close_window=${2:?$usage}
shots=${3:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/keyboard_return_steps.sh
. "$(dirname "$0")/../support/keyboard_return_steps.sh"
# Points (pixels here) at the top of a picture window that its title bar takes.
title_bar_height=30

# Starts the program on the red picture with the pointer at the screen's bottom left, keeps the
# look of its window in before.ppm, and hands the path to it by a second launch: the newer window
# that opens (in `window`) takes the keyboard.
second_window() {  # second_window <label> <path handed over>
    start_program "$pics/1-red.png"
    xdotool mousemove 5 1075
    eventually window_rests >/dev/null
    window_look "$work/before.ppm"
    timeout "$patience" "$program" "$2" >>"$child_log" 2>&1
    check "$1: the handed path opens a second window" eventually other_window
    check "$1: that window takes the keyboard" eventually other_focused
}

# A newer window closes: the second launch hands a picture, a folder or an empty folder (its
# window shows that no picture was found) to the running program, whose new window takes the
# keyboard; Ctrl+W with the pointer at the screen's bottom left closes it, and the window left
# holds the keyboard and looks as it did before, so that Ctrl+W with the pointer still away
# closes it too and ends the program.
newer_closes() {  # newer_closes <wm> <what the newer window shows> <path handed over>
    local label="$1, a newer $2 window closed"
    second_window "$label" "$3"
    key ctrl+w
    check "$label: Ctrl+W with the pointer away closes it" eventually no_other_window
    check "$label: the window left holds the keyboard" eventually window_focused
    check "$label: and looks active, as before" eventually looks_as_before
    shot "remaining_after_${2}_closed_$1"
    key ctrl+w
    check "$label: Ctrl+W closes the window left too" eventually program_ended
    end_program
}

# Two windows, the older closed by a click on its close dot at once, with no hold: the press makes
# the older window the active one and its release closes it, both read in one go, before the
# program hears where the press put the keyboard. The newer window, left alone, holds the keyboard
# and looks active (its title bar, the active look's place: the prompt below it fades), and
# Ctrl+W with the pointer away closes it and ends the program. A busy program reads the press and
# release together too: it is stopped while the click comes.
dot_closes_older() {  # dot_closes_older <wm> <quick|busy> <try>
    local label="$1, the older window closed by a $2 click on its dot ($3)"
    second_window "$label" "$work/nothing"
    local newer=$window
    eventually window_rests >/dev/null
    window_look "$work/before.ppm" "$newer" "$title_bar_height"
    eval "$(xdotool getwindowgeometry --shell "$first_window")"
    [ "$2" = busy ] && kill -STOP "$child_pid"
    xdotool mousemove $((X + 18)) $((Y + 15)) click 1
    [ "$2" = busy ] && kill -CONT "$child_pid"
    check "$label: the older window closes" eventually windows_left 1
    xdotool mousemove 5 1075
    check "$label: the window left holds the keyboard" eventually focus_on "$newer"
    check "$label: and looks active, as before" eventually looks_as_before "$newer" \
        "$title_bar_height"
    [ "$3" = 1 ] && shot "window_left_after_${2}_dot_click_$1"
    key ctrl+w
    check "$label: Ctrl+W with the pointer away ends the program" eventually program_ended
    end_program
}
# True while the program shows exactly the given number of windows.
windows_left() {
    [ "$(xdotool search --onlyvisible --pid "$child_pid" 2>/dev/null | wc -l)" -eq "$1" ]
}

# A window closed from outside, as a task bar closes it, while another program holds the keyboard:
# the keyboard stays with that program. The window left marking its close dot under the pointer
# shows that the program has handled what came after the close.
closed_while_elsewhere() {  # closed_while_elsewhere <wm>
    local label="$1, a window closed while another program holds the keyboard" newer other
    second_window "$label" "$work/nothing"
    newer=$window
    xlogo -geometry 200x200+0+0 >/dev/null 2>&1 &
    local other_pid=$!
    other=$(timeout "$patience" xdotool search --sync --onlyvisible --class xlogo | head -n1)
    [ -n "$other" ] || fail "$label: xlogo showed no window"
    xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other"
    check "$label: the other program holds it" eventually focus_on "$other"
    check "$label: the older window is asked to close" "$close_window" "$first_window"
    check "$label: and closes" eventually windows_left 1
    eval "$(xdotool getwindowgeometry --shell "$newer")"
    dot_x=$((X + 18)) dot_y=$((Y + 15))
    dot_colour=$(colour_at "$dot_x" "$dot_y")
    xdotool mousemove "$dot_x" "$dot_y"
    check "$label: the window left marks its close dot" eventually dot_marked
    check "$label: the other program still holds the keyboard" focus_on "$other"
    kill "$other_pid"
    wait "$other_pid" 2>/dev/null
    end_program
}
dot_marked() { [ "$(colour_at "$dot_x" "$dot_y")" != "$dot_colour" ]; }

scenarios() {  # scenarios <wm>
    newer_closes "$1" picture "$pics/2-blue.png"
    newer_closes "$1" grid "$pics"
    newer_closes "$1" empty "$work/nothing"
    # The fault showed in most quick clicks, not in all: a few of each.
    local try
    for try in 1 2; do dot_closes_older "$1" quick "$try"; done
    for try in 1 2; do dot_closes_older "$1" busy "$try"; done
    closed_while_elsewhere "$1"
}

with_and_without_window_manager scenarios

finish_scenarios "keyboard return (windows)"
