#!/usr/bin/env python3
"""Checks the rule of the rooms: reads every #include "..." of src/, tests/,
bench/, fuzz/, web/ and python/ and prints one line per include that breaks a rule
below (file:line: what it includes and why it may not), and one line per
header of src/ whose first namespace is not its own (a door's is
`fdpreserve`, every other header's `fdpreserve::internal`). Exits 1 when
there is any, 0 when there is none. src/README.md says the same in words.

    scripts/check_includes.py [--root DIR]
"""
import argparse
import os
import re
import sys

# The rules, as data.

# The modules. A module's doors are its include/fdpreserve/*.h, included
# as "fdpreserve/NAME.h"; every other header of a module is its own.
MODULES = ["src/util", "src/schema", "src/analysis", "src/messages",
           "src/explain", "src/tools"]

# The folders whose files are read. web/ and python/ are outside every
# module.
SCANNED = ["src", "tests", "bench", "fuzz", "web", "python"]
SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# Outside a module, files of these folders may also include the module's
# *_internal.h headers, by their path from src/ ("schema/x_internal.h").
MAY_INCLUDE_INTERNAL = ["tests", "bench", "fuzz"]

# The programs have no door: their own pieces (the report writer, the end
# of a run out of memory) are tested where they stand, by their path from
# src/, from the folder of tests that mirrors them.
PROGRAM_TESTS = {"tests/tools": "src/tools"}

# Which modules each module needs: it includes their doors and no other's.
NEEDS = {
    "src/util": [],
    "src/schema": ["src/util"],
    "src/analysis": ["src/schema", "src/util"],
    "src/messages": [],
    "src/explain": ["src/analysis", "src/messages", "src/schema", "src/util"],
    "src/tools": ["src/explain", "src/analysis", "src/messages", "src/schema",
                  "src/util"],
}

# The rooms: files under the folders on the left never include a header
# under the folders (or the file) on the right.
NEVER = [
    (["src/analysis/chase", "src/analysis/forms", "src/analysis/textbook"],
     ["src/analysis/preservation",
      "src/analysis/include/fdpreserve/dependency_analysis.h"]),
    (["src/analysis/closure", "src/analysis/index"],
     ["src/analysis/preservation", "src/analysis/chase", "src/analysis/forms",
      "src/analysis/repair", "src/analysis/textbook"]),
    (["src/explain"], ["src/tools"]),
]

# Where a quoted include is looked for after the including file's folder,
# as the builds' include paths have it.
SEARCH = ["src", "tests", "tests/reference", "tests/support"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# The namespace a header of src/ opens first: the doors' own, or the inner
# one of everything else.
DOOR_NAMESPACE = "fdpreserve"
INNER_NAMESPACE = "fdpreserve::internal"
NAMESPACE = re.compile(r"^namespace\s+([\w:]+)\s*\{")


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def module_of(path):
    for module in MODULES:
        if under(path, module):
            return module
    return None


def is_door(path, module):
    door = module + "/include/fdpreserve/"
    return path.startswith(door) and "/" not in path[len(door):]


def resolve(root, includer, name):
    """The included file, relative to root, or None if it is not found."""
    if name.startswith("fdpreserve/"):
        for module in MODULES:
            candidate = module + "/include/" + name
            if os.path.isfile(os.path.join(root, candidate)):
                return candidate
    for folder in [os.path.dirname(includer)] + SEARCH:
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def offences(root, includer, name, target):
    """The rules `includer` breaks by including `name`, found at `target`."""
    found = []
    home, module = module_of(includer), module_of(target)
    if module is not None and module != home:
        door = is_door(target, module)
        if door and name != "fdpreserve/" + os.path.basename(target):
            found.append(f"a door of {module} is included as "
                         f'"fdpreserve/{os.path.basename(target)}"')
        elif not door:
            internal = (target.endswith("_internal.h")
                        and name == target[len("src/"):]
                        and any(under(includer, f)
                                for f in MAY_INCLUDE_INTERNAL))
            program = any(under(includer, tests) and module == src
                          and name == target[len("src/"):]
                          for tests, src in PROGRAM_TESTS.items())
            if not internal and not program:
                found.append(f"{target} is not a door of {module}")
        if home is not None and module not in NEEDS[home]:
            found.append(f"{home} does not need {module}")
    for rooms, forbidden in NEVER:
        if any(under(includer, r) for r in rooms):
            for f in forbidden:
                if under(target, f):
                    found.append(f"files of {', '.join(rooms)} never include "
                                 f"from {f}")
    return found


def sources(root):
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for file in sorted(files):
                if file.endswith(SUFFIXES):
                    path = os.path.join(folder, file)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def namespace_offence(root, header):
    """The line for `header` of src/ when its first namespace is not its
    own, or when it declares something outside any namespace."""
    module = module_of(header)
    if module is None or not header.endswith((".h", ".hpp")):
        return None
    want = DOOR_NAMESPACE if is_door(header, module) else INNER_NAMESPACE
    with open(os.path.join(root, header), encoding="utf-8",
              errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = NAMESPACE.match(line)
            if match:
                if match.group(1) == want:
                    return None
                return (f"{header}:{number}: namespace {match.group(1)}: "
                        f"the first namespace of this header is {want}")
            text = line.strip()
            if text and not text.startswith(("#", "//")):
                return (f"{header}:{number}: declares outside namespace "
                        f"{want}")
    return None


def check(root):
    lines = []
    for includer in sources(root):
        with open(os.path.join(root, includer), encoding="utf-8",
                  errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(1)
                target = resolve(root, includer, name)
                if target is None:
                    continue  # not a file of the tree (a generated header)
                for why in offences(root, includer, name, target):
                    lines.append(f'{includer}:{number}: #include "{name}": '
                                 f"{why}")
        offence = namespace_offence(root, includer)
        if offence:
            lines.append(offence)
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    lines = check(os.path.abspath(args.root))
    for line in lines:
        print(line)
    if lines:
        print(f"{len(lines)} includes or namespaces break the rule of the "
              "rooms (see src/README.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
