#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of a window moved by its title, on a private X server, with no window
# manager and under openbox: a picture shown alone and a folder's grid each follow a drag that
# starts on the title text, the picture's title bar showing under the pointer once moved, and the
# drag opens no file manager, while a click on the title still shows the picture's folder in one
# (a desktop entry of the test's own, the default for folders).
#   title_drag_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen (or a file) for the state it expects, with a deadline; the pauses
# of a drag are a hand's, not waits for the program. Exits 77 (skipped) only when Xvfb is not
# installed.
set -u
program=${1:?usage: title_drag_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1280x800

pics="$work/pics"
mkdir -p "$pics"
convert -size 400x300 'xc:#ff0000' "$pics/1-red.png"
convert -size 400x300 'xc:#00ff00' "$pics/2-green.png"
convert -size 400x300 'xc:#0000ff' "$pics/3-blue.png"

# The file manager: a private session bus offers none, so the program hands the folder to the
# default application for folders, which writes down what it was given.
revealed="$work/revealed"
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
cat >"$XDG_DATA_HOME/applications/test-files.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Test Files
Exec=sh -c 'echo "\$1" >>"$revealed"' reveal %u
MimeType=inode/directory;
EOF
printf '[Default Applications]\ninode/directory=test-files.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
: >"$revealed"
dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
bus_pid=$!
for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
trap 'stop_window_manager; kill $bus_pid 2>/dev/null; cleanup' EXIT

reveals() { wc -l <"$revealed"; }
reveals_are() { [ "$(reveals)" -eq "$1" ]; }
shows_folder() {
    grep -qxF -e "$1" -e "file://$1" "$revealed" && return 0
    echo "  the file manager was given: $(cat "$revealed")"
    return 1
}

# The title bar shows over the top of the window whose geometry is in X, Y and WIDTH: its middle
# is no longer the colour of the picture beneath.
title_bar_shows() { [ "$(colour_at $((X + WIDTH / 2)) $((Y + 8)))" != "$1" ]; }

# The window has come to rest moved from (x0, y0) by about (dx, dy): within the few points a
# press goes before it counts as a drag, which a window manager's move does not make up.
moved_by() {  # moved_by <x0> <y0> <dx> <dy>
    window_rests || return 1
    local ex=$((X - $1 - $3)) ey=$((Y - $2 - $4))
    [ "${ex#-}" -le 15 ] && [ "${ey#-}" -le 15 ]
}

# Drags the title text of the newest window by (dx, dy) and checks that the window followed and
# that no file manager opened; screenshots before and after are named after `shot_name`. The
# title starts 80 points right of the window's left edge, in the middle of the 30-point title bar.
drag_title() {  # drag_title <dx> <dy>
    local dx=$1 dy=$2 x0 y0 before
    eventually window_rests || fail "$name: the window does not come to rest"
    x0=$X y0=$Y
    before=$(reveals)
    shot "${shot_name}_before_title_drag"
    drag_by $((X + 100)) $((Y + 15)) "$dx" "$dy"
    check "$name: a drag of the title moves the window" eventually moved_by "$x0" "$y0" "$dx" "$dy"
    shot "${shot_name}_after_title_drag"
    check "$name: the drag opens no file manager" reveals_are "$before"
}

# A click on the title text shows the picture's folder in the file manager, once.
click_title() {
    local before
    before=$(reveals)
    newest_window
    xdotool mousemove $((X + 100)) $((Y + 15)) click 1
    check "$name: a click on the title opens the file manager" \
        eventually reveals_are $((before + 1))
    check "$name: on the picture's folder" shows_folder "$pics"
}

for wm_name in none openbox; do
    [ "$wm_name" = none ] || start_window_manager "$wm_name"

    # --- a picture alone: its title bar shows while the pointer is over the window's top ---
    name="$wm_name: picture" shot_name="${wm_name}_picture"
    start_program "$pics/1-red.png"
    eventually window_rests || fail "$name: no window at rest"
    xdotool mousemove $((X + 100)) $((Y + 15))
    check "$name: the title bar shows under the pointer" eventually title_bar_shows '#ff0000'
    drag_title 150 100
    check "$name: the title bar still shows under the pointer" eventually title_bar_shows '#ff0000'
    click_title
    end_program

    # --- a folder's grid, whose title bar always shows ---
    name="$wm_name: grid" shot_name="${wm_name}_grid"
    start_program "$pics"
    drag_title -120 80
    end_program

    stop_window_manager
done

finish_scenarios "title drag"
