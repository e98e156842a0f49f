#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program test: starts glintmosaic on a private X server, checks that its window shows
# something, and that closing the window (Ctrl+W), SIGTERM and SIGINT each end the program with
# status 0. Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: program_test.sh <glintmosaic>}

if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log"
    exit 1
}

# The server picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
# The program's settings and runtime files stay inside the test's folder.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

start_program() {
    "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name Glintmosaic | head -n1)
    [ -n "$window" ] || fail "no window appeared"
}

# Waits up to ten seconds for the program to end and checks that its status is 0.
expect_clean_exit() {
    local how=$1
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "still running ten seconds after $how"
    wait "$program_pid"
    local status=$?
    program_pid=""
    [ "$status" -eq 0 ] || fail "status $status after $how"
    echo "ok: $how ends the program with status 0"
}

# A window that shows anything has more than one colour inside its frame; a busy machine may
# take a moment to paint it, so the screen is read again for up to ten seconds.
expect_painted_window() {
    local colours=0
    for _ in $(seq 20); do
        sleep 0.5
        import -window root "$work/screen.png" || fail "no screenshot"
        eval "$(xdotool getwindowgeometry --shell "$window")"
        colours=$(convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
            -format %k info:)
        [ "${colours:-0}" -gt 1 ] && break
    done
    [ "${colours:-0}" -gt 1 ] || fail "the window is blank (${colours:-no} colours)"
    echo "ok: the window shows $colours colours"
}

start_program
expect_painted_window
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool key --clearmodifiers ctrl+w
expect_clean_exit "closing the window"

start_program
kill -TERM "$program_pid"
expect_clean_exit "SIGTERM"

start_program
kill -INT "$program_pid"
expect_clean_exit "SIGINT"
