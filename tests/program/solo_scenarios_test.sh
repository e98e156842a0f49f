#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the single-picture view on a private X server, driven with xdotool
# and read from screenshots: zooming out step by step stops at five points a side and never
# enlarges a smaller picture, two steps out leave nothing of the old frame on screen, a strip's
# mini-map can be seen, a picture file replaced on disk is shown and listed afresh, one whose
# folder was renamed away and back shows again, a shown SVG picture deleted on disk gives way
# (alone with the side bar, and over the grid), and an animated GIF plays on past a damaged
# frame.
#   solo_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen for the state it expects, with a deadline. Exits 77 (skipped) only
# when Xvfb is not installed.
set -u
program=${1:?usage: solo_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1920x1080
trap 'stop_window_manager; cleanup' EXIT

pics="$work/pics"
mkdir -p "$pics" "$work/strip" "$work/big"
convert -size 1600x1200 xc:'#ff0000' "$pics/red.png"
convert -size 6000x4000 xc:'#ff0000' "$work/big/big.png"
# A strip of ratio 100 in pure magenta.
convert -size 12000x120 xc:'#ff00ff' "$work/strip/strip.png"
mkdir -p "$XDG_CONFIG_HOME/glintmosaic"
cat >"$XDG_CONFIG_HOME/glintmosaic/settings.json" <<'JSON'
{"format": "glintmosaic-settings", "version": 1,
 "values": {"mapTileServer": {"string": "http://127.0.0.1:9/{z}/{x}/{y}.png"}}}
JSON

# Pixels of a colour (within a few levels) in the program's window: at least a number, or within
# a range.
at_least() { [ "$(count_colour "$1" 3)" -ge "$2" ]; }
between() { local n; n=$(count_colour "$1" 3); [ "$n" -ge "$2" ] && [ "$n" -le "$3" ]; }

# --- zooming out step by step: a 6000 x 4000 picture stops at 7 x 5 points ---
start_program "$work/big/big.png"
check "the picture shows" eventually at_least '#ff0000' 100000
for _ in $(seq 10); do
    key minus
    sleep 0.3
done
# The window shrinks to its smallest size around the picture, which keeps 5 points on its
# shorter side: 7 x 5 points placed at half a point, whole red pixels for 6 x 4 of them.
settled() { between '#ff0000' 20 40; }
check "zooming out stops at a 7 x 5 picture" eventually settled
shot zoomed_out
key minus
sleep 0.5
check "one more step changes nothing" settled
key equal
check "a step in from there shows it larger" eventually at_least '#ff0000' 100000
end_program

# --- pictures smaller than the floor: twenty steps out never enlarge them, steps in still do ---
# The width and height of the picture's red box in the window.
red_size() { local w h x y; read -r w h x y < <(colour_box '#ff0000') && echo "$w $h"; }
for side in 3x2 1x1; do
    convert -size "$side" xc:'#ff0000' "$work/small-$side.png"
    start_program "$work/small-$side.png"
    shows_red() { at_least '#ff0000' 1; }
    check "the $side picture shows" eventually shows_red
    eventually window_rests >/dev/null
    read -r w0 h0 < <(red_size)
    grown=""
    for step in $(seq 20); do
        key minus
        sleep 0.2
        read -r w h < <(red_size)
        [ "$w" -le "$w0" ] && [ "$h" -le "$h0" ] || grown="$grown step $step: ${w}x$h;"
    done
    check "twenty steps out never enlarge the $side picture (${w0}x$h0)${grown:+:$grown}" \
        [ -z "$grown" ]
    [ "$side" = 3x2 ] && shot small_after_zoom_out
    for _ in 1 2 3 4 5; do key equal; done
    larger() { local w h; read -r w h < <(red_size) && [ "$w" -gt "$w0" ]; }
    check "steps in from there enlarge the $side picture" eventually larger
    end_program
done

# --- two steps out of a 200 x 150 picture in a 300 x 300 window leave nothing of the old frame,
# with no window manager and under openbox ---
convert -size 200x150 xc:'#ff0000' "$work/mid.png"
# The window's background beside the picture, at the middle of its left edge.
background() { newest_window && colour_at $((X + 10)) $((Y + HEIGHT / 2)); }
for wm_name in none openbox; do
    [ "$wm_name" = none ] || start_window_manager "$wm_name"
    start_program "$work/mid.png"
    check "$wm_name: the 200 x 150 picture shows" eventually at_least '#ff0000' 30000
    eventually window_rests >/dev/null
    read -r w h x y < <(colour_box '#ff0000')
    key minus
    key minus
    # Clear of the window, so that its tool bar stays hidden.
    xdotool mousemove 0 0
    shrunk() { between '#ff0000' 10000 11000; }
    check "$wm_name: two steps out show the picture 120 x 90" eventually shrunk
    eventually window_rests >/dev/null
    bg=$(background)
    strips=""
    for at in "$((x + 2)) $((y + h / 2))" "$((x + w - 3)) $((y + h / 2))" \
        "$((x + w / 2)) $((y + 2))" "$((x + w / 2)) $((y + h - 3))"; do
        # shellcheck disable=SC2086
        colour=$(colour_at $at)
        [ "$colour" = "$bg" ] || strips="$strips $colour at ($at);"
    done
    check "$wm_name: the old frame's edges show the background $bg${strips:+, not$strips}" \
        [ -z "$strips" ]
    [ "$wm_name" = none ] && shot two_zoom_outs
    end_program
    stop_window_manager
done

# --- a strip opens at one point per pixel with a mini-map 20 points high ---
start_program "$work/strip/strip.png"
check "the strip shows" eventually at_least '#ff00ff' 10000
# The mini-map (0.9 opaque over the grey body) dims the strip outside the view's mark: most of
# its 80 x 20 points are dark magenta.
check "its mini-map can be seen" eventually at_least '#711571' 800
shot strip_mini_map
end_program

# --- a picture file replaced on disk is shown afresh, alone and in the grid ---
start_program "$pics/red.png"
check "the picture shows before it is replaced" eventually at_least '#ff0000' 100000
convert -size 1600x1200 xc:'#0000ff' "$work/next.png" && mv -f "$work/next.png" "$pics/red.png"
check "the replaced picture shows its new pixels" eventually at_least '#0000ff' 100000
shot replaced_alone
end_program
start_program "$pics"
check "the grid's card shows the picture" eventually at_least '#0000ff' 1000
convert -size 1600x1200 xc:'#ffff00' "$work/next.png" && mv -f "$work/next.png" "$pics/red.png"
check "the grid's card shows the replaced picture" eventually at_least '#ffff00' 1000
shot replaced_in_grid
end_program

# --- a shown picture's folder renamed away and back: the picture shows again ---
# Zooming in while the folder is away asks for pixels that cannot be read: the broken face
# shows. Once the folder is back under its name, its picture shows again.
mkdir -p "$work/top/album"
convert -size 4000x3000 xc:'#00ff00' "$work/top/album/green.png"
start_program "$work/top/album/green.png"
check "the picture shows before its folder goes" eventually at_least '#00ff00' 100000
mv "$work/top/album" "$work/top/away"
zoomed_to_broken() { key equal; [ "$(count_colour '#00ff00' 3)" -lt 1000 ]; }
check "zooming in while its folder is away shows the broken face" eventually zoomed_to_broken
mv "$work/top/away" "$work/top/album"
check "the picture shows again once its folder is back" eventually at_least '#00ff00' 100000
shot folder_back
end_program

# --- a shown SVG picture deleted on disk gives way, as a raster picture does ---
# s1, s2 and s9 in orange, green and blue.
svg_folder() {
    rm -rf "$work/svgs" && mkdir -p "$work/svgs"
    local n colour
    for n in 1 2 9; do
        case $n in 1) colour='#ff8000' ;; 2) colour='#00ff00' ;; 9) colour='#0000ff' ;; esac
        printf '<svg xmlns="http://www.w3.org/2000/svg" width="600" height="400">%s</svg>' \
            "<rect width=\"600\" height=\"400\" fill=\"$colour\"/>" >"$work/svgs/s$n.svg"
    done
}
no_green() { [ "$(count_colour '#00ff00' 3)" -eq 0 ]; }
svg_folder
start_program "$work/svgs/s2.svg"
check "the SVG picture shows" eventually at_least '#00ff00' 100000
key f
check "the side bar lists the three pictures" eventually at_least '#0000ff' 100
rm "$work/svgs/s2.svg"
# The folder's current picture, s9, takes its place, and the side bar lists s1 and s9.
check "a deleted SVG alone gives way to the next picture" eventually at_least '#0000ff' 100000
check "neither the picture nor the side bar shows the deleted SVG" eventually no_green
shot svg_deleted_alone
end_program
svg_folder
start_program "$work/svgs"
check "the grid shows the SVG cards" eventually at_least '#00ff00' 1000
read -r w h x y < <(colour_box '#00ff00')
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
# Opened over the grid it covers the cards beside it.
check "a click opens the SVG over the grid" eventually at_least '#00ff00' 180000
rm "$work/svgs/s2.svg"
grid_without_s2() { at_least '#ff8000' 1000 && at_least '#0000ff' 1000 && no_green; }
check "a deleted SVG over the grid gives way to the grid" eventually grid_without_s2
shot svg_deleted_over_grid
end_program

