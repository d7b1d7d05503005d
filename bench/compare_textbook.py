"""The companion's textbook modes against the plain companion, for
compare.py --textbook: each mode on the profile workload at 10^4, 10^5
and 10^6 dependencies, as written and shuffled; then the counterexamples
on a workload that loses dependencies, against copying their own output
(the profile loses none, so it shows them no cost)."""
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
    run_lost(args, tmp)
