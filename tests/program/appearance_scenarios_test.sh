#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the dark appearance on a private X server and a private session
# bus whose desktop portal prefers dark: the title bar's text and the tool bar's icons are light
# on the dark tool bar.
#   appearance_scenarios_test.sh <glintmosaic> <gm-fake-portal> [screenshot folder]
# Every wait polls the screen for the state it expects, with a deadline. Exits 77 (skipped) only
# when Xvfb is not installed.
set -u
program=${1:?usage: appearance_scenarios_test.sh <glintmosaic> <gm-fake-portal> [folder]}
fake_portal=${2:?usage: appearance_scenarios_test.sh <glintmosaic> <gm-fake-portal> [folder]}
shots=${3:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1280x1024
command -v dbus-daemon >/dev/null || fail "missing dbus-daemon"

pics="$work/pics"
mkdir -p "$pics"
convert -size 800x600 xc:'#808080' "$pics/gray.png"

dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
bus_pid=$!
for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
"$fake_portal" 1 >"$work/portal.log" 2>&1 &
portal_pid=$!
for _ in $(seq 50); do grep -q serving "$work/portal.log" && break; sleep 0.1; done
grep -q serving "$work/portal.log" || fail "the fake portal did not start"
trap 'kill $portal_pid $bus_pid 2>/dev/null; cleanup' EXIT

# Pixels near white in the window's top 30 pixels: the title and the tool bar's icons.
light_in_title_bar() {
    newest_window || { echo 0; return; }
    count_colour_in '#ffffff' "$WIDTH" 30 "$X" "$Y" 25
}
title_bar_dark() { [ "$(colour_at $((X + WIDTH / 2)) $((Y + 4)))" != '#808080' ]; }
title_readable() { [ "$(light_in_title_bar)" -ge 60 ]; }

# --- the title bar over a gray picture, with the desktop preferring dark ---
start_program "$pics/gray.png"
check "the picture shows" centre_becomes '#808080'
newest_window
xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
check "the title bar shows under the pointer" eventually title_bar_dark
check "its title and icons are light" eventually title_readable
echo "  light pixels in the title bar: $(light_in_title_bar)"
shot dark_title_bar
end_program

finish_scenarios
