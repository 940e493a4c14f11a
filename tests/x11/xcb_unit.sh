#!/bin/bash
# Runs a test binary on an X server of its own with no window manager: a private Xvfb that picks
# its own display. Usage: xcb_unit.sh BINARY [ARGS...]
set -euo pipefail
ARTIFACTS=${ARTIFACTS:-$PWD/x11-artifacts/$(basename "$1")}
mkdir -p "$ARTIFACTS"
: >"$ARTIFACTS/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp \
    3>"$ARTIFACTS/display" >"$ARTIFACTS/xvfb.log" 2>&1 &
XVFB_PID=$!
trap 'kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true' EXIT
for _ in $(seq 400); do
    grep -q '^[0-9]' "$ARTIFACTS/display" && break
    kill -0 "$XVFB_PID" 2>/dev/null || { echo "Xvfb ended at start (see $ARTIFACTS/xvfb.log)" >&2; exit 1; }
    sleep 0.05
done
grep -q '^[0-9]' "$ARTIFACTS/display" || { echo "Xvfb named no display" >&2; exit 1; }
DISPLAY=":$(head -1 "$ARTIFACTS/display")" QT_QPA_PLATFORM=xcb "$@"
