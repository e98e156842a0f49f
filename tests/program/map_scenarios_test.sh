#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the inspector's map on a private X server, against a tile server on
# the loopback interface, driven with xdotool and read from screenshots, with no window manager
# and under openbox: a drag over the map pans it and leaves the panel in place, the wheel (also
# with Ctrl) and a double click zoom the map about the pointer and not the picture, and = still
# zooms the picture. A later launch shows the tiles it had from the disk cache. A position off the
# globe has no map and asks for no tile.
#   map_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen for the state it expects, with a deadline. Exits 77 (skipped) only
# when Xvfb is not installed.
set -u
program=${1:?usage: map_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
command -v python3 >/dev/null || fail "missing python3 (scripts/install-deps.sh installs it)"
command -v exiv2 >/dev/null || fail "missing exiv2 (scripts/install-deps.sh installs it)"
start_private_x 1920x1080

python3 "$(dirname "$0")/../support/tile_server.py" "$work/tile-port" "$work/tiles.log" &
tile_server_pid=$!
trap 'kill "$tile_server_pid" 2>/dev/null; cleanup' EXIT
eventually test -s "$work/tile-port" || fail "the tile server did not start"
: >"$work/tiles.log"

# A yellow picture taken at 33° 51' 54" S, 151° 12' 36" E.
pics="$work/pics"
mkdir -p "$pics"
convert -size 1200x900 xc:'#ffff00' -quality 95 "$pics/place.jpg"
exiv2 -q -M"set Exif.GPSInfo.GPSLatitudeRef S" -M"set Exif.GPSInfo.GPSLatitude 33/1 51/1 54/1" \
    -M"set Exif.GPSInfo.GPSLongitudeRef E" -M"set Exif.GPSInfo.GPSLongitude 151/1 12/1 36/1" \
    "$pics/place.jpg" || fail "exiv2 could not write the position"
mkdir -p "$XDG_CONFIG_HOME/glintmosaic"
cat >"$XDG_CONFIG_HOME/glintmosaic/settings.json" <<JSON
{"format": "glintmosaic-settings", "version": 1,
 "values": {"mapTileServer": {"string": "http://127.0.0.1:$(cat "$work/tile-port")/{z}/{x}/{y}.png"}}}
JSON

# The colour of the tiles of a zoom level in even and odd columns, as tile_server.py paints them.
tile_colour() { printf '#%02x%02x%02x' "$(($2 % 2 ? 200 : 40))" "$((37 * $1 % 256))" "$(($2 % 2 ? 40 : 200))"; }
# Pixels of both tile colours of a zoom level in the window.
tiles_of_zoom() { echo $(($(count_colour "$(tile_colour "$1" 0)") + $(count_colour "$(tile_colour "$1" 1)"))); }
shows_zoom() { [ "$(tiles_of_zoom "$1")" -ge 30000 ]; }
shows_only_zoom() { shows_zoom "$1" && [ "$(tiles_of_zoom "$2")" -eq 0 ]; }
yellow() { count_colour '#ffff00' 3; }
more_yellow_than() { [ "$(yellow)" -gt "$1" ]; }

# The map's box on screen (MAP_X, MAP_Y, MAP_W, MAP_H): where the tiles of the zoom are.
find_map() {
    local column w h x y right=0 bottom=0
    MAP_X=100000 MAP_Y=100000
    for column in 0 1; do
        [ "$(count_colour "$(tile_colour "$1" "$column")")" -gt 0 ] || continue
        read -r w h x y <<<"$(colour_box "$(tile_colour "$1" "$column")")"
        [ "$x" -lt "$MAP_X" ] && MAP_X=$x
        [ "$y" -lt "$MAP_Y" ] && MAP_Y=$y
        [ $((x + w)) -gt "$right" ] && right=$((x + w))
        [ $((y + h)) -gt "$bottom" ] && bottom=$((y + h))
    done
    MAP_W=$((right - MAP_X))
    MAP_H=$((bottom - MAP_Y))
}
# The screen x of each change between tile columns along a row of the map below the pin and
# above the attribution.
column_edges() {
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "${MAP_W}x1+${MAP_X}+$((MAP_Y + MAP_H - 30))" +repage txt:- |
        awk -v x0="$MAP_X" 'NR > 1 { split($1, at, ","); c = $3
            if (NR > 2 && c != last) printf "%d ", x0 + at[1]; last = c }'
}
# Whether one of the edges is at the given x (one pixel either way).
edge_at() {
    local edge
    for edge in $(column_edges); do
        [ $((edge - $1)) -ge -1 ] && [ $((edge - $1)) -le 1 ] && return 0
    done
    return 1
}

