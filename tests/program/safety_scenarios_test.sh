#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private X server about closing and outside input: Esc closing
# the last window (a picture's, a grid's) ends the program with status 0, a FIFO in place of
# the settings file neither blocks the start nor is read, a settings or favourites file that
# refuses a save is told in the window (and a star it refused is not kept), an unreadable
# element of the favourites and an endless side-bar width lose nothing, a settings file
# that cannot be read is never written over, and a later launch with more paths
# than one message carries hands them all to the running instance. Run in the plain and the
# sanitizer builds alike.
#   safety_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
usage="usage: safety_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [folder]"
program=${1:?$usage}
recorder=${2:?$usage}
shots=${3:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
# Seconds any one expected state may take to appear (the sanitizer build is slower).
patience=${GM_PROGRAM_PATIENCE:-30}
start_private_x 1024x768

pics="$work/pics"
mkdir -p "$pics" "$work/many"
convert -size 400x300 xc:'#ff0000' "$pics/1-red.png"
convert -size 400x300 xc:'#00ff00' "$pics/2-green.png"
# 301 pictures: the last one, in any order of names, is the only magenta one.
convert -size 40x30 xc:'#0000ff' "$work/many/blue.png"
for i in $(seq 299); do ln -s blue.png "$work/many/$i.png"; done
convert -size 40x30 xc:'#ff00ff' "$work/many/zz-last.png"
settings="$XDG_CONFIG_HOME/glintmosaic/settings.json"
mkdir -p "$(dirname "$settings")"

ended() { ! kill -0 "$child_pid" 2>/dev/null; }

# Waits for the program to end by itself; a crash, a sanitizer report or an error status fails.
expect_clean_end() {  # expect_clean_end <what ended it>
    if ! eventually ended; then
        echo "FAIL: still running after $1"
        failures=$((failures + 1))
        kill -KILL "$child_pid" 2>/dev/null
    fi
    wait "$child_pid" 2>/dev/null
    local status=$?
    child_pid=""
    check "$1 ends the program with status 0 (status $status)" test "$status" -eq 0
}

# Ends the program with SIGTERM, reported as a check of its own (in place of the shared end_program).
end_program() {
    kill -TERM "$child_pid" 2>/dev/null
    wait "$child_pid" 2>/dev/null
    local status=$?
    child_pid=""
    check "SIGTERM ends the program with status 0 (status $status)" test "$status" -eq 0
}

# --- Esc closes the last window: a picture's, then a grid's ---
start_program "$pics/1-red.png"
eventually centre_is '#ff0000'
shot esc_picture_before
key Escape
expect_clean_end "Esc on the only picture window"

start_program "$pics"
eventually windows_of_program 1
shot esc_grid_before
key Escape
expect_clean_end "Esc on the only grid window"

# --- a FIFO as the settings file (in place of the one the runs above saved) ---
rm -f "$settings"
mkfifo "$settings"
start_program "$pics/2-green.png"
check "a FIFO as the settings file does not block the start" eventually centre_is '#00ff00'
shot settings_fifo
check "the FIFO is refused with a message" grep -q "not a regular file (FIFO)" "$child_log"
end_program
rm -f "$settings"

# --- files that refuse a save: the window names them, and a star is not kept ---
# The error prompt's warning colour, clear of the red picture's: more than 500 pixels of it.
warning=('#ff4e42' 2 500)
warning_prompt() { [ "$(count_colour "${warning[0]}" "${warning[1]}")" -gt "${warning[2]}" ]; }
favorites="$XDG_CONFIG_HOME/glintmosaic/favorite.json"
rm -f "$favorites"
mkfifo "$favorites"
start_program "$pics/1-red.png"
eventually centre_is '#ff0000'
newest_window
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
eventually menu_window
# The star of the menu's icon row, fifth of its buttons.
star_x=$((X + 145)) star_y=$((Y + 14))
eval "$(xdotool getwindowgeometry --shell "$first_window")"
watch_box "$X" "$Y" "$WIDTH" "$HEIGHT"
xdotool mousemove "$star_x" "$star_y" click 1
check "a star the favourites file refuses is told in the window" watch_shows "${warning[@]}"
shot favourite_refused "$seen_frame"
check "the favourites file is left as it was" test -p "$favorites"
end_program
rm -f "$favorites"

mkfifo "$settings"
start_program "$pics"
eventually window_rests
watch_window
key minus
check "a settings file that refuses a save is told in the window" watch_shows "${warning[@]}"
shot settings_refused "$seen_frame"
no_warning_prompt() { ! warning_prompt; }
eventually no_warning_prompt
watch_window
key equal
# Once the grid has taken the zoom and rests, a second prompt would be in a frame since the key.
eventually window_rests
no_second_prompt() { ! frames_show "${warning[@]}"; }
check "and told once" no_second_prompt
stop_watch
check "the settings file is left as it was" test -p "$settings"
end_program
rm -f "$settings"

# --- one bad element in the stored favourites, and a side-bar width that is no number ---
# The favourites keep the two paths beside an unreadable element, and a new star writes all
# three back with it; a stored endless width opens the side bar at its default width.
printf '{"format":"glintmosaic-settings","version":1,"values":{"favorite_tag_0":{"list":[%s,%s,%s]}}}' \
    "{\"string\":\"$pics/1-red.png\"}" '{"int":"x"}' "{\"string\":\"$pics/2-green.png\"}" >"$favorites"
printf '%s' '{"format":"glintmosaic-settings","version":1,"values":{"navbarWidth":{"real":"inf"}}}' \
    >"$settings"
convert -size 400x300 xc:'#0000ff' "$work/blue.png"
start_program "$work/blue.png"
eventually centre_is '#0000ff'
newest_window
alone=$WIDTH
key f
side_bar_open() { newest_window && [ "$WIDTH" -eq $((alone + 200)) ]; }
check "an endless stored width opens the side bar 200 points wide" eventually side_bar_open
# The side bar's star button shows the favourites: a red and a green card.
xdotool mousemove $((X + 144)) $((Y + 14)) click 1
favourites_shown() {
    [ "$(count_colour_in '#ff0000' 200 "$HEIGHT" "$X" "$Y")" -gt 200 ] &&
        [ "$(count_colour_in '#00ff00' 200 "$HEIGHT" "$X" "$Y")" -gt 200 ]
}
check "the favourites beside an unreadable element are shown" eventually favourites_shown
shot favourites_kept
xdotool mousemove $((X + 400)) $((Y + 150)) click 3
eventually menu_window
xdotool mousemove $((X + 145)) $((Y + 14)) click 1
starred() { [ "$(grep -c '"string"\|"int": "x"' "$favorites")" -eq 4 ]; }
check "a new star keeps the unreadable element and the two paths" eventually starred
check "the unreadable element is named" grep -q 'element of "favorite_tag_0"' "$child_log"
end_program
rm -f "$settings" "$favorites"

# --- a settings file that cannot be read: over the size limit, and unreadable to a user ---
# Closing the last grid window stores its display mode for the grids opened later.
printf '%s' '{"format": "glintmosaic-settings", "version": 1, "values": {}}' >"$settings"
truncate -s 65M "$settings"
chmod 200 "$settings"
before=$(md5sum <"$settings")
logged=$(wc -l <"$child_log")
start_program "$pics"
eventually windows_of_program 1
key Escape
expect_clean_end "Esc on the grid window over an unreadable settings file"
said=$(tail -n +"$((logged + 1))" "$child_log")
check "a settings file that cannot be read keeps its bytes" \
    test "$(md5sum <"$settings")" = "$before"
check "and its mode" test "$(stat -c %a "$settings")" = 200
check "the program says once that it leaves the file as it is" \
    test "$(grep -c "settings.json" <<<"$said")" -eq 1 -a \
    "$(grep -c "settings.json.*not written over" <<<"$said")" -eq 1
rm -f "$settings"

# --- a later launch with more paths than one message carries ---
start_program "$pics/1-red.png"
eventually centre_is '#ff0000'
timeout "$patience" "$program" "$work"/many/*.png >"$work/second.log" 2>&1
status=$?
check "a later launch with 301 paths hands them over and ends with 0 (status $status)" \
    test "$status" -eq 0
check "the running instance opens them" eventually windows_of_program 2
# They open as one grid; wheeling down to its end finds the last of them, the magenta one.
newest_window
wheel_to_last() {
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 80 --delay 2 5
    [ "$(count_colour '#ff00ff')" -ge 600 ]
}
check "the last of the 301 paths arrived: the grid's end shows it" eventually wheel_to_last
shot many_paths
end_program

finish_scenarios safety
