#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private X server, driven with xdotool and read from screenshots:
# a picture shows, a folder shows its grid, the step keys, opening a card and going back, a later
# launch handing a folder to the running instance, Delete moving a picture to a private trash,
# and a pinned window holding a display-sleep inhibit on a private session bus until it closes.
#   scenarios_test.sh <glintmosaic> <gm-fake-screensaver> [screenshot folder]
# Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: scenarios_test.sh <glintmosaic> <gm-fake-screensaver> [folder]}
fake_screensaver=${2:?usage: scenarios_test.sh <glintmosaic> <gm-fake-screensaver> [folder]}
shots=${3:-${GM_PROGRAM_SHOTS:-}}

child_name=program
# shellcheck source=../support/private_x_session.sh
. "$(dirname "$0")/../support/private_x_session.sh"
start_private_x 1024x768
failures=0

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

check() {  # check <name> <command...>
    local name=$1
    shift
    if "$@"; then echo "ok: $name"; else echo "FAIL: $name"; failures=$((failures + 1)); fi
}

shot() {  # shot <name>: the screen, kept when a folder was given
    import -window root "$work/$1.png"
    [ -n "$shots" ] && cp "$work/$1.png" "$shots/$1.png"
    return 0
}

# The geometry of the program's newest window in X, Y, WIDTH and HEIGHT; false without one.
newest_window() {
    local window
    window=$(xdotool search --onlyvisible --pid "$child_pid" --class glintmosaic 2>/dev/null | tail -n1)
    [ -n "$window" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

# The colour at the centre of the program's newest window, as "#rrggbb".
centre_colour() {
    newest_window || { echo "no window"; return; }
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "1x1+$((X + WIDTH / 2))+$((Y + HEIGHT / 2))" -depth 8 \
        -format '#%[hex:p{0,0}]' info: | tr 'A-F' 'a-f' | cut -c1-7
}

# Waits up to eight seconds for the centre of the window to take the colour.
centre_becomes() {
    local until=$((SECONDS + 8))
    while [ "$SECONDS" -lt "$until" ]; do
        [ "$(centre_colour)" = "$1" ] && return 0
        sleep 0.25
    done
    echo "  centre is $(centre_colour), expected $1"
    return 1
}

grid_shows_cards() {
    local until=$((SECONDS + 8))
    while [ "$SECONDS" -lt "$until" ]; do
        local red green
        red=$(count_colour '#ff0000')
        green=$(count_colour '#00ff00')
        [ "$red" -gt 100 ] && [ "$green" -gt 100 ] && return 0
        sleep 0.25
    done
    echo "  no red and green cards side by side"
    return 1
}

count_colour() {  # pixels of a colour in the newest window
    newest_window || { echo 0; return; }
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fill black \
        +opaque "$1" -fill white -opaque "$1" -format '%[fx:int(mean*w*h+0.5)]' info:
}

start_program() {
    "$program" "$@" >>"$child_log" 2>&1 &
    child_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$child_pid" --class glintmosaic | head -n1)
    [ -n "$window" ] || fail "no window appeared"
    xdotool windowfocus --sync "$window" 2>/dev/null
}

key() { xdotool key --clearmodifiers "$@"; sleep 0.5; }

end_program() {
    kill -TERM "$child_pid" 2>/dev/null
    wait "$child_pid" 2>/dev/null
    child_pid=""
}

# --- a picture, and a later launch handing a folder to it ---
start_program "$pics/2-green.png"
check "opening a picture shows it" centre_becomes '#00ff00'
shot picture
"$program" "$work/other" >"$work/second.log" 2>&1
status=$?
check "a later launch hands its folder over and ends with 0" test "$status" -eq 0
check "the running instance opens the later launch's folder" bash -c "
    for _ in \$(seq 40); do
        [ \$(xdotool search --onlyvisible --pid $child_pid --class glintmosaic | wc -l) -ge 2 ] && exit 0
        sleep 0.25
    done; exit 1"
shot later_launch
end_program

# --- delete with the prompt off ---
start_program "$pics/4-white.png"
centre_becomes '#ffffff' >/dev/null
key BackSpace
check "Delete moves the picture to the private trash" bash -c "
    for _ in \$(seq 40); do
        [ -f '$XDG_DATA_HOME/Trash/files/4-white.png' ] && [ ! -e '$pics/4-white.png' ] && exit 0
        sleep 0.25
    done; exit 1"
shot deleted
end_program

# --- pin ---
start_program "$pics/1-red.png"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The title bar shows while the pointer is over the top of the window. The last face of its
# toolbar is the Pin item, or in a window too narrow for the row the More item, whose menu
# ends with "Pin".
xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
sleep 1
xdotool mousemove $((X + WIDTH - 17)) $((Y + 15)) click 1
sleep 1
shot toolbar_menu
if [ "$WIDTH" -lt 546 ]; then
    key Up
    key Return
fi
shot pinned
check "a pinned window holds an inhibit cookie" bash -c "
    for _ in \$(seq 20); do grep -q '^Inhibit ' '$work/screensaver.log' && exit 0; sleep 0.25; done; exit 1"
xdotool key --clearmodifiers ctrl+w
sleep 1
end_program
check "the inhibit is released when the window closes" bash -c "
    for _ in \$(seq 20); do grep -q '^UnInhibit ' '$work/screensaver.log' && exit 0; sleep 0.25; done; exit 1"

# --- stepping (the next and previous picture keys are Down and Up; Right and Left step folders) ---
start_program "$pics/2-green.png"
centre_becomes '#00ff00' >/dev/null
check "the next key steps to the next picture" bash -c "$(declare -f); key Down; centre_becomes '#0000ff'"
key Down
check "the previous key steps back" bash -c "$(declare -f); key Up; centre_becomes '#0000ff'"
shot stepped
end_program

# --- a folder ---
start_program "$pics"
check "opening a folder shows its grid" grid_shows_cards
shot grid
key Return
check "Return opens the selected card" centre_becomes '#ff0000'
shot card_opened
key Escape
check "Esc goes back to the grid" grid_shows_cards
shot back_to_grid
end_program

[ "$failures" -eq 0 ] || fail "$failures scenario(s) failed"
echo "all scenarios passed"
