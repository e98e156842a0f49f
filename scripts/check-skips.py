#!/usr/bin/env python3
"""Lists every test case that skipped in a run and fails on one that is not expected.

Each test executable writes its results to <results folder>/<executable>.xml (GTEST_OUTPUT).
A skipped case is expected when tests/expected-skips.txt lists it (shell patterns on
"Suite.Case", a reason after "#"), or when the same case passed in another result file of the
run (the permission cases, skipped by the super-user and run again unprivileged).

    check-skips.py <results folder> [expected list]
"""
import fnmatch
import glob
import os
import sys
import xml.etree.ElementTree as ElementTree


def cases(folder):
    for path in sorted(glob.glob(os.path.join(folder, "*.xml"))):
        for case in ElementTree.parse(path).iter("testcase"):
            name = f"{case.get('classname')}.{case.get('name')}"
            skipped = case.find("skipped")
            if case.get("result") == "skipped" or skipped is not None:
                reason = skipped.get("message", "") if skipped is not None else ""
                yield os.path.basename(path), name, "skipped", reason.strip()
            elif case.get("status") == "run":
                yield os.path.basename(path), name, "ran", ""


def expected_patterns(path):
    patterns = []
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            pattern = line.split("#", 1)[0].strip()
            if pattern:
                patterns.append(pattern)
    return patterns


def main():
    folder = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    listing = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "tests", "expected-skips.txt")
    results = list(cases(folder))
    if not results:
        print(f"!! no test results in {folder}")
        return 1
    patterns = expected_patterns(listing)
    ran = {name for _, name, state, _ in results if state == "ran"}
    unexpected = 0
    skipped = [(file, name, reason) for file, name, state, reason in results if state == "skipped"]
    print(f"== {len(skipped)} skipped test cases")
    for file, name, reason in skipped:
        if name in ran:
            note = "ran elsewhere in this run"
        elif any(fnmatch.fnmatchcase(name, pattern) for pattern in patterns):
            note = "expected"
        else:
            note = "NOT EXPECTED"
            unexpected += 1
        print(f"   {name} ({file}): {reason.splitlines()[-1] if reason else ''} [{note}]")
    if unexpected:
        print(f"!! {unexpected} test cases skipped unexpectedly")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
