"""The companion's textbook modes against the plain companion, for
compare.py --textbook: each mode on the profile workload at 10^4, 10^5
and 10^6 dependencies, as written and shuffled; then the counterexamples
on a workload that loses dependencies, against copying their own output
(the profile loses none, so it shows them no cost); then each mode on the
hostile shapes, against the plain companion on the same input."""
import os
import statistics
import subprocess
import sys

from bench_runs import MIB, ORDERS, run, shuffle_lines


def changed_copy(path, out):
    """Writes the input at path to out with its middle dependency line's
    right side replaced by a name the input does not hold."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    end = lines.index(b"")
    middle = end + 1 + (len(lines) - end - 2) // 2
    left = lines[middle].split(b"-", 1)[0]
    lines[middle] = left + b"->changed"
    with open(out, "wb") as f:
        f.write(b"\n".join(lines))


def compared_copies(path, tmp, seed):
    """Writes the two lists --equivalent compares the input at path with:
    a copy shuffled from `seed`, and changed_copy(); returns the option
    words that stand for them, SHUFFLED and CHANGED, with their paths."""
    copies = {"SHUFFLED": os.path.join(tmp, "compared-shuffled.txt"),
              "CHANGED": os.path.join(tmp, "compared-changed.txt")}
    with open(path, "rb") as f, open(copies["SHUFFLED"], "wb") as g:
        g.write(f.read())
    shuffle_lines(copies["SHUFFLED"], seed=seed)
    changed_copy(path, copies["CHANGED"])
    return copies


# The textbook modes: name, options (FILE is the copy for --equivalent).
TEXTBOOK_MODES = [
    ("plain", []),
    ("--closure", ["--closure", "col_0,col_1"]),
    ("--cover", ["--cover"]),
    ("--project", ["--project"]),
    ("--counterexamples", ["--counterexamples"]),
    ("--equivalent shuffled", ["--equivalent", "SHUFFLED"]),
    ("--equivalent changed", ["--equivalent", "CHANGED"]),
]
TEXTBOOK_SIZES = [10**4, 10**5, 10**6]

# The counterexample modes on the lost workload (60 names, components of
# 12, about this many bytes of input), each against `cat` of its output.
LOST_MODES = [
    ("--counterexamples", ["--counterexamples"]),
    ("--json --counterexamples", ["--json", "--counterexamples"]),
]
LOST_BYTES = [10**5, 10**6]


def run_lost(args, tmp):
    """Prints each counterexample mode on the lost workload of each size,
    as written and shuffled, against the time of copying its own output:
    the median time of both, the ratio and the peak RSS."""
    explain = os.path.join(args.build, "fdpreserve-explain")
    generate = os.path.join(args.build, "bench", "fdpreserve_workload")
    print(f"{'lost':<8} {'order':<8} {'input':>8} {'mode':<26} "
          f"{'output':>8} {'median s':>9} {'cat s':>8} {'/ cat':>7} "
          f"{'peak RSS':>9}")
    for n in LOST_BYTES:
        for order in ORDERS:
            path = os.path.join(tmp, f"lost-{n}.txt")
            with open(path, "wb") as f:
                subprocess.run([generate, "lost", "60", "12", str(n)],
                               stdout=f, check=True)
            if order == "shuffled":
                shuffle_lines(path)
            outs = {name: os.path.join(tmp, f"lost-out-{i}")
                    for i, (name, _) in enumerate(LOST_MODES)}
            times, copies, peaks = {}, {}, {}
            for _ in range(args.runs):
                for name, options in LOST_MODES:
                    t, m, status = run([explain] + options + [path], tmp,
                                       outs[name])
                    if status != 1:
                        sys.exit(f"fdpreserve-explain {name} failed on lost "
                                 f"{n} {order} with status {status}")
                    c, _, _ = run(["cat", outs[name]], tmp,
                                  os.path.join(tmp, "lost-copy"))
                    times.setdefault(name, []).append(t)
                    copies.setdefault(name, []).append(c)
                    peaks[name] = max(peaks.get(name, 0), m)
            size = os.path.getsize(path) / MIB
            for name, _ in LOST_MODES:
                med = statistics.median(times[name])
                cat = statistics.median(copies[name])
                written = os.path.getsize(outs[name]) / MIB
                print(f"{n:<8} {order:<8} {size:7.2f}M {name:<26} "
                      f"{written:7.2f}M {med:9.4f} {cat:8.4f} "
                      f"{med / cat:7.2f} {peaks[name] / MIB:8.1f}M",
                      flush=True)


def run_textbook(args, tmp):
    """Prints each textbook mode of the companion against the plain
    companion, on the profile workload of each size, as written and
    shuffled: the median time, the ratio and the peak RSS; then the
    counterexample rows of run_lost."""
    explain = os.path.join(args.build, "fdpreserve-explain")
    generate = os.path.join(args.build, "bench", "fdpreserve_workload")
    out = os.path.join(tmp, "textbook-out")
    print(f"{'textbook':<8} {'order':<8} {'input':>8} {'mode':<22} "
          f"{'median s':>9} {'/ plain':>8} {'peak RSS':>9}")
    for n in TEXTBOOK_SIZES:
        for order in ORDERS:
            path = os.path.join(tmp, f"textbook-{n}.txt")
            with open(path, "wb") as f:
                subprocess.run([generate, "profile", str(n), "100"], stdout=f,
                               check=True)
            if order == "shuffled":
                shuffle_lines(path)
            copies = compared_copies(path, tmp, n)
            times, peaks = {}, {}
            for _ in range(args.runs):
                for name, options in TEXTBOOK_MODES:
                    cmd = [explain] + [copies.get(o, o) for o in options] + [path]
                    t, m, status = run(cmd, tmp, out)
                    if status not in (0, 1):
                        sys.exit(f"fdpreserve-explain {name} failed on "
                                 f"profile {n} {order} with status {status}")
                    times.setdefault(name, []).append(t)
                    peaks[name] = max(peaks.get(name, 0), m)
            med = {k: statistics.median(v) for k, v in times.items()}
            size = os.path.getsize(path) / MIB
            for name, _ in TEXTBOOK_MODES:
                print(f"{n:<8} {order:<8} {size:7.2f}M {name:<22} "
                      f"{med[name]:9.4f} {med[name] / med['plain']:8.2f} "
                      f"{peaks[name] / MIB:8.1f}M", flush=True)
    run_lost(args, tmp)
    run_shapes(args, tmp)


# The hostile shapes for the textbook modes: name, generator arguments for
# a size, the size. Each runs at a tenth of the size and at the size.
TEXTBOOK_SHAPES = [
    ("hub", lambda n: ["hub", str(n)], 20000),
    ("star", lambda n: ["star", str(n)], 40000),
    ("dag", lambda n: ["dag", str(n), str(n)], 20000),
    ("long-chain", lambda n: ["long-chain", str(n)], 16000),
    ("jumps", lambda n: ["jumps", str(n), "100000"], 16000),
    ("grid", lambda n: ["grid", str(n)], 120),
    ("far-chain", lambda n: ["far-chain", str(n), "17000"], 2950),
    ("tree", lambda n: ["tree", str(n)], 200000),
    ("long-left", lambda n: ["long-left", str(n)], 250),
    ("wide", lambda n: ["wide", str(n)], 80000),
    ("chain", lambda n: ["chain", str(n)], 2000),
]
SHAPE_FACTORS = [0.1, 1]
# Seconds after which a run is stopped; the mode's other runs are skipped.
SHAPE_LIMIT = 60


def shape_inputs(args, tmp, prefix, factors=SHAPE_FACTORS):
    """Yields (name, n, order, path) for each hostile shape (those --shapes
    picks), at each of `factors` of its size, as written and shuffled: the
    input written to `path`, removed when the next one is asked for."""
    generate = os.path.join(args.build, "bench", "fdpreserve_workload")
    chosen = set(args.shapes.split(",")) if args.shapes else None
    for name, gen, size in TEXTBOOK_SHAPES:
        if chosen is not None and name not in chosen:
            continue
        for factor in factors:
            n = max(int(size * factor), 2)
            for order in ORDERS:
                path = os.path.join(tmp, f"{prefix}-{name}-{n}.txt")
                with open(path, "wb") as f:
                    subprocess.run([generate] + gen(n), stdout=f, check=True)
                if order == "shuffled":
                    shuffle_lines(path)
                yield name, n, order, path
                if os.path.exists(path):
                    os.remove(path)


def run_shapes(args, tmp, modes=None):
    """Prints each textbook mode (or each of `modes`, plain first) on each
    hostile shape, as written and shuffled, against the plain companion on
    the same input: the median time of --shape-runs runs, the ratio, and
    the peak RSS; a mode that passes SHAPE_LIMIT seconds is shown as
    stopped."""
    modes = TEXTBOOK_MODES if modes is None else modes
    explain = os.path.join(args.build, "fdpreserve-explain")
    print()
    print(f"{'shape':<11} {'size':>7} {'order':<8} {'input':>8} "
          f"{'mode':<22} {'median s':>9} {'/ plain':>8} {'peak RSS':>9}")
    for name, n, order, path in shape_inputs(args, tmp, "textbook"):
        copies = compared_copies(path, tmp, n)
        # The closure of the first component's first two names.
        with open(path, "rb") as f:
            first = f.readline().rstrip(b"\n").split(b",")[:2]
        copies["col_0,col_1"] = b",".join(first).decode("latin-1")
        size_m = os.path.getsize(path) / MIB
        plain = None
        for mode, options in modes:
            cmd = ([explain] + [copies.get(o, o) for o in options] +
                   [path])
            times, peak, stopped = [], 0, False
            for _ in range(args.shape_runs):
                t, m, status = run(cmd, tmp,
                                   os.path.join(tmp, "shape-out"),
                                   SHAPE_LIMIT)
                if status == 124:
                    stopped = True
                    break
                if status not in (0, 1):
                    sys.exit(f"fdpreserve-explain {mode} failed on "
                             f"{name} {n} {order} with status "
                             f"{status}")
                times.append(t)
                peak = max(peak, m)
            if stopped:
                print(f"{name:<11} {n:>7} {order:<8} {size_m:7.2f}M "
                      f"{mode:<22} {'>' + str(SHAPE_LIMIT):>9} "
                      f"{'':>8} {'':>9}", flush=True)
                continue
            med = statistics.median(times)
            if plain is None:
                plain = med
            print(f"{name:<11} {n:>7} {order:<8} {size_m:7.2f}M "
                  f"{mode:<22} {med:9.4f} {med / plain:8.2f} "
                  f"{peak / MIB:8.1f}M", flush=True)
