#!/bin/bash
# Runs every benchmark built in BUILD/bench and prints one table, then, under Xvfb with openbox
# when they are installed (offscreen otherwise, and says so): the start-up to the first frame
# against the two floors (30 rounds), the memory against the floor with a button and the peak
# memory after seven figures against the memory floor of a session (four windows and a
# screen-sized image; RUNS runs), the first paint with few fonts installed against many, and a
# field's first paint with a character only the fallback face has against one with "5".
# The X server, its window manager and the comparisons share two CPUs (taskset), as on a machine
# with two cores: the two least busy ones when the script starts, or VORTENA_BENCH_CPUS ("2,3").
# Usage: scripts/bench.sh BUILD_DIR [RUNS [startup|memory|fonts|field]]: with a third argument,
# only that comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
runs=${2:-15}
only=${3:-}
case $only in
"" | startup | memory | fonts | field) ;;
*) echo "bench.sh: unknown comparison '$only'" >&2; exit 2 ;;
esac
startup_rounds=30
field_rounds=30
bench="$build/bench"
[[ -d "$bench" ]] || { echo "bench.sh: no $bench; build with -DVORTENA_BENCH=ON" >&2; exit 1; }

cpu=$(awk -F': ' '/^model name/{print $2; exit}' /proc/cpuinfo)
echo "Machine: $(nproc) CPUs, ${cpu:-unknown CPU}, $(uname -sr)," \
    "Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo '?')," \
    "build type $(awk -F= '/^CMAKE_BUILD_TYPE:/{print $2}' "$build/CMakeCache.txt")"
echo

