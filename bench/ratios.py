#!/usr/bin/env python3
"""Runs each benchmarked path of a table briefly and prints one line per path: its ratio to the
baseline measured in the same run, and the goal. Usage: ratios.py BUILD_DIR TABLE"""
import json
import os
import subprocess
import sys

REPETITIONS = 5


def rows(table):
    with open(table, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if line and not line.startswith("#"):
                label, executable, pattern, goal = (field.strip() for field in line.split("|"))
                yield label, executable, pattern, float(goal)


def measure(build, executable, pattern):
    """The worst median ratio among the benchmarks the pattern picks, or a reason there is none."""
    path = os.path.join(build, executable)
    if not os.access(path, os.X_OK):
        return None, "not built"
    run = subprocess.run(
        [path, f"--benchmark_filter={pattern}", f"--benchmark_repetitions={REPETITIONS}",
         "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2", "--benchmark_format=json"],
        capture_output=True, text=True)
    if run.returncode != 0:
        return None, f"exit status {run.returncode}"
    if not run.stdout.strip():
        return None, "no benchmark matches"
    medians = [b["ratio"] for b in json.loads(run.stdout)["benchmarks"]
               if b.get("aggregate_name") == "median" and "ratio" in b]
    return (max(medians), "") if medians else (None, "no ratio counter")


def main(build, table):
    results = []
    for label, executable, pattern, goal in rows(table):
        print(f"== {label}", file=sys.stderr, flush=True)
        ratio, reason = measure(build, executable, pattern)
        if ratio is None:
            verdict = reason
        else:
            verdict = "within" if ratio <= goal else "over"
        results.append((label, "—" if ratio is None else f"{ratio:.2f}×", f"≤ {goal:g}×", verdict))
    width = max(len(r[0]) for r in results)
    print(f"{'path':<{width}}  {'ratio':>7}  {'goal':>7}")
    for label, ratio, goal, verdict in results:
        print(f"{label:<{width}}  {ratio:>7}  {goal:>7}  {verdict}")


if __name__ == "__main__":
    main(*sys.argv[1:])
