#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios where the pointer must reach a control at its place on screen, on a
# private X server, driven with xdotool and read from screenshots and the settings file: the
# next-picture button of a context menu's icon row, the side bar's favourites button under the
# title bar, a grid card dragged onto the side bar, shortcuts (Esc among them) captured by
# clicking a key field in Preferences → Shortcut, which shows nothing but the key it recorded (no
# text menu, no paste, the Menu key opens nothing), and the toolbar's Pin on a grid and an empty
# window, with no window manager and under openbox.
#   pointer_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: pointer_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
command -v xclip >/dev/null || fail "missing xclip (scripts/install-deps.sh installs it)"
start_private_x 1280x900

pics="$work/pics"
mkdir -p "$pics"
convert -size 400x300 xc:'#ff0000' "$pics/1-red.png"
convert -size 400x300 xc:'#00ff00' "$pics/2-green.png"
convert -size 400x300 xc:'#0000ff' "$pics/3-blue.png"
settings="$XDG_CONFIG_HOME/glintmosaic/settings.json"

# The program's first picture window (the one it opened with).
picture_window() {
    window=$first_window
    eval "$(xdotool getwindowgeometry --shell "$window")"
}


no_menu() { ! menu_window; }

# The picture's colour, read right of the middle of the first window, clear of the side bar (in
# place of the shared centre_is).
centre_is() {
    picture_window
    [ "$(colour_at $((X + WIDTH - 200)) $((Y + HEIGHT / 2)))" = "$1" ]
}

# Starts the program on the red picture and waits until it shows.
start_on_red() {
    start_program "$pics/1-red.png"
    eventually centre_is '#ff0000' >/dev/null
}

