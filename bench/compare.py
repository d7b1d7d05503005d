#!/usr/bin/env python3
"""Runs fdpreserve, the textbook reference and the echo floor side by side.

Generates the benchmark workloads, runs every program on each of them in
turn (round-robin, so that a noisy neighbour hits all alike), and prints
median wall times, peak resident set sizes and the ratios the targets are
stated in.

    bench/compare.py [--build build] [--runs 5] [--reference-runs 3]
                     [--baseline OTHER_BUILD] [--shuffle] [--shapes A,B]
                     [--skip-shapes] [--skip-companion] [--textbook]
                     [--textbook-shapes] [--design] [--modes]
                     [--derivations] [--chase]

With --baseline, the tool and the full count of another build (an earlier
commit, say) run beside this build's on every workload, in the same rounds,
and the ratios of this build to that one are printed. With --shuffle, the
component lines and the dependency lines of every input are each put in a
random order (a fixed seed) before anything runs: a speed must not hang on
the order in which a generator writes its lines. With --textbook, only the
companion's textbook modes run (--closure, --cover, --project,
--counterexamples, --equivalent), each against the plain companion on the
profile workload at 10^4, 10^5 and 10^6 dependencies, as written and
shuffled, then on the hostile shapes; with --textbook-shapes, only on
those shapes (--shapes picks some). With --design, only the designed
decompositions (--synthesize, --bcnf) against the plain companion, on the
profile over 300 names at 10^4 and 10^5 dependencies, then on the same
hostile shapes (not with --skip-shapes). With --modes, only the
companion's modes (plain, --why, --json, --lossless, --normal-forms,
--repair) on the hostile shapes at a tenth of their size and at it, as
written and shuffled, against the plain companion (--shapes picks some).
With --derivations, only the derivations of --why and --json (and
--lossless, which --json runs too) against the plain companion, on a
random binary tree with queries down it, then on the same hostile shapes
(not with --skip-shapes).
With --chase, only --lossless against the plain companion and against
copying its output, on the hostile shapes from a tenth of each size to
twice it, as written and shuffled (bench/compare_chase.py; --shapes picks
some).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

from bench_runs import GNU_TIME, MIB, ORDERS, run, shuffle_lines
from compare_chase import run_chase
from compare_derivations import run_derivations
from compare_design import run_design
from compare_modes import run_modes
from compare_textbook import run_shapes as run_textbook_shapes
from compare_textbook import run_textbook


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--reference-runs", type=int, default=3)
    parser.add_argument("--baseline", help="another build directory to compare")
    parser.add_argument("--shape-runs", type=int, default=3,
                        help="runs of each hostile shape at each size")
    parser.add_argument("--skip-shapes", action="store_true",
                        help="only the workloads, not the hostile shapes")
    parser.add_argument("--skip-companion", action="store_true",
                        help="not the companion's modes against their floors")
    parser.add_argument("--shapes", help="only these hostile shapes, "
                        "comma-separated")
    parser.add_argument("--shuffle", action="store_true",
                        help="every input with its lines in a random order")
    parser.add_argument("--textbook-shapes", action="store_true",
                        help="only the companion's textbook modes on the "
                        "hostile shapes against the plain companion")
    parser.add_argument("--textbook", action="store_true",
                        help="only the companion's textbook modes against "
                        "the plain companion")
    parser.add_argument("--design", action="store_true",
                        help="only the designed decompositions against the "
                        "plain companion")
    parser.add_argument("--modes", action="store_true",
                        help="only the companion's modes on the hostile "
                        "shapes against the plain companion")
    parser.add_argument("--derivations", action="store_true",
                        help="only --why and --json against the plain "
                        "companion")
    parser.add_argument("--chase", action="store_true",
                        help="only --lossless on the hostile shapes against "
                        "the plain companion and copying its output")
    args = parser.parse_args()
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit("needs GNU time at /usr/bin/time (Debian package 'time')")
    if args.modes:
        with tempfile.TemporaryDirectory(prefix="fdpreserve-bench-") as tmp:
            run_modes(args, tmp)
        return
    if args.derivations:
        with tempfile.TemporaryDirectory(prefix="fdpreserve-bench-") as tmp:
            run_derivations(args, tmp)
        return
    if args.chase:
        with tempfile.TemporaryDirectory(prefix="fdpreserve-bench-") as tmp:
            run_chase(args, tmp)
        return
    if args.design:
        with tempfile.TemporaryDirectory(prefix="fdpreserve-bench-") as tmp:
            run_design(args, tmp)
        return
    if args.textbook or args.textbook_shapes:
        with tempfile.TemporaryDirectory(prefix="fdpreserve-bench-") as tmp:
            if args.textbook:
                run_textbook(args, tmp)
            else:
                run_textbook_shapes(args, tmp)
        return

    tool = os.path.join(args.build, "fdpreserve")
    bench = os.path.join(args.build, "bench")
    generate = os.path.join(bench, "fdpreserve_workload")
    programs = {
        "tool": lambda i, o: [tool, i, o],
        "echo": lambda i, o: [os.path.join(bench, "fdpreserve_echo"), i, o],
        "count": lambda i, o: [os.path.join(bench, "fdpreserve_count"), i],
        "reference": lambda i, o: [os.path.join(bench, "fdpreserve_reference"), i, o],
        "explain": lambda i, o: [os.path.join(args.build, "fdpreserve-explain"), i],
        "wc": lambda i, o: ["wc", "-l", i],
    }
    if args.baseline:
        base_bench = os.path.join(args.baseline, "bench")
        programs["base"] = lambda i, o: [os.path.join(args.baseline, "fdpreserve"), i, o]
        programs["base-count"] = lambda i, o: [
            os.path.join(base_bench, "fdpreserve_count"), i]
        programs["base-explain"] = lambda i, o: [
            os.path.join(args.baseline, "fdpreserve-explain"), i]
    workloads = [
        # name, generator arguments, programs to run
        ("chain50", ["chain", "50"], ["tool", "echo", "reference"]),
        ("chain1000", ["chain", "1000"], ["tool", "echo"]),
        ("chain5000", ["chain", "5000"], ["tool", "echo"]),
        ("profile", ["profile", "1000000", "100"],
         ["tool", "echo", "count", "explain", "wc"]),
        ("sparse", ["sparse", "5000", "2000", "500"], ["tool", "echo", "count"]),
        ("preserved", ["preserved", "300", "60", "12", "17500"],
         ["tool", "echo", "count"]),
    ]

    if args.baseline:
        for _, _, progs in workloads:
            theirs = {"tool": "base", "count": "base-count",
                      "explain": "base-explain"}
            extra = [theirs[p] for p in progs if p in theirs]
            progs.extend(extra)

    with tempfile.TemporaryDirectory(prefix="fdpreserve-bench-") as tmp:
        inputs = {}
        for name, gen, _ in workloads:
            path = os.path.join(tmp, name + ".txt")
            with open(path, "wb") as out:
                subprocess.run([generate] + gen, stdout=out, check=True)
            if args.shuffle:
                shuffle_lines(path)
            inputs[name] = path

        times, rss = {}, {}
        for r in range(max(args.runs, args.reference_runs)):
            for name, _, progs in workloads:
                for prog in progs:
                    limit = args.reference_runs if prog == "reference" else args.runs
                    if r >= limit:
                        continue
                    report = os.path.join(tmp, "report-" + prog)
                    t, m, status = run(programs[prog](inputs[name], report), tmp)
                    if status != 0:
                        sys.exit(f"{prog} failed on {name} with status {status}")
                    times.setdefault((name, prog), []).append(t)
                    rss[(name, prog)] = max(rss.get((name, prog), 0), m)
            print(f"round {r + 1} done", file=sys.stderr)

        med = {k: statistics.median(v) for k, v in times.items()}
        print(f"{'workload':<10} {'size':>9} {'program':<10} {'median s':>10} {'peak RSS':>10}")
        for name, _, progs in workloads:
            size = os.path.getsize(inputs[name])
            for prog in progs:
                print(f"{name:<10} {size / MIB:8.2f}M {prog:<10} "
                      f"{med[(name, prog)]:10.4f} {rss[(name, prog)] / MIB:9.1f}M")

        profile_size = os.path.getsize(inputs["profile"])
        rss_limit = 2.5 * profile_size + 16 * MIB
        checks = [
            ("chain k=50: reference / tool >= 1000",
             med[("chain50", "reference")] / med[("chain50", "tool")], 1000, True),
            ("chain k=5000 / k=1000 time <= 30",
             med[("chain5000", "tool")] / med[("chain1000", "tool")], 30, False),
            ("profile 10^6: tool / echo floor <= 1.5",
             med[("profile", "tool")] / med[("profile", "echo")], 1.5, False),
            ("profile 10^6: peak RSS / (2.5 x input + 16 MiB) <= 1",
             rss[("profile", "tool")] / rss_limit, 1.0, False),
            ("sparse: tool / echo floor <= 3",
             med[("sparse", "tool")] / med[("sparse", "echo")], 3, False),
        ]
        print()
        for text, value, bound, at_least in checks:
            ok = value >= bound if at_least else value <= bound
            print(f"{'PASS' if ok else 'FAIL'}  {text}: {value:.2f}")
        if args.baseline:
            print()
            for name, _, progs in workloads:
                for mine, theirs in (("tool", "base"), ("count", "base-count"),
                                     ("explain", "base-explain")):
                    if mine in progs:
                        print(f"info  {name}: {mine} / baseline "
                              f"{med[(name, mine)] / med[(name, theirs)]:.3f}")
        explain_limit = 1.5 * profile_size + 16 * MIB
        for text, value, bound in [
            ("profile 10^6: tool / echo floor <= 1.05",
             med[("profile", "tool")] / med[("profile", "echo")], 1.05),
            ("profile 10^6: explain / wc -l <= 10",
             med[("profile", "explain")] / med[("profile", "wc")], 10),
            ("profile 10^6: explain peak RSS / (1.5 x input + 16 MiB) <= 1",
             rss[("profile", "explain")] / explain_limit, 1.0),
        ]:
            print(f"{'PASS' if value <= bound else 'FAIL'}  {text}: {value:.2f}")
        print(f"info  all-preserved: tool {med[('preserved', 'tool')]:.3f} s, "
              f"echo floor {med[('preserved', 'echo')]:.3f} s, "
              f"full count {med[('preserved', 'count')]:.3f} s")

        if not args.skip_companion:
            run_companion(args, generate, inputs["profile"], tmp)
            run_companion_shapes(args, tool, generate, tmp)
        if not args.skip_shapes:
            run_shapes(args, tool, generate, programs, tmp)


def run_companion(args, generate, profile, tmp):
    """Prints the companion's modes against their floors: --json and --why
    against copying their own output into a file, --lossless against the
    companion without it, on the profile and on many overlapping
    components (whose chase grows fastest), at a tenth of its size too."""
    explain = os.path.join(args.build, "fdpreserve-explain")
    out = os.path.join(tmp, "companion-out")
    copy = os.path.join(tmp, "companion-copy")
    near = {}
    for name, gen in [("near 10^4", ["near", "100", "200", "9899"]),
                      ("near 10^5", ["near", "1000", "2000", "98999"])]:
        path = os.path.join(tmp, name.replace(" ", "-").replace("^", "") + ".txt")
        with open(path, "wb") as f:
            subprocess.run([generate] + gen, stdout=f, check=True)
        if args.shuffle:
            shuffle_lines(path)
        near[name] = path
    # name, input, options; the floor is another row, or "cat" of the
    # row's own output.
    rows = [
        ("profile plain", profile, [], None),
        ("profile --json", profile, ["--json"], "cat"),
        ("profile --why", profile, ["--why"], "cat"),
        ("profile --lossless", profile, ["--lossless"], "profile plain"),
    ]
    for name, path in near.items():
        rows.append((f"{name} plain", path, [], None))
        rows.append((f"{name} --lossless", path, ["--lossless"], f"{name} plain"))
    times, copies, peaks = {}, {}, {}
    for _ in range(args.runs):
        for name, path, options, floor in rows:
            t, m, status = run([explain] + options + [path], tmp, out)
            if status not in (0, 1):
                sys.exit(f"fdpreserve-explain failed on {name} with status {status}")
            times.setdefault(name, []).append(t)
            peaks[name] = max(peaks.get(name, 0), m)
            if floor == "cat":
                t, _, _ = run(["cat", out], tmp, copy)
                copies.setdefault(name, []).append(t)
    med = {k: statistics.median(v) for k, v in times.items()}
    print()
    print(f"{'companion':<22} {'median s':>9} {'floor s':>9} {'ratio':>6} "
          f"{'peak RSS':>9}")
    bounds = {"cat": 4, "profile plain": 3}
    failures = 0
    for name, _, _, floor in rows:
        if floor is None:
            print(f"{name:<22} {med[name]:9.4f} {'':>9} {'':>6} "
                  f"{peaks[name] / MIB:8.1f}M")
            continue
        floor_s = (statistics.median(copies[name]) if floor == "cat"
                   else med[floor])
        bound = bounds.get(floor, 20)
        ratio = med[name] / floor_s
        ok = ratio <= bound
        failures += not ok
        print(f"{name:<22} {med[name]:9.4f} {floor_s:9.4f} {ratio:6.2f} "
              f"{peaks[name] / MIB:8.1f}M  (<= {bound}){'' if ok else '  FAIL'}")
    growth = med["near 10^5 --lossless"] / med["near 10^4 --lossless"]
    ok = growth <= 30
    failures += not ok
    print(f"{'PASS' if ok else 'FAIL'}  near --lossless 10^5 / 10^4 <= 30: "
          f"{growth:.2f}")
    print(f"{'PASS' if failures == 0 else 'FAIL'}  companion modes within "
          f"their floors: {failures} failing")


# The hostile shapes: name, generator arguments for a size, the size the
# targets name. Each runs from a tenth of that size to twice it, in the order
# its generator writes and shuffled.
SHAPES = [
    ("wide", lambda n: ["wide", str(n)], 80000),
    ("wide-preserved", lambda n: ["wide-preserved", str(n)], 80000),
    ("star", lambda n: ["star", str(n)], 40000),
    ("jumps", lambda n: ["jumps", str(n), "100000"], 16000),
    ("long-chain", lambda n: ["long-chain", str(n)], 16000),
    ("grid", lambda n: ["grid", str(n)], 120),
    ("far-chain", lambda n: ["far-chain", str(n), "17000"], 2950),
    ("far-copies", lambda n: ["far-chain", str(n), "17000", "1000000"], 1000),
    ("hub", lambda n: ["hub", str(n)], 40000),
    ("ring", lambda n: ["ring", str(n)], 20000),
    ("dag", lambda n: ["dag", str(n), str(n)], 40000),
    ("dag-reversed", lambda n: ["dag", str(n), str(n), "1", "10"], 50000),
    ("empty-lines", lambda n: ["empty-lines", str(n)], 20000000),
    ("many-names", lambda n: ["many-names", str(n)], 778000),
]
FACTORS = [0.1, 0.5, 1, 2]


def run_shapes(args, tool, generate, programs, tmp):
    """Prints, for every shape, size and order, the tool against the echo
    floor, and the shuffled order against the written one."""
    print()
    print(f"{'shape':<15} {'size':>9} {'order':<8} {'input':>9} {'tool s':>9} "
          f"{'echo s':>9} {'ratio':>6} {'/written':>8} {'peak RSS':>9} "
          f"{'RSS cap':>9}")
    failures = 0
    chosen = set(args.shapes.split(",")) if args.shapes else None
    for name, gen, size in SHAPES:
        if chosen is not None and name not in chosen:
            continue
        for factor in FACTORS:
            n = max(int(size * factor), 2)
            written = None
            for order in ORDERS:
                path = os.path.join(tmp, f"shape-{name}-{n}.txt")
                with open(path, "wb") as out:
                    subprocess.run([generate] + gen(n), stdout=out, check=True)
                if order == "shuffled":
                    shuffle_lines(path)
                times = {"tool": [], "echo": []}
                peak = 0
                for _ in range(args.shape_runs):
                    for prog in ("tool", "echo"):
                        report = os.path.join(tmp, "report-shape")
                        t, m, status = run(programs[prog](path, report), tmp)
                        if status != 0:
                            sys.exit(f"{prog} failed on {name} {n} {order} "
                                     f"with status {status}")
                        times[prog].append(t)
                        if prog == "tool":
                            peak = max(peak, m)
                input_size = os.path.getsize(path)
                tool_s = statistics.median(times["tool"])
                echo_s = statistics.median(times["echo"])
                ratio = tool_s / echo_s
                cap = 10 * input_size + 16 * MIB
                ok = ratio <= 10 and peak <= cap
                if written is None:
                    written = tool_s
                    against = ""
                else:
                    # Within 3 times the written order, or both near the
                    # floor, where the ratio is noise.
                    against = f"{tool_s / written:8.2f}"
                    ok = ok and (tool_s <= 3 * written or ratio <= 3)
                failures += not ok
                print(f"{name:<15} {n:>9} {order:<8} {input_size / MIB:8.2f}M "
                      f"{tool_s:9.4f} {echo_s:9.4f} {ratio:6.2f} {against:>8} "
                      f"{peak / MIB:8.1f}M {cap / MIB:8.1f}M"
                      f"{'' if ok else '  FAIL'}")
                os.remove(path)
    print(f"{'PASS' if failures == 0 else 'FAIL'}  hostile shapes: tool within "
          f"10 x the echo floor and 10 x input + 16 MiB, shuffled within 3 x "
          f"written: {failures} failing")


# The companion's hostile shapes: name, generator arguments for a size,
# the size the targets name, the companion's options, and its floor:
# "tool" for fdpreserve on the same input, "plain" for the companion
# without options. Each runs at a tenth of the size, the size and twice it.
COMPANION_SHAPES = [
    ("repair", lambda n: ["lost", "60", "12", str(n)], 1 << 20, ["--repair"],
     "tool"),
    ("long-left", lambda n: ["long-left", str(n)], 2500, [], "tool"),
    ("dag-reversed", lambda n: ["dag", str(n), str(n), "1", "10"], 50000, [],
     "tool"),
    ("tree", lambda n: ["tree", str(n)], 200000, [], "tool"),
    ("star-lossless", lambda n: ["star", str(n)], 8000, ["--lossless"],
     "plain"),
]
COMPANION_FACTORS = [0.1, 1, 2]


def run_companion_shapes(args, tool, generate, tmp):
    """Prints the companion on its hostile shapes against its floor, within
    10 times it and 10 times the input plus 16 MiB."""
    explain = os.path.join(args.build, "fdpreserve-explain")
    print()
    print(f"{'companion shape':<15} {'size':>9} {'input':>9} {'mode s':>9} "
          f"{'floor s':>9} {'ratio':>6} {'peak RSS':>9} {'RSS cap':>9}")
    failures = 0
    chosen = set(args.shapes.split(",")) if args.shapes else None
    for name, gen, size, options, floor in COMPANION_SHAPES:
        if chosen is not None and name not in chosen:
            continue
        for factor in COMPANION_FACTORS:
            n = max(int(size * factor), 2)
            path = os.path.join(tmp, f"companion-{name}-{n}.txt")
            with open(path, "wb") as out:
                subprocess.run([generate] + gen(n), stdout=out, check=True)
            if args.shuffle:
                shuffle_lines(path)
            floor_cmd = ([tool, path, os.path.join(tmp, "report-companion")]
                         if floor == "tool" else [explain, path])
            times = {"mode": [], "floor": []}
            peak = 0
            for _ in range(args.shape_runs):
                t, m, status = run([explain] + options + [path], tmp,
                                   os.path.join(tmp, "companion-shape-out"))
                if status not in (0, 1):
                    sys.exit(f"fdpreserve-explain failed on {name} {n} "
                             f"with status {status}")
                times["mode"].append(t)
                peak = max(peak, m)
                t, _, _ = run(floor_cmd, tmp)
                times["floor"].append(t)
            input_size = os.path.getsize(path)
            mode_s = statistics.median(times["mode"])
            floor_s = statistics.median(times["floor"])
            cap = 10 * input_size + 16 * MIB
            ok = mode_s <= 10 * floor_s and peak <= cap
            failures += not ok
            print(f"{name:<15} {n:>9} {input_size / MIB:8.2f}M {mode_s:9.4f} "
                  f"{floor_s:9.4f} {mode_s / floor_s:6.2f} {peak / MIB:8.1f}M "
                  f"{cap / MIB:8.1f}M{'' if ok else '  FAIL'}")
            os.remove(path)
    print(f"{'PASS' if failures == 0 else 'FAIL'}  companion shapes within 10 x "
          f"their floor and 10 x input + 16 MiB: {failures} failing")


if __name__ == "__main__":
    main()
