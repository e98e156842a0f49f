#!/usr/bin/env bash
# Opens the first card of the grid that Glintmosaic shows for an archive, as a user would: waits
# for the program's window to be shown (it is shown once the archive is listed and its grid is
# laid out), then clicks the first card. Used by run.sh as the probe's timed action, so the time
# to the first page counts from the launch and includes listing the archive and the wait.
set -u
window=$(timeout 60 xdotool search --sync --onlyvisible --class glintmosaic | head -n1)
[ -n "$window" ] || exit 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# The first card sits at the grid's top left, below the title bar.
xdotool mousemove $((X + ${GM_CARD_X:-90})) $((Y + ${GM_CARD_Y:-110})) click 1
# Out of the way of the probed screen centre and of the picture's click zones.
xdotool mousemove $((X + WIDTH - 5)) $((Y + HEIGHT - 5))
