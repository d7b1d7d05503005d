"""The page's textbook answers in headless Chromium: the closure box with
its steps, the cover, each component's projection, a counterexample beside
each lost dependency, and the comparison with a second list, each held to
the native companion. A mixin of page_test.py's PageTest, whose browser,
helpers and native programs it uses through `self`."""

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


class TextbookPageTests:
    def test_textbook_answers_on_the_textbook_example(self):
        # The example, with the closure of C asked from the start.
        self.assertEqual(self.text("closure-answer"),
                         "closure of {C}: {A,B,C}")
        self.assertEqual(self.items("closure-steps"),
                         ["line 4: C->B adds B", "line 6: C->A adds A"])
        self.assertTrue(self.driver.find_element(By.ID, "closure-note")
                        .get_attribute("hidden"))
        self.assertTrue(self.text("cover-summary").startswith(
            "A minimal cover of the whole list: 2 dependencies,"))
        cover = self.driver.find_element(By.ID, "cover")
        self.assertEqual(cover.get_attribute("value"), "C->B\nB->A\n")
        self.assertEqual(self.download("download-cover"), b"C->B\nB->A\n")
        copy = self.driver.find_element(By.ID, "copy-cover")
        copy.click()
        WebDriverWait(self.driver, 5).until(lambda d: copy.text == "Copied")
        self.assertEqual([row[4] for row in self.rows("forms")],
                         ["B->A", "C->B"])
        # Nothing to compare with yet.
        self.assertTrue(self.text("compare-status").startswith(
            "Type or open another list"))
        self.assertEqual(self.rows("not-implied"), [])

    def test_closure_of_names_as_a_component_line_writes_them(self):
        data = b"A,B\n\n->B\nA->C\nC,B->D\nD->\n"
        path = self.write_input(data)
        self.set_input(data.decode())
        # The empty set, the empty name, names the input lacks, a comma at
        # the end: each as the native companion answers it.
        for names in ["A", "", ",", "X,D,", "C,,B"]:
            with self.subTest(names=names):
                self.set_input(names, "closure-names")
                lines = self.native("fdpreserve-explain", "--closure", names,
                               path).stdout.decode().splitlines()
                head = next(i for i, line in enumerate(lines)
                            if line.startswith("closure of "))
                self.assertEqual(self.text("closure-answer"), lines[head])
                steps = []
                for line in lines[head + 1:]:
                    _, at, text, adds = line.split("\t")
                    steps.append(f"{at}: {text} {adds}")
                self.assertEqual(self.items("closure-steps"), steps)
                self.assertEqual(self.text("closure-status"), "")
        # A new input asks the closure of the same names again.
        self.set_input("A,B\n\nA->B\n")
        self.assertEqual(self.text("closure-answer"),
                         "closure of {,B,C}: {,B,C}")
        self.assertEqual(self.text("closure-note"),
                         "No dependency adds a name to these.")

    def test_counterexample_beside_each_lost_dependency(self):
        self.set_input("A,B\nA,C\n\nA->B\nB->C\n")
        self.assertEqual(self.rows()[1],
                         ["5", "B->C", "lost", "Z = {B}, missing: C"])
        self.assertEqual(self.counterexamples(), [[
            "Counterexample: two rows every component's own dependencies "
            "allow, that break this one",
            ["", "A", "B", "C"], ["row 1", "0", "0", "0"],
            ["row 2", "1", "0", "1"]]])
        # Past the columns the text shows, the others are elided as the
        # native companion elides them.
        data = ("A,B\nB,C\n" + "".join(f"N{i}," for i in range(15)) +
                "C\n\nA->B\nA->C\n" +
                "".join(f"C->N{i}\n" for i in range(14))).encode()
        self.set_input(data.decode())
        lines = self.native("fdpreserve-explain", "--counterexamples",
                       self.write_input(data)).stdout.decode().splitlines()
        at = next(i for i, line in enumerate(lines)
                  if line.startswith("counterexample\t"))
        head, row1, row2 = (line.split("\t") for line in lines[at:at + 3])
        self.assertEqual(head[-1], "(12 of 18 columns; of the others, "
                                   "0 agree and 6 differ)")
        [table] = self.counterexamples()
        self.assertTrue(table[0].endswith(" " + head[-1]))
        self.assertEqual(table[1:], [[""] + head[1:-1] + ["\u2026"],
                                     row1[:-1] + ["\u2026"],
                                     row2[:-1] + ["\u2026"]])

    def test_equivalence_both_ways(self):
        # The example against its own cover, typed: equivalent.
        self.set_input("\nC->B\nB->A\n", "other")
        self.assertEqual(self.text("compare-answer"),
                         "Equivalent: every set of names has the same "
                         "closure under both lists.")
        self.assertEqual(self.rows("not-implied"), [])
        # A list each of whose sides holds what the other does not imply,
        # from a file, byte for byte: the native companion's lines.
        other = b"A,B\r\nB,C\r\n\r\nA->B\r\nB->A\r\nA->C\r\n"
        other_path = self.write_input(other)
        self.driver.find_element(By.ID, "other-file").send_keys(other_path)
        WebDriverWait(self.driver, 30).until(
            lambda d: d.find_element(By.ID, "compare-answer").text
            .startswith("Not equivalent: 4 dependencies"))
        self.wait_done()
        lines = self.native("fdpreserve-explain", "--equivalent", other_path,
                       self.write_input(self.EXAMPLE)).stdout.decode().splitlines()
        self.assertEqual(lines[-1], "equivalent: no")
        expected = []
        for line in lines[:-1]:
            where, text, reached, missing = line.split("\t")
            _, which, _, number = where.split(" ")
            expected.append(["this input" if which == "1" else
                             "the other list", number, text,
                             "{" + reached[len("reached: "):] + "}",
                             missing[len("missing: "):]])
        self.assertEqual(self.rows("not-implied"), expected)
        self.assertEqual(expected[0], ["this input", "4", "C->B", "{C}", "B"])
        self.assertEqual(expected[-1],
                         ["the other list", "6", "A->C", "{A}", "C"])
        # A new input is compared with the same file again.
        self.set_input("A,B\nB,C\n\nA->B\nB->A\nA->C\n")
        self.assertEqual(self.rows("not-implied"), [])
        self.assertTrue(self.text("compare-answer").startswith("Equivalent"))
        self.driver.find_element(By.ID, "edit-other").click()
        self.set_input("", "other")
        self.assertTrue(self.text("compare-status").startswith(
            "Type or open another list"))

    def test_long_textbook_lists_are_cut_and_drawn(self):
        n = 1200
        lines = [f"a{i},a{i + 1}" for i in range(n)] + [""]
        lines += [f"a{i}->a{i + 1}" for i in range(n)]
        self.set_input("a0", "closure-names")
        self.set_input("\nb->c\n", "other")
        self.open_file(("\n".join(lines) + "\n").encode())
        self.wait_done(120)
        self.assertEqual(len(self.items("closure-steps")), 1000)
        self.assertEqual(self.items("closure-steps")[-1],
                         "line 2201: a999->a1000 adds a1000")
        self.assertEqual(self.text("closure-note"),
                         f"The first 1000 of {n} steps are shown.")
        self.assertEqual(len(self.rows("not-implied")), 1000)
        self.assertEqual(self.text("compare-note"),
                         f"The first 1000 of {n + 1} are shown.")
        forms = self.rows("forms")
        self.assertEqual(len(forms), 1000)
        self.assertEqual(forms[999][4], "a999->a1000")
        self.assertTrue(self.text("cover-summary").startswith(
            f"A minimal cover of the whole list: {n} dependencies,"))
        self.assertEqual(self.download("download-cover"),
                         "".join(f"a{i}->a{i + 1}\n"
                                 for i in range(n)).encode())
