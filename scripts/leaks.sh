#!/bin/bash
# One whole walk of the program (tests/leaks/leakwalk: every screen, three figures, "ESCI"),
# offscreen, under valgrind's memcheck: no byte definitely lost and no memory error. Platform
# suppressions, if any are ever needed, go in tests/leaks/valgrind.supp, each explained.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}-leaks
jobs=${JOBS:-$(nproc)}

cmake -S . -B "$build" -DVORTENA_TESTS=ON
cmake --build "$build" -j "$jobs" --target leakwalk

log="$build/leakwalk.valgrind.log"
suppressions=()
[[ -f tests/leaks/valgrind.supp ]] && suppressions=(--suppressions=tests/leaks/valgrind.supp)
start=$SECONDS
status=0
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8 \
    valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite --num-callers=40 --error-exitcode=99 --log-file="$log" \
    "${suppressions[@]}" "$build/tests/leaks/leakwalk" 900 || status=$?
grep -E 'definitely lost|indirectly lost|possibly lost|All heap blocks|ERROR SUMMARY' "$log" |
    sed 's/^==[0-9]*== */valgrind: /'
echo "leaks.sh: the walk under valgrind took $((SECONDS - start)) s"
if [[ $status -ne 0 ]]; then
    echo "leaks.sh: the walk failed (status $status); valgrind's report is in $log" >&2
    exit 1
fi
if ! grep -qE 'definitely lost: 0 bytes in 0 blocks|All heap blocks were freed' "$log"; then
    echo "leaks.sh: memory definitely lost; valgrind's report is in $log" >&2
    exit 1
fi
echo "leaks.sh: no leaks"
