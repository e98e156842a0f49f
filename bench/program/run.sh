#!/usr/bin/env bash
# Whole-program benchmark: times Glintmosaic and the picture viewers it is measured against, in
# one run, from what one 1920x1080 Xvfb screen shows, and prints one table of ratios.
#
#   bench/program/run.sh [-n RUNS] [-d RUNS] [-t STEPS] [-s "SETS"] [-v "VIEWERS"] [-q] [-k]
#
#   -n RUNS      runs per cold/warm mode for the launch and stepping measures (default 3)
#   -d RUNS      warm runs of the preloaded-step measure (default 2)
#   -t STEPS     pictures stepped through after the first one (default 50; the preloaded
#                steps are at most 20)
#   -s "SETS"    any of: big dwell small zip (default: all four)
#   -v "VIEWERS" any of: glintmosaic nsxiv feh qimgv gwenview geeqie eog qtfloor (default: all)
#   -q           quick: one run of each (same as -n 1 -d 1)
#   -k           keep the results of earlier runs of this script in the table (default: a
#                fresh results file per run)
#
# With the defaults it takes about 20 minutes on a quiet machine, and `-q` about 6; every run
# that fails waits for its timeout (up to two minutes), and a busy machine slows every viewer
# many times over. Making the corpus, when it is missing, takes 30 to 60 minutes on two cores.
#
# The timing harness (a screen probe, the measuring script and the corpus maker) is taken from
# ../shared/peerbench beside the repository (PEERBENCH_HARNESS overrides it) and copied into a
# working folder outside the repository, PEERBENCH (default ~/.cache/glintmosaic-peerbench), which
# also holds the corpus (made when missing), the screen probe (built when missing) and the results.
# The peers come from Debian (the harness's install.sh runs when one of its tools is missing).
# Our program is the release build that scripts/run.sh makes (build/release/glintmosaic); it is
# built, or brought up to date, here. GM_BINARY names another binary and skips the build.
#
# Every viewer runs pinned to the same two cores (VIEWER_CPUS, default 6,7) with taskset, so that
# the rest of the machine's load disturbs all of them alike and none of them gets more cores than
# another; the X server, the window manager and the probe run on one other core (HARNESS_CPUS,
# default 5). Absolute figures vary between machines and runs: compare the ratios of one run.
#
# qtfloor is a minimal Qt 6 program showing one picture (minimal_qt.cpp beside this script, built
# here into PEERBENCH): its launches are the floor of a Qt program on this machine in this run,
# shown beside ours and left out of the references.
#
# The harness's Xvfb screen is display :99, or PEERBENCH_DISPLAY (a number); when it is not
# given and :99 is taken, the first free display above it.
#
# This is not a test and CI never runs it.
set -uo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
# A worktree's own folder has no shared folder beside it; the main checkout's has.
common="$(cd "$repo" && cd "$(git rev-parse --git-common-dir 2>/dev/null || echo .git)/.." && pwd)"
harness=${PEERBENCH_HARNESS:-}
if [ -z "$harness" ]; then
  harness="$repo/../shared/peerbench"
  [ -d "$harness" ] || harness="$common/../shared/peerbench"
fi
export PEERBENCH=${PEERBENCH:-$HOME/.cache/glintmosaic-peerbench}
VIEWER_CPUS=${VIEWER_CPUS:-6,7}
HARNESS_CPUS=${HARNESS_CPUS:-5}

RUNS=3 DWELL_RUNS=2 SETS="big dwell small zip" VIEWERS="glintmosaic nsxiv feh qimgv gwenview geeqie eog qtfloor"
KEEP=0 STEPS=50
while getopts "n:d:t:s:v:qk" o; do
  case $o in
    n) RUNS=$OPTARG ;; d) DWELL_RUNS=$OPTARG ;; t) STEPS=$OPTARG ;; s) SETS=$OPTARG ;; v) VIEWERS=$OPTARG ;;
    q) RUNS=1 DWELL_RUNS=1 ;; k) KEEP=1 ;;
    *) sed -n '2,18p' "$0"; exit 64 ;;
  esac
done

# The harness runs python3 once per marker code; a version manager's shim in front of the
# system's python3 would add a second or more to every call.
[ -x /usr/bin/python3 ] && export PATH="/usr/bin:$PATH"

say() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*" >&2; }
die() { say "$*"; exit 1; }

# --- the harness, its tools and the corpus ---------------------------------------------------

