"""compare.py --design: the designed decompositions (--synthesize, --bcnf)
against the plain companion, on the profile workload over 300 names at
10^4 and 10^5 dependencies, as written and shuffled, with each mode's
growth from the one size to the other; then on the hostile shapes of the
textbook modes, at a tenth of each size and at it, a run stopped after
SHAPE_LIMIT seconds."""
import os
import statistics
import subprocess
import sys

from bench_runs import MIB, ORDERS, run, shuffle_lines
from compare_textbook import SHAPE_FACTORS, SHAPE_LIMIT, TEXTBOOK_SHAPES

DESIGN_MODES = [
    ("plain", []),
    ("--synthesize", ["--synthesize"]),
    ("--bcnf", ["--bcnf"]),
]
DESIGN_SIZES = [10**4, 10**5]
DESIGN_NAMES = 300


def timed(cmd, tmp, runs, limit=None):
    """The median time and peak RSS of `runs` runs of cmd, or None for the
    time when one was stopped."""
    times, peak = [], 0
    for _ in range(runs):
        t, m, status = run(cmd, tmp, os.path.join(tmp, "design-out"), limit)
        if status == 124:
            return None, peak
        if status not in (0, 1):
            sys.exit(f"{' '.join(cmd)} failed with status {status}")
        times.append(t)
        peak = max(peak, m)
    return statistics.median(times), peak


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


def run_shapes(args, tmp, explain, generate):
    print()
    print(f"{'shape':<11} {'size':>7} {'order':<8} {'input':>8} "
          f"{'mode':<14} {'median s':>9} {'/ plain':>8} {'peak RSS':>9}")
    chosen = set(args.shapes.split(",")) if args.shapes else None
    for name, gen, size in TEXTBOOK_SHAPES:
        if chosen is not None and name not in chosen:
            continue
        for factor in SHAPE_FACTORS:
            n = max(int(size * factor), 2)
            for order in ORDERS:
                path = os.path.join(tmp, f"design-{name}-{n}.txt")
                with open(path, "wb") as f:
                    subprocess.run([generate] + gen(n), stdout=f, check=True)
                if order == "shuffled":
                    shuffle_lines(path)
                size_m = os.path.getsize(path) / MIB
                plain = None
                for mode, options in DESIGN_MODES:
                    med, peak = timed([explain] + options + [path], tmp,
                                      args.shape_runs, SHAPE_LIMIT)
                    if med is None:
                        print(f"{name:<11} {n:>7} {order:<8} {size_m:7.2f}M "
                              f"{mode:<14} {'>' + str(SHAPE_LIMIT):>9}",
                              flush=True)
                        continue
                    if plain is None:
                        plain = med
                    print(f"{name:<11} {n:>7} {order:<8} {size_m:7.2f}M "
                          f"{mode:<14} {med:9.4f} {med / plain:8.2f} "
                          f"{peak / MIB:8.1f}M", flush=True)
                os.remove(path)


def run_design(args, tmp):
    """Prints each designed decomposition against the plain companion: on
    the profile (median, ratio, growth from 10^4 to 10^5, peak RSS), then
    on the hostile shapes."""
    explain = os.path.join(args.build, "fdpreserve-explain")
    generate = os.path.join(args.build, "bench", "fdpreserve_workload")
    run_profile(args, tmp, explain, generate)
    if not args.skip_shapes:
        run_shapes(args, tmp, explain, generate)
