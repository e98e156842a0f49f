#!/usr/bin/env bash
# Installs every dependency, builds, and runs every test headless: the unit tests in an
# optimised build with warnings as errors (benchmarks built too), again under Address- and
# UndefinedBehaviorSanitizer, then each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# At least four tests at once: on two cores the whole-program scenarios spend much of their
# time waiting on the screen, so four fill the cores; on eight a test a core already does, and
# two a core made the sanitized programs start so slowly that scenarios overran their limits.
test_jobs=$((jobs < 4 ? 4 : jobs))
fuzz_seconds=${GM_FUZZ_SECONDS:-20}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Runs a preset's tests. A whole test skips itself only when a tool it needs is missing, and
# install-deps.sh installs every one: such a skip is named and fails the run. Then every skipped
# case inside the test executables is listed, and one not expected fails the run.
run_tests() {
  rm -rf "build/$1/test-results"
  if ! ctest --preset "$1" -j "$test_jobs" | tee "$logs/$1"; then
    echo "== failed in the $1 preset"
    ./scripts/list-failures.py "build/$1/test-results"
    return 1
  fi
  if grep -E '\*\*\*Skipped|\(Skipped\)' "$logs/$1"; then
    echo "!! tests were skipped in the $1 preset (a tool is missing)"
    return 1
  fi
  ./scripts/check-skips.py "build/$1/test-results"
}

echo "== build (ci preset)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
echo "== tests (ci preset)"
run_tests ci

echo "== build (asan preset)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
echo "== tests (asan preset)"
run_tests asan

if compgen -G "fuzz/*/CMakeLists.txt" >/dev/null; then
  # One target a core: each still fuzzes for its full time.
  GM_FUZZ_SECONDS=$fuzz_seconds GM_FUZZ_JOBS=$jobs ./scripts/fuzz.sh
fi
echo "== all tests passed"
