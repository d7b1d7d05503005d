"""What the module's tests share: the programs the module is held to, run
on the same bytes; the example and fixture inputs; seeded random inputs.

The module is imported from PYTHONPATH (CTest sets it to the build folder);
the programs are FDPRESERVE_BINARY and FDPRESERVE_EXPLAIN_BINARY, else
those beside the module.
"""
import os
import pathlib
import random
import subprocess
import tempfile

import pytest

import fdpreserve

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
FIXTURES = ROOT / "tests" / "fixtures"
BUILD = pathlib.Path(fdpreserve.__file__).resolve().parent


def program(variable, name):
    return os.environ.get(variable) or str(BUILD / name)


FDPRESERVE = program("FDPRESERVE_BINARY", "fdpreserve")
EXPLAIN = program("FDPRESERVE_EXPLAIN_BINARY", "fdpreserve-explain")


class Run:
    """What a program did: its exit status, standard output and error."""

    def __init__(self, completed):
        self.status = completed.returncode
        self.out = completed.stdout
        self.err = completed.stderr


class Programs:
    """The two programs, each run on a file of the bytes given."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)

    def file_of(self, data, name="input.txt"):
        path = self.folder / name
        path.write_bytes(data)
        return str(path)

    def fdpreserve(self, data):
        """The status and the report of fdpreserve INPUT REPORT."""
        report = self.folder / "report"
        if report.exists():
            report.unlink()
        run = Run(subprocess.run([FDPRESERVE, self.file_of(data), str(report)],
                                 capture_output=True, check=False))
        run.report = report.read_bytes() if report.exists() else None
        return run

    def explain(self, args, data=None, other=None):
        """fdpreserve-explain ARGS [--equivalent OTHER] [INPUT]."""
        command = [EXPLAIN] + list(args)
        if other is not None:
            command += ["--equivalent", self.file_of(other, "other.txt")]
        if data is not None:
            command += ["--", self.file_of(data)]
        return Run(subprocess.run(command, capture_output=True, check=False))


@pytest.fixture(scope="module")
def programs():
    with tempfile.TemporaryDirectory() as folder:
        yield Programs(folder)


def example_inputs():
    """Every .txt file of examples/ and tests/fixtures/, in path order."""
    return sorted(list(EXAMPLES.glob("*.txt")) + list(FIXTURES.glob("*.txt")))


def example_ids():
    return [f"{p.parent.name}/{p.name}" for p in example_inputs()]


# Names as inputs hold them: letters, and now and then one with a space,
# the empty name, UTF-8, ISO 8859-2 bytes, NUL, byte 1A, a carriage return.
PLAIN_NAMES = [b"A", b"B", b"C", b"D", b"E", b"F"]
ODD_NAMES = [b"", b" A", b"\xc3\xa9", b"\xf5", b"\x00", b"\x1a", b"B\r"]


def random_input(rng):
    """One input of a few names, with the oddities the reader meets."""
    pool = rng.sample(PLAIN_NAMES, rng.randint(2, 6))
    if rng.random() < 0.3:
        pool.append(rng.choice(ODD_NAMES))

    def names(low):
        return b",".join(rng.choice(pool)
                         for _ in range(rng.randint(low, 4)))

    lines = [names(1) for _ in range(rng.randint(0, 4))]
    if rng.random() < 0.05:
        lines.append(b"   ")  # a line of spaces is a component
    dependencies = []
    for _ in range(rng.randint(0, 7)):
        shape = rng.random()
        if shape < 0.8:
            dependencies.append(names(0) + b"->" + names(1))
        elif shape < 0.85:
            dependencies.append(b"")  # both sides empty
        elif shape < 0.9:
            dependencies.append(names(1) + b"->" + names(1) + b"->"
                                + names(1))
        elif shape < 0.95:
            dependencies.append(names(1) + b"-" + names(1))  # any arrow byte
        else:
            dependencies.append(names(1) + b"=>" + names(1))
    if dependencies or rng.random() < 0.5:
        lines += [b""] + dependencies
    end = b"\r\n" if rng.random() < 0.15 else b"\n"
    text = end.join(lines)
    if lines and rng.random() < 0.8:
        text += end  # else the last line has no line feed
    return text


def random_inputs(seed, count):
    rng = random.Random(seed)
    return [random_input(rng) for _ in range(count)]
