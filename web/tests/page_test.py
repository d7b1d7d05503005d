#!/usr/bin/python3
"""The page in headless Chromium, driven by ChromeDriver through Selenium.

usage: page_test.py PAGE BIN_DIR

PAGE is the built fdpreserve.html, opened from file://; BIN_DIR holds the
native fdpreserve and fdpreserve-explain, whose answers the page's must
equal byte for byte. Every request the browser makes goes to a proxy that
only counts them: the page must make none, nor break its own policy.
"""

import json
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from page_design_tests import DesignPageTests
from page_exercise_tests import ExercisePageTests
from page_textbook_tests import TextbookPageTests

PAGE = BIN_DIR = None
BROWSER_SERVICES = re.compile(
    r"^(GET|POST|CONNECT) (http://)?[a-z0-9.-]*"
    r"(google\.com|googleapis\.com|gstatic\.com|duckduckgo\.com)[:/]")
PRESERVING = "f\u00fcgg\u0151s\u00e9g\u00f6rz\u0151"
EXAMPLE = b"A,B\nB,C\n\nC->B\nB->A\nC->A\n"  # the page's own
driver = proxy = downloads = None


class CountingProxy:
    """Accepts connections on loopback, counts them and closes them."""

    def __init__(self):
        self.server = socket.socket()
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(16)
        self.port = self.server.getsockname()[1]
        self.connections = 0
        self.requests = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            self.connections += 1
            connection.settimeout(1)
            try:
                self.requests.append(connection.recv(200).split(b"\r\n")[0])
            except OSError:
                pass
            connection.close()


def setUpModule():
    global driver, proxy, downloads
    proxy = CountingProxy()
    downloads = tempfile.mkdtemp(prefix="page-downloads-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--disable-quic", "--disable-default-apps",
                 "--no-default-browser-check",
                 "--disable-features=OptimizationHints,MediaRouter,"
                 "NetworkTimeServiceQuerying",
                 f"--proxy-server=127.0.0.1:{proxy.port}",
                 "--proxy-bypass-list=<-loopback>",
                 "--allow-file-access-from-files"]:
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root
    options.add_argument("--user-data-dir=" +
                         tempfile.mkdtemp(prefix="page-profile-"))
    options.set_capability("goog:loggingPrefs",
                           {"browser": "ALL", "performance": "ALL"})
    service = Service(
        executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(options=options, service=service)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})


def tearDownModule():
    if driver is not None:
        driver.quit()
    shutil.rmtree(downloads, ignore_errors=True)


def native(program, *args, stdin=None):
    return subprocess.run([os.path.join(BIN_DIR, program), *args],
                          input=stdin, capture_output=True)


