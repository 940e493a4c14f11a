# Sourced after xsession.sh by the screen-reader walks: a private session bus with the AT-SPI
# accessibility bus on it, so that the program's accessible tree reaches python3-pyatspi and
# Orca. Everything started here runs in one process group of its own, ended at exit.
ATSPI_GROUPS=()
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

eval "x11_$(declare -f cleanup)"
# stop_atspi: ends every group started here, and waits for their leaders, which are this
# shell's children (a leader left running would keep the final wait of the cleanup waiting).
# Killed outright: Orca inside a call to the program handles a request to end only once the call
# returns, which may be never, and nothing of theirs needs keeping. Then the session bus, which is
# in no group of these.
ORCA_GROUP=""
ATSPI_SESSION_BUS_PID=""
stop_atspi() {
    local group
    for group in "${ATSPI_GROUPS[@]}"; do
        kill -KILL -- "-$group" 2>/dev/null || true
        wait "$group" 2>/dev/null || true
    done
    ATSPI_GROUPS=()
    [[ -z "$ATSPI_SESSION_BUS_PID" ]] || kill "$ATSPI_SESSION_BUS_PID" 2>/dev/null || true
    ATSPI_SESSION_BUS_PID=""
}
cleanup() {
    local status=$?
    stop_atspi
    x11_cleanup "$status"
}
trap cleanup EXIT

# start_atspi: the session bus, the accessibility bus and its registry, for $DISPLAY.
start_atspi() {
    local env_file="$ARTIFACTS/bus.env"
    # A failed run's files stay in the artifacts, where the next run of the walk would take
    # them for its own bus.
    rm -f "$env_file" "$ARTIFACTS/bus.group"
    # setsid: the launcher and the accessibility bus it forks stay in this group; the session
    # bus that dbus-launch starts leaves it (it forks into a session of its own), so its process
    # is named in the file too and ended by itself.
    setsid bash -c 'echo $$ >"$1"; eval "$(dbus-launch --sh-syntax)"; export DBUS_SESSION_BUS_ADDRESS
        echo "export DBUS_SESSION_BUS_ADDRESS=\"$DBUS_SESSION_BUS_ADDRESS\"" >"$1.tmp"
        echo "ATSPI_SESSION_BUS_PID=$DBUS_SESSION_BUS_PID" >>"$1.tmp"
        mv "$1.tmp" "$2"
        /usr/libexec/at-spi-bus-launcher --launch-immediately &
        exec sleep infinity' _ "$ARTIFACTS/bus.group" "$env_file" >"$ARTIFACTS/atspi.log" 2>&1 &
    wait_until 10 "the session bus" test -s "$env_file"
    ATSPI_GROUPS+=("$(cat "$ARTIFACTS/bus.group")")
    # shellcheck disable=SC1090
    source "$env_file"
    bus_has_a11y() {
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1
    }
    wait_until 10 "the accessibility bus" bus_has_a11y
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge
}

# atspi PYTHON-ARGS...: the accessible-tree probe (atspi_probe.py) run against the program.
atspi() { /usr/bin/python3 "$HERE/atspi_probe.py" "$@"; }

# Orca's files stay in the artifacts: settings, its GSettings (in memory), its runtime files.
SPEECH_LOG="$ARTIFACTS/speech.log"

# start_orca: Debian's Orca, in Italian, speaking into $SPEECH_LOG; waits until it has spoken.
start_orca() {
    : >"$SPEECH_LOG"
    rm -f "$ARTIFACTS/orca.group"
    mkdir -p "$ARTIFACTS/orca-prefs" "$ARTIFACTS/xdg-runtime" "$ARTIFACTS/xdg-config"
    chmod 700 "$ARTIFACTS/xdg-runtime"
    SPEECH_LOG="$SPEECH_LOG" ORCA_PREFS="$ARTIFACTS/orca-prefs" ORCA_DEBUG_FILE="${ORCA_DEBUG_FILE:-}" \
        LANGUAGE=it LANG=C.UTF-8 GSETTINGS_BACKEND=memory XDG_RUNTIME_DIR="$ARTIFACTS/xdg-runtime" \
        XDG_CONFIG_HOME="$ARTIFACTS/xdg-config" XDG_DATA_HOME="$ARTIFACTS/orca-data" \
        setsid bash -c 'echo $$ >"$1"; exec /usr/bin/python3 "$2"' _ "$ARTIFACTS/orca.group" \
        "$HERE/orca/run_orca.py" >"$ARTIFACTS/orca.log" 2>&1 &
    wait_until 10 "Orca's process" test -s "$ARTIFACTS/orca.group"
    ORCA_GROUP=$(cat "$ARTIFACTS/orca.group")
    ATSPI_GROUPS+=("$ORCA_GROUP")
    wait_until 30 "Orca's first words" test -s "$SPEECH_LOG"
}

# heard_mark: where the speech log ends now; heard_since MARK: what was said after it.
heard_mark() { wc -l <"$SPEECH_LOG"; }
heard_since() { tail -n "+$(($1 + 1))" "$SPEECH_LOG"; }
