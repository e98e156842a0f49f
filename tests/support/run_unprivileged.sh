#!/usr/bin/env bash
# Runs the cases of a test executable that permissions must bind, as an ordinary user: the
# super-user reads what the cases make unreadable, so those cases skip themselves in a run as
# root. As root, a copy of the executable runs in a private folder as "nobody"; otherwise it
# runs as it is. It fails when a case skips, none matches, or one fails. Its results go where
# GTEST_OUTPUT names, so the run's skip listing sees that the cases ran.
#
#   run_unprivileged.sh <test executable> <gtest filter>
set -euo pipefail
program=${1:?usage: run_unprivileged.sh <test executable> <filter>}
filter=${2:?usage: run_unprivileged.sh <test executable> <filter>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
results="$work/results.xml"

if [ "$(id -u)" -eq 0 ]; then
  cp "$program" "$work/"
  # The sanitizers' suppression files may lie where the ordinary user cannot read: copies go along.
  for var in UBSAN_OPTIONS LSAN_OPTIONS; do
    value=${!var:-}
    if [[ $value =~ suppressions=([^:]*) ]]; then
      file=${BASH_REMATCH[1]}
      cp "$file" "$work/$var.supp"
      export "$var=${value/suppressions=$file/suppressions=$work/$var.supp}"
    fi
  done
  chmod 755 "$work"
  chown -R 65534:65534 "$work"
  (cd "$work" && TMPDIR="$work" HOME="$work" \
    setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$work/$(basename "$program")" --gtest_filter="$filter" --gtest_output="xml:$results")
else
  "$program" --gtest_filter="$filter" --gtest_output="xml:$results"
fi

ran=$(grep -c '<testcase ' "$results" || true)
[ "$ran" -gt 0 ] || { echo "!! no case matches $filter"; exit 1; }
if grep -q 'result="skipped"\|<skipped' "$results"; then
  echo "!! a case skipped although it ran unprivileged"
  exit 1
fi
if [ -n "${GTEST_OUTPUT:-}" ]; then
  folder=${GTEST_OUTPUT#xml:}
  mkdir -p "$folder"
  cp "$results" "$folder/$(basename "$program")_unprivileged.xml"
fi
if [ "$(id -u)" -eq 0 ]; then user=65534; else user=$(id -u); fi
echo "== $ran cases ran as user $user"
