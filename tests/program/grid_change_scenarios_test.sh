#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of a grid whose folder or order changes while it is shown, on a private
# X server, read from screenshots: a picture rewritten in another shape turns its card, a picture
# written slowly ends up whole in its card, the title's count follows files added and removed,
# a sort by picture size puts the widest picture first on screen too and follows pictures that
# change shape or are written after they were listed, and a shown folder removed, made again and
# filled is shown again, its count following, and a folder of over a thousand sub-folders follows
# a picture added and sub-folders removed.
#   grid_change_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen for the state it expects, with a deadline. Exits 77 (skipped) only
# when Xvfb is not installed.
set -u
program=${1:?usage: grid_change_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1600x1000
# "s" sorts by picture size; the other keys keep their defaults.
mkdir -p "$XDG_CONFIG_HOME/glintmosaic"
cat >"$XDG_CONFIG_HOME/glintmosaic/settings.json" <<'JSON'
{"format": "glintmosaic-settings", "version": 1, "values": {"userShortcuts": {"list": [
 {"list": [{"string": "Previous Picture"}, {"string": "↑"}]},
 {"list": [{"string": "Next Picture"}, {"string": "↓"}]},
 {"list": [{"string": "Sort By Pictrue Size"}, {"string": "s"}]}]}}}
JSON

# The width and height of a colour's pixels (within a few levels) in the program's window.
colour_size() {
    local w h
    read -r w h _ _ < <(colour_box "$1")
    echo "${w:-0} ${h:-0}"
}
taller_than_wide() {
    local w h
    read -r w h < <(colour_size "$1")
    [ "$w" -gt 20 ] && [ "$h" -gt $((w + w / 4)) ]
}
wider_than_tall() {
    local w h
    read -r w h < <(colour_size "$1")
    [ "$h" -gt 20 ] && [ "$w" -gt $((h + h / 4)) ]
}
at_least() { [ "$(count_colour "$1" "${3:-3}")" -ge "$2" ]; }
gone() { [ "$(count_colour "$1" 3)" -lt 100 ]; }

# --- a picture rewritten in place in another shape: its card takes the new shape ---
mkdir -p "$work/turn"
convert -size 300x200 xc:'#ff0000' "$work/turn/a-turn.png"
convert -size 300x200 xc:'#0000ff' "$work/turn/b-stay.png"
start_program "$work/turn"
check "the landscape card shows" eventually wider_than_tall '#ff0000'
shot turn_before
# Written over in place, as an editor saves: the folder hears a change of the file alone.
convert -size 200x300 xc:'#00ff00' png:- >"$work/turn/a-turn.png"
check "the rewritten picture's card stands upright" eventually taller_than_wide '#00ff00'
shot turn_after
end_program

# --- a picture written slowly into the open folder: whole in its card once written ---
mkdir -p "$work/slow" "$work/source"
convert -size 400x300 xc:'#ffff00' "$work/slow/a-first.png"
# Noise above, plain green-blue below: the plain half is in the file's last bytes only.
convert -size 1200x1200 xc: +noise Random \( -size 1200x600 xc:'#00a0a0' \) \
    -gravity south -composite -quality 97 "$work/source/slow.jpg"
start_program "$work/slow"
check "the grid shows" eventually at_least '#ffff00' 1000
size=$(stat -c %s "$work/source/slow.jpg")
chunk=$(((size + 5) / 6))
for i in 0 1 2 3 4 5; do
    dd if="$work/source/slow.jpg" of="$work/slow/b-slow.jpg" bs="$chunk" skip="$i" seek="$i" \
        count=1 conv=notrunc status=none
    sleep 0.6
done
check "the slowly written picture shows whole in its card" eventually at_least '#00a0a0' 2000 6
shot slow_written
end_program

# --- the title counts the grid's pictures as files come and go ---
# The title's strip at the top left of the window, as a picture file.
title_strip() {
    newest_window || return 1
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "300x30+$((X + 80))+$Y" +repage "$work/$1.png"
}
strip_differs() {
    title_strip now
    [ "$(compare -metric AE "$work/$1.png" "$work/now.png" null: 2>&1)" != "0" ]
}
strip_matches() {
    title_strip now
    [ "$(compare -metric AE "$work/$1.png" "$work/now.png" null: 2>&1)" = "0" ]
}
mkdir -p "$work/count"
for colour in red green blue; do convert -size 400x300 "xc:$colour" "$work/count/$colour.png"; done
start_program "$work/count"
check "the grid shows" eventually at_least '#0000ff' 1000
sleep 1
title_strip three
shot count_three
convert -size 400x300 xc:'#ffff00' "$work/count/yellow.png"
check "a picture added shows" eventually at_least '#ffff00' 1000
check "the title's count changes with it" eventually strip_differs three
shot count_four
rm "$work/count/yellow.png"
check "the removed picture goes" eventually gone '#ffff00'
check "the title counts three again" eventually strip_matches three
rm "$work/count/"*.png
check "the emptied grid goes" eventually gone '#0000ff'
check "the title's count changes for the empty folder" eventually strip_differs three
shot count_empty
end_program

# --- a sort by picture size puts the widest picture first on screen as in the list ---
mkdir -p "$work/sort"
convert -size 300x300 xc:'#ff0000' "$work/sort/a.png"
convert -size 300x300 xc:'#00ff00' "$work/sort/B.png"
convert -size 200x300 xc:'#0000ff' "$work/sort/c-tall.png"
convert -size 4000x300 xc:'#ff00ff' "$work/sort/wide.png"
start_program "$work/sort"
check "the grid shows" eventually at_least '#ff00ff' 1000
key s
top_of() {
    local y
    read -r _ _ _ y < <(colour_box "$1")
    echo "${y:-0}"
}
wide_first() { [ "$(top_of '#ff00ff')" -lt "$(top_of '#ff0000')" ]; }
check "the widest picture leads the grid" eventually wide_first
shot sorted_by_size
# Whether the first colour's card comes before the second's: a row higher, or left in one row.
comes_before() {
    local x1 y1 x2 y2
    read -r _ _ x1 y1 < <(colour_box "$1")
    read -r _ _ x2 y2 < <(colour_box "$2")
    [ "${y1:-0}" -lt $((${y2:-0} - 10)) ] ||
        { [ $((${y1:-0} - ${y2:-0})) -le 10 ] && [ $((${y2:-0} - ${y1:-0})) -le 10 ] &&
            [ "${x1:-0}" -lt "${x2:-0}" ]; }
}
check "the square B follows the square a" eventually comes_before '#ff0000' '#00ff00'
# Rewritten wider in place, B moves ahead of the square a.
convert -size 1500x300 xc:'#00ff00' "$work/B-wide.png"
cat "$work/B-wide.png" >"$work/sort/B.png"
check "the widened B moves ahead of the square a" eventually comes_before '#00ff00' '#ff0000'
check "the widened B stays behind the widest picture" eventually comes_before '#ff00ff' '#00ff00'
shot sorted_after_widening
# A picture listed while still empty has no size yet and sorts last; once written it takes its
# place among the others.
title_strip four
: >"$work/sort/d-late.png"
check "the empty picture is counted" eventually strip_differs four
convert -size 2400x300 xc:'#ffff00' png:- >"$work/sort/d-late.png"
check "the late picture shows" eventually at_least '#ffff00' 1000
check "the late picture goes ahead of the widened B" eventually comes_before '#ffff00' '#00ff00'
shot sorted_after_late_picture
end_program

# --- the shown folder removed, made again and filled: the grid and its count follow it ---
# Wide pictures make the window wide enough for the title to show its count.
mkdir -p "$work/back"
convert -size 1200x300 xc:'#ff0000' "$work/back/red.png"
start_program "$work/back"
check "the grid shows" eventually at_least '#ff0000' 1000
eventually window_rests
title_strip one
shot back_one
rm -rf "$work/back"
check "the removed folder's picture goes" eventually gone '#ff0000'
check "the title's count changes for the removed folder" eventually strip_differs one
shot back_removed
mkdir "$work/back"
convert -size 1200x300 xc:'#ff0000' "$work/back/red.png"
convert -size 1200x300 xc:'#0000ff' "$work/back/blue.png"
check "the folder made again shows its first picture" eventually at_least '#ff0000' 1000
check "and its second picture" eventually at_least '#0000ff' 1000
check "the title's count follows the two pictures" eventually strip_differs one
shot back_refilled
rm "$work/back/blue.png"
check "a picture removed later goes" eventually gone '#0000ff'
check "the title counts one picture again" eventually strip_matches one
shot back_one_again
end_program

# --- past a thousand open folders the grid still follows its folder ---
# Each of 1,020 sub-folders gets a scanner of its own, and a second after the thousand and first
# the pool cleans its registry; this one finds nothing gone and must keep every entry.
mkdir -p "$work/many"
(cd "$work/many" && seq -f 'd%04g' 1 1020 | xargs mkdir)
start_program "$work/many"
check "the folder cards show" eventually at_least '#47c1f5' 100000 1
# The clean-up's delay is the program's own second, which nothing outside can observe.
sleep 2
convert -size 400x300 xc:'#ff8000' "$work/many/z-new.png"
check "a picture made after the clean-up shows" eventually at_least '#ff8000' 1000
shot many_new_picture
# A folder card is some 18,000 pixels of its blue: three of them are left.
few_folder_cards() {
    local blue
    blue=$(count_colour '#47c1f5' 1)
    [ "$blue" -gt 30000 ] && [ "$blue" -lt 72000 ]
}
(cd "$work/many" && seq -f 'd%04g' 4 1020 | xargs rm -r)
check "the removed sub-folders' cards go" eventually few_folder_cards
shot many_removed
end_program

finish_scenarios