# Opens the side bar with its key, checked (as $1) by the window growing, and waits until the
# window and the bar's foot rest (two looks a moment apart agree); leaves the window's geometry
# in X, Y, WIDTH and HEIGHT.
wider() { picture_window; [ "$WIDTH" -gt "$narrow" ]; }
bar_foot() { picture_window; echo "$X $Y $WIDTH $HEIGHT $(colour_at $((X + 100)) $((Y + HEIGHT - 30)))"; }
bar_rests() {
    local first
    first=$(bar_foot)
    sleep 0.3
    [ "$(bar_foot)" = "$first" ]
}
open_side_bar() {
    picture_window
    narrow=$WIDTH
    key f
    check "$1" eventually wider
    eventually bar_rests || echo "  the window and its side bar did not come to rest"
    picture_window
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
start_on_red
open_side_bar "the navigation key opens the side bar"
# The red picture's card: a small red square in the bar (the picture itself lies right of it).
red_card() {
    local red
    red=$(count_colour_in '#ff0000' 200 "$HEIGHT" "$X" "$Y")
    [ "$red" -gt 100 ] && [ "$red" -lt 5000 ]
}
check "the side bar lists the red picture" eventually red_card
# Over the top of the window the title bar shows, covering the side bar's header buttons.
xdotool mousemove $((X + 100)) $((Y + 4))
check "the title bar shows over the side bar" eventually title_bar_over_side_bar
shot side_bar_title_bar
# Close, favourites and style sit right to left at the bar's top right; the bar is 200 wide.
xdotool mousemove $((X + 153)) $((Y + 14))
sleep 0.3
xdotool click 1
no_red_card() { [ "$(count_colour_in '#ff0000' 200 "$HEIGHT" "$X" "$Y")" -lt 100 ]; }
check "the favourites button switches the side bar to the favourites" eventually no_red_card
shot side_bar_favourites
end_program

# --- a grid card dragged onto the side bar becomes a favourite; the window stays put ---
start_program "$pics"
picture_window
# The grid's red card, clear of the side bar (its 200 points at the left, once shown).
grid_card() {
    picture_window
    [ "$WIDTH" -gt 400 ] || return 1
    local box
    import -window root "$work/probe.png"
    box=$(convert "$work/probe.png" -crop "$((WIDTH - 220))x$((HEIGHT - 40))+$((X + 220))+$((Y + 40))" \
        +repage -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' -format '%@' info:)
    read -r card_w card_h card_x card_y <<<"$(echo "$box" | awk -F'[x+]' '{ print $1, $2, $3, $4 }')"
    [ "${card_w:-0}" -gt 20 ] && [ "${card_w:-0}" -lt "$((WIDTH - 220))" ] || return 1
    card_x=$((X + 220 + card_x + card_w / 2))
    card_y=$((Y + 40 + card_y + card_h / 2))
}
eventually picture_window >/dev/null
open_side_bar "the navigation key opens the side bar beside the grid"
check "the grid shows the red card" eventually grid_card
picture_window
# The favourites button under the title bar takes the hover look and shows its tool tip.
xdotool mousemove $((X + 144)) $((Y + 14))
sleep 1.5
shot side_bar_button_hover
xdotool mousemove $((X + 300)) $((Y + HEIGHT - 20))
sleep 0.3
# The card where it rests: two looks a moment apart find it in the same place.
card_settled() {
    grid_card || return 1
    local first="$card_x $card_y"
    sleep 0.3
    grid_card && [ "$card_x $card_y" = "$first" ]
}
check "the red card rests in its place" eventually card_settled
picture_window
before="$X $Y"
favorites="$XDG_CONFIG_HOME/glintmosaic/favorite.json"
xdotool mousemove "$card_x" "$card_y" mousedown 1
sleep 0.2
xdotool mousemove $((card_x + 8)) "$card_y"
sleep 0.2
xdotool mousemove $((card_x + 30)) $((card_y + 10))
sleep 0.3
xdotool mousemove $((X + 100)) $((Y + HEIGHT / 2))
sleep 0.3
xdotool mousemove $((X + 104)) $((Y + HEIGHT / 2 + 4))
sleep 0.3
shot grid_card_over_side_bar
xdotool mouseup 1
red_favourite() { grep -q '1-red.png' "$favorites" 2>/dev/null; }
check "the card dropped on the side bar is a favourite" eventually red_favourite
# The drag's end reaches the window a moment after the drop: a window that moves has moved then.
sleep 2.5
picture_window
check "the window stays where it was ($before, now $X $Y)" [ "$X $Y" = "$before" ]
shot grid_card_dropped
end_program

# --- a shortcut captured by clicking its key field ---
start_on_red
key ctrl+comma
check "Ctrl+, opens the preferences" eventually window_named "Preferences — Glintmosaic"
window_named "Preferences — Glintmosaic"
xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null
general_chosen() { read -r general_w _ general_x general_y < <(box_in "$accent" 0 40); [ "${general_x:-0}" -gt "$X" ]; }
check "the page switch shows General chosen" eventually general_chosen
# Shortcut is the item right of General: a click just past General's right edge.
xdotool mousemove $((general_x + general_w + 20)) $((general_y + 10)) click 1
shortcut_chosen() { read -r _ _ chosen_x _ < <(box_in "$accent" 0 40); [ "${chosen_x:-0}" -gt "$general_x" ]; }
check "the click chooses the Shortcut page" eventually shortcut_chosen
check "the Shortcut page shows its key fields" eventually fields_shown
xdotool mousemove $((field_x + 20)) $((field_y + 10)) click 1
check "the click on the first row's key field lands (the accent shows)" eventually field_focused
key ctrl+shift+u
captured() { grep -A4 '"Previous Picture"' "$settings" 2>/dev/null | grep -q '⇧⌘U'; }
check "a click on the key field captures Ctrl+Shift+U for its row" eventually captured
shot shortcut_captured
# Esc into the focused field is recorded too, and closes neither the window nor anything else.
key Escape
escape_captured() { grep -A4 '"Previous Picture"' "$settings" 2>/dev/null | grep -q '⎋'; }
check "Esc into the focused key field is captured and stored for its row" eventually escape_captured
check "the Preferences window stays open after Esc into a key field" window_named "Preferences — Glintmosaic"
shot shortcut_escape_captured
# The key field shows only the key it recorded. With text on the clipboard and in the selection,
# a right click on it opens no text menu (whose Paste showed text the row never stores), a middle
# click pastes nothing, and the Menu key opens no menu either, so the combination pressed next
# is recorded.
printf 'hello' | xclip -selection clipboard
printf 'hello' | xclip -selection primary
# A window of the program's other than the picture and the Preferences windows (a pop-up menu).
popup_shown() {
    local id name
    for id in $(xdotool search --onlyvisible --pid "$child_pid" 2>/dev/null); do
        [ "$id" = "$first_window" ] && continue
        name=$(xdotool getwindowname "$id" 2>/dev/null)
        [ "$name" = "Preferences — Glintmosaic" ] && continue
        return 0
    done
    return 1
}
no_popup() { ! popup_shown; }
field_look() {  # field_look <name>: the inside of the first row's key field, kept as a picture
    import -window root -crop "90x18+$((field_x + 3))+$((field_y + 3))" +repage "$work/$1.png"
}
looks_as() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = "0" ]; }
field_look field_before
xdotool mousemove $((field_x + 20)) $((field_y + 10)) click 3
sleep 1
check "a right click on a key field opens no text menu" no_popup
# Where one opened, its Paste is chosen, as a user would.
popup_shown && key p && sleep 0.5
field_look field_right_clicked
check "the key field shows its key alone after the right click" looks_as field_before field_right_clicked
shot key_field_right_clicked
xdotool click 2
sleep 0.5
field_look field_middle_clicked
check "a middle click pastes nothing into the key field" looks_as field_before field_middle_clicked
shot key_field_after_paste
key Menu
sleep 1
check "the Menu key in a key field opens no menu" no_popup
key ctrl+shift+y
after_menu_key() { grep -A4 '"Previous Picture"' "$settings" 2>/dev/null | grep -q '⇧⌘Y'; }
check "the combination after the Menu key is recorded for the row" eventually after_menu_key
shot key_field_after_menu_key
end_program

