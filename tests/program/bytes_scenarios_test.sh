#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios for names that are bytes, not text, on a private X server: a picture
# whose name is not UTF-8 (and one whose name holds a line break) shows, and Delete moves it to a
# private trash whose entry names it percent-encoded on one line (the second after a confirmation
# that shows the picture); a 254-byte name, too long for the trash's info file, goes to the trash
# with two others under a shorter name; a move the trash refuses shows its warning; an archive
# entry named with backslashes shows its picture.
#   bytes_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [screenshot folder]
# Every wait polls for the state it expects, with a deadline. Exits 77 (skipped) only when Xvfb
# is not installed.
set -u
usage="usage: bytes_scenarios_test.sh <glintmosaic> <gm-frame-recorder> [folder]"
program=${1:?$usage}
recorder=${2:?$usage}
shots=${3:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1024x768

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
key BackSpace
check "Delete moves the picture whose name is not UTF-8 to the trash" \
    eventually trashed_as "$bad" 'bad%FF%FEname.png'
shot bytes_deleted
end_program

# --- a name with a line break: the confirmation shows its picture, then it goes to the trash ---
cat >"$XDG_CONFIG_HOME/glintmosaic/settings.json" <<'JSON'
{"format": "glintmosaic-settings", "version": 1, "values": {"deletePrompt": {"bool": true}}}
JSON
# The confirmation: a second window of the program whose picture (a card of about 100 x 75
# pixels) is the picture's own colour, not the warning sign shown for a picture it lacks.
confirmation_shows_picture() {
    newest_window && [ "$window" != "$first_window" ] &&
        [ "$(count_colour '#00ffff')" -gt 4000 ]
}
start_program "$pics/$broken"
check "a picture whose name holds a line break shows" centre_becomes '#00ffff'
key BackSpace
check "the Delete confirmation shows the picture whose name holds a line break" \
    eventually confirmation_shows_picture
shot line_break_confirmation
key Return
check "Delete moves the picture whose name holds a line break to the trash" \
    eventually trashed_as "$broken" 'line%0Abreak.png'
shot line_break_deleted
end_program

# --- a name too long for the trash's info file goes with two others, under a shorter name ---
# 254 bytes: "NAME.trashinfo" would be 264, over the 255 a name may have. The trash keeps it under
# its first 241 bytes and its extension, and the entry's Path= line keeps the whole path.
long=$(printf 'L%.0s' $(seq 250)).png
three="$work/three"
mkdir -p "$three"
convert -size 400x300 xc:'#ff0000' "$three/$long"
convert -size 400x300 xc:'#00ff00' "$three/green.png"
convert -size 400x300 xc:'#0000ff' "$three/blue.png"
cat >"$XDG_CONFIG_HOME/glintmosaic/settings.json" <<'JSON'
{"format": "glintmosaic-settings", "version": 1, "values": {"deletePrompt": {"bool": false}}}
JSON
all_three_trashed() {
    local cut entry
    cut=$(printf 'L%.0s' $(seq 241)).png
    entry="$XDG_DATA_HOME/Trash/info/$cut.trashinfo"
    [ -z "$(ls -A "$three")" ] && [ -f "$XDG_DATA_HOME/Trash/files/$cut" ] &&
        [ -f "$XDG_DATA_HOME/Trash/files/green.png" ] &&
        [ -f "$XDG_DATA_HOME/Trash/files/blue.png" ] && [ -f "$entry" ] &&
        [ "$(sed -n 2p "$entry")" = "Path=$three/$long" ]
}
shows_colour() { [ "$(count_colour "$1" 8)" -ge 2000 ]; }
start_program "$three"
for colour in '#ff0000' '#00ff00' '#0000ff'; do
    check "the grid shows the card in $colour" eventually shows_colour "$colour"
done
# Each card is chosen with Ctrl and a click on its colour, at a hand's pace.
for colour in '#ff0000' '#00ff00' '#0000ff'; do
    read -r width height left top < <(colour_box "$colour")
    xdotool mousemove $((left + width / 2)) $((top + height / 2)) keydown ctrl click 1 keyup ctrl
    sleep 0.3
done
key BackSpace
check "Backspace moves the three cards to the trash, the long name under a shorter one" \
    eventually all_three_trashed
no_card_left() { ! shows_colour '#ff0000' && ! shows_colour '#00ff00' && ! shows_colour '#0000ff'; }
check "the grid lets the three cards go" eventually no_card_left
shot long_name_trashed
end_program

# --- a move the trash refuses says so ---
# The trash's info folder is a file: no entry can be made, and the picture stays where it is.
rm -rf "$XDG_DATA_HOME/Trash/info"
touch "$XDG_DATA_HOME/Trash/info"
mkdir -p "$work/refused"
convert -size 400x300 xc:'#00ffff' "$work/refused/stays.png"
start_program "$work/refused/stays.png"
check "the picture to be refused shows" centre_becomes '#00ffff'
watch_window
key BackSpace
# The warning colour of the error prompt: at least 200 pixels of it.
check "a move the trash refuses shows the warning" watch_shows '#ff4e42' 8 199
shot trash_refused "$seen_frame"
check "the refused picture stays where it was" test -f "$work/refused/stays.png"
end_program
rm -f "$XDG_DATA_HOME/Trash/info"

# --- an archive written on another system: a name with backslashes keeps its picture ---
# Two cards side by side: the one under "photos\holiday.jpg" and the plain one.
python3 - "$work/backslash.zip" <<'PY'
import subprocess, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for name, colour in (("photos\\holiday.jpg", "#ff0000"), ("plain.jpg", "#0000ff")):
        info = zipfile.ZipInfo(name)
        info.create_system = 0  # written on a system whose separator is the backslash
        picture = subprocess.run(["convert", "-size", "400x300", "xc:" + colour, "jpg:-"],
                                 check=True, capture_output=True).stdout
        archive.writestr(info, picture)
PY
start_program "$work/backslash.zip"
check "the plain picture of the archive shows" eventually shows_colour '#0000ff'
check "the picture named with backslashes shows beside it" eventually shows_colour '#ff0000'
shot backslash_archive
end_program

finish_scenarios
