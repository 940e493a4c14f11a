#!/bin/bash
# The monkey (monkey.py) under the window manager that WM names: seeded random bursts of clicks
# and keys at machine speed over every screen and message box, each checked from outside the
# program: it lives, the expected screen or box is active, Form4 lists and shows exactly the
# figures that the bursts' activations drew. The run ends with "ESCI", which must end the program
# with status 0. MONKEY_SEED and MONKEY_BURSTS, as a failure prints them, replay a run.
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/atspi.sh"

echo "window manager: $WM"
start_x "${SCREEN_SIZE:-1920x1080}"
start_atspi
start_app
wait_window Form1 >/dev/null

step "the monkey"
monkey_status=0
# The monkey keeps its own watchdog; this one is for the monkey itself.
if [[ -n "${MONKEY_BURSTS:-}" ]]; then
    limit=$((MONKEY_BURSTS * 10 + 180))
else
    limit=$((${MONKEY_SECONDS:-75} + 180))
fi
APP_PID=$APP_PID PIXELPROBE=$PIXELPROBE ARTIFACTS=$ARTIFACTS \
    timeout "$limit" /usr/bin/python3 "$HERE/monkey.py" || monkey_status=$?
if ((monkey_status != 0)) && ! timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; then
    # A server left grabbed answers nobody: the failure's report would wait on it too.
    echo "FAILED at step '$STEP': the X server no longer answers" >&2
    kill -0 "$APP_PID" 2>/dev/null || echo "the program is no longer running" >&2
    exit 1
fi
((monkey_status != 124)) || fail "the monkey did not end in time"
if ((monkey_status != 0)); then
    if [[ -n "$APP_PID" ]] && ! kill -0 "$APP_PID" 2>/dev/null; then
        wait "$APP_PID" && status=0 || status=$?
        APP_PID=""
        if ((status > 128)); then
            fail "the program was ended by signal $((status - 128)) (status $status)"
        fi
        fail "the program ended by itself with status $status"
    fi
    fail "the monkey saw the program stray from its model (replay as printed above)"
fi

step "ESCI ends the program"
wait_exit 10
[[ $EXIT_STATUS -eq 0 ]] || fail "exit status $EXIT_STATUS"
wait_until 5 "every window gone" no_program_windows
stop_atspi
echo "walk_monkey passed under $WM"
