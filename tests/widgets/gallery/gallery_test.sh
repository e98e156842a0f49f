#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the widget gallery on a private X server and reads a screenshot of its window: the window
# must not be blank, and each probe point the gallery prints (the selected group item, the
# on-state button) must show the accent colour it names. Keeps the screenshot in
# $GM_WIDGETS_REVIEW_DIR when that is set. Exits 77 (skipped) only when Xvfb is not installed.
set -u
gallery=${1:?usage: gallery_test.sh <glintmosaic-gallery>}

child_name=gallery
# shellcheck source=../../support/private_x_session.sh
. "$(dirname "$0")/../../support/private_x_session.sh"
start_private_x 1280x900

"$gallery" >"$work/probes.txt" 2>"$child_log" &
child_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Glintmosaic Gallery" | head -n1)
[ -n "$window" ] || fail "no window appeared"
grep -q '^probe ' "$work/probes.txt" || fail "the gallery printed no probe points"

# Reads the colour at a pixel of the last screenshot as "r g b" (0-255).
pixel() {
    convert "$work/screen.png" -format "%[fx:int(255*p{$1,$2}.r+0.5)] %[fx:int(255*p{$1,$2}.g+0.5)] %[fx:int(255*p{$1,$2}.b+0.5)]" info:
}

near() {
    local d=$(( $1 - $2 ))
    [ "${d#-}" -le 6 ]
}

# A busy machine may take a moment to paint and to finish the pop-in animations: look again
# for up to ten seconds until every probe matches.
ok=0
for _ in $(seq 20); do
    sleep 0.5
    import -window root "$work/screen.png" || fail "no screenshot"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    colours=$(convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -format %k info:)
    [ "${colours:-0}" -gt 50 ] || continue
    ok=1
    report=""
    while read -r _ name px py r g b; do
        read -r sr sg sb <<<"$(pixel $((X + px)) $((Y + py)))"
        report+="  $name at ($px, $py): wanted $r $g $b, shown $sr $sg $sb"$'\n'
        if ! near "$r" "$sr" || ! near "$g" "$sg" || ! near "$b" "$sb"; then ok=0; fi
    done <"$work/probes.txt"
    [ "$ok" -eq 1 ] && break
done
if [ -n "${GM_WIDGETS_REVIEW_DIR:-}" ]; then
    convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
        "$GM_WIDGETS_REVIEW_DIR/gallery_screen.png"
fi
[ "${colours:-0}" -gt 50 ] || fail "the window is blank (${colours:-no} colours)"
echo "ok: the window shows $colours colours"
printf '%s' "$report"
[ "$ok" -eq 1 ] || fail "probe colours differ"
echo "ok: the probes show the accent colour"
