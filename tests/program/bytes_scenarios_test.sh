#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios for names that are bytes, not text, on a private X server: a picture
# whose name is not UTF-8 (and one whose name holds a line break) shows, and Delete moves it to a
# private trash whose entry names it percent-encoded on one line.
#   bytes_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: bytes_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
patience=${GM_PROGRAM_PATIENCE:-20}

child_name=program
# shellcheck source=../support/private_x_session.sh
. "$(dirname "$0")/../support/private_x_session.sh"
start_private_x 1024x768
failures=0

# The home is in the work folder with the data folder, so the trash is the private one there.
mkdir -p "$XDG_DATA_HOME"
[ "$(stat -c %d "$HOME")" = "$(stat -c %d "$XDG_DATA_HOME")" ] || fail "home is not private"

pics="$work/pics"
mkdir -p "$pics"
bad=$(printf 'bad\377\376name.png')
broken=$(printf 'line\nbreak.png')
convert -size 400x300 xc:'#ff00ff' "$pics/$bad"
convert -size 400x300 xc:'#00ffff' "$pics/$broken"

mkdir -p "$XDG_CONFIG_HOME/glintmosaic"
cat >"$XDG_CONFIG_HOME/glintmosaic/settings.json" <<'JSON'
{"format": "glintmosaic-settings", "version": 1, "values": {"deletePrompt": {"bool": false}}}
JSON

check() {  # check <name> <command...>
    local name=$1
    shift
    if "$@"; then
        echo "ok: $name (${SECONDS} s)"
    else
        echo "FAIL: $name (${SECONDS} s)"
        failures=$((failures + 1))
    fi
}

eventually() {  # runs the command until it succeeds, for at most `patience` seconds
    local until=$((SECONDS + patience))
    while ! "$@"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.2
    done
}

shot() {  # shot <name>: the screen, kept when a folder was given
    import -window root "$work/$1.png"
    [ -n "$shots" ] && cp "$work/$1.png" "$shots/$1.png"
    return 0
}

centre_colour() {  # the colour at the centre of the program's window, as "#rrggbb"
    local found
    found=$(xdotool search --onlyvisible --pid "$child_pid" --class glintmosaic 2>/dev/null | tail -n1)
    [ -n "$found" ] || { echo "no window"; return; }
    eval "$(xdotool getwindowgeometry --shell "$found")"
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "1x1+$((X + WIDTH / 2))+$((Y + HEIGHT / 2))" -depth 8 \
        -format '#%[hex:p{0,0}]' info: | tr 'A-F' 'a-f' | cut -c1-7
}

centre_is() { [ "$(centre_colour)" = "$1" ]; }

centre_becomes() {
    eventually centre_is "$1" && return 0
    echo "  centre is $(centre_colour), expected $1"
    return 1
}

start_program() {
    "$program" "$@" >>"$child_log" 2>&1 &
    child_pid=$!
    local window
    window=$(timeout "$patience" xdotool search --sync --onlyvisible --pid "$child_pid" \
        --class glintmosaic | head -n1)
    [ -n "$window" ] || fail "no window appeared"
    xdotool windowfocus --sync "$window" 2>/dev/null
}

end_program() {  # SIGTERM; a crash or an error status counts as a failure
    kill -TERM "$child_pid" 2>/dev/null
    wait "$child_pid" 2>/dev/null
    local status=$?
    child_pid=""
    [ "$status" -eq 0 ] || { echo "FAIL: the program ended with status $status"; failures=$((failures + 1)); }
}

# The trash holds the file under its own bytes, and its entry's Path= line is the percent-encoded
# path: one line, no raw space, line break or byte outside ASCII.
trashed_as() {  # trashed_as <name> <encoded name>
    local entry="$XDG_DATA_HOME/Trash/info/$1.trashinfo"
    [ -f "$XDG_DATA_HOME/Trash/files/$1" ] && [ ! -e "$pics/$1" ] && [ -f "$entry" ] || return 1
    local encoded_pics
    encoded_pics=$(printf '%s' "$pics" | sed 's/ /%20/g')
    [ "$(sed -n 2p "$entry")" = "Path=$encoded_pics/$2" ] && [ "$(wc -l <"$entry")" -eq 3 ]
}

# --- a name that is not UTF-8: shown, then deleted to the trash ---
start_program "$pics/$bad"
check "a picture whose name is not UTF-8 shows" centre_becomes '#ff00ff'
shot bytes_shown
xdotool key --clearmodifiers BackSpace
check "Delete moves the picture whose name is not UTF-8 to the trash" \
    eventually trashed_as "$bad" 'bad%FF%FEname.png'
shot bytes_deleted
end_program

# --- a name with a line break ---
start_program "$pics/$broken"
check "a picture whose name holds a line break shows" centre_becomes '#00ffff'
xdotool key --clearmodifiers BackSpace
check "Delete moves the picture whose name holds a line break to the trash" \
    eventually trashed_as "$broken" 'line%0Abreak.png'
shot line_break_deleted
end_program

[ "$failures" -eq 0 ] || fail "$failures scenario(s) failed"
echo "all scenarios passed"
