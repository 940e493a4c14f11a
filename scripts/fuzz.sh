#!/bin/bash
# Builds the libFuzzer targets with clang 14 in their own build directory, replays the kept
# inputs of fuzz/regressions/<target>, then fuzzes the three targets side by side and prints how
# many inputs each ran.
#   scripts/fuzz.sh short   `make test`: FUZZ_SECONDS (45) per target, one process each
#   scripts/fuzz.sh long    `make fuzz`: FUZZ_SECONDS (1800) per target, in FUZZ_WORKERS_<TARGET>
#                           processes: numbertext 1, figures 2, rastersurface 6 unless set
# Each target's corpus grows in <build>/corpus/<target> (fuzz/seeds/<target> holds the seeds and
# is only read). An input that breaks an invariant, crashes, runs out of time or memory is copied
# into fuzz/regressions/<target>, so that every later run replays it and fails until its cause is
# fixed. Kept inputs named largest_* are replayed with VORTENA_FUZZ_LARGE=1: the raster target
# then maps their sizes onto up to 4000 logical pixels a side instead of the fuzzed 1024.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-short}
build=${BUILD:-build}-fuzz
jobs=${JOBS:-$(nproc)}
targets=(numbertext_fuzz figures_fuzz rastersurface_fuzz)
declare -A workers max_len
case "$mode" in
    short)
        seconds=${FUZZ_SECONDS:-45}
        workers=([numbertext_fuzz]=1 [figures_fuzz]=1 [rastersurface_fuzz]=1)
        ;;
    long)
        seconds=${FUZZ_SECONDS:-1800}
        # The raster target runs about a quarter as many inputs a second as the figures target.
        workers=([numbertext_fuzz]=${FUZZ_WORKERS_NUMBERTEXT:-1}
                 [figures_fuzz]=${FUZZ_WORKERS_FIGURES:-2}
                 [rastersurface_fuzz]=${FUZZ_WORKERS_RASTERSURFACE:-6})
        ;;
    *) echo "fuzz.sh: unknown mode '$mode' (short or long)" >&2; exit 2 ;;
esac
# Five field texts; one figures record; up to 32 surface operations with their arguments.
max_len=([numbertext_fuzz]=256 [figures_fuzz]=64 [rastersurface_fuzz]=512)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DVORTENA_FUZZ=ON -DVORTENA_TESTS=OFF
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

name_of() { echo "${1%_fuzz}"; }

# The kept inputs first: any of them failing stops the run before fuzzing.
for target in "${targets[@]}"; do
    name=$(name_of "$target")
    binary="$build/fuzz/$target"
    shopt -s nullglob
    kept=(fuzz/regressions/"$name"/*)
    shopt -u nullglob
    [[ ${#kept[@]} -gt 0 ]] || continue
    normal=()
    largest=()
    for input in "${kept[@]}"; do
        if [[ $(basename "$input") == largest_* ]]; then largest+=("$input"); else normal+=("$input"); fi
    done
    start=$SECONDS
    log="$build/$name.replay.log"
    : >"$log"
    status=0
    if [[ ${#normal[@]} -gt 0 ]]; then
        "$binary" -timeout=60 "${normal[@]}" >>"$log" 2>&1 || status=$?
    fi
    # The largest image is 12000 x 12000 at a byte a pixel, held twice while it is resized, with
    # the harness's model of it and the area's 32-bit copy at 4 bytes a pixel.
    if [[ $status -eq 0 && ${#largest[@]} -gt 0 ]]; then
        VORTENA_FUZZ_LARGE=1 "$binary" -rss_limit_mb=4096 -malloc_limit_mb=2048 -timeout=120 \
            "${largest[@]}" >>"$log" 2>&1 || status=$?
    fi
    if [[ $status -ne 0 ]]; then
        tail -n 60 "$log" >&2
        echo "fuzz.sh: a kept input of fuzz/regressions/$name fails" >&2
        exit 1
    fi
    echo "=== $name: replayed ${#kept[@]} kept inputs in $((SECONDS - start)) s"
done

# Then the three side by side. Several workers of one target are independent processes for the
# whole run (libFuzzer's -jobs), sharing the corpus directory and rereading it now and then; each
# writes fuzz-<n>.log into the target's run directory. (Fork mode restarts its workers every few
# seconds, and each restart replays its share of the corpus: it ran a third fewer inputs.)
top=$(pwd)
build_dir=$(cd "$build" && pwd)
pids=()
for target in "${targets[@]}"; do
    name=$(name_of "$target")
    corpus="$build_dir/corpus/$name"
    artifacts="$build_dir/artifacts/$name/"
    run="$build_dir/run/$name"
    rm -rf "$run"
    mkdir -p "$corpus" "$artifacts" "$run"
    options=(-timeout=30 -max_total_time="$seconds" -print_final_stats=1
             -max_len="${max_len[$target]}" -artifact_prefix="$artifacts")
    if [[ -f "fuzz/$name.dict" ]]; then
        options+=(-dict="$top/fuzz/$name.dict")
    fi
    if [[ ${workers[$target]} -gt 1 ]]; then
        options+=(-jobs="${workers[$target]}" -workers="${workers[$target]}" -reload=1)
    fi
    echo "=== $name: fuzzing for $seconds s in ${workers[$target]} process(es)"
    (cd "$run" && exec "$build_dir/fuzz/$target" "${options[@]}" "$corpus" \
        "$top/fuzz/seeds/$name" >"$run/main.log" 2>&1) &
    pids+=($!)
done

findings=0
total=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    name=$(name_of "$target")
    run="$build/run/$name"
    status=0
    wait "${pids[$i]}" || status=$?
    # Each process prints its final statistics: one in main.log, or one per fuzz-<n>.log.
    shopt -s nullglob
    logs=("$run"/fuzz-*.log)
    shopt -u nullglob
    [[ ${#logs[@]} -gt 0 ]] || logs=("$run/main.log")
    runs=$(cat "${logs[@]}" | sed -n 's/^stat::number_of_executed_units: *\([0-9]*\)$/\1/p' |
        awk '{ sum += $1 } END { print sum + 0 }')
    total=$((total + runs))
    echo "=== $name: $runs executions in $seconds s ($((runs / (seconds > 0 ? seconds : 1))) a second)," \
        "${workers[$target]} process(es)"
    shopt -s nullglob
    found=("$build/artifacts/$name"/{crash,leak,timeout,oom}-*)
    shopt -u nullglob
    if [[ $status -ne 0 || ${#found[@]} -gt 0 ]]; then
        for log in "${logs[@]}"; do
            if grep -q -E 'ERROR|invariant broken|Test unit written' "$log"; then
                tail -n 60 "$log" >&2
            fi
        done
        mkdir -p "fuzz/regressions/$name"
        for input in "${found[@]}"; do
            cp "$input" "fuzz/regressions/$name/"
            echo "fuzz.sh: $name: kept $(basename "$input") in fuzz/regressions/$name" >&2
        done
        echo "fuzz.sh: $name found a failing input (status $status)" >&2
        findings=$((findings + 1))
    fi
done
echo "=== all targets: $total executions"
if [[ $findings -ne 0 ]]; then
    exit 1
fi
echo "fuzz.sh: no findings"
