#!/usr/bin/env python3
"""Runs fdpreserve, the textbook reference and the echo floor side by side.

Generates the benchmark workloads, runs every program on each of them in
turn (round-robin, so that a noisy neighbour hits all alike), and prints
median wall times, peak resident set sizes and the ratios the targets are
stated in.

    bench/compare.py [--build build] [--runs 5] [--reference-runs 3]
                     [--baseline OTHER_BUILD]

With --baseline, the tool and the full count of another build (an earlier
commit, say) run beside this build's on every workload, in the same rounds,
and the ratios of this build to that one are printed.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

MIB = 1024 * 1024


GNU_TIME = "/usr/bin/time"


def run(cmd, scratch):
    """Runs cmd; returns (wall seconds, peak RSS in bytes, exit status).

    The peak RSS comes from GNU time, which forks from a small process: a
    child forked from this Python process would count Python's own pages
    until it execs.
    """
    rss_file = os.path.join(scratch, "rss")
    start = time.perf_counter()
    status = subprocess.call([GNU_TIME, "-f", "%M", "-o", rss_file] + cmd,
                             stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    with open(rss_file) as f:
        rss = int(f.read().split()[-1]) * 1024
    return elapsed, rss, status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--reference-runs", type=int, default=3)
    parser.add_argument("--baseline", help="another build directory to compare")
    args = parser.parse_args()
    if not os.access(GNU_TIME, os.X_OK):
        sys.exit("needs GNU time at /usr/bin/time (Debian package 'time')")

    tool = os.path.join(args.build, "fdpreserve")
    bench = os.path.join(args.build, "bench")
    generate = os.path.join(bench, "fdpreserve_workload")
    programs = {
        "tool": lambda i, o: [tool, i, o],
        "echo": lambda i, o: [os.path.join(bench, "fdpreserve_echo"), i, o],
        "count": lambda i, o: [os.path.join(bench, "fdpreserve_count"), i],
        "reference": lambda i, o: [os.path.join(bench, "fdpreserve_reference"), i, o],
    }
    if args.baseline:
        base_bench = os.path.join(args.baseline, "bench")
        programs["base"] = lambda i, o: [os.path.join(args.baseline, "fdpreserve"), i, o]
        programs["base-count"] = lambda i, o: [
            os.path.join(base_bench, "fdpreserve_count"), i]
    workloads = [
        # name, generator arguments, programs to run
        ("chain50", ["chain", "50"], ["tool", "echo", "reference"]),
        ("chain1000", ["chain", "1000"], ["tool", "echo"]),
        ("chain5000", ["chain", "5000"], ["tool", "echo"]),
        ("profile", ["profile", "1000000", "100"], ["tool", "echo", "count"]),
        ("sparse", ["sparse", "5000", "2000", "500"], ["tool", "echo", "count"]),
        ("preserved", ["preserved", "300", "60", "12", "17500"],
         ["tool", "echo", "count"]),
    ]

    if args.baseline:
        for _, _, progs in workloads:
            extra = [{"tool": "base", "count": "base-count"}[p]
                     for p in progs if p in ("tool", "count")]
            progs.extend(extra)

    with tempfile.TemporaryDirectory(prefix="fdpreserve-bench-") as tmp:
        inputs = {}
        for name, gen, _ in workloads:
            path = os.path.join(tmp, name + ".txt")
            with open(path, "wb") as out:
                subprocess.run([generate] + gen, stdout=out, check=True)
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
                for mine, theirs in (("tool", "base"), ("count", "base-count")):
                    if mine in progs:
                        print(f"info  {name}: {mine} / baseline "
                              f"{med[(name, mine)] / med[(name, theirs)]:.3f}")
        print(f"info  all-preserved: tool {med[('preserved', 'tool')]:.3f} s, "
              f"echo floor {med[('preserved', 'echo')]:.3f} s, "
              f"full count {med[('preserved', 'count')]:.3f} s")


if __name__ == "__main__":
    main()
