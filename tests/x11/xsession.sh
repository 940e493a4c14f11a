# Sourced by the real-X walks: a private Xvfb (24-bit, -noreset) with openbox, and the steps a
# person takes, as shell functions. Screenshots of a failed run stay in $ARTIFACTS.
set -euo pipefail

: "${VORTENA:?path of the program}"
: "${PIXELPROBE:?path of pixelprobe}"
ARTIFACTS=${ARTIFACTS:-$PWD/x11-artifacts/$(basename "$0" .sh)}
mkdir -p "$ARTIFACTS"
STEP="start"
XVFB_PID=""
WM_PID=""
APP_PID=""

step() { STEP="$*"; echo "--- $STEP"; }

fail() {
    echo "FAILED at step '$STEP': $*" >&2
    shot "failure" || true
    echo "screenshots kept in $ARTIFACTS" >&2
    exit 1
}

cleanup() {
    local status=$?
    [[ -n "$APP_PID" ]] && kill "$APP_PID" 2>/dev/null || true
    [[ -n "$WM_PID" ]] && kill "$WM_PID" 2>/dev/null || true
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    if [[ $status -eq 0 && -z "${KEEP_SHOTS:-}" ]]; then
        rm -rf "$ARTIFACTS"
    fi
}
trap cleanup EXIT

start_x() {
    local size=${1:-1920x1080}
    local n
    for n in $(seq 70 140); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 "${size}x24" -noreset -nolisten tcp >"$ARTIFACTS/xvfb.log" 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        for _ in $(seq 100); do
            xdpyinfo >/dev/null 2>&1 && break
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.05
        done
        if xdpyinfo >/dev/null 2>&1; then
            break
        fi
        XVFB_PID=""
    done
    [[ -n "$XVFB_PID" ]] || fail "no free display for Xvfb"
    if [[ -n "${XFT_DPI:-}" ]]; then
        echo "Xft.dpi: $XFT_DPI" | xrdb -merge
    fi
    openbox --sm-disable >"$ARTIFACTS/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    fail "openbox did not start"
}

start_app() {
    "$VORTENA" >"$ARTIFACTS/vortena.log" 2>&1 &
    APP_PID=$!
}

# wait_window NAME: the id of the visible window with that exact name.
wait_window() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        if [[ -n "$id" ]]; then
            echo "$id"
            return 0
        fi
        sleep 0.05
    done
    fail "window '$1' did not appear"
}

# active_name: the name of the window that has the input focus under the window manager.
active_name() { xdotool getactivewindow getwindowname 2>/dev/null || true; }

wait_active() {
    for _ in $(seq 200); do
        [[ "$(active_name)" == "$1" ]] && return 0
        sleep 0.05
    done
    fail "window '$1' did not become active (active: '$(active_name)')"
}

is_maximised() {
    xprop -id "$1" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_VERT' &&
        xprop -id "$1" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_HORZ'
}

# Client-area origin of a window, in root coordinates: "X Y".
origin() {
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

# Device pixels per twip: 96 dpi logical times the scale factor.
: "${SCALE:=1}"
twips() { awk -v t="$1" -v s="$SCALE" 'BEGIN{printf "%d", t * 96 / 1440 * s}'; }

# click_twips WINDOW LEFT TOP WIDTH HEIGHT: a click in the middle of a control.
click_twips() {
    local o x y
    o=$(origin "$1")
    x=$(( ${o% *} + $(twips $(( $2 + $4 / 2 ))) ))
    y=$(( ${o#* } + $(twips $(( $3 + $5 / 2 ))) ))
    xdotool mousemove "$x" "$y" click 1
}

key() { xdotool key --clearmodifiers "$@"; }

# shot NAME: a screenshot of the whole screen; prints its path. Numbered through a file, since
# it is usually called in a command substitution (a subshell).
shot() {
    local n file
    n=$(( $(cat "$ARTIFACTS/.shots" 2>/dev/null || echo 0) + 1 ))
    echo "$n" >"$ARTIFACTS/.shots"
    file="$ARTIFACTS/$(printf '%02d' "$n")-${1// /_}.png"
    sleep "${SHOT_DELAY:-0.3}"
    import -window root "$file"
    echo "$file"
}

# count FILE X Y W H RRGGBB [TOL]
count() { "$PIXELPROBE" "$1" count "${@:2}"; }
bbox() { "$PIXELPROBE" "$1" bbox "${@:2}"; }
colour() { "$PIXELPROBE" "$1" colour "${@:2}"; }

# The message box, which openbox names after its caption.
wait_box() { wait_window "Vortena"; }

wait_gone() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    fail "window '$1' did not go away"
}
