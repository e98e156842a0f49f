#!/usr/bin/env bash
# Installs every dependency, builds, and runs every test headless: the unit tests in an
# optimised build with warnings as errors (benchmarks built too), again under Address- and
# UndefinedBehaviorSanitizer, then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
fuzz_seconds=${GM_FUZZ_SECONDS:-20}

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
  GM_FUZZ_SECONDS=$fuzz_seconds ./scripts/fuzz.sh
fi
echo "== all tests passed"
