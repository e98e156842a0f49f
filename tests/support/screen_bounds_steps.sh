# SPDX-License-Identifier: MIT
# Sourced by the scenarios of windows kept on the screen, after they set `program` and `shots`:
# the shared steps (scenario_steps.sh) on a private 1920 x 1080 server, the pictures and the
# settings file the scenarios start from, where the first window lies, the side bar's key, and the
# window's end on SIGTERM.
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/scenario_steps.sh"

pics="$work/pics"
mkdir -p "$pics"
# A 2:1 picture that opens fitted at its own size, 600 x 300, and a second one for the grid.
convert -size 600x300 xc:'#ff0000' "$pics/1-wide.png"
convert -size 400x300 xc:'#0000ff' "$pics/2-blue.png"
# A picture that opens in a window of the smallest width.
convert -size 300x300 xc:'#ff00ff' "$pics/3-small.png"

start_private_x 1920x1080
trap 'stop_window_manager; cleanup' EXIT
settings="$XDG_CONFIG_HOME/glintmosaic/settings.json"
mkdir -p "$(dirname "$settings")"

# Writes the settings file with the typed values given (the inside of its "values" object).
store_values() {
    printf '{"format": "glintmosaic-settings", "version": 1, "values": {%s}}' "$1" >"$settings"
}

# The window the program opened with, its geometry in X, Y, WIDTH and HEIGHT.
first_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$first_window")"
}
# The program still runs, and its first window lies wholly on the screen and is not empty.
on_screen() {
    kill -0 "$child_pid" 2>/dev/null && first_geometry 2>/dev/null || return 1
    [ "$WIDTH" -gt 0 ] && [ "$HEIGHT" -gt 0 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
        [ $((X + WIDTH)) -le 1920 ] && [ $((Y + HEIGHT)) -le 1080 ]
}
# Says where the first window is when it is not wholly on the screen.
check_on_screen() {  # check_on_screen <name>
    if eventually on_screen; then
        echo "ok: $1 (${SECONDS} s)"
        return
    fi
    first_geometry 2>/dev/null
    kill -0 "$child_pid" 2>/dev/null || echo "  the program has ended"
    echo "FAIL: $1: the window is ${WIDTH:-?} x ${HEIGHT:-?} at ${X:-?},${Y:-?}"
    failures=$((failures + 1))
}
# True once the first window's geometry reads the same twice, half a second apart.
first_rests() {
    first_geometry 2>/dev/null || return 1
    local before="$X $Y $WIDTH $HEIGHT"
    sleep 0.5
    first_geometry 2>/dev/null || return 1
    [ "$before" = "$X $Y $WIDTH $HEIGHT" ]
}
# Starts the program on a picture, a grid or nothing (an empty window).
start_showing() {  # start_showing picture|grid|empty
    case $1 in
        picture) start_program "$pics/1-wide.png" ;;
        grid) start_program "$pics" ;;
        empty) start_program ;;
    esac
}
# Ends the program with SIGTERM and fails unless it ends, with status 0, within the patience.
program_gone() { ! kill -0 "$child_pid" 2>/dev/null; }
end_on_sigterm() {  # end_on_sigterm <name>
    kill -TERM "$child_pid" 2>/dev/null
    if ! eventually program_gone; then
        kill -KILL "$child_pid" 2>/dev/null
        wait "$child_pid" 2>/dev/null
        child_pid=""
        echo "FAIL: $1: SIGTERM did not end the program"
        failures=$((failures + 1))
        return
    fi
    wait "$child_pid" 2>/dev/null
    local status=$?
    child_pid=""
    check "$1: SIGTERM ends the program with status 0 (status $status)" test "$status" -eq 0
}
# The first window cut from the screen into the file given.
first_look() {
    first_geometry 2>/dev/null &&
        import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1" 2>/dev/null
}
looks_otherwise() {
    first_look "$work/now.png" &&
        [ "$(compare -metric AE "$work/before-f.png" "$work/now.png" null: 2>&1)" != "0" ]
}
# Presses f and waits until the first window has taken it in (it looks otherwise: the bar
# shows or goes) and has come to rest.
toggle_side_bar() {
    first_look "$work/before-f.png"
    key f
    eventually looks_otherwise || echo "  f left the window looking as it did"
    eventually first_rests >/dev/null
}
