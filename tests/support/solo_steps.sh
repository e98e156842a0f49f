# SPDX-License-Identifier: MIT
# Sourced by the scenarios of the single-picture view, after they set `program` and `shots`: the
# shared steps (scenario_steps.sh) on a private 1920 x 1080 server, with settings that point the
# inspector's map at a closed local port, and the counts of a colour the scenarios read.
# shellcheck source=../support/scenario_steps.sh
. "$(dirname "${BASH_SOURCE[0]}")/scenario_steps.sh"
start_private_x 1920x1080
trap 'stop_window_manager; cleanup' EXIT

mkdir -p "$XDG_CONFIG_HOME/glintmosaic"
cat >"$XDG_CONFIG_HOME/glintmosaic/settings.json" <<'JSON'
{"format": "glintmosaic-settings", "version": 1,
 "values": {"mapTileServer": {"string": "http://127.0.0.1:9/{z}/{x}/{y}.png"}}}
JSON

# Pixels of a colour (within a few levels) in the program's window: at least a number, or within
# a range.
at_least() { [ "$(count_colour "$1" 3)" -ge "$2" ]; }
between() { local n; n=$(count_colour "$1" 3); [ "$n" -ge "$2" ] && [ "$n" -le "$3" ]; }