# The Google Benchmark binaries: one row per benchmark; with repetitions, the median of them.
shopt -s nullglob
binaries=("$bench"/*_bench)
[[ ${#binaries[@]} -gt 0 || -n "$only" ]] || { echo "bench.sh: no *_bench binaries in $bench" >&2; exit 1; }
[[ -n "$only" ]] || printf '%-18s %-52s %14s %14s\n' "binary" "benchmark" "real time" "cpu time"
for binary in "${binaries[@]}"; do
    [[ -z "$only" ]] || break
    name=$(basename "$binary")
    QT_QPA_PLATFORM=offscreen "$binary" --benchmark_format=csv 2>/dev/null |
        awk -F, -v bin="$name" '
            /^name,/ { header = 1; next }
            !header { next }
            {
                row = $1; gsub(/"/, "", row)
                if (row ~ /_(mean|stddev|cv)$/) next
                sub(/_median$/, " (median)", row)
                if ($9 == "true") { printf "%-18s %-52s %29s\n", bin, row, "error: " $10; next }
                printf "%-18s %-52s %11.3f %-2s %11.3f %-2s\n", bin, row, $3, $5, $4, $5
            }'
done
echo

# The two CPUs that were least busy over a second, from /proc/stat's idle counts.
least_busy_cpus() {
    local first second
    first=$(grep '^cpu[0-9]' /proc/stat)
    sleep 1
    second=$(grep '^cpu[0-9]' /proc/stat)
    paste <(echo "$first") <(echo "$second") | awk '{
        n = (NF - 2) / 2; total = 0; idle = 0
        for (i = 2; i <= n + 1; i++) total += $(i + n + 1) - $i
        idle = ($(5 + n + 1) - $5) + ($(6 + n + 1) - $6)
        printf "%s %f\n", substr($1, 4), (total > 0 ? idle / total : 0)
    }' | sort -k2,2gr -k1,1n | head -2 | cut -d' ' -f1 | sort -n | paste -sd,
}
cpus=${VORTENA_BENCH_CPUS:-$(least_busy_cpus)}
pin=(taskset -c "$cpus")
"${pin[@]}" true 2>/dev/null || { echo "bench.sh: cannot run on CPUs $cpus" >&2; exit 1; }
echo "Load before the comparisons: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes)"

# Start-up and memory need a window system: a private Xvfb with openbox, and a session bus, as
# a desktop has. Without a bus every Qt program's accessibility bridge has libdbus launch one
# through dbus-launch as it starts, which a desktop never pays (and the buses outlive the runs).
xvfb_pid=""
wm_pid=""
bus_pid=""
cleanup() {
    [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ -n "$bus_pid" ]] && kill "$bus_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
if command -v dbus-daemon >/dev/null; then
    bus=$("${pin[@]}" dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
    bus_pid=${bus##*$'\n'}
fi
platform="offscreen (Xvfb or openbox missing)"
if command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdpyinfo >/dev/null; then
    for n in $(seq 150 220); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        "${pin[@]}" Xvfb ":$n" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 100); do
            DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
            sleep 0.05
        done
        if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
            export DISPLAY=":$n"
            break
        fi
        kill "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    done
    if [[ -n "$xvfb_pid" ]]; then
        "${pin[@]}" openbox --sm-disable >/dev/null 2>&1 &
        wm_pid=$!
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.05
        done
        platform="xcb on Xvfb $DISPLAY 1920x1080x24 with openbox"
        unset QT_QPA_PLATFORM
    fi
fi
[[ -n "$xvfb_pid" ]] || export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime directory; a scratch one keeps its warning out of the table.
runtime=$(mktemp -d)
trap 'cleanup; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
bus_state="none (dbus-daemon missing)"
[[ -z "$bus_pid" ]] || bus_state="a private one"
echo "Window system: $platform; session bus: $bus_state"
compare=("${pin[@]}" "$bench/startup_compare")
wanted() { [[ -z "$only" || "$only" == "$1" ]]; }
if wanted startup; then
    echo
    "${compare[@]}" startup "$bench/startup_bare" "$bench/startup_floor" \
        "$bench/startup_vortena" "$startup_rounds"
fi
if wanted memory; then
    echo
    "${compare[@]}" memory "$bench/startup_floor" "$bench/startup_vortena" "$runs" \
        "$bench/memory_floor"
fi
wanted fonts || wanted field || exit 0

# The first paint and the fonts installed: the faces the program uses alone, against every font
# file of the machine's packages plus copies of them in further folders, up to 2,600 files, as
# a desktop with many font packages has. fontconfig builds each set's cache on its first use,
# in the scratch directory: the comparison's unmeasured runs.
fonts="$runtime/fonts"
mkdir -p "$fonts/more"
liberation=/usr/share/fonts/truetype/liberation
few_count=$(find "$liberation" -name '*.ttf' | wc -l)
mapfile -t others < <(find /usr/share/fonts -type f \( -name '*.ttf' -o -name '*.otf' \
    -o -name '*.pfb' -o -name '*.t1' \) -not -path "$liberation/*" | sort)
many_count=$(find /usr/share/fonts -type f \( -name '*.ttf' -o -name '*.otf' -o -name '*.pfb' \
    -o -name '*.t1' \) | wc -l)
copy=0
while (( many_count < 2600 && ${#others[@]} > 0 )); do
    copy=$((copy + 1))
    mkdir -p "$fonts/more/$copy"
    for file in "${others[@]}"; do
        (( many_count < 2600 )) || break
        ln -s "$file" "$fonts/more/$copy/"
        many_count=$((many_count + 1))
    done
done
cat >"$fonts/few.conf" <<CONF
<?xml version="1.0"?>
<fontconfig><dir>$liberation</dir><cachedir>$fonts/cache-few</cachedir></fontconfig>
CONF
cat >"$fonts/many.conf" <<CONF
<?xml version="1.0"?>
<fontconfig><dir>/usr/share/fonts</dir><dir>$fonts/more</dir>
<cachedir>$fonts/cache-many</cachedir></fontconfig>
CONF
if wanted fonts; then
    echo
    "${compare[@]}" fonts "$bench/startup_vortena" "$fonts/few.conf" "$few_count" \
        "$fonts/many.conf" "$many_count"
fi
if wanted field; then
    echo
    "${compare[@]}" field "$bench/startup_field" "$field_rounds"
fi
