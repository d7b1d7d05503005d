"""compare.py --chase: the companion's --lossless against the plain
companion on the hostile shapes, from a tenth of each size to twice it, as
written and shuffled. A lossy join writes its final tableau, rows times
columns, so where that output is large the floor is also the time of
copying it (`cat` into a file); the mode passes within 10 times the plain
companion or within 4 times that copy, and within a peak RSS of 10 times
the input plus 16 MiB plus its output.

A first run of each input, into a pipe that counts its bytes, tells the
output's size; it is not timed. An output past COPY_LIMIT bytes is not
kept on the disk (a tableau of the largest shapes writes tens of GB): the
timed runs write it to /dev/null, and its copy floor is its size at the
rate a copy of COPY_PROBE bytes into a file ran at."""
import os
import statistics
import subprocess
import sys

from bench_runs import GNU_TIME, MIB, ORDERS, run, shuffle_lines
from compare_textbook import TEXTBOOK_SHAPES

CHASE_FACTORS = [0.1, 0.5, 1, 2]
# Seconds after which a run is stopped; the shape's larger sizes are
# skipped then.
CHASE_LIMIT = 300
COPY_LIMIT = 512 * MIB
COPY_PROBE = 256 * MIB


def timed_to_pipe(cmd, tmp, limit):
    """Runs cmd with its standard output counted by `wc -c`; returns (wall
    seconds, peak RSS, exit status, bytes written)."""
    import time
    rss_file = os.path.join(tmp, "rss")
    start = time.perf_counter()
    producer = subprocess.Popen(
        ["timeout", str(limit), GNU_TIME, "-f", "%M", "-o", rss_file] + cmd,
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    counter = subprocess.run(["wc", "-c"], stdin=producer.stdout,
                             capture_output=True, check=True)
    producer.stdout.close()
    status = producer.wait()
    elapsed = time.perf_counter() - start
    with open(rss_file) as f:
        fields = f.read().split()
    rss = int(fields[-1]) * 1024 if fields and fields[-1].isdigit() else 0
    return elapsed, rss, status, int(counter.stdout.split()[0])


def copy_rate(tmp):
    """Bytes a second of copying a file of COPY_PROBE bytes into another."""
    probe = os.path.join(tmp, "chase-probe")
    with open(probe, "wb") as f:
        block = (b"b123\ta\t" * 1024)[:65536]
        for _ in range(COPY_PROBE // len(block)):
            f.write(block)
    times = []
    for _ in range(3):
        t, _, _ = run(["cat", probe], tmp, os.path.join(tmp, "chase-copy"))
        times.append(t)
    os.remove(probe)
    os.remove(os.path.join(tmp, "chase-copy"))
    return COPY_PROBE / statistics.median(times)


def run_chase(args, tmp):
    """Prints --lossless against the plain companion and against copying its
    output on every shape, size and order; PASS or FAIL at the end."""
    explain = os.path.join(args.build, "fdpreserve-explain")
    generate = os.path.join(args.build, "bench", "fdpreserve_workload")
    rate = copy_rate(tmp)
    out = os.path.join(tmp, "chase-out")
    copy = os.path.join(tmp, "chase-copy")
    print(f"{'shape':<11} {'size':>7} {'order':<8} {'input':>8} "
          f"{'plain s':>8} {'lossless s':>10} {'/plain':>7} {'output':>9} "
          f"{'copy s':>7} {'/copy':>6} {'peak RSS':>9} {'RSS cap':>9}")
    chosen = set(args.shapes.split(",")) if args.shapes else None
    failures = 0
    for name, gen, size in TEXTBOOK_SHAPES:
        if chosen is not None and name not in chosen:
            continue
        stopped = False
        for factor in CHASE_FACTORS:
            n = max(int(size * factor), 2)
            for order in ORDERS:
                if stopped:
                    continue
                path = os.path.join(tmp, f"chase-{name}-{n}.txt")
                with open(path, "wb") as f:
                    subprocess.run([generate] + gen(n), stdout=f, check=True)
                if order == "shuffled":
                    shuffle_lines(path)
                input_size = os.path.getsize(path)
                cmd = [explain, "--lossless", path]
                # A first run into a pipe tells the size of the output, and
                # so whether it is kept on the disk.
                _, _, status, written = timed_to_pipe(cmd, tmp, CHASE_LIMIT)
                stopped = status == 124
                plain, lossless, copies, peak = [], [], [], 0
                for _ in range(args.shape_runs if not stopped else 0):
                    t, _, status = run([explain, path], tmp, out)
                    if status not in (0, 1):
                        sys.exit(f"plain failed on {name} {n} with {status}")
                    plain.append(t)
                    if written <= COPY_LIMIT:
                        t, m, status = run(cmd, tmp, out, CHASE_LIMIT)
                        if status in (0, 1):
                            c, _, _ = run(["cat", out], tmp, copy)
                            copies.append(c)
                    else:
                        t, m, status = run(cmd, tmp, os.devnull, CHASE_LIMIT)
                    if status == 124:
                        stopped = True
                        break
                    if status not in (0, 1):
                        sys.exit(f"--lossless failed on {name} {n} with "
                                 f"{status}")
                    lossless.append(t)
                    peak = max(peak, m)
                for f in (out, copy, path):
                    if os.path.exists(f):
                        os.remove(f)
                if stopped and not plain:
                    plain.append(run([explain, path], tmp, out)[0])
                plain_s = statistics.median(plain)
                if stopped:
                    failures += 1
                    print(f"{name:<11} {n:>7} {order:<8} "
                          f"{input_size / MIB:7.2f}M {plain_s:8.4f} "
                          f"{'>' + str(CHASE_LIMIT):>10}  FAIL", flush=True)
                    continue
                med = statistics.median(lossless)
                copy_s = (statistics.median(copies) if copies
                          else written / rate)
                cap = 10 * input_size + 16 * MIB + written
                ok = (med <= 10 * plain_s or med <= 4 * copy_s) and peak <= cap
                failures += not ok
                print(f"{name:<11} {n:>7} {order:<8} {input_size / MIB:7.2f}M "
                      f"{plain_s:8.4f} {med:10.4f} {med / plain_s:7.2f} "
                      f"{written / MIB:8.1f}M {copy_s:7.3f} "
                      f"{med / copy_s:6.2f} {peak / MIB:8.1f}M "
                      f"{cap / MIB:8.1f}M{'' if ok else '  FAIL'}", flush=True)
    print(f"{'PASS' if failures == 0 else 'FAIL'}  --lossless within 10 times "
          f"the plain companion or 4 times copying its output, RSS within "
          f"10 x input + 16 MiB + output: {failures} failing")
