#!/usr/bin/python3
"""Times the page in headless Chromium against the native companion.

usage: page_bench.py PAGE BIN_DIR [SIZES...] [--runs N]

For each size n (dependencies, default 10000 and 100000) it writes the
profile-like input of bench/compare.py's shape (20 to 300 columns, a few
components, n random dependencies), shuffled, and times, median of N runs
side by side: the page from the file being picked until its answer is
drawn (the findings, then the repair), with the phases its status names;
and `fdpreserve-explain --json`, `--repair` and `--normal-forms` on the
same file, which compute what the page shows.
"""

import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


def profile_input(n, seed=1):
    rng = random.Random(seed)
    columns = [f"c{i}" for i in range(120)]
    components = [",".join(rng.sample(columns, 30)) for _ in range(12)]
    lines = components + [""]
    for _ in range(n):
        left = rng.sample(columns, rng.randint(1, 3))
        right = rng.sample(columns, rng.randint(1, 2))
        lines.append(",".join(left) + "->" + ",".join(right))
    body = lines[len(components) + 1:]
    rng.shuffle(body)
    return ("\n".join(lines[:len(components) + 1] + body) + "\n").encode()


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync"]:
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root
    options.add_argument("--user-data-dir=" + tempfile.mkdtemp())
    return webdriver.Chrome(options=options, service=Service(
        executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver"))


def time_page(driver, page, path):
    driver.get("file://" + os.path.abspath(page))
    while driver.find_element(By.ID, "status").text != "Done.":
        time.sleep(0.05)
    driver.execute_script("document.getElementById('status').textContent='';"
                          "document.getElementById('verdict-hu')"
                          ".textContent='';")
    start = time.time()
    driver.find_element(By.ID, "file").send_keys(path)
    phases, last = {}, None
    while True:
        status, verdict = driver.execute_script(
            "return [document.getElementById('status').textContent,"
            "document.getElementById('verdict-hu').textContent];")
        now = time.time() - start
        phase = status.split(":")[0]
        if verdict and "verdict" not in phases:
            phases["verdict"] = now
        if phase != last:
            phases[phase] = now
            last = phase
        if status == "Done.":
            return now, phases
        time.sleep(0.02)


def time_native(bin_dir, path, option):
    start = time.time()
    with open(os.devnull, "wb") as sink:
        subprocess.run([os.path.join(bin_dir, "fdpreserve-explain"), option,
                        path], stdout=sink)
    return time.time() - start


def main():
    args = sys.argv[1:]
    runs = 3
    if "--runs" in args:
        k = args.index("--runs")
        runs = int(args[k + 1])
        del args[k:k + 2]
    if len(args) < 2:
        sys.exit(__doc__)
    page, bin_dir = args[0], args[1]
    sizes = [int(a) for a in args[2:]] or [10000, 100000]
    print(f"page: {os.path.getsize(page)} bytes")
    driver = start_browser()
    try:
        with tempfile.TemporaryDirectory() as work:
            for n in sizes:
                path = os.path.join(work, f"profile-{n}.txt")
                with open(path, "wb") as f:
                    f.write(profile_input(n))
                page_times, verdict_times, json_times, repair_times = \
                    [], [], [], []
                forms_times = []
                last_phases = {}
                for _ in range(runs):
                    took, last_phases = time_page(driver, page, path)
                    page_times.append(took)
                    verdict_times.append(last_phases["verdict"])
                    json_times.append(time_native(bin_dir, path, "--json"))
                    repair_times.append(time_native(bin_dir, path,
                                                    "--repair"))
                    forms_times.append(time_native(bin_dir, path,
                                                   "--normal-forms"))
                p = statistics.median(page_times)
                q = statistics.median(json_times)
                r = statistics.median(repair_times)
                f = statistics.median(forms_times)
                marks = ", ".join(f"{k or 'start'} {v:.2f}"
                                  for k, v in last_phases.items())
                v = statistics.median(verdict_times)
                print(f"{n} dependencies ({os.path.getsize(path)} bytes): "
                      f"page: verdict {v:.2f} s, done {p:.2f} s; native "
                      f"--json {q:.2f} s, --repair {r:.2f} s, --normal-forms "
                      f"{f:.2f} s; page / (all three) {p / (q + r + f):.1f}; "
                      f"the last run's phases began at: {marks}")
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
