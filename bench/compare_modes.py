"""The companion's modes on the hostile shapes, for compare.py --modes:
plain, --why, --json, --lossless, --normal-forms and --repair on every
shape of compare_textbook.TEXTBOOK_SHAPES, at a tenth of its size and at
it, as written and shuffled; each mode's median time over the plain
companion's on the same input, and its peak RSS against 10 times the
input plus 16 MiB."""
import os
import statistics
import subprocess
import sys

from bench_runs import MIB, run
from compare_textbook import SHAPE_LIMIT, shape_inputs

MODES = [
    ("plain", []),
    ("--why", ["--why"]),
    ("--json", ["--json"]),
    ("--lossless", ["--lossless"]),
    ("--normal-forms", ["--normal-forms"]),
    ("--repair", ["--repair"]),
]


def run_modes(args, tmp):
    """Prints each mode on each hostile shape, size and order: the median
    of --shape-runs runs, the ratio to plain, the peak RSS and whether it
    is within 10 times plain and 10 times the input plus 16 MiB."""
    explain = os.path.join(args.build, "fdpreserve-explain")
    print(f"{'shape':<11} {'size':>7} {'order':<8} {'input':>8} "
          f"{'mode':<15} {'median s':>9} {'/ plain':>8} {'peak RSS':>9} "
          f"{'RSS cap':>9}")
    failures = 0
    for name, n, order, path in shape_inputs(args, tmp, "modes"):
        input_size = os.path.getsize(path)
        cap = 10 * input_size + 16 * MIB
        times = {mode: [] for mode, _ in MODES}
        peaks = {mode: 0 for mode, _ in MODES}
        stopped = set()
        # Round-robin, so that a noisy neighbour hits every mode.
        for _ in range(args.shape_runs):
            for mode, options in MODES:
                if mode in stopped:
                    continue
                t, m, status = run([explain] + options + [path], tmp,
                                   os.path.join(tmp, "modes-out"),
                                   SHAPE_LIMIT)
                if status == 124:
                    stopped.add(mode)
                    continue
                if status not in (0, 1):
                    sys.exit(f"fdpreserve-explain {mode} failed on "
                             f"{name} {n} {order} with status "
                             f"{status}")
                times[mode].append(t)
                peaks[mode] = max(peaks[mode], m)
        plain = statistics.median(times["plain"])
        for mode, _ in MODES:
            if mode in stopped:
                failures += 1
                print(f"{name:<11} {n:>7} {order:<8} "
                      f"{input_size / MIB:7.2f}M {mode:<15} "
                      f"{'>' + str(SHAPE_LIMIT):>9}  FAIL",
                      flush=True)
                continue
            med = statistics.median(times[mode])
            ok = med <= 10 * plain and peaks[mode] <= cap
            failures += not ok
            print(f"{name:<11} {n:>7} {order:<8} "
                  f"{input_size / MIB:7.2f}M {mode:<15} {med:9.4f} "
                  f"{med / plain:8.2f} {peaks[mode] / MIB:8.1f}M "
                  f"{cap / MIB:8.1f}M{'' if ok else '  FAIL'}",
                  flush=True)
    print(f"{'PASS' if failures == 0 else 'FAIL'}  companion modes on the "
          f"hostile shapes within 10 x plain and 10 x input + 16 MiB: "
          f"{failures} failing")
