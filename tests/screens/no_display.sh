#!/bin/bash
# With no display to show its windows on, the program says so in one line on standard error and
# ends with status 1, rather than aborting in the toolkit; whichever way the platform was asked
# for. Usage: no_display.sh PROGRAM
set -uo pipefail
program=$1
want="Vortena: nessuno schermo grafico disponibile."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A runtime directory with no compositor's socket in it, wherever the test runs.
mkdir -m 700 "$scratch/runtime"
# A display number that no X server serves here.
n=90
while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done

failures=0
# check NAME [ENV=VALUE...] -- [ARGS...]: the program run with only these settings for the
# display, beside the rest of the environment.
check() {
    local name=$1 settings=() status
    shift
    while [[ $1 != -- ]]; do settings+=("$1"); shift; done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$scratch/runtime" "${settings[@]}" \
        timeout 60 "$program" "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
    # The line exactly, with its newline and nothing else.
    if [[ $status -ne 1 || -s "$scratch/out" ]] ||
        ! printf '%s\n' "$want" | cmp -s - "$scratch/err"; then
        echo "FAIL $name: status $status, stderr:"
        sed 's/^/    /' "$scratch/err"
        [[ -s "$scratch/out" ]] && { echo "  stdout:"; sed 's/^/    /' "$scratch/out"; }
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

check "no display, no platform asked" --
check "DISPLAY naming no server" DISPLAY=":$n" --
check "QT_QPA_PLATFORM=xcb, no DISPLAY" QT_QPA_PLATFORM=xcb --
check "-platform xcb, no DISPLAY" -- -platform xcb
check "-display naming no server" -- -display ":$n"
check "QT_QPA_PLATFORM=wayland, no compositor" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-9 --
check "a list of platforms, none reachable" "QT_QPA_PLATFORM=wayland;xcb" --
exit $((failures > 0))
