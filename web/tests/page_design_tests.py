"""The page's designs in headless Chromium: the Synthesize and BCNF
buttons, with the components, how each arose, the dependencies lost and
the designed input, held to the native companion and loaded back as the
input. A mixin of page_test.py's PageTest, whose browser, helpers and
native programs it uses through `self`."""

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

NO_PAIR = ("in BCNF: no two names of which one follows from the others "
           "but the second")


class DesignPageTests:
    def design(self, button, timeout=60):
        self.driver.execute_script(
            "document.getElementById('design-status').textContent = 'asked';")
        self.driver.find_element(By.ID, button).click()
        WebDriverWait(self.driver, timeout).until(
            lambda d: d.find_element(By.ID, "design-status").text == "" and
            d.execute_script(
                "const drawn = (s) => document.querySelector(s).dataset;"
                "return document.getElementById('design-answer').className"
                " === 'trouble' ||"
                " (drawn('#synthesis-components tbody').complete === 'true'"
                " && drawn('#bcnf-components tbody').complete === 'true'"
                " && drawn('#design-notes').complete === 'true');"))
        self.wait_done()

    def designed(self):
        return self.driver.find_element(By.ID, "designed").get_attribute(
            "value")

    def load_designed(self):
        self.driver.execute_script(
            "document.getElementById('status').textContent = 'loading';")
        self.driver.find_element(By.ID, "load-designed").click()
        WebDriverWait(self.driver, 60).until(
            lambda d: d.find_element(By.ID, "status").text == "Done.")
        self.wait_done()

    def test_synthesis_and_bcnf_of_the_textbook_example(self):
        path = self.write_input(self.EXAMPLE)
        synthesis = [["1", "B,C", "holds:\nC->B (line 4)"],
                     ["2", "A,B", "holds:\nB->A (line 5)"]]
        cases = [
            # button, heading, BCNF rows, the native mode
            ("synthesize", "3NF synthesis", [], "--synthesize"),
            ("bcnf", "BCNF decomposition",
             [["1", "B,C", "component 1 {B,C}\n" + NO_PAIR],
              ["2", "A,B", "component 2 {A,B}\n" + NO_PAIR]], "--bcnf"),
        ]
        for button, heading, bcnf, mode in cases:
            with self.subTest(button=button):
                self.set_input(self.EXAMPLE.decode())
                self.design(button)
                self.assertEqual(self.text("design-heading"), heading)
                self.assertTrue(self.text("design-hu").endswith(
                    "2 components; it preserves every dependency."))
                self.assertEqual(self.rows("synthesis-components"), synthesis)
                self.assertEqual(self.rows("bcnf-components"), bcnf)
                self.assertEqual(self.items("design-notes"), [])
                expected = self.native("fdpreserve-explain", mode, path)
                self.assertEqual(expected.returncode, 0)
                self.assertEqual(expected.stdout,
                                 b"B,C\nA,B\n\nC->B\nB->A\nC->A\n")
                self.assertEqual(self.designed(), expected.stdout.decode())
                self.assertEqual(self.download("download-designed"),
                                 expected.stdout)
                self.load_designed()
                self.assertEqual(
                    self.driver.find_element(By.ID, "input")
                    .get_attribute("value"), expected.stdout.decode())
                self.assertEqual(self.rows()[0], ["4", "C->B", "preserved",
                                                  "line 1 {B,C} adds B"])

    def test_bcnf_loses_what_the_synthesis_keeps(self):
        self.set_input("A,B,C\n\nA,B->C\nC->B\n")
        self.design("bcnf")
        self.assertEqual(self.text("design-hu"),
                         "A lossless decomposition into BCNF: 2 components; "
                         "it does not preserve every dependency.")
        self.assertEqual(self.rows("bcnf-components"), [
            ["1", "B,C", "component 1 {A,B,C}\n" + NO_PAIR],
            ["2", "A,C", "component 1 {A,B,C}\n" + NO_PAIR]])
        self.assertEqual(self.items("design-notes"), [
            "line 3: A,B->C is not preserved; the 3NF synthesis "
            "(--synthesize) preserves it"])
        self.assertEqual(self.rows("synthesis-components"), [
            ["1", "A,B,C", "holds:\nA,B->C (line 3)\nC->B (line 4)"]])
        self.load_designed()
        self.assertEqual(self.driver.find_element(By.ID, "input")
                         .get_attribute("value"), "B,C\nA,C\n\nA,B->C\nC->B\n")
        self.assertEqual(self.rows()[0][:3], ["4", "A,B->C", "lost"])
        # The synthesis keeps it, with the key of all the names it adds.
        self.set_input("A,B\nC,D\n\nA->B\nC->D\n")
        self.design("synthesize")
        self.assertEqual(self.rows("synthesis-components")[2],
                         ["3", "A,C", "a key of all the names, since no "
                          "other component holds one"])

    def test_design_of_bytes_loads_back_byte_for_byte(self):
        # ISO 8859-2 names and line breaks of carriage return and line
        # feed: no text area holds them unchanged, so the designed input is
        # taken as a file's bytes; a dependency with an empty left side is
        # kept by no decomposition.
        data = b"N\xE9v,C\xEDm\r\n\r\nN\xE9v->C\xEDm\r\n->C\xEDm\r\n"
        path = self.open_file(data)
        self.design("synthesize")
        expected = self.native("fdpreserve-explain", "--synthesize", path)
        self.assertEqual(expected.returncode, 1)
        self.assertEqual(self.download("download-designed"), expected.stdout)
        self.assertEqual(self.items("design-notes"),
                         ["line 4: ->C\u00edm is preserved by no "
                          "decomposition"])
        self.assertEqual(self.text("design-answer").split("; ")[-1],
                         "it does not preserve every dependency.")
        self.load_designed()
        self.assertTrue(self.text("file-note").startswith(
            f"The input is the designed input ({len(expected.stdout)} bytes)"))
        designed = self.write_input(expected.stdout)
        self.assertEqual(self.download("download-json"),
                         self.native("fdpreserve-explain", "--json",
                                     designed).stdout)

    def test_trouble_is_the_message_of_every_mode(self):
        # One dependency whose right names each take the whole left side
        # into the minimal cover: more than the module's memory holds. Put
        # in the text area unchecked, it is only designed.
        n = 40000
        text = (",".join(f"l{i}" for i in range(n)) + "->" +
                ",".join(f"r{i}" for i in range(n)))
        self.driver.execute_script(
            "document.getElementById('input').value = arguments[0];",
            "\n" + text + "\n")
        self.design("bcnf", timeout=240)
        self.assertEqual(self.text("design-answer"),
                         "Nincs el\u00e9g mem\u00f3ria. (Not enough memory.)")
        self.assertFalse(self.driver.find_element(By.ID, "design-result")
                         .is_displayed())
        # The page goes on: the next design is drawn.
        self.set_input("A,B\n\nA->B\n")
        self.design("synthesize")
        self.assertEqual(self.rows("synthesis-components"),
                         [["1", "A,B", "holds:\nA->B (line 3)"]])
