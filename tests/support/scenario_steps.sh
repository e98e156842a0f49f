# SPDX-License-Identifier: MIT
# Sourced by the whole-program scenario scripts, after they set `program` (the binary) and `shots`
# (a folder to keep screenshots in, or empty). Sources private_x_session.sh (the server and the
# work folder) and offers the steps the scenarios share: starting and ending the program, keys,
# polling for a state, reading colours off the screen, and counting the failed checks.
# shellcheck source=private_x_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/private_x_session.sh"

# Seconds any one expected state may take to appear.
patience=${GM_PROGRAM_PATIENCE:-20}
failures=0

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

# Runs the command until it succeeds, for at most `patience` seconds. Each try runs the command
# anew, but its arguments are fixed when the step is called: a state read off the screen belongs
# inside the command (a function), not in a "$(...)" among its arguments.
eventually() {
    local until=$((SECONDS + patience))
    while ! "$@"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.2
    done
}

# shot <name> [picture]: the screen (or the picture given, when there is one) kept in the shots
# folder, when one was given; nothing is grabbed without one.
shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    if [ -n "${2:-}" ]; then convert "$2" "$shots/$1.png"; else import -window root "$shots/$1.png"; fi
    return 0
}

# Starts the program on the arguments and focuses its first window, kept in first_window (and in
# window until a step looks up another); fails the script when none appears.
start_program() {
    "$program" "$@" >>"$child_log" 2>&1 &
    child_pid=$!
    window=$(timeout "$patience" xdotool search --sync --onlyvisible --pid "$child_pid" \
        --class glintmosaic | head -n1)
    [ -n "$window" ] || fail "no window appeared"
    first_window=$window
    xdotool windowfocus --sync "$window" 2>/dev/null
}

key() { xdotool key --clearmodifiers "$@"; }

# Ends the program with SIGTERM; a crash or an error status counts as a failure.
end_program() {
    kill -TERM "$child_pid" 2>/dev/null
    wait "$child_pid" 2>/dev/null
    local status=$?
    child_pid=""
    [ "$status" -eq 0 ] || { echo "FAIL: the program ended with status $status"; failures=$((failures + 1)); }
}

# Drags with the left button from (x, y) by (dx, dy) in ten steps, at a hand's pace (the pauses
# are the hand's, not waits for the program); a command given after them runs halfway, the
# button still held.
drag_by() {  # drag_by <x> <y> <dx> <dy> [command...]
    local x=$1 y=$2 dx=$3 dy=$4 step
    shift 4
    xdotool mousemove "$x" "$y"
    sleep 0.2
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x + dx * step / 10)) $((y + dy * step / 10))
        sleep 0.05
        [ "$step" = 5 ] && [ $# -gt 0 ] && "$@"
    done
    xdotool mouseup 1
}

# The program's visible window (the last one listed) in `window`, and its geometry in X, Y,
# WIDTH and HEIGHT; false without one. One call of xdotool finds the windows and gives their
# geometry, six lines each.
newest_window() {
    local found
    found=$(xdotool search --onlyvisible --pid "$child_pid" --class glintmosaic \
        getwindowgeometry --shell %@ 2>/dev/null | tail -n 6)
    [[ $found == WINDOW=* ]] || return 1
    eval "$found"
    window=$WINDOW
}

# The context menu: a visible window of the program other than `first_window`, 260 points
# wide, in `window` with its geometry in X, Y, WIDTH and HEIGHT; false while none is shown.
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

# A visible window of the program other than `first_window` (a menu, a panel, an alert), in
# `window` with its geometry in X, Y, WIDTH and HEIGHT; false while none is shown.
other_window() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$child_pid" 2>/dev/null); do
        [ "$id" = "$first_window" ] && continue
        window=$id
        eval "$(xdotool getwindowgeometry --shell "$id")"
        return 0
    done
    return 1
}
no_other_window() { ! other_window; }

# The program's window named exactly $1 in `window`, with its geometry in X, Y, WIDTH and
# HEIGHT; false while none is shown.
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