first_zoom=""
run_scenarios() {  # run_scenarios <label> [cached]: the second launch finds its first tiles cached
    local label=$1 cached=${2:-} zoom edges edge from shift pointer_x expected before map geometry
    start_program "$pics/place.jpg"
    check "$label: the picture shows" eventually at_least_yellow
    key i
    # The first view's zoom is the one the map asked its first tiles at.
    [ -n "$first_zoom" ] || { eventually test -s "$work/tiles.log"; first_zoom=$(head -n1 "$work/tiles.log" | cut -d/ -f2); }
    zoom=$first_zoom
    check "$label: the map shows its tiles at zoom $zoom" eventually shows_zoom "$zoom"
    [ -n "$cached" ] && check "$label: they came from the disk cache" \
        test "$(grep -c "^/$zoom/" "$work/tiles.log")" -eq 0
    find_map "$zoom"
    shot "map_${label}_shown"

    # --- a drag over the map pans it by the drag; the panel and the window stay ---
    edges=$(column_edges)
    edge=${edges%% *}
    [ -n "$edge" ] || { check "$label: a tile edge shows in the map" false; end_program; return; }
    newest_window
    geometry="$X $Y $WIDTH $HEIGHT"
    map="$MAP_X $MAP_Y $MAP_W $MAP_H"
    # Dragged 40 pixels toward the map's wider side of the edge, and 20 down.
    shift=40
    [ "$edge" -gt $((MAP_X + MAP_W / 2)) ] && shift=-40
    from=$((MAP_X + MAP_W / 2))
    xdotool mousemove "$from" $((MAP_Y + 40)) mousedown 1
    for step in 1 2 3 4; do
        xdotool mousemove $((from + shift * step / 4)) $((MAP_Y + 40 + 5 * step))
        sleep 0.05
    done
    xdotool mouseup 1
    check "$label: the tile edge moved with the drag" eventually edge_at $((edge + shift))
    find_map "$zoom"
    check "$label: the panel did not move" test "$MAP_X $MAP_Y $MAP_W $MAP_H" = "$map"
    newest_window
    check "$label: the window did not move" test "$X $Y $WIDTH $HEIGHT" = "$geometry"
    shot "map_${label}_dragged"

    # --- a wheel notch over the map zooms it about the pointer, not the picture ---
    edges=$(column_edges)
    edge=${edges%% *}
    pointer_x=$((MAP_X + MAP_W / 3))
    before=$(yellow)
    xdotool mousemove "$pointer_x" $((MAP_Y + MAP_H - 30)) click 4
    check "$label: a wheel notch shows zoom $((zoom + 1))" eventually shows_only_zoom $((zoom + 1)) "$zoom"
    # The edge keeps its place of the world: twice as far from the pointer, or a column on.
    expected=$((pointer_x + 2 * (edge - pointer_x)))
    while [ "$expected" -lt "$MAP_X" ]; do expected=$((expected + 256)); done
    while [ "$expected" -ge $((MAP_X + MAP_W)) ]; do expected=$((expected - 256)); done
    check "$label: the zoom kept the place under the pointer" edge_at "$expected"
    check "$label: the picture kept its zoom" test "$(yellow)" -eq "$before"
    shot "map_${label}_wheel_zoomed"

    # --- Ctrl and the wheel, and a double click, zoom the map too ---
    xdotool keydown ctrl click 4 keyup ctrl
    check "$label: Ctrl and a wheel notch show zoom $((zoom + 2))" \
        eventually shows_only_zoom $((zoom + 2)) $((zoom + 1))
    check "$label: the picture kept its zoom after Ctrl and the wheel" test "$(yellow)" -eq "$before"
    xdotool click --repeat 2 --delay 80 1
    check "$label: a double click shows zoom $((zoom + 3))" \
        eventually shows_only_zoom $((zoom + 3)) $((zoom + 2))
    newest_window
    check "$label: the double click left the window's size" test "$X $Y $WIDTH $HEIGHT" = "$geometry"
    check "$label: the picture kept its zoom after the double click" test "$(yellow)" -eq "$before"

    # --- = with the pointer over the map zooms the picture: the window's key ---
    key equal
    # The zoomed picture overflows the window, which grows to it over a short animation: the
    # count rises once the window has grown, so every try reads the screen anew.
    check "$label: = zooms the picture" eventually more_yellow_than "$before"
    shot "map_${label}_picture_zoomed"
    end_program
}
at_least_yellow() { [ "$(yellow)" -ge 100000 ]; }

run_scenarios plain
: >"$work/tiles.log"
start_window_manager openbox
run_scenarios openbox cached
stop_window_manager

# --- a position off the globe (999° N, 999° W) gets no map and asks for no tile: by the time the
# next picture's map shows, no tile of the top row, where such a place would be drawn, was asked
# for ---
off="$work/off-globe"
mkdir -p "$off"
convert -size 1200x900 xc:'#ffff00' -quality 95 "$off/a.jpg"
exiv2 -q -M"set Exif.GPSInfo.GPSLatitudeRef N" -M"set Exif.GPSInfo.GPSLatitude 999/1 0/1 0/1" \
    -M"set Exif.GPSInfo.GPSLongitudeRef W" -M"set Exif.GPSInfo.GPSLongitude 999/1 0/1 0/1" \
    "$off/a.jpg" || fail "exiv2 could not write the position"
# The next picture is taken at a place not in the disk cache (48° 51' N, 2° 21' E), so that its
# map asks for its tiles.
convert -size 1200x900 xc:'#ffff00' -quality 95 "$off/b.jpg"
exiv2 -q -M"set Exif.GPSInfo.GPSLatitudeRef N" -M"set Exif.GPSInfo.GPSLatitude 48/1 51/1 0/1" \
    -M"set Exif.GPSInfo.GPSLongitudeRef E" -M"set Exif.GPSInfo.GPSLongitude 2/1 21/1 0/1" \
    "$off/b.jpg" || fail "exiv2 could not write the position"
: >"$work/tiles.log"
less_yellow_than() { [ "$(yellow)" -lt "$1" ]; }
# The tiles of the zoom last asked for show in the window.
shows_asked_zoom() { [ -s "$work/tiles.log" ] && shows_zoom "$(tail -n1 "$work/tiles.log" | cut -d/ -f2)"; }
no_top_row_tile() { ! grep -q '/0\.png$' "$work/tiles.log"; }
start_program "$off/a.jpg"
check "off the globe: the picture shows" eventually at_least_yellow
before=$(yellow)
key i
check "off the globe: the inspector shows" eventually less_yellow_than "$before"
shot map_off_globe
key Down
check "off the globe: the next picture's map shows" eventually shows_asked_zoom
check "off the globe: no tile was asked for the place off the globe" no_top_row_tile
end_program

finish_scenarios map
