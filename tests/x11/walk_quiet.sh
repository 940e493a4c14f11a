#!/bin/bash
# Started where no session bus is set (a bare X server, ssh -X) and with a home of its own, the
# program leaves nothing behind once ended through its own buttons: no file under the home (the
# toolkit's accessibility bridge would have libdbus launch a bus, which writes its address under
# ~/.dbus/session-bus), and no process of those it started still running (dbus-launch,
# dbus-daemon).
source "$(dirname "$0")/xsession.sh"

SCRATCH_HOME="$ARTIFACTS/home"
rm -rf "$SCRATCH_HOME"
mkdir -p "$SCRATCH_HOME"
# Every process that the program starts inherits its environment, this mark included.
TAG="VORTENA_WALK_QUIET=$$-$RANDOM"

# left_behind: the processes that carry the mark, other than the program itself.
left_behind() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [[ $pid == "${APP_PID:-}" ]] && continue
        # A process may end while it is read.
        if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "$TAG"; then
            echo "$pid"
        fi
    done
}

# Whatever a failed run left running goes with the walk, by its id.
end_left_behind() {
    local pid
    for pid in $(left_behind); do kill "$pid" 2>/dev/null || true; done
}
trap 'end_left_behind; cleanup' EXIT

start_x "${SCREEN_SIZE:-1920x1080}"

step "the program with no session bus and a home of its own"
env -u DBUS_SESSION_BUS_ADDRESS HOME="$SCRATCH_HOME" "$TAG" "$VORTENA" \
    >"$ARTIFACTS/vortena.log" 2>&1 &
APP_PID=$!
expect_welcome_alone

step "AVANTI, then the calibration screen's ESCI"
press_twips "$form1" 4320 6720 2895 855
form2=$(wait_window Form2)
wait_active Form2
expect_esci_ends "$form2" 360 4080 1695 615

step "nothing left behind"
files=$(cd "$SCRATCH_HOME" && find . -mindepth 1 | sort | tr '\n' ' ')
running=""
for pid in $(left_behind); do
    running+="$({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null); "
done
if [[ -n $files || -n $running ]]; then
    fail "files under the home: '${files}'; still running: '${running}'"
fi
echo "PASS: no file written and no process left"
