#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the single-picture view and the files it shows, on a private X
# server, driven with xdotool and read from screenshots: a picture file replaced on disk is shown
# and listed afresh, one whose folder was renamed away and back shows again, a shown SVG picture
# deleted on disk gives way (alone with the side bar, and over the grid), and an animated GIF
# plays on past a damaged frame.
#   solo_files_scenarios_test.sh <glintmosaic> [screenshot folder]
# Every wait polls the screen for the state it expects, with a deadline. Exits 77 (skipped) only
# when Xvfb is not installed.
set -u
program=${1:?usage: solo_files_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/solo_steps.sh
. "$(dirname "$0")/../support/solo_steps.sh"

pics="$work/pics"
mkdir -p "$pics"
convert -size 1600x1200 xc:'#ff0000' "$pics/red.png"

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

finish_scenarios "solo (files)"
