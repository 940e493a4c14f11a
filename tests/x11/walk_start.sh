#!/bin/bash
# The welcome window shows, mapped and framed, whatever the window manager is doing while the
# program starts: started at the same moment on a fresh X server, as a session's autostart does
# (20 times, the manager launched first or second), replaced while the program starts
# (openbox --replace), replaced or gone while it holds the program's request to map the window
# (the request goes with it), and started only once the program is on screen.
#
# Each try has an X server of its own: a manager starts only once on a server.
source "$(dirname "$0")/xsession.sh"

# This walk's own server, manager and program; ended by their ids when a try is over or the
# walk fails.
OWN=()
end_own() {
    local pid
    # A manager that a try stopped takes the signal only once it runs again.
    for pid in "${OWN[@]}"; do
        kill "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null || true
    done
    for pid in "${OWN[@]}"; do wait "$pid" 2>/dev/null || true; done
    OWN=()
}
trap 'end_own; cleanup' EXIT

TRIES=${START_TRIES:-20}
WM_HOME="$ARTIFACTS/openbox-home"
mkdir -p "$WM_HOME"

# new_server: a fresh Xvfb on a display of its own choosing; DISPLAY names it.
new_server() {
    local file="$ARTIFACTS/display.start"
    : >"$file"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp \
        3>"$file" >"$ARTIFACTS/xvfb.log" 2>&1 &
    OWN+=($!)
    wait_until 30 "Xvfb naming its display" grep -q '^[0-9]' "$file"
    export DISPLAY=":$(head -1 "$file")"
}

# launch_openbox [ARGS...]: openbox on the walk's server, in a home of its own; OB_PID.
launch_openbox() {
    HOME=$WM_HOME openbox --sm-disable "$@" >>"$ARTIFACTS/openbox.log" 2>&1 &
    OB_PID=$!
    OWN+=("$OB_PID")
}

# launch_program TRY: the program, its output in a log of the try.
launch_program() {
    "$VORTENA" >"$ARTIFACTS/vortena-$1.log" 2>&1 &
    APP=$!
    OWN+=("$APP")
}

form1_id() { xdotool search --name '^Form1$' 2>/dev/null | head -1 || true; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# framed ID: a manager has put the window in a frame of its own and says how wide it is.
framed() {
    wm_reparented "$1" && xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}

form1_shown() {
    local id
    id=$(form1_id)
    [[ -n $id ]] && viewable "$id" && framed "$id"
}

form1_on_screen_unframed() {
    local id
    id=$(form1_id)
    [[ -n $id ]] && viewable "$id" && ! wm_reparented "$id"
}

# openbox_manages: a probe window shown now has been framed. Each poll changes a property of the
# root window: openbox may not hear a request that reached it while it was setting itself up
# until something else reaches it, and the walk must not depend on that.
openbox_manages() {
    xprop -root -f _VORTENA_WALK_POKE 32c -set _VORTENA_WALK_POKE "$RANDOM" 2>/dev/null || true
    local probe
    probe=$(xdotool search --name '^startprobe$' 2>/dev/null | head -1 || true)
    [[ -n $probe ]] && wm_reparented "$probe"
}

describe_form1() {
    local id
    id=$(form1_id)
    if [[ -z $id ]]; then
        echo "no window Form1"
        return
    fi
    xwininfo -id "$id" | grep 'Map State' || true
    xwininfo -tree -id "$id" | grep 'Parent window' || true
    xprop -id "$id" WM_STATE _NET_FRAME_EXTENTS 2>/dev/null || true
}

# expect_form1_shown WHAT: Form1 mapped and framed; the program still runs.
expect_form1_shown() {
    local deadline=$(($(date +%s%N) + 30000000000))
    until form1_shown; do
        if (($(date +%s%N) >= deadline)); then
            describe_form1 >&2
            fail "$1: Form1 not mapped and framed within 30 s"
        fi
        kill -0 "$APP" 2>/dev/null || fail "$1: the program ended"
        sleep 0.05
    done
}

for ((try = 1; try <= TRIES; try++)); do
    new_server
    # Nothing in between: the manager and the program start together.
    if ((try % 2)); then
        step "start race $try of $TRIES: openbox, then the program at once ($DISPLAY)"
        launch_openbox
        launch_program "$try"
    else
        step "start race $try of $TRIES: the program, then openbox at once ($DISPLAY)"
        launch_program "$try"
        launch_openbox
    fi
    expect_form1_shown "start race $try"
    end_own
done
lap

# openbox_running: a fresh server with openbox managing windows; OB_PID.
openbox_running() {
    new_server
    launch_openbox
    xmessage -name startprobe "probe" >/dev/null 2>&1 &
    local probe_pid=$!
    OWN+=("$probe_pid")
    wait_until 30 "openbox framing a probe window" openbox_manages
    kill "$probe_pid"
    wait "$probe_pid" 2>/dev/null || true
}

# shown_asked: the program has asked for Form1 to be shown: the round trip it makes after the
# request has marked the window.
shown_asked() {
    local id
    id=$(form1_id)
    [[ -n $id ]] && xprop -id "$id" _VORTENA_EVENT_ORDER 2>/dev/null | grep -q '='
}

# launch_with_request_held TRY: the program started while openbox is stopped, so that the
# request to map Form1 waits, unread, in the manager's queue. Leaves openbox stopped.
launch_with_request_held() {
    kill -STOP "$OB_PID"
    launch_program "$1"
    wait_until 30 "the program asking for Form1" shown_asked
}

step "openbox replaced while the program starts"
openbox_running
launch_openbox --replace
launch_program replace
expect_form1_shown "openbox replaced"
end_own
lap

step "openbox replaced while it holds the request to map Form1"
openbox_running
old_openbox=$OB_PID
launch_with_request_held replaced-holding
# The old manager takes the request with it; the new one finds Form1 unmapped.
launch_openbox --replace
kill -KILL "$old_openbox"
expect_form1_shown "openbox replaced while holding the request"
end_own
lap

step "openbox gone while it holds the request to map Form1, then started again"
openbox_running
launch_with_request_held gone-holding
kill -KILL "$OB_PID"
wait_until 30 "Form1 on screen with no manager left" form1_on_screen_unframed
launch_openbox
expect_form1_shown "openbox started again"
end_own
lap

step "no manager at start, openbox later"
new_server
launch_program later
wait_until 30 "Form1 on screen without a manager" form1_on_screen_unframed
launch_openbox
expect_form1_shown "openbox started later"
# The program goes on under the manager that came: AVANTI opens the calibration screen.
form1=$(form1_id)
press_twips "$form1" 4320 6720 2895 855
form2=$(wait_window Form2)
wait_until 30 "Form2 framed" framed "$form2"
end_own
lap
echo "PASS: Form1 shown in $TRIES start races, after replacements, after a manager gone," \
    "under a later one"
