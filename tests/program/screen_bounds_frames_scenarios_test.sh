#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of a fixed-size window's stored frame on a private 1920 x 1080 X
# screen, with no window manager and under openbox, read from window geometry, the process's
# memory and the settings file: a frame stored off the screen, far larger than it, or endless
# opens the window wholly on it (a picture, a grid and an empty window) with its memory bounded
# to that of a window of the screen's size, SIGTERM ends it, and the stored frame is left as the
# file spelt it.
#   screen_bounds_frames_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: screen_bounds_frames_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/screen_bounds_steps.sh
. "$(dirname "$0")/../support/screen_bounds_steps.sh"

# The process's peak resident memory in MiB.
peak_mib() {
    awk '/^VmHWM:/ { printf "%d\n", $2 / 1024 }' "/proc/$child_pid/status" 2>/dev/null
}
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

with_and_without_window_manager stored_frame_scenarios

finish_scenarios "screen bounds (stored frame)"
