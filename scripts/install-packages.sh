#!/usr/bin/env bash
# Installs the Debian packages that building, testing, fuzzing, packaging,
# the Windows build, the page and the Python module need, when any of them
# is missing. Run it once on a fresh machine (as root, or through sudo); .ci/run runs it first.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev  # the compilers and the fuzzer runtime
  libgtest-dev libbenchmark-dev       # the tests and the microbenchmarks
  nlohmann-json3-dev                  # the JSON parser of the tests
  clang-format clang-tidy             # the formatting and lint checks
  groff dpkg-dev                      # the man pages and the Debian package
  mingw-w64 wine wine64               # the Windows build and its tests
  time                                # peak RSS in bench/compare.py
  emscripten node-acorn               # the page
  chromium chromium-driver python3-selenium  # the page's browser tests
  pybind11-dev python3-pytest         # the Python module and its tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
