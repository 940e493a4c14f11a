#!/bin/bash
# Everything `make test` runs, headless, from a clean tree:
#   0. the sources as .clang-format has them;
#   1. the unit and offscreen window tests, in parallel;
#   2. the real-X walks (Xvfb + openbox), one after another, with nothing else loading the CPU:
#      they click and take screenshots as a person would, and a loaded machine only makes them
#      slower, never a different program;
#   3. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. a short fuzzing run, with the kept inputs replayed;
#   5. a whole walk under valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}-test
jobs=${JOBS:-$(nproc)}
logs="$build/test-logs"

stage() { echo; echo "=== $* ($(date +%T))"; }

# ctest's closing line "N% tests passed, F tests failed out of T" -> "passed failed".
counts() { sed -n 's/^.*tests passed, \([0-9]*\) tests* failed out of \([0-9]*\).*$/\1 \2/p' "$1" | tail -1; }

stage "formatting"
scripts/format.sh check

stage "build"
cmake -S . -B "$build" -DVORTENA_TESTS=ON
cmake --build "$build" -j "$jobs"
mkdir -p "$logs"

stage "unit and offscreen window tests"
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 -E '^x11_' |
    tee "$logs/offscreen.log" || status=1

stage "real-X walks"
ctest --test-dir "$build" --output-on-failure --timeout 600 -R '^x11_' | tee "$logs/x11.log" ||
    status=1
if [[ $status -ne 0 ]]; then
    echo "make test: failures above; screenshots of failed walks are in $build/x11-artifacts" >&2
    exit 1
fi

stage "sanitizers"
scripts/sanitize.sh
stage "fuzzing"
scripts/fuzz.sh short
stage "leaks"
scripts/leaks.sh

read -r failed_a total_a <<<"$(counts "$logs/offscreen.log")"
read -r failed_b total_b <<<"$(counts "$logs/x11.log")"
echo
echo "make test: $((total_a + total_b - failed_a - failed_b)) passed, $((failed_a + failed_b)) failed"
