#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1920 x 1080 X server, with no window manager and under
# openbox: keys pressed while an editor panel is open over the Preferences window go to the panel
# alone, so nothing behind its cover is stored (the command editor a double click on a row opens
# over a key field that had the keyboard, and the Default Files panel), and that key field takes
# the keyboard back when the editor closes; Esc with a text menu open in the command editor (a
# right click on the Name field, the Menu key in the script) closes the menu and leaves the
# editor with its text; Esc with a picture's context menu open closes the menu and leaves the
# window. A stored shortcut table none of whose rows can be read shows the default rows, and
# clearing a key there keeps the user's script and the rows (beside the table). Driven with
# xdotool, read from the settings file and screenshots.
#   panel_keyboard_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: panel_keyboard_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
command -v python3 >/dev/null || fail "missing python3 (scripts/install-deps.sh installs it)"
start_private_x 1920x1080
trap 'stop_window_manager; cleanup' EXIT

pics="$work/pics"
mkdir -p "$pics"
convert -size 800x600 xc:'#ff0000' "$pics/1-red.png"
settings="$XDG_CONFIG_HOME/glintmosaic/settings.json"
# The program's desktop entry in the private data folder: the Default Files panel then shows its
# check boxes (which change the private list of default applications, never the settings).
mkdir -p "$XDG_DATA_HOME/applications"
sed -e "s|^Exec=.*|Exec=$program %U|" -e '/^TryExec=/d' \
    "$(dirname "$0")/../../data/glintmosaic.desktop" >"$XDG_DATA_HOME/applications/glintmosaic.desktop"

# What the pages behind the panels store, as one line: the shortcut table, the user commands and
# the General page's switches (null for what was never stored).
stored() {
    python3 - "$settings" <<'EOF'
import json, sys
try:
    with open(sys.argv[1]) as f:
        values = json.load(f).get("values", {})
except FileNotFoundError:
    values = {}
keys = ["userShortcuts", "userCommands", "singleWindow", "autoExit", "deletePrompt",
        "windowShadow", "transparencyGrid"]
print(json.dumps({k: values.get(k) for k in keys}, sort_keys=True))
EOF
}
# The second cell stored for a row of a two-column table (userShortcuts: the key; userCommands:
# the script), by the name in its first cell.
stored_cell() {  # stored_cell <table> <name>
    python3 - "$settings" "$1" "$2" <<'EOF'
import json, sys
try:
    with open(sys.argv[1]) as f:
        rows = json.load(f)["values"].get(sys.argv[2], {}).get("list", [])
except (FileNotFoundError, KeyError):
    rows = []
for row in rows:
    # Rows that give no pair (kept as another tool wrote them) name nothing.
    cells = row.get("list") if isinstance(row, dict) else None
    if not isinstance(cells, list) or len(cells) != 2:
        continue
    name, value = (cell.get("string") if isinstance(cell, dict) else None for cell in cells)
    if name == sys.argv[3]:
        print(value)
EOF
}
stored_key() { stored_cell userShortcuts "$1"; }
stored_script() { stored_cell userCommands "$1"; }

preferences() { window_named "Preferences — Glintmosaic"; }
# A pop-up menu: a window of the program other than the picture and the Preferences windows.
popup_shown() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$child_pid" 2>/dev/null); do
        [ "$id" = "$first_window" ] && continue
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Preferences — Glintmosaic" ] && continue
        return 0
    done
    return 1
}
no_popup() { ! popup_shown; }
alive() { kill -0 "$child_pid" 2>/dev/null; }
# Clicks a point of the Preferences window, in points from its top-left corner.
click_at() {  # click_at <x> <y> [button]
    preferences
    xdotool mousemove $((X + $1)) $((Y + $2)) click "${3:-1}"
}

