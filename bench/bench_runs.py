"""What the benchmark scripts share: a program run timed with its peak
RSS, and an input's lines shuffled section by section."""
import os
import random
import subprocess
import time

MIB = 1024 * 1024


GNU_TIME = "/usr/bin/time"


def run(cmd, scratch, output=None, limit=None):
    """Runs cmd, its standard output into the file `output` when given;
    returns (wall seconds, peak RSS in bytes, exit status). With `limit`,
    a run still going after that many seconds is stopped by timeout(1),
    and its status is 124.

    The peak RSS comes from GNU time, which forks from a small process: a
    child forked from this Python process would count Python's own pages
    until it execs.
    """
    rss_file = os.path.join(scratch, "rss")
    out = open(output, "wb") if output else subprocess.DEVNULL
    start = time.perf_counter()
    if limit is not None:
        cmd = ["timeout", str(limit)] + cmd
    status = subprocess.call([GNU_TIME, "-f", "%M", "-o", rss_file] + cmd,
                             stdout=out, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if output:
        out.close()
    with open(rss_file) as f:
        rss = int(f.read().split()[-1]) * 1024
    return elapsed, rss, status


def shuffle_lines(path, seed=20261220):
    """Shuffles the component lines and the dependency lines of the input at
    path, each section in itself; every line keeps its line feed."""
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    end = lines.index(b"") if b"" in lines else len(lines)
    components, rest = lines[:end], lines[end + 1:]
    rng = random.Random(seed)
    rng.shuffle(components)
    rng.shuffle(rest)
    with open(path, "wb") as f:
        f.write(b"".join(line + b"\n" for line in components))
        if end < len(lines):
            f.write(b"\n" + b"".join(line + b"\n" for line in rest))


# The two orders every input is measured in.
ORDERS = ("written", "shuffled")