[ -f "$harness/measure.sh" ] || die "no timing harness at $harness (set PEERBENCH_HARNESS)"
mkdir -p "$PEERBENCH/bin" "$PEERBENCH/results"
cp -r "$harness"/* "$PEERBENCH/"
# Other people's screens on this machine are left alone: the copy of the harness uses ours.
display=${PEERBENCH_DISPLAY:-}
if [ -z "$display" ]; then
  display=99
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
fi
sed -i "s/:99\b/:$display/g" "$PEERBENCH/measure.sh"
say "the harness's screen is display :$display"

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
tools_missing() {
  local t
  for t in Xvfb xdpyinfo xdotool matchbox-window-manager import dbus-daemon vips zip python3 gcc; do
    command -v "$t" >/dev/null || return 0
  done
  [ -f /usr/include/X11/extensions/XTest.h ] || return 0
  return 1
}
if tools_missing; then
  say "installing the harness's tools and the peers from Debian"
  as_root apt-get update -q >/dev/null
  as_root env PEERBENCH="$PEERBENCH" "$PEERBENCH/install.sh"
  # the corpus maker calls the vips command-line tool
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    libvips-tools gcc dbus python3 >/dev/null
fi
if [ ! -x "$PEERBENCH/bin/vprobe" ] || [ "$PEERBENCH/vprobe.c" -nt "$PEERBENCH/bin/vprobe" ]; then
  gcc -O2 -o "$PEERBENCH/bin/vprobe" "$PEERBENCH/vprobe.c" -lX11 -lXtst || die "cannot build vprobe"
fi
press=$PEERBENCH/bin/press_when_shown
if [ ! -x "$press" ] || [ "$repo/bench/program/press_when_shown.c" -nt "$press" ]; then
  gcc -O2 -o "$press" "$repo/bench/program/press_when_shown.c" -lX11 -lXtst ||
    die "cannot build press_when_shown"
fi

floor=$PEERBENCH/bin/minimal_qt
if [ ! -x "$floor" ] || [ "$repo/bench/program/minimal_qt.cpp" -nt "$floor" ]; then
  g++ -O2 -fPIC -o "$floor" "$repo/bench/program/minimal_qt.cpp" \
    $(pkg-config --cflags --libs Qt6Widgets) || die "cannot build the minimal Qt program"
fi

corpus=$PEERBENCH/corpus
count() { find "$1" -maxdepth 1 -name "$2" 2>/dev/null | wc -l; }
stages=()
[ "$(count "$corpus/big" 'img_*.jpg')" -eq 300 ] || stages+=(big)
[ "$(count "$corpus/small" 's_*.jpg')" -eq 10000 ] || stages+=(small)
[ -f "$corpus/pages.zip" ] && [ ${#stages[@]} -eq 0 ] || stages+=(zip)
if [ ${#stages[@]} -gt 0 ]; then
  say "making the corpus (${stages[*]}) in $corpus; this takes a long time"
  taskset -c "$VIEWER_CPUS" nice "$PEERBENCH/make_corpus.sh" "${stages[@]}" check >&2 ||
    die "the corpus could not be made"
fi
BIG=$corpus/big/img_150.jpg     # the middle of the 300-picture folder
SMALL=$corpus/small/s_05000.jpg # the middle of the 10,000-file folder
ZIP=$corpus/pages.zip

# --- our program -----------------------------------------------------------------------------

if [ -n "${GM_BINARY:-}" ]; then
  ours=$GM_BINARY
else
  ours=$repo/build/release/glintmosaic
  say "building $ours"
  (cd "$repo" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j "${GM_BUILD_JOBS:-3}" --target glintmosaic >/dev/null) ||
    die "the release build failed"
fi
[ -x "$ours" ] || die "no program at $ours"

# --- measuring -------------------------------------------------------------------------------

if [ "$KEEP" = 1 ]; then
  OUT=$PEERBENCH/results/program.tsv
else
  OUT=$PEERBENCH/results/program-$(date -u +%Y%m%d-%H%M%S).tsv
fi
M=$PEERBENCH/measure.sh
harness_run() { taskset -c "$HARNESS_CPUS" "$M" "$@"; }
pinned() { echo taskset -c "$VIEWER_CPUS"; }
# Xvfb and the window manager are started by the first measurement, on the harness's core.
harness_run --stop
trap 'harness_run --stop' EXIT

want_set() { [[ " $SETS " == *" $1 "* ]]; }
want_viewer() { [[ " $VIEWERS " == *" $1 "* ]]; }

# One series: an unrecorded warm launch (so that "cold" means only the corpus is out of the page
# cache, not the viewer's own libraries), then the recorded runs.
series() { # label file key [measure options...] -- command...
  local label=$1 file=$2 key=$3
  shift 3
  local opts=()
  while [ "$1" != "--" ]; do opts+=("$1"); shift; done
  shift
  say "measuring $label"
  # (the series' own options come first: the last of each option wins)
  harness_run "${opts[@]}" -n 1 -m warm -s 0 -D 0 -l "warmup-$label" -f "$file" -k "$key" \
    -o "$PEERBENCH/results/warmup.tsv" -- $(pinned) "$@" >/dev/null
  harness_run -l "$label" -f "$file" -k "$key" -o "$OUT" "${opts[@]}" -- $(pinned) "$@" >&2
}

# The command and next key of each viewer for a picture F in folder D (nsxiv opens only the
# files it is given, so it gets the folder and the picture's 1-based number; feh centres a
# picture only with a fixed geometry; geeqie steps with space).
viewer_series() { # viewer set file label-suffix [measure options...]
  local v=$1 set=$2 F=$3 suffix=$4
  shift 4
  local D N
  D=$(dirname "$F")
  N=$((10#$(basename "$F" | tr -dc 0-9) + 1))
  case $v in
    glintmosaic) series "$v/$suffix" "$F" Down "$@" -- "$ours" "$F" ;;
    nsxiv) series "$v/$suffix" "$F" n "$@" -- nsxiv -n "$N" "$D" ;;
    feh) series "$v/$suffix" "$F" Right "$@" -- feh -g 1920x1080 --scale-down --start-at "$F" ;;
    qimgv) series "$v/$suffix" "$F" Right "$@" -- qimgv "$F" ;;
    gwenview) series "$v/$suffix" "$F" Right "$@" -- gwenview "$F" ;;
    geeqie) series "$v/$suffix" "$F" space "$@" -- geeqie "$F" ;;
    eog) series "$v/$suffix" "$F" Right "$@" -- eog "$F" ;;
    # (it cannot step: launches only)
    qtfloor) series "$v/$suffix" "$F" Right "$@" -s 0 -- "$floor" "$F" ;;
  esac
}

installed() { [ "$1" = glintmosaic ] || [ "$1" = qtfloor ] || command -v "$1" >/dev/null; }
# A viewer that is not installed is recorded as failed, so that it shows in the table.
record_missing() { # label
  printf '%s\tcold\t1\tnot_installed\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n' "$1" >>"$OUT"
}

for v in $VIEWERS; do
  installed "$v" || { for s in $SETS; do record_missing "$v/$s"; done; VIEWERS=${VIEWERS/$v/}; }
done

for v in $VIEWERS; do
  want_set big && viewer_series "$v" big "$BIG" big -n "$RUNS" -s "$STEPS"
  want_set dwell && [ "$v" != qtfloor ] && viewer_series "$v" big "$BIG" dwell -n "$DWELL_RUNS" -m warm \
    -s $((STEPS < 20 ? STEPS : 20)) -D 700
  want_set small && viewer_series "$v" small "$SMALL" small -n "$RUNS" -s 0
done

if want_set zip; then
  # Glintmosaic opens an archive as a grid of its entries; the first page is shown by pressing
  # Return on the grid's first card. The timed action waits for the window, which is shown once
  # the archive is listed and its grid laid out, and presses Return as soon as the window has
  # the focus; the time counts from the launch.
  want_viewer glintmosaic && series glintmosaic/zip "$ZIP" Down -n "$RUNS" -s 0 -W 0 \
    -Q "$press glintmosaic Return" -- "$ours" "$ZIP"
  # gwenview reads archives through KIO: it opens the first page by its zip: URL
  want_viewer gwenview && series gwenview/zip "$ZIP" Right -n "$RUNS" -s 0 -- \
    gwenview "zip:$ZIP/page_000.jpg"
  # geeqie: right-click the archive in its file list (untimed), then "Open archive" (timed from
  # that click); it extracts the whole archive and browses the extracted folder
  want_viewer geeqie && series geeqie/zip "$ZIP" space -n "$RUNS" -s 0 -W 4000 -T 120000 \
    -P "xdotool mousemove 50 213 click 3 sleep 0.6" \
    -Q "xdotool mousemove 150 279 click 1 mousemove 960 540" -- geeqie "$ZIP"
fi

say "results: $OUT"
python3 "$repo/bench/program/table.py" "$OUT" "$STEPS"
