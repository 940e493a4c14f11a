#!/bin/bash
# Builds and runs every test headless: the unit and offscreen GUI tests, then the real-X walk.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}-test
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build" -DVORTENA_TESTS=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600
scripts/sanitize.sh
scripts/fuzz.sh short
scripts/leaks.sh
