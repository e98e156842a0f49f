# SPDX-License-Identifier: MIT
# Sourced by the tests that run a program on screen. Checks the tools, makes a work folder that
# is removed on exit (with the program in child_pid and the server), and offers fail and
# start_private_x. Exits 77 (skipped) only when Xvfb is not installed.
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
child_pid=""
child_name=${child_name:-program}
child_log="$work/$child_name.log"
cleanup() {
    [ -n "$child_pid" ] && kill -KILL "$child_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$child_log" ] && sed "s/^/  $child_name: /" "$child_log"
    exit 1
}

# Starts a server of the given screen size (such as 1024x768) on a display it picks itself, and
# keeps the program's settings and runtime files inside the work folder. The server does not
# reset when its last client leaves: a program that just ended would otherwise leave the next
# tool's connection to a resetting server, which a busy machine refuses now and then.
start_private_x() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
    export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    # The home on the data folder's file system: the trash of pictures in the work folder is
    # then the private one in the data folder, not one at the top of the mount.
    export HOME="$work/home"
    mkdir -p "$HOME"
    unset QT_QPA_PLATFORM
}
