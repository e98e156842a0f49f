#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The wheel turned over windows that are not the program's, on a private X server driven with
# xdotool: while the program is active, a notch over the bare root window or over another
# program's window steps its picture as a notch over the picture would; while the other program
# has the focus, nothing happens; a notch over the program's own window steps once. Run without
# a window manager and under openbox.
#   wheel_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: wheel_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
for tool in xlogo openbox; do
    command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
done
start_private_x 1280x900

pics="$work/pics"
mkdir -p "$pics"
convert -size 400x300 xc:'#ff0000' "$pics/1-red.png"
convert -size 400x300 xc:'#00ff00' "$pics/2-green.png"
convert -size 400x300 xc:'#0000ff' "$pics/3-blue.png"
# A grid to scroll: gray pictures with one red in the second row.
grid="$work/grid"
mkdir -p "$grid"
convert -size 400x300 xc:'#808080' "$grid/01.png"
for i in $(seq -w 2 60); do cp "$grid/01.png" "$grid/$i.png"; done
convert -size 400x300 xc:'#ff0000' "$grid/04.png"

other_pid=""
wm_pid=""
stop_others() {
    [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null && wait "$other_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    other_pid=""
    wm_pid=""
}
trap 'stop_others; cleanup' EXIT

# Gives the focus to a window and waits until it has it.
focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    eventually focused "$1"
}
focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$1" ]; }

# The picture's colour, read at the middle of the program's first window.
shows() {
    eval "$(xdotool getwindowgeometry --shell "$first_window")"
    [ "$(colour_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" = "$1" ]
}
# The picture shows the colour and stays with it.
rests_on() { eventually shows "$1" && eventually window_rests && shows "$1"; }

# round <label> <over>: <over> is "root" for a notch over the bare root window first (a window
# manager may take the wheel over its root for itself: openbox turns desktops with it).
round() {
    local label=$1 over=$2 after_own
    start_program "$pics/1-red.png"
    check "$label: the red picture shows" eventually shows '#ff0000'
    eval "$(xdotool getwindowgeometry --shell "$first_window")"
    # Another program's window in the top-left corner, clear of the picture window.
    xlogo -geometry 200x200+0+0 >/dev/null 2>&1 &
    other_pid=$!
    other=$(timeout "$patience" xdotool search --sync --onlyvisible --class xlogo | head -n1)
    [ -n "$other" ] || fail "$label: xlogo showed no window"
    [ "$X" -gt 220 ] || [ "$Y" -gt 220 ] || fail "$label: the picture window lies over xlogo's corner"

    # The other program has the focus: its notch is its own, and is lost for this program. The
    # program is stopped meanwhile, so that it hears of the focus leaving and coming back only
    # after the notch, as a busy program would. A notch over its own window then steps once
    # (twice, to blue, had the other program's notch been taken: the pause keeps the two notches
    # further apart than the wheel's half second of repeat, so that each would count).
    kill -STOP "$child_pid"
    focus "$other"
    xdotool mousemove 100 100 click 5
    focus "$first_window"
    kill -CONT "$child_pid"
    sleep 0.7
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 5
    check "$label: a notch over another program while it had the focus is lost, however late heard" \
        rests_on '#00ff00'
    if [ "$over" = root ]; then
        # A notch up over the bare root window, far from both windows: the previous picture.
        xdotool mousemove 1270 890 click 4
        check "$label: a notch over the root window while active steps once" rests_on '#ff0000'
        shot "wheel_over_root_${label}"
        xdotool mousemove 100 100 click 5
        check "$label: a notch over another program's window while active steps" rests_on '#00ff00'
        after_own='#0000ff'
    else
        xdotool mousemove 100 100 click 4
        check "$label: a notch over another program's window while active steps once" \
            rests_on '#ff0000'
        shot "wheel_over_other_${label}"
        after_own='#00ff00'
    fi
    # Over the program's own window Qt brings the wheel: one step, not two.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 5
    check "$label: a notch over its own window steps once" rests_on "$after_own"
    end_program
    kill "$other_pid" 2>/dev/null && wait "$other_pid" 2>/dev/null
    other_pid=""
}

round bare root

# One notch over the program's own grid scrolls it by the desktop's three lines of 20 points,
# once: Qt brings that wheel, and the watch of other windows leaves it alone.
red_top() { read -r _ _ _ red_y < <(colour_box '#ff0000'); echo "${red_y:-0}"; }
red_shown() { [ "$(count_colour '#ff0000')" -gt 1000 ]; }
start_program "$grid"
check "the grid shows its red card" eventually red_shown
eventually window_rests
top=$(red_top)
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 5
moved_by() { eventually window_rests && [ "$((top - $(red_top)))" -eq "$1" ]; }
check "a notch over its own grid scrolls three lines of 20 points once" moved_by 60
shot wheel_notch_grid
# Ctrl and a quick turn of three notches over the grid gives it a column more, two do nothing:
# each notch counts once.
settings="$XDG_CONFIG_HOME/glintmosaic/settings.json"
columns() {
    grep -A1 '"thumbColumnNumber"' "$settings" 2>/dev/null | grep -o '"int": *"[0-9]*"' | tr -dc 0-9
}
ctrl_notches() { xdotool keydown ctrl click --repeat "$1" --delay 20 4 keyup ctrl; }
before=$(columns)
ctrl_notches 2
eventually window_rests
check "two quick notches with Ctrl over its own grid leave the columns" [ "$(columns)" = "$before" ]
sleep 0.3  # the next turn is a gesture of its own
ctrl_notches 3
more_columns() { [ "$(columns)" != "$before" ]; }
check "three quick notches with Ctrl over its own grid change the columns" eventually more_columns
end_program
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
wm_ready() { xdotool get_num_desktops >/dev/null 2>&1; }
eventually wm_ready || fail "openbox did not start"
round openbox other
stop_others

finish_scenarios wheel
