"""compare.py --derivations: the derivations of --why and --json against
the plain companion (and --lossless beside them, since --json also runs
the chase), on a random binary tree of names with queries from a node to
a descendant up to 40 levels down, as written and shuffled; then on the
hostile shapes of the textbook modes, at a tenth of each size and at it,
a run stopped after 60 s. Outputs are counted, not kept: --json writes
the chase's whole tableau, which on the hub is gigabytes."""
import os
import random
import statistics
import subprocess
import sys

from bench_runs import MIB, ORDERS, run, shuffle_lines
from compare_textbook import SHAPE_LIMIT, shape_inputs

DERIVATION_MODES = [
    ("plain", []),
    ("--why", ["--why"]),
    ("--json", ["--json"]),
    ("--lossless", ["--lossless"]),
]
# Names of the tree, queries down it.
TREE_SIZES = [(250000, 20000)]


def write_tree(path, names, queries, seed=7):
    """A random binary tree over t_0 .. t_{names-1}: a component and a
    dependency t_p->t_i for every edge, then `queries` dependencies from a
    random node to a descendant 1 to 40 levels below it (or itself, at a
    leaf)."""
    rng = random.Random(seed)
    parent, kids, open_ = [-1], [[]], [0]
    for i in range(1, names):
        k = rng.randrange(len(open_))
        p = open_[k]
        parent.append(p)
        kids[p].append(i)
        kids.append([])
        open_.append(i)
        if len(kids[p]) == 2:
            open_[k] = open_[-1]
            open_.pop()
    lines = [f"t_{parent[i]},t_{i}" for i in range(1, names)]
    lines.append("")
    lines += [f"t_{parent[i]}->t_{i}" for i in range(1, names)]
    for _ in range(queries):
        a = rng.randrange(names)
        b = a
        for _ in range(rng.randrange(1, 41)):
            if not kids[b]:
                break
            b = kids[b][rng.randrange(len(kids[b]))]
        lines.append(f"t_{a}->t_{b}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def output_size(cmd):
    """The bytes cmd writes to its standard output, counted as they come."""
    size = 0
    with subprocess.Popen(cmd, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL) as proc:
        for chunk in iter(lambda: proc.stdout.read(1 << 20), b""):
            size += len(chunk)
    return size


def run_tree(args, tmp, explain):
    """Prints each mode on the tree, as written and shuffled: the median
    time, the ratio to the plain companion, the peak RSS, and the input's
    and the output's sizes."""
    print(f"{'tree':<8} {'queries':>7} {'order':<8} {'input':>8} "
          f"{'mode':<12} {'median s':>9} {'/ plain':>8} {'peak RSS':>9} "
          f"{'output':>8}")
    for names, queries in TREE_SIZES:
        for order in ORDERS:
            path = os.path.join(tmp, f"tree-{names}.txt")
            write_tree(path, names, queries)
            if order == "shuffled":
                shuffle_lines(path)
            times, peaks = {}, {}
            written = {name: output_size([explain] + options + [path])
                       for name, options in DERIVATION_MODES}
            for _ in range(args.shape_runs):
                for name, options in DERIVATION_MODES:
                    t, m, status = run([explain] + options + [path], tmp,
                                       os.devnull)
                    if status not in (0, 1):
                        sys.exit(f"fdpreserve-explain {name} failed on the "
                                 f"tree {order} with status {status}")
                    times.setdefault(name, []).append(t)
                    peaks[name] = max(peaks.get(name, 0), m)
            size = os.path.getsize(path) / MIB
            plain = statistics.median(times["plain"])
            for name, _ in DERIVATION_MODES:
                med = statistics.median(times[name])
                print(f"{names:<8} {queries:>7} {order:<8} {size:7.2f}M "
                      f"{name:<12} {med:9.4f} {med / plain:8.2f} "
                      f"{peaks[name] / MIB:8.1f}M "
                      f"{written[name] / MIB:7.2f}M", flush=True)
            os.remove(path)


def run_shapes(args, tmp, explain):
    """Prints each mode on each hostile shape, as written and shuffled,
    against the plain companion on the same input: the median time of
    --shape-runs runs, the ratio, the peak RSS and the output's size; a mode
    that passes SHAPE_LIMIT seconds is shown as stopped."""
    print()
    print(f"{'shape':<11} {'size':>7} {'order':<8} {'input':>8} "
          f"{'mode':<12} {'median s':>9} {'/ plain':>8} {'peak RSS':>9} "
          f"{'output':>8}")
    for name, n, order, path in shape_inputs(args, tmp, "derivations"):
        size_m = os.path.getsize(path) / MIB
        plain = None
        for mode, options in DERIVATION_MODES:
            cmd = [explain] + options + [path]
            times, peak, stopped = [], 0, False
            for _ in range(args.shape_runs):
                t, m, status = run(cmd, tmp, os.devnull, SHAPE_LIMIT)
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
                      f"{mode:<12} {'>' + str(SHAPE_LIMIT):>9}",
                      flush=True)
                continue
            written = output_size(cmd) / MIB
            med = statistics.median(times)
            if plain is None:
                plain = med
            print(f"{name:<11} {n:>7} {order:<8} {size_m:7.2f}M "
                  f"{mode:<12} {med:9.4f} {med / plain:8.2f} "
                  f"{peak / MIB:8.1f}M {written:7.2f}M", flush=True)


def run_derivations(args, tmp):
    """The tree, then the hostile shapes (not with --skip-shapes)."""
    explain = os.path.join(args.build, "fdpreserve-explain")
    run_tree(args, tmp, explain)
    if not args.skip_shapes:
        run_shapes(args, tmp, explain)
