"""The companion's textbook modes against the plain companion, for
compare.py --textbook: each mode on the profile workload at 10^4, 10^5
and 10^6 dependencies, as written and shuffled."""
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


def run_textbook(args, tmp):
    """Prints each textbook mode of the companion against the plain
    companion, on the profile workload of each size, as written and
    shuffled: the median time, the ratio and the peak RSS."""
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
            copies = {"SHUFFLED": os.path.join(tmp, "textbook-shuffled.txt"),
                      "CHANGED": os.path.join(tmp, "textbook-changed.txt")}
            with open(path, "rb") as f, open(copies["SHUFFLED"], "wb") as g:
                g.write(f.read())
            shuffle_lines(copies["SHUFFLED"], seed=n)
            changed_copy(path, copies["CHANGED"])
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
