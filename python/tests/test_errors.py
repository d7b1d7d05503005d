"""The trouble a run meets is fdpreserve.Error, with the program's message
as its text (decoded from ISO 8859-2) and as its bytes; what no command
line could say is Python's own error."""
import subprocess
import sys

import pytest

import fdpreserve


# properties --exercise refuses: not understood, or no such input found.
@pytest.mark.parametrize("properties", [
    "bogus", "names=27", "names=3,,seed=1", "lost=3,dependencies=2",
    "names=2,components=9", "form=BCNF,lost=1,names=2",
])
def test_exercise_trouble_is_the_programs_message(programs, properties):
    for json, options in [(False, []), (True, ["--json"])]:
        run = programs.explain(["--exercise", properties] + options)
        assert (run.status, run.out) == (2, b"")
        with pytest.raises(fdpreserve.Error) as raised:
            fdpreserve.exercise(properties, json=json)
        assert raised.value.message_bytes == run.err
        assert str(raised.value) == run.err.decode("iso8859_2")
        assert isinstance(raised.value, ValueError)


@pytest.mark.parametrize("call, error", [
    (lambda: fdpreserve.check(12), TypeError),
    (lambda: fdpreserve.check(None), TypeError),
    (lambda: fdpreserve.explain(b"", closure=3), TypeError),
    (lambda: fdpreserve.explain(b"", lossles=True), TypeError),
    (lambda: fdpreserve.explain(b"", why="yes"), TypeError),
    (lambda: fdpreserve.equivalent(b""), TypeError),
    (lambda: fdpreserve.check("A\ud800"), UnicodeEncodeError),
    (lambda: fdpreserve.exercise("seed=1\0"), ValueError),
    (lambda: fdpreserve.explain(b"A\n", closure="A\0"), ValueError),
])
def test_what_no_command_line_says_is_pythons_own_error(call, error):
    with pytest.raises(error) as raised:
        call()
    assert not isinstance(raised.value, fdpreserve.Error)


# Memory run out in a run is the program's message, not MemoryError: the
# runs, in a process of their own, get little more room than the input.
OUT_OF_MEMORY = r"""
import resource, sys
import fdpreserve
data = b"".join(b"N%d,M%d\n" % (i, i) for i in range(100000))
data += b"\n" + b"".join(b"N%d->M%d\n" % (i, i + 1) for i in range(100000))
size = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (size + (16 << 20), resource.RLIM_INFINITY))
for call in [fdpreserve.check, fdpreserve.explain, fdpreserve.repair,
             fdpreserve.synthesize]:
    try:
        call(data)
    except fdpreserve.Error as error:
        sys.stdout.buffer.write(error.message_bytes + b"\n")
"""


@pytest.mark.skipif(sys.platform != "linux", reason="reads /proc/self/statm")
def test_memory_run_out_is_the_programs_message():
    run = subprocess.run([sys.executable, "-c", OUT_OF_MEMORY],
                         capture_output=True, check=False)
    assert run.returncode == 0, run.stderr
    assert run.stdout == b"Nincs el\xe9g mem\xf3ria.\n" * 4
