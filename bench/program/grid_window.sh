#!/usr/bin/env bash
# Whole-program benchmark of how soon a grid window shows: the launch into a folder of camera
# pictures and the backtick from one of them alone to its folder's grid, each against the launch
# on that one picture, measured in the same run on one 1920x1080 Xvfb screen of its own.
#
#   bench/program/grid_window.sh [-n RUNS] [-c COUNT] [-b BINARY]
#
#   -n RUNS    runs of each measure (default 7); the medians are compared
#   -c COUNT   pictures in the folder, 16 to 24 (default 20)
#   -b BINARY  the program to time (default: build/release/glintmosaic, built or brought up to
#              date here); GM_BINARY does the same
#
# Times are read from the X server: from the start of the program, or from the key press, until
# a window of the program is viewable (mapped), polled every half millisecond by window_times.c
# beside this script. The folder (COUNT JPEGs of 6000 x 4000, made with ImageMagick, about 6 MB
# each) and the probe are kept in GRIDBENCH (default ~/.cache/glintmosaic-gridbench), outside the
# repository; the pictures are read once before the runs, so every run finds them in the page
# cache. Each run has fresh settings folders. The program runs on the cores in VIEWER_CPUS
# (default: every core) with taskset.
#
# Prints each measure's runs and median, then "ratio WHAT / REF = x" lines: the folder launch and
# the swap against the launch on one picture. A new grid window that does not wait for its
# thumbnails launches in about the time of the one-picture launch (ratio at most 1) and swaps in
# well under it.
#
# This is not a test and CI never runs it.
set -uo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
RUNS=7 COUNT=20 BINARY=${GM_BINARY:-}
while getopts "n:c:b:" o; do
  case $o in
    n) RUNS=$OPTARG ;; c) COUNT=$OPTARG ;; b) BINARY=$OPTARG ;;
    *) sed -n '6,11p' "$0"; exit 64 ;;
  esac
done
[ "$COUNT" -ge 16 ] && [ "$COUNT" -le 24 ] || { echo "COUNT is 16 to 24" >&2; exit 64; }

say() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*" >&2; }
die() { say "$*"; exit 1; }

for tool in Xvfb convert gcc taskset; do
  command -v "$tool" >/dev/null || die "missing $tool (scripts/install-deps.sh installs it)"
done
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
if [ ! -f /usr/include/X11/extensions/XTest.h ]; then
  say "installing the XTest headers the probe is built with (libxtst-dev)"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    libxtst-dev >/dev/null 2>&1 || die "cannot install libxtst-dev"
fi

GRIDBENCH=${GRIDBENCH:-$HOME/.cache/glintmosaic-gridbench}
mkdir -p "$GRIDBENCH/bin"
probe=$GRIDBENCH/bin/window_times
if [ ! -x "$probe" ] || [ "$repo/bench/program/window_times.c" -nt "$probe" ]; then
  gcc -O2 -o "$probe" "$repo/bench/program/window_times.c" -lX11 -lXtst || die "cannot build the probe"
fi

# --- the pictures: a colour field with noise, so that each is a JPEG of a camera's weight ---
folder=$GRIDBENCH/camera-$COUNT
if [ "$(find "$folder" -maxdepth 1 -name 'shot_*.jpg' 2>/dev/null | wc -l)" -ne "$COUNT" ]; then
  say "making $COUNT pictures of 6000 x 4000 in $folder"
  rm -rf "$folder" && mkdir -p "$folder"
  hues=(red orange gold green teal blue purple magenta)
  for i in $(seq -w 1 "$COUNT"); do
    hue=${hues[$((10#$i % ${#hues[@]}))]}
    convert -size 600x400 "gradient:$hue-white" -attenuate 0.6 +noise Gaussian \
      -resize 6000x4000\! -attenuate 0.2 +noise Gaussian -quality 90 "$folder/shot_$i.jpg" ||
      die "cannot make the pictures"
  done
fi
picture=$folder/shot_01.jpg
cat "$folder"/*.jpg >/dev/null

# --- the program ---
if [ -z "$BINARY" ]; then
  BINARY=$repo/build/release/glintmosaic
  say "building $BINARY"
  (cd "$repo" && cmake --preset release >/dev/null &&
    cmake --build --preset release -j "${GM_BUILD_JOBS:-3}" --target glintmosaic >/dev/null) ||
    die "the release build failed"
fi
[ -x "$BINARY" ] || die "no program at $BINARY"

# --- a screen of its own ---
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM
cpus=${VIEWER_CPUS:-0-$(($(nproc) - 1))}

# run <field> [probe options...] -- <args>: one run with fresh settings; prints the figure.
run() {
  local field=$1 home
  shift
  home=$(mktemp -d "$work/run.XXXX")
  mkdir -p "$home"/{config,cache,data,runtime} && chmod 700 "$home/runtime"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
    XDG_RUNTIME_DIR=$home/runtime taskset -c "$cpus" "$probe" glintmosaic "$@" >"$home/out" 2>&1
  sed -n "s/^$field=//p" "$home/out"
  rm -rf "$home"
}

# series <name> <field> [probe options...] -- <args>: RUNS runs after one unrecorded one.
declare -A median
series() {
  local name=$1 field=$2 values=() v
  shift 2
  run "$field" "$@" >/dev/null
  for _ in $(seq "$RUNS"); do
    v=$(run "$field" "$@")
    [ -n "$v" ] && values+=("$v")
  done
  [ ${#values[@]} -gt 0 ] || die "$name: no run showed its window"
  median[$name]=$(printf '%s\n' "${values[@]}" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
  printf '%-44s %8.1f ms   (%d/%d runs: %s)\n' "$name" "${median[$name]}" ${#values[@]} "$RUNS" "${values[*]}"
}

say "timing $BINARY on display $DISPLAY, $COUNT pictures, $RUNS runs each"
echo "program: $BINARY"
series "launch on one picture (reference)" launch_ms -- "$BINARY" "$picture"
series "launch into the folder of $COUNT pictures" launch_ms -- "$BINARY" "$folder"
series "backtick from one picture alone to the grid" swap_ms -k grave -- "$BINARY" "$picture"
ref=${median["launch on one picture (reference)"]}
ratio() { awk -v a="$1" -v b="$ref" 'BEGIN { printf "%.2f", a / b }'; }
echo "ratio folder_launch / picture_launch = $(ratio "${median["launch into the folder of $COUNT pictures"]}") (goal: at most 1)"
echo "ratio grid_swap / picture_launch = $(ratio "${median["backtick from one picture alone to the grid"]}") (goal: well under 1)"