# ======================================================================================
# Controls that their own click takes away, each run in the sanitizer build too: the command
# editor's Cancel and OK, the side bar's Close, the inspector's ×; then the Preferences
# window's close button (shown plain and under the pointer) and Esc, which closes the open
# editor first and the window at the next press.
# ======================================================================================
alive() { kill -0 "$child_pid" 2>/dev/null; }
# The Preferences window, raised and focused, on its Shortcut page.
open_shortcut_page() {
    key ctrl+comma
    eventually window_named "Preferences — Glintmosaic" >/dev/null
    window_named "Preferences — Glintmosaic"
    xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null
    xdotool mousemove $((X + 390)) $((Y + 20)) click 1
    sleep 0.5
}
# The 350 x 150 editor lies in the middle of the 600 x 500 window, over a darker cover; the
# middle of its bottom edge shows whether it is open.
editor_spot() { window_named "Preferences — Glintmosaic" && colour_at $((X + 300)) $((Y + 320)); }
# Opens the first row's editor with a double click on its name.
open_row_editor() {
    window_named "Preferences — Glintmosaic"
    xdotool mousemove $((X + 250)) $((Y + 85)) click --repeat 2 --delay 80 1
}
preferences_gone() { ! window_named "Preferences — Glintmosaic"; }

start_on_red
open_shortcut_page
page_colour=$(editor_spot)
open_row_editor
editor_open() { [ "$(editor_spot)" != "$page_colour" ]; }
editor_closed() { [ "$(editor_spot)" = "$page_colour" ]; }
check "a double click on a row opens its editor" eventually editor_open
shot command_editor
# Cancel sits at the editor's bottom left, OK at its bottom right.
xdotool mousemove $((X + 160)) $((Y + 308)) click 1
check "the editor's Cancel closes it" eventually editor_closed
check "the program lives on after Cancel" alive
open_row_editor
check "the row's editor opens again" eventually editor_open
xdotool mousemove $((X + 450)) $((Y + 308)) click 1
check "the editor's OK closes it" eventually editor_closed
check "the program lives on after OK" alive
shot command_editor_closed
# The close button of the header strip: plain, then under the pointer, then clicked.
xdotool mousemove $((X + 300)) $((Y + 250))
sleep 0.3
shot preferences_close_plain
xdotool mousemove $((X + 18)) $((Y + 16))
sleep 0.3
shot preferences_close_hovered
xdotool click 1
check "the close button closes the Preferences window" eventually preferences_gone
check "the program lives on after the close button" alive
# Esc closes the open editor first, then the window.
picture_window
xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null
open_shortcut_page
open_row_editor
check "the editor opens for Esc" eventually editor_open
shot esc_editor_open
key Escape
check "Esc closes the open editor" eventually editor_closed
check "the window stays while an editor was open" window_named "Preferences — Glintmosaic"
shot esc_editor_closed
key Escape
check "the next Esc closes the Preferences window" eventually preferences_gone
shot esc_window_closed
end_program