# True once the program's newest window has come to rest: two looks at it a moment apart
# agree (it neither moves nor paints anew). Leaves its geometry in X, Y, WIDTH and HEIGHT. Each
# look grabs the window alone, which costs a third of a grab of the whole screen.
window_rests() {
    local look places=()
    for look in 1 2; do
        [ "$look" = 2 ] && sleep 0.3
        newest_window || return 1
        places+=("$X $Y $WIDTH $HEIGHT")
        import -window "$window" -depth 8 "$work/rest-$look.ppm" 2>/dev/null || return 1
    done
    [ "${places[0]}" = "${places[1]}" ] &&
        [ "$(compare -metric AE "$work/rest-1.ppm" "$work/rest-2.ppm" null: 2>&1)" = "0" ]
}

# True while the program shows at least the given number of windows.
windows_of_program() {
    [ "$(xdotool search --onlyvisible --pid "$child_pid" --class glintmosaic 2>/dev/null | wc -l)" -ge "$1" ]
}

# True while the title bar shows at the top of the window whose geometry is in X and Y, over
# the side bar's header: its close dot differs from the header below it.
title_bar_over_side_bar() {
    [ "$(colour_at $((X + 18)) $((Y + 15)))" != "$(colour_at $((X + 18)) $((Y + 40)))" ]
}

colour_at() {  # colour_at <x> <y>: "#rrggbb" of a screen pixel
    import -window root -crop "1x1+$1+$2" -depth 8 -format '#%[hex:p{0,0}]' info: |
        tr 'A-F' 'a-f' | cut -c1-7
}

# The colour at the centre of the program's window, as "#rrggbb".
centre_colour() {
    newest_window || { echo "no window"; return; }
    colour_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}

centre_is() { [ "$(centre_colour)" = "$1" ]; }

# Waits for the centre of the window to take the colour.
centre_becomes() {
    eventually centre_is "$1" && return 0
    echo "  centre is $(centre_colour), expected $1"
    return 1
}

# count_colour_in <colour> <w> <h> <x> <y> [fuzz %]: pixels of a colour (within the fuzz) in a
# box of the screen, cut from it as it is grabbed.
count_colour_in() {
    import -window root -crop "${2}x${3}+${4}+${5}" +repage -depth 8 "$work/box.ppm"
    convert "$work/box.ppm" -fuzz "${6:-0}%" -fill black \
        +opaque "$1" -fill white -opaque "$1" -format '%[fx:mean*w*h]' info: |
        awk '{ printf "%d\n", $1 + 0.5 }'
}

count_colour() {  # count_colour <colour> [fuzz %]: pixels of a colour in the program's window
    newest_window || { echo 0; return; }
    count_colour_in "$1" "$WIDTH" "$HEIGHT" "$X" "$Y" "${2:-0}"
}

# The box (WIDTH HEIGHT X Y, screen pixels) of a colour's pixels in the program's window; the
# window's box when there are none. The screen it read stays in probe.png, for a caller that reads
# more of the same look.
colour_box() {
    newest_window || return 1
    import -window root "$work/probe.png"
    convert "$work/probe.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fill black \
        +opaque "$1" -fill white -opaque "$1" -format '%@' info: |
        awk -F'[x+]' -v x="$X" -v y="$Y" '{ printf "%d %d %d %d\n", $1, $2, $3 + x, $4 + y }'
}

