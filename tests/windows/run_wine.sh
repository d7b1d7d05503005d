#!/usr/bin/env bash
# Runs the Windows build under Wine on the fixtures and examples and checks
# every byte: the report must be the Linux build's report with CR LF line
# breaks, standard output exactly CR LF, and the messages and statuses those
# of the Linux build (with CR LF after the one message that has a line
# break).
#
#   tests/windows/run_wine.sh build-windows/fdpreserve.exe build/fdpreserve
set -u
export LC_ALL=C
exe=$1
linux=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="${WINEPREFIX:-$work/prefix}" WINEDEBUG=-all
wine=$(command -v wine64 || command -v wine)

# The first run creates the Wine prefix; its chatter is not the tool's.
timeout 300 "$wine" "$exe" >/dev/null 2>&1

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

# LF to CR LF, byte for byte.
crlf() { sed 's/$/\r/' "$1" | head -c "$(($(wc -c <"$1") + $(tr -cd '\n' <"$1" | wc -c)))"; }

# run NAME ARGS...: runs the Windows build; leaves status, stdout, stderr.
run() {
  local name=$1
  shift
  timeout 60 "$wine" "$exe" "$@" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
}

expect_bytes() {  # NAME WHAT FILE EXPECTED-BYTES
  if cmp -s "$3" <(printf '%b' "$4"); then pass; else
    fail "$1: $2 is $(od -An -c "$3" | head -3 | tr -s ' ')"
  fi
}

# Every fixture and example: the Linux report with CR LF line breaks.
for input in "$root"/tests/fixtures/*.txt "$root"/examples/*.txt; do
  name=$(basename "$input" .txt)
  "$linux" "$input" "$work/$name.linux" >/dev/null
  run "$name" "$input" "$work/$name.report"
  [ "$status" = 0 ] && pass || fail "$name: status $status"
  expect_bytes "$name" stdout "$work/$name.out" '\r\n'
  expect_bytes "$name" stderr "$work/$name.err" ''
  if cmp -s "$work/$name.report" <(crlf "$work/$name.linux"); then pass; else
    fail "$name: report differs"
  fi
done

# LF and CR LF inputs give the same report.
if cmp -s "$work/overview.report" "$work/overview_crlf.report"; then pass; else
  fail "overview: LF and CR LF reports differ"
fi

# Byte 1A is an ordinary byte: the lines after it are read.
if grep -q 'B.->A' "$work/ctrl_z.report"; then pass; else
  fail "ctrl_z: the input ended at byte 1A"
fi

# The messages and statuses.
mkdir "$work/dir"
cp "$root/tests/fixtures/overview.txt" "$work/same.txt"
check_error() {  # NAME STATUS STDERR ARGS...
  local name=$1 want=$2 err=$3
  shift 3
  run "$name" "$@"
  [ "$status" = "$want" ] && pass || fail "$name: status $status, not $want"
  expect_bytes "$name" stderr "$work/$name.err" "$err"
  expect_bytes "$name" stdout "$work/$name.out" ''
}
check_error no-arguments 1 'Keves parameter!\r\n'
check_error one-argument 1 'Keves parameter!\r\n' "$work/missing.txt"
check_error missing-input 1 'Input filet nem tudtam megnyitni.' \
  "$work/missing.txt" "$work/missing.report"
[ ! -e "$work/missing.report" ] && pass || fail "missing-input: report created"
check_error directory-input 1 'Input filet nem tudtam megnyitni.' \
  "$work/dir" "$work/dir.report"
check_error missing-directory 3 'Output filet nem tudtam l\xe9trehozni.' \
  "$root/tests/fixtures/overview.txt" "$work/no/such/dir/report"
check_error same-file 3 'Output filet nem tudtam l\xe9trehozni.' \
  "$work/same.txt" "$work/same.txt"
cmp -s "$work/same.txt" "$root/tests/fixtures/overview.txt" && pass ||
  fail "same-file: the input changed"

echo "wine: $passed passed, $failed failed"
[ "$failed" = 0 ]
