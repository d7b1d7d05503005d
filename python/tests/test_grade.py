"""examples/grade.py on the examples and on the fixtures (odd bytes, no
components, no final line feed, a lost line that holds a carriage return):
its CSV, byte for byte."""
import pathlib
import subprocess
import sys

import pytest

from conftest import EXAMPLES, FIXTURES, ROOT

GRADES = pathlib.Path(__file__).resolve().parent / "grades"


@pytest.mark.parametrize("folder, expected", [
    (EXAMPLES, "examples.csv"),
    (FIXTURES, "fixtures.csv"),
])
def test_grades_a_folder(folder, expected):
    run = subprocess.run([sys.executable, str(ROOT / "examples" / "grade.py"),
                          str(folder)], capture_output=True, check=False)
    assert (run.returncode, run.stderr) == (0, b"")
    assert run.stdout == (GRADES / expected).read_bytes()


def test_grades_only_the_files_the_pattern_names(tmp_path):
    (tmp_path / "a.txt").write_bytes(b"A,B\n\nA->B\n")
    (tmp_path / "b.in").write_bytes(b"A\n\nA->B\n")
    (tmp_path / "c.txt").mkdir()
    run = subprocess.run([sys.executable, str(ROOT / "examples" / "grade.py"),
                          str(tmp_path), "--pattern", "*.in"],
                         capture_output=True, check=False)
    assert run.returncode == 0
    assert run.stdout.decode("utf-8").splitlines()[1:] == [
        "b.in,nem f\u00fcgg\u0151s\u00e9g\u00f6rz\u0151,0 of 1,yes,BCNF,A->B"]
