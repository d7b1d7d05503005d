#!/usr/bin/env python3
"""Holds two builds' programs to the same bytes.

Runs fdpreserve and every mode of fdpreserve-explain of this build and of
another (an earlier commit, say) on the same inputs, and compares the
report, standard output, standard error and exit status of each run byte
for byte. The inputs: the examples, the test fixtures, the fuzzer's
corpus, seeded random small inputs, and the benchmark workloads at small
sizes, each as written and shuffled.

    bench/compare_outputs.py --build build --baseline OTHER_BUILD
                             [--random 300] [--skip-workloads]

Prints one line per difference and a count; exits 1 when any run differs.
"""
import argparse
import glob
import os
import random
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

MODES = [
    [], ["--why"], ["--lossless"], ["--normal-forms"], ["--json"],
    ["--json", "--why"], ["--json", "--lossless"], ["--json", "--normal-forms"],
    ["--why", "--lossless", "--normal-forms"],
    ["--json", "--why", "--lossless", "--normal-forms"], ["--repair"],
]
# Small enough that every mode runs in a moment.
WORKLOADS = [
    ["chain", "200"], ["profile", "20000", "40"], ["sparse", "800", "300", "80"],
    ["preserved", "60", "20", "6", "2000"], ["wide", "2000"],
    ["wide-preserved", "2000"], ["star", "2000"], ["jumps", "600", "5000"],
    ["long-chain", "1500"], ["grid", "20"], ["far-chain", "300", "2000"],
    ["hub", "500"], ["dag", "600", "600"], ["dag", "600", "600", "1", "10"],
    ["near", "100", "200", "5000"], ["lost", "30", "8", "20000"],
    ["long-left", "40"], ["tree", "5000"], ["empty-lines", "20000"],
    ["many-names", "3000"],
]


def random_input(rng):
    """A small input of the shapes a reader must take: empty names, bytes
    from 80 to FF, empty sides, repeated names and lines, CR LF."""
    names = rng.sample([b"A", b"B", b"C", b"D", b"E", b"F", b"", b"\xe9",
                        b"\xff\x80", b"a b", b"-", b">"], rng.randint(2, 8))
    def name_list(lo, hi):
        return b",".join(rng.choice(names) for _ in range(rng.randint(lo, hi)))
    eol = b"\r\n" if rng.random() < 0.2 else b"\n"
    lines = [name_list(1, 4) for _ in range(rng.randint(0, 5))]
    out = eol.join(lines) + eol + eol
    deps = [name_list(0, 3) + b"->" + name_list(0, 2)
            for _ in range(rng.randint(0, 8))]
    if deps and rng.random() < 0.3:
        deps.append(rng.choice(deps))
    out += eol.join(deps)
    if rng.random() < 0.5:
        out += eol
    return out


def shuffled(data, seed=20261220):
    """Each section's lines put in a random order (a fixed seed)."""
    lines = data.split(b"\n")
    ending = lines[-1] == b""
    if ending:
        lines = lines[:-1]
    try:
        gap = lines.index(b"")
    except ValueError:
        return None
    rng = random.Random(seed)
    first, rest = lines[:gap], lines[gap + 1:]
    rng.shuffle(first)
    rng.shuffle(rest)
    return b"\n".join(first + [b""] + rest) + (b"\n" if ending else b"")


def run(cmd, scratch, stdin=None):
    try:
        proc = subprocess.run(cmd, input=stdin, capture_output=True,
                              cwd=scratch, timeout=120)
    except subprocess.TimeoutExpired:
        return "timed out", b"", b"", b""
    report = os.path.join(scratch, "report")
    data = b""
    if os.path.exists(report):
        with open(report, "rb") as f:
            data = f.read()
        os.remove(report)
    return proc.returncode, proc.stdout, proc.stderr, data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--baseline", required=True)
    parser.add_argument("--random", type=int, default=300)
    parser.add_argument("--skip-workloads", action="store_true")
    args = parser.parse_args()
    builds = [os.path.abspath(args.build), os.path.abspath(args.baseline)]
    tmp = tempfile.mkdtemp(prefix="compare-outputs-")
    inputs = []
    for pattern in ["examples/*.txt", "tests/fixtures/*.txt", "fuzz/corpus/*"]:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            with open(path, "rb") as f:
                inputs.append((os.path.relpath(path, ROOT), f.read()))
    rng = random.Random(7)
    for i in range(args.random):
        inputs.append((f"random-{i}", random_input(rng)))
    if not args.skip_workloads:
        generate = os.path.join(builds[1], "bench", "fdpreserve_workload")
        for w in WORKLOADS:
            data = subprocess.run([generate] + w, capture_output=True,
                                  check=True).stdout
            inputs.append((" ".join(w), data))
    more = []
    for name, data in inputs:
        s = shuffled(data)
        if s is not None and s != data:
            more.append((name + " (shuffled)", s))
    inputs += more

    differences = runs = 0
    for name, data in inputs:
        path = os.path.join(tmp, "input")
        with open(path, "wb") as f:
            f.write(data)
        cases = [("fdpreserve", lambda b: [os.path.join(b, "fdpreserve"), path,
                                            os.path.join(tmp, "report")], None)]
        for mode in MODES:
            cases.append(("explain " + " ".join(mode),
                          lambda b, m=mode: [os.path.join(b, "fdpreserve-explain")]
                          + m + [path], None))
        cases.append(("explain --json from a pipe",
                      lambda b: [os.path.join(b, "fdpreserve-explain"), "--json",
                                 "/dev/stdin"], data))
        for label, cmd, stdin in cases:
            start = time.perf_counter()
            got = [run(cmd(b), tmp, stdin) for b in builds]
            if time.perf_counter() - start > 5:
                print(f"slow: {name}: {label}: "
                      f"{time.perf_counter() - start:.1f} s", file=sys.stderr)
            runs += 1
            if got[0] != got[1]:
                differences += 1
                parts = [k for k, a, b in zip(("status", "stdout", "stderr", "report"),
                                              got[0], got[1]) if a != b]
                print(f"DIFFERS: {name}: {label}: {', '.join(parts)}")
    print(f"{runs - differences} passed, {differences} failed")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
