"""The module gives what the programs write for a file of the same bytes:
fdpreserve's report and verdict, and every document and text of
fdpreserve-explain, on the examples, the fixtures and seeded random
inputs."""
import json

import pytest

import fdpreserve
from conftest import example_ids, example_inputs, random_inputs

# The companion's modes that add to the findings: the module's keywords,
# and the same options on the command line.
MODES = [
    ({}, []),
    ({"why": True}, ["--why"]),
    ({"lossless": True}, ["--lossless"]),
    ({"normal_forms": True}, ["--normal-forms"]),
    ({"project": True}, ["--project"]),
    ({"counterexamples": True}, ["--counterexamples"]),
    ({"cover": True}, ["--cover"]),
    ({"closure": "A,B"}, ["--closure", "A,B"]),
    ({"closure": b""}, ["--closure", ""]),
    ({"closure": b"\xf5,"}, ["--closure", b"\xf5,"]),
    ({"why": True, "lossless": True, "normal_forms": True, "project": True,
      "counterexamples": True, "cover": True, "closure": "B"},
     ["--why", "--lossless", "--normal-forms", "--project",
      "--counterexamples", "--cover", "--closure", "B"]),
]
ALL_MODES = MODES[-1]


def same_document(objects, run):
    """The module's objects are the program's document, key order too."""
    assert json.dumps(objects) == json.dumps(json.loads(run.out))


def agree_on_check(programs, data):
    preserving, report = fdpreserve.check(data)
    run = programs.fdpreserve(data)
    assert (run.status, run.out, run.err) == (0, b"\n", b"")
    assert report == run.report
    assert type(preserving) is bool
    # The companion's status says the same: 0 when every one is preserved.
    assert programs.explain([], data).status == (0 if preserving else 1)


def agree_on_explain(programs, data, modes):
    for keywords, options in modes:
        run = programs.explain(["--json"] + options, data)
        same_document(fdpreserve.explain(data, **keywords), run)
        text = programs.explain(options, data)
        assert fdpreserve.explain(data, json=False, **keywords) == text.out


def agree_on_inputs_written(programs, data):
    assert fdpreserve.repair(data) == programs.explain(["--repair"], data).out
    for call, option in [(fdpreserve.synthesize, "--synthesize"),
                         (fdpreserve.bcnf, "--bcnf")]:
        assert call(data) == programs.explain([option], data).out
        same_document(call(data, json=True),
                      programs.explain([option, "--json"], data))


def agree_on_equivalence(programs, data, other):
    run = programs.explain(["--json"], data, other=other)
    result = fdpreserve.equivalent(data, other)
    same_document(result, run)
    assert run.status == (0 if result["equivalent"] else 1)
    assert (fdpreserve.equivalent(data, other, json=False)
            == programs.explain([], data, other=other).out)


@pytest.mark.parametrize("path", example_inputs(), ids=example_ids())
def test_examples_and_fixtures(programs, path):
    data = path.read_bytes()
    agree_on_check(programs, data)
    agree_on_explain(programs, data, MODES)
    agree_on_inputs_written(programs, data)
    agree_on_equivalence(programs, data, b"\nA->B\nB->C\n")


def test_random_inputs(programs):
    inputs = random_inputs(2024, 300)
    for number, data in enumerate(inputs):
        try:
            agree_on_check(programs, data)
            agree_on_explain(programs, data, [MODES[0], ALL_MODES])
            if number % 3 == 0:
                agree_on_inputs_written(programs, data)
                agree_on_equivalence(programs, data, inputs[number - 1])
        except AssertionError as error:
            raise AssertionError(f"random input {number}: {data!r}") from error


# Each way of making up an exercise, its input and its answer key.
@pytest.mark.parametrize("properties", [
    "seed=1",
    "names=6,dependencies=5,components=3,lost=1,lossy,form=3NF,seed=7",
    "names=4,dependencies=3,components=2,lost=0,form=BCNF,seed=2",
])
def test_exercises(programs, properties):
    run = programs.explain(["--exercise", properties])
    assert run.status == 0
    assert fdpreserve.exercise(properties) == run.out
    same_document(fdpreserve.exercise(properties, json=True),
                  programs.explain(["--exercise", properties, "--json"]))


def test_a_str_is_its_utf8_bytes_and_any_buffer_its_bytes():
    text = "A,\u0151\n\n\u0151->A\nA->B\n"
    data = text.encode("utf-8")
    assert fdpreserve.check(text) == fdpreserve.check(data)
    assert fdpreserve.check(bytearray(data)) == fdpreserve.check(data)
    assert fdpreserve.check(memoryview(data)) == fdpreserve.check(data)
    assert fdpreserve.explain(text) == fdpreserve.explain(data)
    assert fdpreserve.explain(data, closure="\u0151")["closure"] == \
        fdpreserve.explain(data, closure="\u0151".encode())["closure"]
    assert fdpreserve.equivalent(text, data)["equivalent"] is True
