#!/usr/bin/env bash
# Opens the first card of the grid that Glintmosaic shows for an archive, as a user would: waits
# for the program's window to be shown (it is shown once the archive is listed and its grid is
# laid out), then presses Return, which opens the grid's first card. Used by run.sh as the
# probe's timed action, so the time to the first page counts from the launch and includes
# listing the archive and the wait.
set -u
# `xdotool search --sync` looks again only every half second; a poll of our own every 10 ms
# keeps the harness from adding up to that much to the figure. The search reads the window's
# geometry in the same process, and one more process moves the pointer and presses the key:
# every xdotool started after the window shows adds its own start to the figure.
geometry=
for _ in $(seq 6000); do
  geometry=$(xdotool search --limit 1 --onlyvisible --class glintmosaic \
    getwindowgeometry --shell %1 2>/dev/null)
  [ -n "$geometry" ] && break
  sleep 0.01
done
[ -n "$geometry" ] || exit 1
eval "$geometry"
# The pointer out of the way of the probed screen centre and of the picture's click zones.
xdotool mousemove $((X + WIDTH - 5)) $((Y + HEIGHT - 5)) key Return
