#!/usr/bin/env python3
"""Names every failed test case of a run with the start of its message, so that the end of a
long log says what failed.

    list-failures.py <results folder>
"""
import glob
import os
import sys
import xml.etree.ElementTree as ElementTree


def main():
    folder = sys.argv[1]
    failed = 0
    for path in sorted(glob.glob(os.path.join(folder, "*.xml"))):
        try:
            cases = list(ElementTree.parse(path).iter("testcase"))
        except ElementTree.ParseError:
            print(f"!! {os.path.basename(path)}: the results are cut short (the test crashed?)")
            continue
        for case in cases:
            for failure in case.findall("failure"):
                failed += 1
                lines = failure.get("message", "").strip().splitlines()[:8]
                print(f"!! {os.path.basename(path)}: {case.get('classname')}.{case.get('name')}")
                for line in lines:
                    print(f"     {line}")
    if not failed:
        print("!! no failed case in the results: a test executable ended early or a script failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