# The Preferences window over the red picture, raised and focused, on the page given (General
# or Shortcut, the items of the page switch at the top).
open_page() {  # open_page <General|Shortcut> [stored values, JSON of the settings file's form]
    # Each scenario starts from the default settings, or from the values given.
    rm -f "$settings"
    if [ $# -gt 1 ]; then
        mkdir -p "$(dirname "$settings")"
        printf '{"format":"glintmosaic-settings","version":1,"values":%s}' "$2" >"$settings"
    fi
    start_program "$pics/1-red.png"
    eventually centre_is '#ff0000' >/dev/null
    key ctrl+comma
    eventually preferences || fail "Ctrl+, opened no Preferences window"
    xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null
    case $1 in
        General) click_at 300 20 ;;
        Shortcut) click_at 390 20 ;;
    esac
    sleep 0.5
    # The page as it is, to tell an open panel's cover by.
    page_colour=$(spot_colour)
}
# A spot of the page right of its list, beside any panel: the cover that lies over the page
# while a panel shows darkens it.
spot_colour() { preferences && colour_at $((X + 590)) $((Y + 250)); }
panel_open() { [ "$(spot_colour)" != "$page_colour" ]; }
panel_closed() { [ "$(spot_colour)" = "$page_colour" ]; }
# Still open a moment later: a panel that closes takes its cover away over a fifth of a second.
panel_stays() { sleep 0.5; panel_open; }
# Keeps the screen in the shots folder under the name given, with the window manager's name.
shot_as() { shot "${1}_$wm"; }

# Rows of the default shortcut table on the Shortcut page: each 30 points high, the first's
# middle 84 points from the window's top; the key fields lie right of x 457.
row_y() { echo $((84 + 30 * $1)); }
zoom_out_row=5
inspector_row=9

# The command editor opened by a double click on the Inspector row, over the Zoom Out row's key
# field that had the keyboard: the keys typed go to the editor, nothing is stored, and the key
# field records the next combination once the editor's Cancel closed it.
row_editor_scenario() {
    open_page Shortcut
    local before
    before=$(stored)
    click_at 510 "$(row_y $zoom_out_row)"
    key ctrl+shift+u
    field_records() { [ "$(stored_key "Zoom Out")" = "⇧⌘U" ]; }
    check "$wm: a click on Zoom Out's key field gives it the keyboard" eventually field_records
    before=$(stored)
    preferences
    xdotool mousemove $((X + 250)) $((Y + $(row_y $inspector_row))) click --repeat 2 --delay 80 1
    check "$wm: a double click on the Inspector row opens its editor" eventually panel_open
    key x
    xdotool type --delay 60 "My Echo2"
    sleep 0.5
    shot_as editor_after_keys
    check "$wm: keys typed with the row's editor open store nothing" [ "$(stored)" = "$before" ]
    # A list the keys opened in the editor closes first.
    popup_shown && key Escape && eventually no_popup
    check "$wm: the editor is still open after the keys" panel_stays
    click_at 167 298
    check "$wm: the editor's Cancel closes it" eventually panel_closed
    check "$wm: nothing was stored by the editor" [ "$(stored)" = "$before" ]
    key ctrl+shift+y
    field_records_again() { [ "$(stored_key "Zoom Out")" = "⇧⌘Y" ]; }
    check "$wm: Zoom Out's key field holds the keyboard again after Cancel" eventually field_records_again
    end_program
}

