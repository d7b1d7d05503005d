#!/usr/bin/env python3
"""Grades a folder of submitted input files with the fdpreserve module:
one CSV row a file, after a header, in the order of the files' names.

    PYTHONPATH=build examples/grade.py FOLDER [--pattern '*.txt']

Each row holds the file's name; fdpreserve's verdict, the last line of its
report, in Hungarian (ISO 8859-2 there, printed as UTF-8); how many of the
dependencies are preserved, as "N of M"; whether the join of the
components is lossless ("yes" or "no"); the lowest normal form among the
components ("BCNF", "3NF", "2NF", "1NF", "not decided" when a component's
form is not decided and none is 1NF, empty without components); and the
text of the first dependency lost, empty when none is. The CSV is UTF-8,
its lines ended by CR LF, a field with a comma, quote or line break quoted.
"""
import argparse
import csv
import io
import pathlib
import sys

import fdpreserve

FORMS = ["1NF", "2NF", "3NF", "BCNF"]  # lowest first


def lowest_form(components):
    forms = [c["normal_form"] for c in components]
    if not forms:
        return ""
    decided = [FORMS.index(f) for f in forms if f is not None]
    if len(decided) < len(forms) and min(decided, default=1) > 0:
        return "not decided"
    return FORMS[min(decided)]


def grade(path):
    data = path.read_bytes()
    _, report = fdpreserve.check(data)
    verdict = report[report.rfind(b"\n") + 1:].decode("iso8859_2")
    found = fdpreserve.explain(data, lossless=True, normal_forms=True)
    lost = [d["text"] for d in found["dependencies"] if not d["preserved"]]
    return [path.name, verdict, f"{found['preserved']} of {found['total']}",
            "yes" if found["lossless"] else "no",
            lowest_form(found.get("components", [])),
            lost[0] if lost else ""]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("--pattern", default="*.txt",
                        help="which files of the folder to grade")
    args = parser.parse_args()
    out = io.TextIOWrapper(sys.stdout.buffer, encoding="utf-8", newline="")
    rows = csv.writer(out)
    rows.writerow(["file", "verdict", "preserved", "lossless", "lowest_form",
                   "first_lost"])
    for path in sorted(p for p in args.folder.glob(args.pattern)
                       if p.is_file()):
        try:
            rows.writerow(grade(path))
        except fdpreserve.Error as error:
            print(f"{path.name}: {error}", file=sys.stderr)
            return 2
    out.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
