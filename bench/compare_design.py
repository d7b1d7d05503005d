"""compare.py --design: the designed decompositions (--synthesize, --bcnf)
against the plain companion, on the profile workload over 300 names at
10^4 and 10^5 dependencies, as written and shuffled, with each mode's
growth from the one size to the other; then on the hostile shapes of the
textbook modes, at a tenth of each size and at it, a run stopped after
60 s."""
import os
import statistics
import subprocess
import sys

from bench_runs import MIB, ORDERS, run, shuffle_lines
from compare_textbook import run_shapes

DESIGN_MODES = [
    ("plain", []),
    ("--synthesize", ["--synthesize"]),
    ("--bcnf", ["--bcnf"]),
]
DESIGN_SIZES = [10**4, 10**5]
DESIGN_NAMES = 300


def run_profile(args, tmp, explain, generate):
    print(f"{'design':<8} {'order':<8} {'input':>8} {'mode':<14} "
          f"{'median s':>9} {'/ plain':>8} {'growth':>7} {'peak RSS':>9}")
    first = {}
    for n in DESIGN_SIZES:
        for order in ORDERS:
            path = os.path.join(tmp, f"design-{n}.txt")
            with open(path, "wb") as f:
                subprocess.run([generate, "profile", str(n), str(DESIGN_NAMES)],
                               stdout=f, check=True)
            if order == "shuffled":
                shuffle_lines(path)
            # Round-robin over the modes, so that noise hits all alike.
            times, peaks = {}, {}
            for _ in range(args.runs):
                for name, options in DESIGN_MODES:
                    t, m, status = run([explain] + options + [path], tmp,
                                       os.path.join(tmp, "design-out"))
                    if status not in (0, 1):
                        sys.exit(f"fdpreserve-explain {name} failed on "
                                 f"profile {n} {order} with status {status}")
                    times.setdefault(name, []).append(t)
                    peaks[name] = max(peaks.get(name, 0), m)
            size = os.path.getsize(path) / MIB
            for name, _ in DESIGN_MODES:
                med = statistics.median(times[name])
                plain = statistics.median(times["plain"])
                key = (name, order)
                growth = f"{med / first[key]:7.2f}" if key in first else ""
                first.setdefault(key, med)
                print(f"{n:<8} {order:<8} {size:7.2f}M {name:<14} "
                      f"{med:9.4f} {med / plain:8.2f} {growth:>7} "
                      f"{peaks[name] / MIB:8.1f}M", flush=True)
            os.remove(path)


def run_design(args, tmp):
    """Prints each designed decomposition against the plain companion: on
    the profile (median, ratio, growth from 10^4 to 10^5, peak RSS), then
    on the hostile shapes."""
    explain = os.path.join(args.build, "fdpreserve-explain")
    generate = os.path.join(args.build, "bench", "fdpreserve_workload")
    run_profile(args, tmp, explain, generate)
    if not args.skip_shapes:
        run_shapes(args, tmp, DESIGN_MODES)
