#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer without recovery)
# and runs each on a copy of its seed corpus for GM_FUZZ_SECONDS (default 60). GM_FUZZ_JOBS
# targets run at once (default 1); GM_BUILD_JOBS compile jobs build them (default: all cores).
# Names given as arguments (such as fuzz_zip) restrict the run to those targets. Every target runs; a target that stops on a finding has its
# report and the input that caused it printed in full, and the script then fails.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${GM_FUZZ_SECONDS:-60}
fuzz_jobs=${GM_FUZZ_JOBS:-1}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# Runs one target; leaves its report in $results/<name>.report and succeeds when it found nothing.
run_target() {
  local target=$1 name module work status=0
  name=$(basename "$target")
  module=$(basename "$(dirname "$target")")
  work="$results/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "fuzz/$module/corpus" ]; then cp -r "fuzz/$module/corpus/." "$work/corpus/"; fi
  UBSAN_OPTIONS=print_stacktrace=1 "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 ||
    status=$?
  {
    echo "-- $name"
    if [ "$status" -eq 0 ]; then
      tail -n 5 "$work/log"
    else
      echo "!! $name stopped on a finding (exit status $status):"
      grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|INITED|RELOAD)' "$work/log" | tail -n 100 || true
      for input in "$work/artifacts/"*; do
        [ -f "$input" ] || continue
        echo "!! input $(basename "$input") ($(stat -c %s "$input") bytes):"
        od -A d -t x1z -v "$input" | head -n 64 || true
      done
    fi
  } >"$results/$name.report"
  return "$status"
}

echo "== fuzz targets, ${fuzz_seconds}s each, $fuzz_jobs at a time"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${GM_BUILD_JOBS:-$(nproc)}" --target fuzz_all

targets=()
for target in build/fuzz/fuzz/*/fuzz_*; do
  [ -x "$target" ] || continue
  if [ $# -gt 0 ] && [[ ! " $* " == *" $(basename "$target") "* ]]; then continue; fi
  targets+=("$target")
done
findings=0
for ((i = 0; i < ${#targets[@]}; i += fuzz_jobs)); do
  pids=()
  for target in "${targets[@]:i:fuzz_jobs}"; do
    run_target "$target" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || findings=$((findings + 1))
  done
done
for target in "${targets[@]}"; do cat "$results/$(basename "$target").report"; done
if [ "$findings" -gt 0 ]; then
  echo "== fuzzing stopped on $findings finding(s)"
  exit 1
fi
