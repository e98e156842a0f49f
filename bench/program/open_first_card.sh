#!/usr/bin/env bash
# Opens the first card of the grid that Glintmosaic shows for an archive, as a user would: waits
# for the program's window to be shown (it is shown once the archive is listed and its grid is
# laid out), then presses Return, which opens the grid's first card. Used by run.sh as the
# probe's timed action, so the time to the first page counts from the launch and includes
# listing the archive and the wait.
set -u
# `xdotool search --sync` looks again only every half second; a poll of our own every 10 ms
# keeps the harness from adding up to that much to the figure.
window=
for _ in $(seq 6000); do
  window=$(xdotool search --onlyvisible --class glintmosaic 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.01
done
[ -n "$window" ] || exit 1
eval "$(xdotool getwindowgeometry --shell "$window")"
# The pointer out of the way of the probed screen centre and of the picture's click zones.
xdotool mousemove $((X + WIDTH - 5)) $((Y + HEIGHT - 5))
xdotool key Return
