#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private X server, driven with xdotool and read from screenshots:
# a picture shows, a folder shows its grid, the step keys, opening a card and going back, a later
# launch handing a folder to the running instance, Delete moving a picture to a private trash,
# and a pinned window staying the active one (keys step it) and holding a display-sleep inhibit,
# with the pin's reason, on a private session bus until it is unpinned or closed.
#   scenarios_test.sh <glintmosaic> <gm-fake-screensaver> [screenshot folder]
# Every wait polls the screen (or a file) for the state it expects, with a deadline, so that a
# slow machine only makes the run longer. Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: scenarios_test.sh <glintmosaic> <gm-fake-screensaver> [folder]}
fake_screensaver=${2:?usage: scenarios_test.sh <glintmosaic> <gm-fake-screensaver> [folder]}
shots=${3:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1024x768

# Four pictures of plain colours, named so that they sort red, green, blue, white.
pics="$work/pics"
mkdir -p "$pics" "$work/other"
convert -size 400x300 xc:'#ff0000' "$pics/1-red.png"
convert -size 400x300 xc:'#00ff00' "$pics/2-green.png"
convert -size 400x300 xc:'#0000ff' "$pics/3-blue.png"
convert -size 400x300 xc:'#ffffff' "$pics/4-white.png"
convert -size 400x300 xc:'#ffff00' "$work/other/yellow.png"

mkdir -p "$XDG_CONFIG_HOME/glintmosaic"
cat >"$XDG_CONFIG_HOME/glintmosaic/settings.json" <<'JSON'
{"format": "glintmosaic-settings", "version": 1, "values": {"deletePrompt": {"bool": false}}}
JSON

dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
bus_pid=$!
for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
"$fake_screensaver" >"$work/screensaver.log" 2>&1 &
saver_pid=$!
trap 'kill $saver_pid $bus_pid 2>/dev/null; cleanup' EXIT

# A grid shows red and green cards side by side, neither filling the window.
grid_showing() {
    local red green area
    newest_window || return 1
    area=$((WIDTH * HEIGHT))
    red=$(count_colour '#ff0000')
    green=$(count_colour '#00ff00')
    [ "$red" -gt 100 ] && [ "$green" -gt 100 ] && [ "$red" -lt $((area / 2)) ]
}

grid_shows_cards() {
    eventually grid_showing && return 0
    echo "  no red and green cards side by side"
    return 1
}

trashed() { [ -f "$XDG_DATA_HOME/Trash/files/4-white.png" ] && [ ! -e "$pics/4-white.png" ]; }
logged() { grep -q "$1" "$work/screensaver.log"; }

# --- a picture, and a later launch handing a folder to it ---
start_program "$pics/2-green.png"
check "opening a picture shows it" centre_becomes '#00ff00'
shot picture
timeout "$patience" "$program" "$work/other" >"$work/second.log" 2>&1
status=$?
check "a later launch hands its folder over and ends with 0" test "$status" -eq 0
check "the running instance opens the later launch's folder" eventually windows_of_program 2
shot later_launch
end_program

# --- delete with the prompt off ---
start_program "$pics/4-white.png"
centre_becomes '#ffffff' >/dev/null
key BackSpace
check "Delete moves the picture to the private trash" eventually trashed
shot deleted
end_program

# --- a folder, right after a delete in it ---
start_program "$pics"
check "opening a folder shows its grid" grid_shows_cards
shot grid
key Return
check "Return opens the selected card" centre_becomes '#ff0000'
shot card_opened
key Escape
check "Esc goes back to the grid" grid_shows_cards
shot back_to_grid
read -r w h x y < <(colour_box '#00ff00')
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
check "a double click opens a card" centre_becomes '#00ff00'
shot double_clicked
end_program

# --- stepping (the next and previous picture keys are Down and Up; Right and Left step folders) ---
start_program "$pics/1-red.png"
centre_becomes '#ff0000' >/dev/null
key Down
check "the next key steps to the next picture" centre_becomes '#00ff00'
key Down
centre_becomes '#0000ff' >/dev/null
key Up
check "the previous key steps back" centre_becomes '#00ff00'
shot stepped
end_program

# --- pin ---
start_program "$pics/1-red.png"
centre_becomes '#ff0000' >/dev/null
newest_window
# The title bar shows while the pointer is over the top of the window; its close button, left
# of the toolbar, then covers the picture there. The last face of the toolbar is the Pin item,
# or in a window too narrow for the row the More item, whose menu ends with "Pin".
xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
title_bar_shown() { [ "$(colour_at $((X + 18)) $((Y + 15)))" != "$(centre_colour)" ]; }
check "the title bar shows under the pointer" eventually title_bar_shown
click_pin() {
    xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
    eventually title_bar_shown
    xdotool mousemove $((X + WIDTH - 17)) $((Y + 15)) click 1
    if [ "$WIDTH" -lt 546 ]; then
        menu_shown() { windows_of_program 2 || [ "$(xdotool search --onlyvisible --class glintmosaic | wc -l)" -ge 2 ]; }
        eventually menu_shown
        shot toolbar_menu
        key Up
        key Return
    fi
}
click_pin
check "a pinned window holds an inhibit cookie" eventually logged '^Inhibit '
check "the inhibit gives the pin's reason" logged '^Inhibit glintmosaic Glintmosaic App for Activity '
# The pinned window stays the active one: with the pointer over its middle its title bar hides
# again (an inactive window keeps its buttons shown), over the top its toolbar shows, and keys
# reach it with the pointer outside it (the X server then sends them to the focused window
# alone).
newest_window
over_middle() { xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)); }
away_from_window() { xdotool mousemove $((X + WIDTH + 40)) $((Y + HEIGHT + 40)); }
over_middle
title_bar_hidden() { [ "$(colour_at $((X + 18)) $((Y + 15)))" = "$(centre_colour)" ]; }
check "the pinned window hides its title bar away from the top" eventually title_bar_hidden
xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
check "the pinned window shows its title bar under the pointer" eventually title_bar_shown
shot pinned
away_from_window
key Down
check "the next key steps to the next picture in the pinned window" centre_becomes '#00ff00'
# Unpinning keeps the window active too; pinned again, closing the window releases the inhibit.
newest_window
click_pin
check "unpinning releases the inhibit" eventually logged '^UnInhibit '
newest_window
over_middle
check "the unpinned window hides its title bar away from the top" eventually title_bar_hidden
away_from_window
key Up
check "the previous key steps back in the unpinned window" centre_becomes '#ff0000'
newest_window
click_pin
inhibited_twice() { [ "$(grep -c '^Inhibit ' "$work/screensaver.log")" -eq 2 ]; }
check "pinning again takes a new inhibit" eventually inhibited_twice
key ctrl+w
released_twice() { [ "$(grep -c '^UnInhibit ' "$work/screensaver.log")" -eq 2 ]; }
check "the inhibit is released when the window closes" eventually released_twice
end_program

finish_scenarios
