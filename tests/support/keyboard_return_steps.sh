# SPDX-License-Identifier: MIT
# Sourced by the scenarios of the keyboard going back to a window, after they set `program` and
# `shots`: the shared steps (scenario_steps.sh) on a private 1920 x 1080 server, the pictures the
# scenarios open, and what they read: which window holds the keyboard and whether a window looks
# as it did before (active).
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/scenario_steps.sh"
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
# A window of the program (the first one unless another id is given), grabbed alone into the
# file given: the whole of it, or the strip at its top as high as given.
window_look() {  # window_look <file> [window id] [height]
    local id=${2:-$first_window}
    eval "$(xdotool getwindowgeometry --shell "$id")" || return 1
    import -window "$id" -crop "${WIDTH}x${3:-$HEIGHT}+0+0" +repage -depth 8 "$1" 2>/dev/null
}
# The window looks as it did before the other window showed: active, with its own chrome.
looks_as_before() {  # looks_as_before [window id] [height]
    window_look "$work/after.ppm" "${1:-$first_window}" "${2:-}" &&
        [ "$(compare -metric AE "$work/before.ppm" "$work/after.ppm" null: 2>&1)" = "0" ]
}
program_ended() { ! kill -0 "$child_pid" 2>/dev/null; }
