#!/bin/bash
# The whole test suite, offscreen and under a real X server, built with AddressSanitizer (with
# LeakSanitizer) and UndefinedBehaviorSanitizer. The first report ends the process that made it.
#
# Every report also goes to a file under <build>/sanitizer-reports, so that one from a process
# whose exit status nobody looks at (the program that a real-X walk kills at its end) still
# fails the run. Qt itself is not instrumented; its leaks at exit under X are suppressed in
# tests/leaks/lsan.supp, each explained there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}-test-asan
jobs=${JOBS:-$(nproc)}

start=$SECONDS
cmake -S . -B "$build" -DVORTENA_TESTS=ON -DVORTENA_SANITIZE=ON
cmake --build "$build" -j "$jobs"
built=$SECONDS

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$PWD/tests/leaks/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"

# The instrumented program paints two to three times slower; the walks' screenshots wait until
# the screen has settled, so that only makes them slower.

# Not the walk with Orca: Qt's AT-SPI bridge keeps a copy of each key event until the screen
# reader that listens to the keyboard answers, and one still waiting when "ESCI" ends the program
# is lost (a QKeyEvent and its text, from Qt Gui frames that carry no symbol, so no suppression
# can name them without covering every leak through Qt). The AT-SPI walk without Orca runs here;
# the Orca walk runs in the plain build.
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900 -E '^x11_walk_orca$' ||
    status=$?

shopt -s nullglob
found=("$reports"/*)
shopt -u nullglob
for report in "${found[@]}"; do
    echo "===== $report" >&2
    cat "$report" >&2
done
echo "sanitize.sh: build $((built - start)) s, tests $((SECONDS - built)) s, ${#found[@]} sanitizer reports"
if [[ ${#found[@]} -gt 0 || $status -ne 0 ]]; then
    echo "sanitize.sh: failed (ctest status $status)" >&2
    exit 1
fi