start_on_red
open_side_bar "the side bar opens for its Close"
bar_colour=$(colour_at $((X + 100)) $((Y + HEIGHT - 30)))
check "the side bar lies left of the picture" [ "$bar_colour" != '#ff0000' ]
xdotool mousemove $((X + 100)) $((Y + 4))
sleep 0.3
# Close is the rightmost of the three buttons at the bar's top right.
xdotool mousemove $((X + 181)) $((Y + 14))
sleep 0.3
shot side_bar_close_hover
xdotool click 1
no_side_bar() { picture_window; [ "$(colour_at $((X + 100)) $((Y + HEIGHT - 30)))" != "$bar_colour" ]; }
check "the side bar's Close hides it" eventually no_side_bar
check "the program lives on after the side bar's Close" alive
shot side_bar_closed
# The inspector (key i) at the top right over the picture, and its × 16 points in from the
# panel's top right corner (the panel keeps 10 points from the window's right edge).
picture_window
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
key i
inspector_shown() { picture_window; [ "$(colour_at $((X + WIDTH - 150)) $((Y + 100)))" != '#ff0000' ]; }
check "the inspector key shows the inspector" eventually inspector_shown
shot inspector
picture_window
xdotool mousemove $((X + WIDTH - 26)) $((Y + 57))
sleep 0.3
xdotool click 1
inspector_gone() { ! inspector_shown; }
check "the inspector's × hides it" eventually inspector_gone
check "the program lives on after the inspector's ×" alive
shot inspector_closed
end_program

# ======================================================================================
# The Pin item of a grid's and an empty window's toolbar, with no window manager and under
# openbox: pinned and unpinned, the window stays the active one and keeps its title and toolbar
# with the pointer over its middle (an inactive window shows its buttons alone there).
# ======================================================================================
# The title bar right of the window buttons, left of the Pin item (whose face changes). The
# window is looked up afresh each time: a pin gives it a new window-system window.
title_strip() {  # title_strip <name>
    newest_window
    import -window root -crop "$((WIDTH - 120))x26+$((X + 76))+$Y" +repage "$work/$1.png"
}
# The pixels of the title bar that differ from how it looked before the pin.
strip_differs_by() { compare -metric AE -fuzz 10% "$work/$1.png" "$work/$2.png" null: 2>&1; }
strip_as_before() {  # strip_as_before <name>: the title bar looks as before the pin
    title_strip "$1"
    [ "$(strip_differs_by before_pin "$1")" -lt 40 ]
}
pointer_over_middle() { newest_window; xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)); }
title_marks_in() {  # dark pixels of a title strip: the title and the toolbar's icons
    convert "$work/$1.png" -colorspace gray -threshold 50% -negate -format '%[fx:int(mean*w*h+0.5)]' info:
}
pin_keeps_the_chrome() {  # pin_keeps_the_chrome <label> <program arguments...>
    local label=$1
    shift
    start_program "$@"
    eventually window_rests || echo "  the $label window did not come to rest"
    pointer_over_middle
    sleep 0.5
    title_strip before_pin
    check "the $label window shows its title and toolbar ($(title_marks_in before_pin) marks)" \
        [ "$(title_marks_in before_pin)" -gt 30 ]
    local state
    for state in pinned unpinned; do
        newest_window
        # The Pin item is the toolbar's last, at its right end.
        xdotool mousemove $((X + WIDTH - 17)) $((Y + 15)) click 1
        sleep 0.3
        pointer_over_middle
        check "the $state $label window keeps its title and toolbar" eventually strip_as_before "$state"
        shot "pin_${label}_${wm_name}_$state"
    done
    end_program
}
for wm_name in none openbox; do
    [ "$wm_name" = none ] || start_window_manager "$wm_name"
    pin_keeps_the_chrome grid "$pics"
    pin_keeps_the_chrome empty
    stop_window_manager
done

finish_scenarios