class PageTest(TextbookPageTests, DesignPageTests, ExercisePageTests,
               unittest.TestCase):
    EXAMPLE = EXAMPLE
    native = staticmethod(native)

    @property
    def driver(self):
        return driver

    def setUp(self):
        driver.get("file://" + os.path.abspath(PAGE))
        self.wait_done()

    def wait_done(self, timeout=60):
        # Cancel is disabled once every worker (the check's, the closure's,
        # the comparison's) has answered; then every list is drawn.
        WebDriverWait(driver, timeout).until(
            lambda d: d.find_element(By.ID, "status").text in
            ("Done.", "") and d.find_element(By.ID, "cancel")
            .get_attribute("disabled") is not None and
            not d.find_element(By.ID, "results").get_attribute("hidden") and
            d.execute_script(
                "const drawn = (s) => document.querySelector(s).dataset;"
                "return drawn('#dependencies tbody').complete === 'true' &&"
                " drawn('#forms tbody').complete === 'true' &&"
                " drawn('#forms tbody').projected === 'true' &&"
                " drawn('#closure-steps').complete === 'true' &&"
                " drawn('#not-implied tbody').complete === 'true';"))

    def text(self, element_id):
        return driver.find_element(By.ID, element_id).text

    def set_input(self, text, element_id="input"):
        # As typed: the page checks a small input, asks the closure and
        # compares the lists as they change.
        driver.execute_script(
            "const a = document.getElementById(arguments[1]);"
            "a.value = arguments[0];"
            "a.dispatchEvent(new Event('input'));", text, element_id)
        time.sleep(0.4)
        self.wait_done()

    def write_input(self, data):
        path = os.path.join(tempfile.mkdtemp(prefix="page-input-"), "input.txt")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def open_file(self, data):
        path = self.write_input(data)
        driver.execute_script("document.getElementById('status')"
                              ".textContent = 'opening';")
        driver.find_element(By.ID, "file").send_keys(path)
        WebDriverWait(driver, 60).until(
            lambda d: d.find_element(By.ID, "status").text == "Done.")
        self.wait_done()
        return path

    def download(self, link_id):
        for name in os.listdir(downloads):
            os.remove(os.path.join(downloads, name))
        driver.find_element(By.ID, link_id).click()
        # Chromium reserves the file's name with an empty file before it
        # writes the bytes beside it and renames them over it. The download
        # is done once only that name is left and its size holds still.
        deadline = time.time() + 30
        last, still = None, 0
        while time.time() < deadline:
            time.sleep(0.05)
            names = os.listdir(downloads)
            if len(names) != 1 or names[0].endswith(".crdownload"):
                last, still = None, 0
                continue
            size = os.path.getsize(os.path.join(downloads, names[0]))
            still = still + 1 if size == last else 0
            last = size
            if still >= 4:
                with open(os.path.join(downloads, names[0]), "rb") as f:
                    return f.read()
        self.fail(f"{link_id}: nothing was downloaded")

    def rows(self, table="dependencies"):
        # In one call: a call a cell takes minutes on a long table. Of a
        # cell with a counterexample, the text before it.
        return driver.execute_script(
            "return [...document.querySelectorAll(arguments[0])]"
            ".map(tr => [...tr.cells].map(td => td.querySelector('table') ?"
            " td.firstChild.textContent : td.innerText));",
            f"#{table} > tbody > tr")

    def items(self, list_id):
        return driver.execute_script(
            "return [...document.getElementById(arguments[0]).children]"
            ".map(li => li.textContent);", list_id)

    def counterexamples(self):
        # Each table: its caption, then its rows' cells.
        return driver.execute_script(
            "return [...document.querySelectorAll("
            "'#dependencies table.counterexample')].map(t => [t.caption"
            ".textContent, ...[...t.rows].map(r => [...r.cells]"
            ".map(c => c.textContent))]);")

    def test_textbook_example_preserving_with_derivations(self):
        self.assertEqual(self.text("verdict-hu"), PRESERVING)
        self.assertEqual(self.text("verdict-en"), "(dependency-preserving)")
        self.assertEqual(self.rows(), [
            ["4", "C->B", "preserved", "line 2 {B,C} adds B"],
            ["5", "B->A", "preserved", "line 1 {A,B} adds A"],
            ["6", "C->A", "preserved",
             "line 2 {B,C} adds B\nline 1 {A,B} adds A"]])
        self.assertIn("Nothing to repair", self.text("repair-summary"))

    def test_lost_dependency_and_a_repair_that_preserves(self):
        self.set_input("A,B\nA,C\n\nA->B\nB->C\n")
        self.assertEqual(self.text("verdict-hu"), "nem " + PRESERVING)
        self.assertEqual(self.rows()[1],
                         ["5", "B->C", "lost", "Z = {B}, missing: C"])
        self.assertEqual(self.text("repair-added"), "B,C")
        repaired = self.download("download-repaired")
        self.assertEqual(repaired, b"A,B\nA,C\nB,C\n\nA->B\nB->C\n")
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "repaired.txt")
            with open(path, "wb") as f:
                f.write(repaired)
            report = os.path.join(work, "report")
            self.assertEqual(native("fdpreserve", path, report).returncode, 0)
            with open(report, "rb") as f:
                self.assertTrue(
                    f.read().endswith(b"\n\nf\xFCgg\xF5s\xE9g\xF6rz\xF5"))

    def test_lossless_tableau(self):
        cases = [
            # input, answer, proof row (line), cells of that row
            ("A,B\nB,C\n\nB->A\n", "Lossless", "2", ["a", "a", "a"]),
            ("A,B\nC,D\n\nA->B\n", "Not lossless", None, None),
        ]
        for text, answer, proof, cells in cases:
            with self.subTest(input=text):
                self.set_input(text)
                self.assertTrue(self.text("lossless-answer").startswith(answer))
                marked = driver.find_elements(By.CSS_SELECTOR,
                                              "#tableau tr.proof")
                if proof is None:
                    self.assertEqual(marked, [])
                    continue
                self.assertEqual(len(marked), 1)
                self.assertTrue(marked[0].text.startswith(f"line {proof} "))
                self.assertEqual(
                    [td.text for td in marked[0].find_elements(
                        By.CSS_SELECTOR, "td.distinguished")], cells)

    def test_keys_and_normal_forms(self):
        self.set_input("S,T,J\nA,B,C\n\nS,J->T\nT->J\nA,B->C\nA->C\n")
        rows = driver.execute_script(
            "return [...document.querySelectorAll('#forms tbody tr')]"
            ".map(tr => [...tr.cells].map(c => c.innerText));")
        self.assertEqual(rows, [
            ["line 1 {J,S,T}", "{S,T} {J,S}", "3NF", "violates BCNF: T->J",
             "J,S->T\nT->J"],
            ["line 2 {A,B,C}", "{A,B}", "1NF (not 2NF)",
             "violates BCNF: A->C\nviolates 3NF: A->C\nviolates 2NF: A->C",
             "A->C"]])
        self.assertEqual(self.text("forms-schema"),
                         "Keys of all the names: {A,B,S,T} {A,B,J,S}")

    def test_json_equals_the_native_companion(self):
        rng = random.Random(7)
        inputs = {
            "textbook": b"A,B\nB,C\n\nC->B\nB->A\nC->A\n",
            "crlf and bytes 80 to FF": b"N\xE9v,C\xEDm\r\nC\xEDm,Ir\xE1ny\r\n"
                                       b"\r\nN\xE9v->C\xEDm\r\nC\xEDm->\xFF\x80"
                                       b"\r\n\xF5,\xFB->N\xE9v",
            "utf-8 names": "Név,Cím\n\nNév->Cím\n".encode(),
            "empty": b"",
            "binary": bytes(rng.randrange(256) for _ in range(4000)),
            "empty names and sides": b",A\n\n->A\nA->\n,->A\n\n",
        }
        for name, data in inputs.items():
            with self.subTest(input=name):
                path = self.open_file(data)
                expected = native("fdpreserve-explain", "--json", path)
                self.assertIn(expected.returncode, (0, 1))
                self.assertEqual(self.download("download-json"),
                                 expected.stdout)
                verdict = PRESERVING if expected.returncode == 0 \
                    else "nem " + PRESERVING
                self.assertEqual(self.text("verdict-hu"), verdict)

    def test_empty_input(self):
        self.set_input("")
        self.assertEqual(self.text("verdict-hu"), PRESERVING)
        self.assertEqual(self.text("counts"), "0 of 0 dependencies preserved.")
        self.assertTrue(self.text("lossless-answer").startswith("Not lossless"))

    def test_large_input_shows_progress_can_be_cancelled_and_is_capped(self):
        lines = [f"a{i},a{i + 1}" for i in range(300)] + [""]
        lines += [f"a{i % 300}->a{i % 300 + 1}" for i in range(3000)]
        self.open_file(("\n".join(lines) + "\n").encode())
        self.assertEqual(self.text("verdict-hu"), PRESERVING)
        self.assertIn("The first 1000 of 3000 dependencies",
                      self.text("dependencies-note"))
        self.assertEqual(len(self.rows()), 1000)
        self.assertIn("has 300 rows and 301 columns; the first 200 rows and "
                      "60 columns", self.text("tableau-note"))
        tableau = self.download("download-tableau").split(b"\n")
        self.assertEqual(len(tableau), 302)  # a header, a line a row, ""
        self.assertEqual(len(tableau[1].split(b"\t")), 302)
        # A check under way (a long chase: left sides of two names, which
        # the chase visits merge by merge) is cancelled, and the page
        # answers the next one.
        driver.find_element(By.ID, "edit-file").click()
        lines = [f"a{i},a{i + 1}" for i in range(6000)] + [""]
        lines += [f"a{i},a{i + 1}->a{i + 2}" for i in range(6000)]
        driver.execute_script("document.getElementById('input').value = "
                              "arguments[0];", "\n".join(lines))
        driver.find_element(By.ID, "run").click()
        WebDriverWait(driver, 30, poll_frequency=0.05).until(
            lambda d: d.find_element(By.ID, "status").text.startswith(
                "Chasing"))
        driver.find_element(By.ID, "cancel").click()
        self.assertEqual(self.text("status"), "Cancelled.")
        self.assertIsNotNone(  # every worker's run ended
            driver.find_element(By.ID, "cancel").get_attribute("disabled"))
        self.assertFalse(driver.find_element(By.ID, "progress").is_displayed())
        self.set_input("A,B\n\nA->B\n")
        self.assertEqual(self.rows(), [["3", "A->B", "preserved",
                                        "line 1 {A,B} adds B"]])

    def test_no_request_and_no_breach_of_the_policy(self):
        self.set_input("A,B\n\nA->B\n")
        self.design("bcnf")
        self.ask_exercise({"exercise-seed": "5"})
        # The browser asks its own services for updates and the like, and
        # opens connections ahead that ask nothing; the page asks nothing of
        # anyone.
        page_requests = [r for r in proxy.requests if r and
                         not BROWSER_SERVICES.search(r.decode("latin-1"))]
        self.assertEqual(page_requests, [])
        for entry in driver.get_log("browser"):
            self.assertNotIn("blocked", entry["message"])
            self.assertNotEqual(entry["level"], "SEVERE", entry["message"])
        for entry in driver.get_log("performance"):
            event = json.loads(entry["message"])["message"]
            params = event.get("params", {})
            if (event["method"] == "Network.requestWillBeSent" and
                    params.get("documentURL", "").startswith("file:")):
                self.assertRegex(params["request"]["url"], r"^(file|blob|data):")
        # A request tried from the page is refused, and said to be.
        driver.execute_script("fetch('http://probe.invalid/').catch(() => 0)")
        time.sleep(0.5)
        self.assertTrue(any("blocked by the page's policy: http://probe.invalid"
                            in e["message"] for e in driver.get_log("browser")))
        self.assertFalse(any(b"probe.invalid" in r for r in proxy.requests))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PAGE, BIN_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