# A sign that shows for a moment (a prompt) read from frames that last: gm-frame-recorder (in
# `recorder`) grabs a box of the screen every 20 ms and keeps each frame that differs from the one
# before, so that the sign is still there when a busy machine gets round to looking at it.
watches=0
watch_pid=""
watch_box() {  # watch_box <x> <y> <width> <height>: starts recording the box (screen pixels)
    stop_watch
    watches=$((watches + 1))
    watch_dir="$work/watch-$watches"
    watch_read=0
    seen_frame=""
    mkdir -p "$watch_dir"
    "$recorder" --changes "$watch_dir" $((patience * 3)) 20 "$@" >"$watch_dir/log" 2>&1 &
    watch_pid=$!
    recording() { [ -e "$watch_dir/recording" ]; }
    eventually recording || fail "the frame recorder did not start: $(cat "$watch_dir/log")"
}
watch_window() { newest_window && watch_box "$X" "$Y" "$WIDTH" "$HEIGHT"; }
stop_watch() {
    [ -n "$watch_pid" ] || return 0
    kill "$watch_pid" 2>/dev/null
    wait "$watch_pid" 2>/dev/null
    watch_pid=""
}
# True when a frame recorded since watch_box holds more than the given number of pixels of the
# colour (within the fuzz), that frame's file then in seen_frame. Each frame is read once, those
# at hand together.
frames_show() {  # frames_show <colour> <fuzz %> <more than>
    local frame frames=() count
    while :; do
        printf -v frame '%s/frame-%03d.ppm' "$watch_dir" $((watch_read + ${#frames[@]}))
        [ -e "$frame" ] || break
        frames+=("$frame")
    done
    [ ${#frames[@]} -gt 0 ] || return 1
    for count in $(convert "${frames[@]}" -fuzz "$2%" -fill black +opaque "$1" -fill white \
        -opaque "$1" -format '%[fx:int(mean*w*h+0.5)]\n' info:); do
        if [ "$count" -gt "$3" ]; then
            printf -v seen_frame '%s/frame-%03d.ppm' "$watch_dir" "$watch_read"
            return 0
        fi
        watch_read=$((watch_read + 1))
    done
    return 1
}
# Waits for a frame that shows the colour as frames_show reads it, and ends the recording.
watch_shows() {  # watch_shows <colour> <fuzz %> <more than>
    eventually frames_show "$@"
    local shown=$?
    stop_watch
    return "$shown"
}

# The Preferences window's accent colour: it marks the page switch's chosen item and the focused
# key field.
accent='#308cc6'

box_in() {  # box_in <colour> <top> <height>: "WIDTH HEIGHT X Y" of a colour in a band of the window
    import -window root -crop "${WIDTH}x${3}+${X}+$((Y + $2))" +repage -depth 8 "$work/box.ppm"
    convert "$work/box.ppm" -fill black \
        +opaque "$1" -fill white -opaque "$1" -format '%@' info: |
        awk -F'[x+]' -v x="$X" -v y="$((Y + $2))" '{ printf "%d %d %d %d\n", $1, $2, $3 + x, $4 + y }'
}

# On the Shortcut page of the Preferences window whose geometry is in X, Y, WIDTH and HEIGHT: the
# key fields are the white boxes of the list's right column, and the first row's, the topmost,
# goes in field_x and field_y; false while none shows.
fields_shown() { read -r _ _ field_x field_y < <(box_in '#ffffff' 40 $((HEIGHT - 40))); [ "${field_x:-0}" -gt $((X + WIDTH / 2)) ]; }
# The field's focus ring (or the row's highlight) shows that a click on it has landed.
field_focused() { [ "$(count_colour_in "$accent" "$WIDTH" $((HEIGHT - 40)) "$X" $((Y + 40)))" -gt 100 ]; }

# Starts a window manager (openbox or matchbox-window-manager) on the private server and waits
# until it has taken charge of the screen; it ends with the server, or with stop_window_manager.
wm_pid=""
start_window_manager() {
    local tool
    for tool in "$1" xprop; do
        command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh installs it)"
    done
    case "$1" in
        openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
        *) "$1" >"$work/wm.log" 2>&1 & ;;
    esac
    wm_pid=$!
    wm_in_charge() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    eventually wm_in_charge || fail "$1 did not start: $(cat "$work/wm.log")"
}
stop_window_manager() {
    [ -n "$wm_pid" ] || return 0
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    wm_pid=""
    # A window manager leaves its mark on the root window; the next one, or none, starts clean.
    xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null
    return 0
}

# Runs the scenarios (a function given the window manager's name) with no window manager, then
# under openbox.
with_and_without_window_manager() {  # with_and_without_window_manager <scenarios>
    "$1" none
    start_window_manager openbox
    "$1" openbox
    stop_window_manager
}

# Ends the script: fails it when a check failed, else says all passed ("all <kind> scenarios
# passed" when given a kind).
finish_scenarios() {
    [ "$failures" -eq 0 ] || fail "$failures scenario(s) failed"
    echo "all ${1:+$1 }scenarios passed"
}
