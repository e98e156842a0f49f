#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios on a private 1920 x 1080 X server, with no window manager and under
# openbox: F1 opens the help page in the desktop's default browser, here a recording script that
# a private desktop makes the browser of HTML pages. From a picture alone, a grid and an empty
# window, with the pointer away: the page the user install step put in the data folder, else the
# one the build made beside the program; nothing for a program with neither. A key field records
# F1 and opens nothing, and F1 bound to a command then performs the command instead.
#   help_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
program=${1:?usage: help_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
build=$(cd "$(dirname "$program")" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1920x1080
trap 'stop_window_manager; cleanup' EXIT

# A private desktop: only the system's MIME database, and a browser that writes down what it is
# asked to open, the default for web pages.
mkdir -p "$work/system" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
ln -s /usr/share/mime "$work/system/mime"
export XDG_DATA_DIRS="$work/system"
opened="$work/opened"
cat >"$work/browser.sh" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >>"$opened"
EOF
chmod +x "$work/browser.sh"
cat >"$XDG_DATA_HOME/applications/recording-browser.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Recording Browser
Exec=$work/browser.sh %u
MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;
EOF
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOF
[Default Applications]
text/html=recording-browser.desktop
x-scheme-handler/http=recording-browser.desktop
x-scheme-handler/https=recording-browser.desktop
EOF
"$source_dir/scripts/install-desktop-entry.sh" "$build" >/dev/null ||
    fail "the user install step failed"
installed_page="$XDG_DATA_HOME/doc/glintmosaic/help.html"
[ -f "$installed_page" ] || fail "the user install step put no help page in place"

pics="$work/pics"
mkdir -p "$pics" "$work/nothing"
convert -size 800x600 xc:'#ff0000' "$pics/1-red.png"
convert -size 600x400 xc:'#0000ff' "$pics/2-blue.png"

pages_opened() { [ -f "$opened" ] && wc -l <"$opened" || echo 0; }
last_opened() { tail -n1 "$opened" 2>/dev/null; }
opened_count_is() { [ "$(pages_opened)" -eq "$1" ]; }
opened_at_least() { [ "$(pages_opened)" -ge "$1" ]; }
alive() { kill -0 "$child_pid" 2>/dev/null; }

# Presses F1 with the pointer away from the window and waits for one more page to be opened.
press_f1_opens() {  # press_f1_opens <label> <the page's path>
    local count
    count=$(pages_opened)
    xdotool mousemove 0 0
    key F1
    check "$1: F1 opens the help page in the browser" eventually opened_count_is $((count + 1))
    # GIO hands a browser whose entry takes URLs a local page's path or its file URL.
    local last
    last=$(last_opened)
    check "$1: the page opened is $2 (was: $last)" [ "$last" = "$2" -o "$last" = "file://$2" ]
}

# scenario <wm> <what the window shows> [arguments of the program...]
scenario() {
    local wm=$1 shows=$2 label="$1, $2"
    shift 2
    start_program "$@"
    eventually window_rests >/dev/null
    press_f1_opens "$label" "$installed_page"
    # A held key opens one page, not one for each repeat.
    local count
    count=$(pages_opened)
    xdotool keydown F1 sleep 1.5 keyup F1
    check "$label: F1 held opens a page" eventually opened_at_least $((count + 1))
    sleep 1
    check "$label: F1 held opens one page only" opened_count_is $((count + 1))
    check "$label: the program runs on" alive
    [ "$wm" = none ] && shot "after_f1_$shows"
    end_program
}

wm_scenarios() {  # wm_scenarios <wm>
    local before
    before=$(pages_opened)
    scenario "$1" picture "$pics/1-red.png"
    scenario "$1" grid "$pics"
    scenario "$1" empty
    check "$1: every F1 and every held F1 opened one page" opened_count_is $((before + 6))
}

wm_scenarios none
start_window_manager openbox
wm_scenarios openbox
stop_window_manager

# Without the installed page, the page the build made beside the program.
mv "$installed_page" "$work/kept.html"
start_program "$pics/1-red.png"
eventually window_rests >/dev/null
press_f1_opens "no page installed" "$build/data/help.html"
end_program
check "the build's help page is the README as a page" \
    grep -q '<title>Glintmosaic Help</title>' "$build/data/help.html"

# A program with no page beside it and none installed opens nothing, and runs on.
mkdir -p "$work/bare"
cp "$program" "$work/bare/glintmosaic"
saved_program=$program
program="$work/bare/glintmosaic"
start_program "$pics/1-red.png"
eventually window_rests >/dev/null
before=$(pages_opened)
xdotool mousemove 0 0
key F1
sleep 2
check "with no help page, F1 opens nothing" opened_count_is "$before"
check "with no help page, the program runs on" alive
end_program
program=$saved_program
mv "$work/kept.html" "$installed_page"

# --- F1 recorded by a key field, then bound to a command ---
settings="$XDG_CONFIG_HOME/glintmosaic/settings.json"
start_program "$pics/2-blue.png"
eventually centre_is '#0000ff' >/dev/null
key ctrl+comma
check "Ctrl+, opens the preferences" eventually window_named "Preferences — Glintmosaic"
window_named "Preferences — Glintmosaic"
xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null
# The Shortcut page: the item right of General in the page switch.
xdotool mousemove $((X + 390)) $((Y + 20)) click 1
check "the Shortcut page shows its key fields" eventually fields_shown
xdotool mousemove $((field_x + 20)) $((field_y + 10)) click 1
check "the click on the first row's key field lands" eventually field_focused
before=$(pages_opened)
key F1
f1_recorded() { grep -A4 '"Previous Picture"' "$settings" 2>/dev/null | grep -q '"F1"'; }
check "the key field records F1 for its row" eventually f1_recorded
shot key_field_records_f1
check "F1 into the key field opens no page" opened_count_is "$before"
# Ctrl+W closes the Preferences window even from a key field.
key ctrl+w
preferences_gone() { ! window_named "Preferences — Glintmosaic"; }
check "Ctrl+W closes the Preferences window" eventually preferences_gone
window=$first_window
xdotool windowraise "$window" windowfocus --sync "$window" 2>/dev/null
xdotool mousemove 0 0
key F1
check "F1 bound to Previous Picture steps back to the red picture" centre_becomes '#ff0000'
check "F1 bound to a command opens no page" opened_count_is "$before"
shot f1_bound_to_previous_picture
end_program

finish_scenarios help
