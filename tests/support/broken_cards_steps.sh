# SPDX-License-Identifier: MIT
# Sourced by the scenarios of pictures that cannot be read, after they set `program` and `shots`:
# the shared steps (scenario_steps.sh) on a private 1280 x 900 server, pictures cut short, and
# the picture window's side bar opened.
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/scenario_steps.sh"
start_private_x 1280x900

# A noisy picture, so that its data runs through the whole file, cut to its first quarter.
cut_picture() {  # cut_picture <file>
    convert -size 480x320 xc: +noise Random "$1.whole.${1##*.}"
    head -c $(($(stat -c %s "$1.whole.${1##*.}") / 4)) "$1.whole.${1##*.}" >"$1"
    rm "$1.whole.${1##*.}"
}

# A noisy progressive JPEG cut before its second scan: what is left decodes to a whole blurred
# picture once its end marker is put back.
cut_progressive_jpeg() {  # cut_progressive_jpeg <file>
    convert -size 480x320 xc: +noise Random -interlace JPEG "$1.whole.jpg"
    local second
    second=$(LC_ALL=C grep -obUaP '\xff\xda' "$1.whole.jpg" | sed -n 2p | cut -d: -f1)
    head -c "$second" "$1.whole.jpg" >"$1"
    rm "$1.whole.jpg"
}

# A noisy arithmetic-coded JPEG cut in the middle of its scan: its decoder reads zeros for the
# rest and, given its end marker back, would fill the lower half flat.
cut_arithmetic_jpeg() {  # cut_arithmetic_jpeg <file>
    convert -size 480x320 xc: +noise Random "$1.huffman.jpg"
    jpegtran -arithmetic "$1.huffman.jpg" >"$1.whole.jpg"
    head -c $(($(stat -c %s "$1.whole.jpg") / 2)) "$1.whole.jpg" >"$1"
    rm "$1.huffman.jpg" "$1.whole.jpg"
}

# A folder of a green a.png and four pictures cut short: cut.png, cut.bmp, cut.jpg (progressive)
# and cut-arithmetic.jpg.
cut_folder() {  # cut_folder <folder>
    mkdir -p "$1"
    convert -size 480x320 xc:'#00ff00' "$1/a.png"
    cut_picture "$1/cut.png"
    cut_picture "$1/cut.bmp"
    cut_progressive_jpeg "$1/cut.jpg"
    cut_arithmetic_jpeg "$1/cut-arithmetic.jpg"
}

picture_window() {
    window=$first_window
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
# Opens the side bar (in its list style) and waits for the window to take it in.
open_side_bar() {
    picture_window
    local narrow=$WIDTH
    key f
    wider() { picture_window; [ "$WIDTH" -gt "$narrow" ]; }
    eventually wider || echo "  the side bar did not open"
    eventually window_rests >/dev/null
    picture_window
}
