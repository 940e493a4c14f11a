#!/bin/bash
# Builds the libFuzzer targets with clang 14 in their own build directory, replays the kept
# inputs of fuzz/regressions, then fuzzes.
#   scripts/fuzz.sh short   `make test`: FUZZ_SECONDS (60) in one process
#   scripts/fuzz.sh long    `make fuzz`: FUZZ_SECONDS (1800) in FUZZ_JOBS (up to 4) processes
# The corpus grows in <build>/corpus (fuzz/corpus holds the seeds and is only read). An input
# that breaks an invariant or crashes is left in <build>/artifacts; once its cause is fixed, copy
# it into fuzz/regressions so that every later run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-short}
build=${BUILD:-build}-fuzz
jobs=${JOBS:-$(nproc)}
case "$mode" in
    short) seconds=${FUZZ_SECONDS:-60} workers=1 ;;
    long)
        seconds=${FUZZ_SECONDS:-1800}
        workers=${FUZZ_JOBS:-$((jobs < 4 ? jobs : 4))}
        ;;
    *) echo "fuzz.sh: unknown mode '$mode' (short or long)" >&2; exit 2 ;;
esac
targets=(fieldstopixels_fuzz)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DVORTENA_FUZZ=ON -DVORTENA_TESTS=OFF
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The largest surface, 4000 x 4000 at ratio 3, is a 576 MB image, held twice while it is resized.
limits=(-rss_limit_mb=4096 -malloc_limit_mb=2048)

for target in "${targets[@]}"; do
    binary="$build/fuzz/$target"
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target/"
    mkdir -p "$corpus" "$artifacts"

    shopt -s nullglob
    kept=(fuzz/regressions/*)
    shopt -u nullglob
    if [[ ${#kept[@]} -gt 0 ]]; then
        echo "=== $target: replaying ${#kept[@]} kept inputs"
        start=$SECONDS
        if ! "$binary" "${limits[@]}" -timeout=60 "${kept[@]}" >"$build/$target.replay.log" 2>&1; then
            tail -n 60 "$build/$target.replay.log" >&2
            echo "fuzz.sh: a kept input of fuzz/regressions fails" >&2
            exit 1
        fi
        echo "=== replay took $((SECONDS - start)) s"
    fi

    echo "=== $target: fuzzing for $seconds s in $workers process(es)"
    parallel=()
    if [[ $workers -gt 1 ]]; then
        parallel=(-fork="$workers" -ignore_crashes=0)
    fi
    log="$build/$target.log"
    status=0
    "$binary" "${limits[@]}" -timeout=30 -max_total_time="$seconds" -print_final_stats=1 \
        -dict=fuzz/fields.dict -artifact_prefix="$artifacts" "${parallel[@]}" \
        "$corpus" fuzz/corpus >"$log" 2>&1 || status=$?
    # The run's totals: libFuzzer's final statistics, or in fork mode its last progress line.
    grep -E '^(stat::|Done )' "$log" || grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    if [[ $status -ne 0 ]]; then
        tail -n 60 "$log" >&2
        echo "fuzz.sh: $target found a failing input (status $status); it is kept in $artifacts" >&2
        exit 1
    fi
done
echo "fuzz.sh: no findings"
