#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program test: starts glintmosaic on a private X server, checks that its window shows
# something, and that closing the window (Ctrl+W), SIGTERM and SIGINT each end the program with
# status 0. Exits 77 (skipped) only when Xvfb is not installed.
set -u
program=${1:?usage: program_test.sh <glintmosaic>}

child_name=program
# shellcheck source=../support/private_x_session.sh
. "$(dirname "$0")/../support/private_x_session.sh"
start_private_x 1024x768

start_program() {
    "$program" >"$child_log" 2>&1 &
    child_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --class glintmosaic | head -n1)
    [ -n "$window" ] || fail "no window appeared"
}

# Waits up to ten seconds for the program to end and checks that its status is 0.
expect_clean_exit() {
    local how=$1
    for _ in $(seq 100); do
        kill -0 "$child_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$child_pid" 2>/dev/null && fail "still running ten seconds after $how"
    wait "$child_pid"
    local status=$?
    child_pid=""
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
kill -TERM "$child_pid"
expect_clean_exit "SIGTERM"

start_program
kill -INT "$child_pid"
expect_clean_exit "SIGINT"
