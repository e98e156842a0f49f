#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios where the pointer must reach a control at its place on screen, on a
# private X server, driven with xdotool and read from screenshots and the settings file: the
# next-picture button of a context menu's icon row, the side bar's favourites button under the
# title bar, and a shortcut captured by clicking its key field in Preferences → Shortcut.
#   pointer_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: pointer_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1280x900

pics="$work/pics"
mkdir -p "$pics"
convert -size 400x300 xc:'#ff0000' "$pics/1-red.png"
convert -size 400x300 xc:'#00ff00' "$pics/2-green.png"
convert -size 400x300 xc:'#0000ff' "$pics/3-blue.png"
settings="$XDG_CONFIG_HOME/glintmosaic/settings.json"

# The geometry (X, Y, WIDTH, HEIGHT) of the program's window named exactly $1; false without.
window_named() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$child_pid" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] || continue
        window=$id
        eval "$(xdotool getwindowgeometry --shell "$id")"
        return 0
    done
    return 1
}

# The program's first picture window (the one it opened with).
picture_window() {
    window=$first_window
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

# The solo view's context menu: a visible window of the program, 260 points wide.
menu_window() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$child_pid" 2>/dev/null); do
        [ "$id" = "$first_window" ] && continue
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [ "$WIDTH" -eq 260 ] || continue
        window=$id
        return 0
    done
    return 1
}

no_menu() { ! menu_window; }

# The picture's colour, read right of the middle of the first window, clear of the side bar (in
# place of the shared centre_is).
centre_is() {
    picture_window
    [ "$(colour_at $((X + WIDTH - 200)) $((Y + HEIGHT / 2)))" = "$1" ]
}

# --- the icon row of a context menu: its → button shows the next picture ---
start_program "$pics/1-red.png"
eventually centre_is '#ff0000' || echo "  the red picture did not show"
picture_window
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
check "a right click opens the context menu" eventually menu_window
menu_window
shot context_menu
# The row is 30 points high at the top of the menu; its second button (Next Picture) has its
# middle 52 points from the left.
xdotool mousemove $((X + 52)) $((Y + 14))
sleep 0.3
shot icon_row_hover
xdotool click 1
check "the icon row's next button shows the next picture" eventually centre_is '#00ff00'
check "the menu closed" eventually no_menu
shot icon_row_next
end_program

# --- the side bar's favourites button, under the shown title bar ---
start_program "$pics/1-red.png"
eventually centre_is '#ff0000' >/dev/null
picture_window
narrow=$WIDTH
key f
wider() { picture_window; [ "$WIDTH" -gt "$narrow" ]; }
check "the navigation key opens the side bar" eventually wider
picture_window
# The red picture's card: a small red square in the bar (the picture itself lies right of it).
red_card() {
    local red
    red=$(count_colour_in '#ff0000' 200 "$HEIGHT" "$X" "$Y")
    [ "$red" -gt 100 ] && [ "$red" -lt 5000 ]
}
check "the side bar lists the red picture" eventually red_card
# Over the top of the window the title bar shows, covering the side bar's header buttons.
xdotool mousemove $((X + 100)) $((Y + 4))
title_bar_shown() { [ "$(colour_at $((X + 18)) $((Y + 15)))" != "$(colour_at $((X + 18)) $((Y + 40)))" ]; }
check "the title bar shows over the side bar" eventually title_bar_shown
shot side_bar_title_bar
# Close, favourites and style sit right to left at the bar's top right; the bar is 200 wide.
xdotool mousemove $((X + 153)) $((Y + 14))
sleep 0.3
xdotool click 1
no_red_card() { [ "$(count_colour_in '#ff0000' 200 "$HEIGHT" "$X" "$Y")" -lt 100 ]; }
check "the favourites button switches the side bar to the favourites" eventually no_red_card
shot side_bar_favourites
end_program

# --- a shortcut captured by clicking its key field ---
start_program "$pics/1-red.png"
eventually centre_is '#ff0000' >/dev/null
key ctrl+comma
check "Ctrl+, opens the preferences" eventually window_named "Preferences — Glintmosaic"
window_named "Preferences — Glintmosaic"
xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null
# The accent colour marks the page switch's chosen item and, later, the focused key field.
accent='#308cc6'
box_in() {  # box_in <colour> <top> <height>: "WIDTH HEIGHT X Y" of a colour in a band of the window
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "${WIDTH}x${3}+${X}+$((Y + $2))" +repage -fill black \
        +opaque "$1" -fill white -opaque "$1" -format '%@' info: |
        awk -F'[x+]' -v x="$X" -v y="$((Y + $2))" '{ printf "%d %d %d %d\n", $1, $2, $3 + x, $4 + y }'
}
general_chosen() { read -r general_w _ general_x general_y < <(box_in "$accent" 0 40); [ "${general_x:-0}" -gt "$X" ]; }
check "the page switch shows General chosen" eventually general_chosen
# Shortcut is the item right of General: a click just past General's right edge.
xdotool mousemove $((general_x + general_w + 20)) $((general_y + 10)) click 1
shortcut_chosen() { read -r _ _ chosen_x _ < <(box_in "$accent" 0 40); [ "${chosen_x:-0}" -gt "$general_x" ]; }
check "the click chooses the Shortcut page" eventually shortcut_chosen
# The key fields are the white boxes of the list's right column; the first row's is the topmost.
fields_shown() { read -r _ _ field_x field_y < <(box_in '#ffffff' 40 $((HEIGHT - 40))); [ "${field_x:-0}" -gt $((X + WIDTH / 2)) ]; }
check "the Shortcut page shows its key fields" eventually fields_shown
xdotool mousemove $((field_x + 20)) $((field_y + 10)) click 1
field_focused() { [ "$(count_colour_in "$accent" "$WIDTH" $((HEIGHT - 40)) "$X" $((Y + 40)))" -gt 100 ]; }
# The field's focus ring (or the row's highlight) shows that the click has landed.
check "the click on the first row's key field lands (the accent shows)" eventually field_focused
key ctrl+shift+u
captured() { grep -A4 '"Previous Picture"' "$settings" 2>/dev/null | grep -q '⇧⌘U'; }
check "a click on the key field captures Ctrl+Shift+U for its row" eventually captured
shot shortcut_captured
end_program

finish_scenarios