# The command editor of a new row, turned to a script: Esc with the Name field's text menu open,
# and with the script's menu opened by the Menu key, closes the menu alone; OK then stores the
# name and the script typed before.
menu_esc_scenario() {
    open_page Shortcut
    click_at 192 467
    check "$wm: + opens the command editor" eventually panel_open
    # Customize, right of the command list, turns the editor to a script: it grows to 350 points.
    click_at 415 206
    sleep 0.5
    xdotool type --delay 60 "tidy"
    click_at 300 106 3
    check "$wm: a right click on the Name field opens its text menu" eventually popup_shown
    key Escape
    check "$wm: Esc closes the Name field's text menu" eventually no_popup
    check "$wm: the editor stays open after Esc on the Name field's menu" panel_stays
    click_at 300 300
    key ctrl+End
    xdotool type --delay 60 "echo hi"
    key Menu
    check "$wm: the Menu key in the script opens its text menu" eventually popup_shown
    key Escape
    check "$wm: Esc closes the script's text menu" eventually no_popup
    check "$wm: the editor stays open after Esc on the script's menu" panel_stays
    check "$wm: the Preferences window stays open" preferences
    sleep 0.3
    shot_as editor_after_menu_esc
    click_at 444 398
    check "$wm: OK closes the editor" eventually panel_closed
    script_kept() { [ "$(stored_script tidy)" = "echo hi" ]; }
    check "$wm: the name and the script typed before the menus are stored by OK" eventually script_kept
    end_program
}

# A shortcut table stored as a list of rows none of which can be read, beside a user script that
# no row the page shows names: the page shows the default rows, and a click on the clear mark of
# the first row's key field clears that key, keeps the script, and moves the rows as written
# beside the table.
unreadable_table_scenario() {
    local rows='{"list":[{"int":"1"},{"string":"MyScript"}]}'
    open_page Shortcut '{"userShortcuts":'"$rows"',"userCommands":{"list":[{"list":[{"string":"MyScript"},{"string":"echo mine"}]}]}}'
    shot_as shortcut_list_table_before_clear
    click_at 551 "$(row_y 0)"
    key_cleared() { [ "$(stored_key "Previous Picture")" = "" ] && [ -n "$(stored_key "Next Picture")" ]; }
    check "$wm: the clear mark clears the first row's key" eventually key_cleared
    check "$wm: the user's script stays" [ "$(stored_script MyScript)" = "echo mine" ]
    rows_aside() {
        python3 - "$settings" "$rows" <<'EOF'
import json, sys
with open(sys.argv[1]) as f:
    values = json.load(f)["values"]
sys.exit(0 if values.get("userShortcuts.unreadable") == json.loads(sys.argv[2]) else 1)
EOF
    }
    check "$wm: the rows that could not be read are kept beside the table" rows_aside
    sleep 0.3
    shot_as shortcut_after_clear_list_table
    end_program
}

# The Default Files panel: Tab and Space go round its own boxes, and the General page's switches
# behind the cover keep their stored values.
default_files_scenario() {
    open_page General
    local before
    before=$(stored)
    click_at 252 214
    check "$wm: Set Default Files opens its panel" eventually panel_open
    key Tab space Tab space
    sleep 0.5
    shot_as default_files_after_keys
    check "$wm: Tab and Space with the Default Files panel open store nothing" [ "$(stored)" = "$before" ]
    check "$wm: the panel is still open after the keys" panel_stays
    # OK at the panel's bottom right.
    click_at 439 323
    check "$wm: the panel's OK closes it" eventually panel_closed
    check "$wm: nothing was stored behind the panel" [ "$(stored)" = "$before" ]
    end_program
}

# A picture alone with its context menu open: Esc closes the menu, and the window (which Esc
# would close next) stays.
picture_menu_scenario() {
    start_program "$pics/1-red.png"
    eventually centre_is '#ff0000' >/dev/null
    newest_window
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    check "$wm: a right click on the picture opens its context menu" eventually menu_window
    key Escape
    check "$wm: Esc closes the context menu" eventually no_popup
    sleep 1
    check "$wm: the picture's window stays after Esc on its menu" alive
    window=$first_window
    check "$wm: the picture still shows" centre_is '#ff0000'
    shot_as picture_after_menu_esc
    end_program
}

for wm in none openbox; do
    [ "$wm" = none ] || start_window_manager "$wm"
    row_editor_scenario
    unreadable_table_scenario
    menu_esc_scenario
    default_files_scenario
    picture_menu_scenario
    stop_window_manager
done

finish_scenarios "panel keyboard"
