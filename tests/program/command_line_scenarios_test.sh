#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program scenarios of the command line on a private X server: --help and --version print
# and end with 0 (also while an instance runs, which they never reach), an unknown option ends
# with 2 and one line, "--" ends the options, and paths that cannot be opened are named and
# left out (beside a picture, the picture opens alone).
#   command_line_scenarios_test.sh <glintmosaic> [screenshot folder]
# Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: command_line_scenarios_test.sh <glintmosaic> [folder]}
shots=${2:-${GM_PROGRAM_SHOTS:-}}

# shellcheck source=../support/scenario_steps.sh
. "$(dirname "$0")/../support/scenario_steps.sh"
start_private_x 1280x800

pics="$work/pics"
mkdir -p "$pics"
convert -size 300x200 xc:'#ff0000' "$pics/red.png"
convert -size 300x200 xc:'#00ff00' "$pics/-green.png"

# run_once <name> <arguments...>: runs a second program to its end, with its status in `status`
# and its output in out.txt and err.txt.
run_once() {
    (cd "$pics" && timeout "$patience" "$program" "$@" >"$work/out.txt" 2>"$work/err.txt")
    status=$?
}
lines() { wc -l <"$1" | tr -d ' '; }

for phase in alone beside; do
    run_once --help
    check "--help ends with 0 ($phase, status $status)" test "$status" -eq 0
    check "--help prints the usage ($phase)" grep -q '^Usage: glintmosaic \[OPTION\]... \[--\] \[PATH\]...' "$work/out.txt"
    run_once --version red.png
    check "--version ends with 0 ($phase, status $status)" test "$status" -eq 0
    check "--version prints the version alone ($phase)" grep -qx 'glintmosaic [0-9][0-9.]*' "$work/out.txt"
    run_once --bogus red.png
    check "an unknown option ends with 2 ($phase, status $status)" test "$status" -eq 2
    check "an unknown option is named in one line ($phase)" \
        test "$(lines "$work/err.txt")" -eq 1 -a "$(grep -c "'--bogus'" "$work/err.txt")" -eq 1
    # Nothing above started a program or reached the running one: it still shows one window.
    if [ "$phase" = beside ]; then
        check "the running instance got nothing from them" test "$(xdotool search --onlyvisible \
            --class glintmosaic | wc -l)" -eq 1
        check "the running instance still shows its picture" centre_is '#ff0000'
        shot command_line_beside
        break
    fi
    start_program "$pics/red.png"
    check "the first instance shows its picture" eventually centre_is '#ff0000'
done

# Handed to the running instance: "--" ends the options, and a missing path is named.
run_once -- -green.png
check "a path after -- is handed over with 0 (status $status)" test "$status" -eq 0
check "the file after -- opens in the running instance" eventually centre_is '#00ff00'
shot command_line_dash_file
run_once missing.png
check "a missing path is left out with 0 (status $status)" test "$status" -eq 0
check "a missing path is named on the standard error" \
    grep -qx "glintmosaic: cannot read 'missing.png': No such file or directory" "$work/err.txt"
check "with nothing left the running instance keeps its picture" centre_is '#00ff00'
# Beside a picture, a missing path is left out before the paths are counted: the picture opens
# alone, filling its window's width at the centre, never as a card in a grid of one.
shows_alone() {
    local width
    newest_window && centre_is "$1" && read -r width _ < <(colour_box "$1") &&
        [ "$width" -eq "$WIDTH" ]
}
run_once missing.png red.png
check "a missing path beside a picture is handed over with 0 (status $status)" test "$status" -eq 0
check "the picture beside a missing path opens alone in the running instance" \
    eventually shows_alone '#ff0000'
end_program

# The same on the first launch.
start_program "$pics/missing.png" "$pics/red.png"
check "a missing path beside a picture opens the picture alone" \
    eventually shows_alone '#ff0000'
shot missing_beside_picture
end_program

# With no path left, the empty window opens, as with no path at all.
start_program "$pics/missing.png"
check "with no path left a window opens and comes to rest" eventually window_rests
check "with no path left the window is the empty one" test "$(count_colour '#ff0000')" -eq 0
shot missing_alone
end_program

finish_scenarios "command line"
