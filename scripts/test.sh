#!/usr/bin/env bash
# Installs every dependency, builds, and runs every test headless: the unit tests in an
# optimised build with warnings as errors (benchmarks built too), again under Address- and
# UndefinedBehaviorSanitizer, then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
fuzz_seconds=${GM_FUZZ_SECONDS:-60}

echo "== build (ci preset)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
echo "== tests (ci preset)"
ctest --preset ci -j "$jobs"

echo "== build (asan preset)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
echo "== tests (asan preset)"
ctest --preset asan -j "$jobs"

if compgen -G "fuzz/*/CMakeLists.txt" >/dev/null; then
  echo "== fuzz targets, ${fuzz_seconds}s each"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target fuzz_all
  for target in build/fuzz/fuzz/*/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    module=$(basename "$(dirname "$target")")
    corpus=$(mktemp -d)
    if [ -d "fuzz/$module/corpus" ]; then cp -r "fuzz/$module/corpus/." "$corpus/"; fi
    echo "-- $name"
    "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=1 "$corpus" 2>&1 | tail -n 5
    rm -rf "$corpus"
  done
fi
echo "== all tests passed"
