#!/bin/bash
# The C++ sources against .clang-format.
#   scripts/format.sh check   lists the files that differ and fails if any does (make test)
#   scripts/format.sh fix     rewrites them in place
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-check}
mapfile -t files < <(git ls-files '*.cpp' '*.h')
case "$mode" in
    fix) clang-format -i "${files[@]}" ;;
    check)
        differ=()
        for f in "${files[@]}"; do
            if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
                differ+=("$f")
            fi
        done
        if [[ ${#differ[@]} -gt 0 ]]; then
            printf 'format.sh: differs from .clang-format: %s\n' "${differ[@]}" >&2
            echo "format.sh: run scripts/format.sh fix" >&2
            exit 1
        fi
        echo "format.sh: ${#files[@]} files as .clang-format has them"
        ;;
    *) echo "format.sh: unknown mode '$mode' (check or fix)" >&2; exit 2 ;;
esac
