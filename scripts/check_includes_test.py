#!/usr/bin/env python3
"""Tests of check_includes.py on small trees made in a temporary folder:
each rule fires where it must, and only there."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                      "check_includes.py")

# A tree that keeps every rule: doors from outside, internal headers from
# the tests by their path from src/, the rooms' own headers among
# themselves, and headers outside the modules.
CLEAN = {
    "src/util/include/fdpreserve/bit_mask.h": "#ifndef MASK_H_\n"
                                              "namespace fdpreserve {\n"
                                              "namespace internal {}\n}\n",
    "src/schema/include/fdpreserve/schema.h": '#include "fdpreserve/bit_mask.h"\n',
    "src/schema/lists_internal.h": "// The lists.\n#include <vector>\n\n"
                                   "namespace fdpreserve::internal {\n"
                                   "class Lists;\n}\n",
    "src/schema/line_reader.h": "",
    "src/schema/reader.cpp": '#include "schema/line_reader.h"\n'
                             '#include "line_reader.h"\n'
                             '#include "schema/lists_internal.h"\n',
    "src/analysis/include/fdpreserve/dependency_analysis.h": "",
    "src/analysis/include/fdpreserve/lossless_join.h": "",
    "src/analysis/index/index.h": '#include "fdpreserve/schema.h"\n',
    "src/analysis/closure/closure.h": '#include "analysis/index/index.h"\n',
    "src/analysis/chase/chase.cpp": '#include "analysis/closure/closure.h"\n'
                                    '#include "fdpreserve/lossless_join.h"\n',
    "src/analysis/preservation/checker.h": "",
    "src/analysis/preservation/tuning_internal.h": "",
    "src/analysis/preservation/analysis.cpp":
        '#include "analysis/preservation/checker.h"\n'
        '#include "analysis/chase/chase.h"\n'
        '#include "fdpreserve/dependency_analysis.h"\n',
    "src/analysis/chase/chase.h": "",
    "src/explain/include/fdpreserve/explanation.h": "",
    "src/explain/findings.cpp": '#include "fdpreserve/dependency_analysis.h"\n'
                                '#include "generated_version.h"\n',
    "src/tools/common/messages.h": "",
    "src/tools/main.cpp": '#include "fdpreserve/explanation.h"\n'
                          '#include "tools/common/messages.h"\n',
    "tests/support/shapes.h": "",
    "tests/reference/reference.h": "",
    "tests/analysis/test.cpp": '#include "support/shapes.h"\n'
                               '#include "reference.h"\n'
                               '#include "analysis/preservation/tuning_internal.h"\n'
                               '#include "schema/lists_internal.h"\n',
    "tests/tools/messages_test.cpp": '#include "tools/common/messages.h"\n',
    "bench/bench.cpp": '#include "schema/lists_internal.h"\n',
    "fuzz/fuzz.cpp": '#include "fdpreserve/schema.h"\n',
    "web/src/page.h": "",
    "web/src/page.cpp": '#include "page.h"\n#include "fdpreserve/explanation.h"\n',
    "python/src/module.cpp": '#include "fdpreserve/explanation.h"\n',
    "docs/notes.cpp": '#include "src/tools/common/messages.h"\n',  # not read
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, "--root", root],
                              capture_output=True, text=True, check=False)
    lines = [line for line in done.stdout.splitlines()
             if not line.endswith("(see src/README.md)")]
    return done.returncode, lines


class CheckIncludesTest(unittest.TestCase):
    def assert_each_breaks(self, cases):
        """Each case puts one file into the clean tree, which then fails
        with exactly the case's line."""
        for path, text, want in cases:
            with self.subTest(path=path, text=text):
                tree = dict(CLEAN)
                tree[path] = text
                self.assertEqual(run(tree), (1, [want]))

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(run(CLEAN), (0, []))

    def test_each_broken_rule_is_one_line_at_its_include(self):
        cases = [
            # file, its text, the line the script must print
            ("src/analysis/index/index.cpp", '\n#include "schema/line_reader.h"\n',
             'src/analysis/index/index.cpp:2: #include "schema/line_reader.h": '
             "src/schema/line_reader.h is not a door of src/schema"),
            ("src/analysis/index/index.cpp", '#include "schema/lists_internal.h"\n',
             'src/analysis/index/index.cpp:1: #include "schema/lists_internal.h": '
             "src/schema/lists_internal.h is not a door of src/schema"),
            ("web/src/page.cpp", '#include "schema/lists_internal.h"\n',
             'web/src/page.cpp:1: #include "schema/lists_internal.h": '
             "src/schema/lists_internal.h is not a door of src/schema"),
            ("python/src/module.cpp", '#include "analysis/chase/chase.h"\n',
             'python/src/module.cpp:1: #include "analysis/chase/chase.h": '
             "src/analysis/chase/chase.h is not a door of src/analysis"),
            ("tests/analysis/test.cpp", '#include "analysis/chase/chase.h"\n',
             'tests/analysis/test.cpp:1: #include "analysis/chase/chase.h": '
             "src/analysis/chase/chase.h is not a door of src/analysis"),
            ("fuzz/fuzz.cpp", '#include "schema/include/fdpreserve/schema.h"\n',
             'fuzz/fuzz.cpp:1: #include "schema/include/fdpreserve/schema.h": '
             'a door of src/schema is included as "fdpreserve/schema.h"'),
            ("src/analysis/chase/rows.cpp", '#include "analysis/preservation/checker.h"\n',
             'src/analysis/chase/rows.cpp:1: #include "analysis/preservation/checker.h": '
             "files of src/analysis/chase, src/analysis/forms, "
             "src/analysis/textbook never include from src/analysis/preservation"),
            ("src/analysis/forms/forms.cpp", '#include "fdpreserve/dependency_analysis.h"\n',
             'src/analysis/forms/forms.cpp:1: #include "fdpreserve/dependency_analysis.h": '
             "files of src/analysis/chase, src/analysis/forms, "
             "src/analysis/textbook never include from "
             "src/analysis/include/fdpreserve/dependency_analysis.h"),
            ("src/analysis/closure/closure.cpp", '#include "analysis/chase/chase.h"\n',
             'src/analysis/closure/closure.cpp:1: #include "analysis/chase/chase.h": '
             "files of src/analysis/closure, src/analysis/index never include "
             "from src/analysis/chase"),
            ("src/analysis/index/index.cpp", '#include "../preservation/checker.h"\n',
             'src/analysis/index/index.cpp:1: #include "../preservation/checker.h": '
             "files of src/analysis/closure, src/analysis/index never include "
             "from src/analysis/preservation"),
            ("tests/analysis/test.cpp", '#include "tools/common/messages.h"\n',
             'tests/analysis/test.cpp:1: #include "tools/common/messages.h": '
             "src/tools/common/messages.h is not a door of src/tools"),
            ("src/util/mask.cpp", '#include "fdpreserve/schema.h"\n',
             'src/util/mask.cpp:1: #include "fdpreserve/schema.h": '
             "src/util does not need src/schema"),
        ]
        self.assert_each_breaks(cases)

    def test_each_header_of_src_opens_its_own_namespace_first(self):
        cases = [
            # header, its text, the line the script must print
            ("src/schema/include/fdpreserve/schema.h",
             "namespace fdpreserve::internal {\n}\n",
             "src/schema/include/fdpreserve/schema.h:1: namespace "
             "fdpreserve::internal: the first namespace of this header is "
             "fdpreserve"),
            ("src/analysis/chase/chase.h", "// Rows.\nnamespace fdpreserve {\n}\n",
             "src/analysis/chase/chase.h:2: namespace fdpreserve: the first "
             "namespace of this header is fdpreserve::internal"),
            ("src/tools/common/messages.h", "#pragma once\nint status();\n",
             "src/tools/common/messages.h:2: declares outside namespace "
             "fdpreserve::internal"),
        ]
        self.assert_each_breaks(cases)

    def test_the_companion_never_includes_the_programs(self):
        tree = dict(CLEAN)
        tree["src/explain/findings.cpp"] = '#include "tools/common/messages.h"\n'
        prefix = 'src/explain/findings.cpp:1: #include "tools/common/messages.h": '
        self.assertEqual(run(tree), (1, [
            prefix + "src/tools/common/messages.h is not a door of src/tools",
            prefix + "src/explain does not need src/tools",
            prefix + "files of src/explain never include from src/tools"]))

    def test_every_offence_of_the_tree_is_printed(self):
        tree = dict(CLEAN)
        tree["web/src/page.cpp"] = ('#include "tools/common/messages.h"\n'
                                    '#include "schema/line_reader.h"\n')
        tree["bench/bench.cpp"] = '#include "analysis/index/index.h"\n'
        code, lines = run(tree)
        self.assertEqual(code, 1)
        self.assertEqual([line.split(": ")[0] for line in lines],
                         ["bench/bench.cpp:1", "web/src/page.cpp:1",
                          "web/src/page.cpp:2"])


if __name__ == "__main__":
    unittest.main()
