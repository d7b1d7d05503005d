"""The page's exercise form in headless Chromium: the input made up for the
properties asked, the very bytes of `fdpreserve-explain --exercise`, the
same again for the same seed, and its answer key hidden until asked. A
mixin of page_test.py's PageTest, whose browser, helpers and native
programs it uses through `self`."""

import json

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# The form's fields and the values of each property, as --exercise
# names them.
ASKED = {"exercise-names": "6", "exercise-dependencies": "5",
         "exercise-components": "3", "exercise-lost": "1",
         "exercise-join": "lossy", "exercise-form-asked": "3NF",
         "exercise-seed": "7"}
ASKED_TEXT = "names=6,dependencies=5,components=3,lost=1,lossy,form=3NF,seed=7"


class ExercisePageTests:
    def ask_exercise(self, fields):
        self.driver.execute_script(
            "for (const [id, value] of Object.entries(arguments[0])) {"
            "  document.getElementById(id).value = value; }"
            "document.getElementById('exercise-status').textContent = '';",
            fields)
        self.driver.find_element(By.ID, "new-exercise").click()
        WebDriverWait(self.driver, 120).until(
            lambda d: d.find_element(By.ID, "exercise-status").text not in
            ("", "Making up an exercise\u2026") and
            d.find_element(By.ID, "cancel").get_attribute("disabled")
            is not None)

    def input_value(self):
        return self.driver.find_element(By.ID, "input").get_attribute("value")

    def shown(self, element_id):
        return self.driver.find_element(By.ID, element_id).is_displayed()

    def test_exercise_for_the_properties_asked_with_its_answers_hidden(self):
        self.ask_exercise(ASKED)
        self.assertEqual(self.text("exercise-asked"),
                         "fdpreserve-explain --exercise " + ASKED_TEXT)
        made = self.native("fdpreserve-explain", "--exercise", ASKED_TEXT)
        self.assertEqual(made.returncode, 0)
        self.assertEqual(self.input_value(), made.stdout.decode())
        # Nothing of the answers shows until asked: neither the key nor
        # the check of the input.
        self.assertFalse(self.shown("exercise-answers"))
        self.assertFalse(self.shown("results"))
        self.assertEqual(self.text("status"),
                         "Press Check once the exercise is answered.")
        show = self.driver.find_element(By.ID, "show-answers")
        self.assertEqual(show.get_attribute("aria-expanded"), "false")
        show.click()
        self.assertTrue(self.shown("exercise-answers"))
        self.assertEqual(show.text, "Hide answers")
        key = json.loads(self.native("fdpreserve-explain", "--exercise",
                                     ASKED_TEXT, "--json").stdout)
        self.assertEqual(key["exercise"]["input"], made.stdout.decode())
        answers = key["answers"]
        lost = [d for d in answers["dependencies"] if not d["preserved"]]
        self.assertEqual(len(lost), 1)
        self.assertEqual(self.items("answers-lost"),
                         [f"line {lost[0]['line']}: {lost[0]['text']} is lost"])
        self.assertEqual(self.text("answers-join"), "The join is lossy.")
        self.assertEqual(self.text("answers-verdict"),
                         f"{answers['preserved']} of {answers['total']} "
                         "dependencies preserved: not dependency-preserving.")
        forms = self.rows("answers-forms")
        self.assertEqual([row[-1] for row in forms],
                         [{"1NF": "1NF (not 2NF)"}.get(f, f) for f in
                          (c["normal_form"] for c in answers["components"])])
        self.assertEqual(len(forms), 3)
        self.assertIn("3NF", [row[-1] for row in forms])
        # The same properties and seed give the same input, its key hidden
        # again; another seed, another one, as the program draws it.
        self.ask_exercise(ASKED)
        self.assertEqual(self.input_value(), made.stdout.decode())
        self.assertFalse(self.shown("exercise-answers"))
        self.ask_exercise(dict(ASKED, **{"exercise-seed": "8"}))
        other = self.native("fdpreserve-explain", "--exercise",
                            ASKED_TEXT.replace("seed=7", "seed=8")).stdout
        self.assertEqual(self.input_value(), other.decode())
        self.assertNotEqual(other, made.stdout)
        # Check gives the verdict of the exercise's input.
        self.driver.find_element(By.ID, "run").click()
        self.wait_done()
        self.assertEqual(self.text("verdict-hu"),
                         "nem f\u00fcgg\u0151s\u00e9g\u00f6rz\u0151")

    def test_exercise_left_free_and_trouble(self):
        # Fields left empty are left out, and drawn by the program.
        free = dict.fromkeys(ASKED, "")
        self.ask_exercise(dict(free, **{"exercise-seed": "3"}))
        self.assertEqual(self.text("exercise-asked"),
                         "fdpreserve-explain --exercise seed=3")
        self.assertEqual(self.input_value(), self.native(
            "fdpreserve-explain", "--exercise", "seed=3").stdout.decode())
        before = self.input_value()
        for fields, message in [
                ({"exercise-names": "27"},
                 "A k\u00e9rt feladatot nem \u00e9rtem. "
                 "(The exercise asked is not understood.)"),
                ({"exercise-names": "1", "exercise-components": "2",
                  "exercise-dependencies": "0", "exercise-lost": "0",
                  "exercise-join": "lossless", "exercise-form-asked": "1NF"},
                 "Ilyen feladatot nem tal\u00e1ltam. "
                 "(No such exercise was found.)")]:
            with self.subTest(fields=fields):
                self.ask_exercise(dict(free, **fields))
                self.assertEqual(self.text("exercise-status"), message)
                self.assertEqual(self.input_value(), before)
                show = self.driver.find_element(By.ID, "show-answers")
                self.assertIsNotNone(show.get_attribute("disabled"))
