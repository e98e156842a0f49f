#!/usr/bin/python3
"""Prints the whole-program benchmark's table from the harness's results file.

Each row is one measure: every viewer's median over its successful runs (with the count of
successful runs, and what went wrong in the others), Glintmosaic's figure, the reference it is
compared with (the best peer, or the peers' median for memory), the ratio and the goal.
"""
import csv
import statistics
import sys
from collections import Counter

PEERS = ["nsxiv", "feh", "qimgv", "gwenview", "geeqie", "eog"]
OURS = "glintmosaic"
# A minimal Qt 6 program showing one picture: the floor of a Qt program's launch, shown beside
# ours and never a reference.
FLOOR = "qtfloor"

# (title, set, mode or None for both, field, reference: "best" or "median", goal ratio, unit)
MEASURES = [
    ("Launch to the first 24-MP picture, cold", "big", "cold", "first_ms", "best", 0.75, "ms"),
    ("Launch to the first 24-MP picture, warm", "big", "warm", "first_ms", "best", 0.75, "ms"),
    ("Next picture, pressed at once", "big", None, "step_median_ms", "best", 0.5, "ms"),
    ("Next picture after 0.7 s (preloaded)", "dwell", None, "step_median_ms", "best", 0.5, "ms"),
    ("Launch in a 10,000-file folder, cold", "small", "cold", "first_ms", "best", 1.0, "ms"),
    ("Launch in a 10,000-file folder, warm", "small", "warm", "first_ms", "best", 1.0, "ms"),
    ("First page of a 500-entry zip, cold", "zip", "cold", "first_ms", "best", 0.4, "ms"),
    ("First page of a 500-entry zip, warm", "zip", "warm", "first_ms", "best", 0.4, "ms"),
    ("Peak memory while stepping {steps} pictures", "big", None, "hwm_steps_mb", "median", 1.0, "MB"),
]
# Launch measures count a run once the first picture showed, even when a later step failed.
FIRST_FIELDS = {"first_ms"}


def number(text):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return None
    return value if value >= 0 else None


class Cell:
    """The runs of one viewer for one measure: the median of the good ones, and the failures."""

    def __init__(self, rows, field):
        self.runs = len(rows)
        good = [r for r in rows if r["status"] == "ok" or (field in FIRST_FIELDS and number(r[field]) is not None)]
        self.values = [v for v in (number(r.get(field)) for r in good) if v is not None]
        self.failures = Counter(r["status"] for r in rows if r not in good or number(r.get(field)) is None)

    @property
    def median(self):
        return statistics.median(self.values) if self.values else None

    def text(self):
        if self.runs == 0:
            return "-"
        failed = ", ".join(f"{n} {status}" for status, n in sorted(self.failures.items()))
        if self.median is None:
            return f"FAILED ({failed})"
        shown = f"{self.median:.0f} ({len(self.values)}/{self.runs})"
        return shown + (f" [{failed}]" if failed else "")


def read(path):
    with open(path, newline="") as file:
        return list(csv.DictReader(file, delimiter="\t"))


def cell(rows, viewer, set_name, mode, field):
    chosen = [r for r in rows if r["label"] == f"{viewer}/{set_name}" and (mode is None or r["mode"] == mode)]
    return Cell(chosen, field)


def reference(cells, kind):
    medians = {v: c.median for v, c in cells.items() if c.median is not None}
    if not medians:
        return None, "no peer"
    if kind == "median":
        return statistics.median(medians.values()), "peers' median"
    best = min(medians, key=medians.get)
    return medians[best], best


def row(rows, measure, steps):
    title, set_name, mode, field, kind, goal, unit = measure
    title = title.format(steps=steps)
    cells = {v: cell(rows, v, set_name, mode, field) for v in PEERS}
    ours = cell(rows, OURS, set_name, mode, field)
    floor = cell(rows, FLOOR, set_name, mode, field) if field in FIRST_FIELDS else Cell([], field)
    ref, ref_name = reference(cells, kind)
    if ours.median is None or ref is None or ref == 0:
        ratio, verdict = "-", "FAILED" if ours.runs else "not run"
    else:
        value = ours.median / ref
        ratio, verdict = f"{value:.2f}", "pass" if value <= goal else "miss"
    ref_text = f"{ref:.0f} ({ref_name})" if ref is not None else ref_name
    return [f"{title}, {unit}"] + [cells[v].text() for v in PEERS] + [
        floor.text(), ours.text(), ref_text, ratio, f"<= {goal:g}", verdict]


def main():
    rows = read(sys.argv[1])
    steps = sys.argv[2] if len(sys.argv) > 2 else "50"
    header = ["measure"] + PEERS + ["minimal Qt", OURS, "reference", "ratio", "goal", "result"]
    lines = [header] + [row(rows, m, steps) for m in MEASURES]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for line in lines[1:]:
        print("| " + " | ".join(line) + " |")
    print("\nCells: median over the successful runs (successful/all runs) [failed runs by status]; "
          "'-' not measured.")


if __name__ == "__main__":
    main()