# --- a GIF whose second frame is damaged plays on to its third ---
# Three 320 x 240 frames: red for 3 s, green for 0.4 s, blue for 3 s (red and blue long enough
# for a look at the screen on a busy machine).
# Eight bytes of the green frame's image data are set to 0xFF: codes no decoder can read.
python3 - "$pics/damaged.gif" <<'PY'
import struct, sys
def frame_data(colour, pixels):
    bits = count = 0
    out = bytearray()
    def put(code):
        nonlocal bits, count
        bits |= code << count
        count += 3
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    for i in range(pixels):
        if i % 2 == 0:
            put(4)  # a clear code every two pixels keeps the codes 3 bits wide
        put(colour)
    put(5)
    if count:
        out.append(bits & 0xFF)
    blocks = bytearray(b"\x02")
    for at in range(0, len(out), 255):
        chunk = out[at:at + 255]
        blocks += bytes([len(chunk)]) + chunk
    return blocks + b"\x00"
gif = bytearray(b"GIF89a" + struct.pack("<HH", 320, 240) + b"\x91\x00\x00")
gif += b"\xff\xff\xff\xff\x00\x00\x00\xff\x00\x00\x00\xff"
gif += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
for colour in (1, 2, 3):
    gif += b"\x21\xf9\x04\x04" + struct.pack("<H", 40 if colour == 2 else 300)
    gif += b"\x00\x00"
    gif += b"\x2c" + struct.pack("<HHHH", 0, 0, 320, 240) + b"\x00"
    data = frame_data(colour, 320 * 240)
    if colour == 2:
        data[100:108] = b"\xff" * 8
    gif += data
gif += b"\x3b"
open(sys.argv[1], "wb").write(gif)
PY
start_program "$pics/damaged.gif"
check "the damaged GIF's first frame shows" eventually at_least '#ff0000' 30000
check "the damaged GIF plays on to its third frame" eventually at_least '#0000ff' 30000
shot damaged_gif_third_frame
end_program

finish_scenarios
