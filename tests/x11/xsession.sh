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

source "$(dirname "${BASH_SOURCE[0]}")/wm.sh"

fail() {
    echo "FAILED at step '$STEP': $*" >&2
    describe_state >&2 || true
    import -window root "$ARTIFACTS/failure.png" 2>/dev/null || true
    echo "screenshots kept in $ARTIFACTS" >&2
    exit 1
}

# cleanup [STATUS]: what the walk started ends; the screenshots go unless the walk failed. A walk
# that adds to it passes its own exit status on, since a command run to restore $? would end the
# shell there under set -e.
cleanup() {
    local status=${1:-$?}
    [[ -n "$APP_PID" ]] && kill "$APP_PID" 2>/dev/null || true
    if [[ -n "$WM_PID" ]]; then
        # A manager started through dbus-run-session runs as its child.
        for pid in $(pgrep -P "$WM_PID" 2>/dev/null || true); do kill "$pid" 2>/dev/null || true; done
        kill "$WM_PID" 2>/dev/null || true
    fi
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    if [[ $status -eq 0 && -z "${KEEP_SHOTS:-}" ]]; then
        rm -rf "$ARTIFACTS"
    fi
}
trap cleanup EXIT

start_x() {
    local size=${1:-1920x1080}
    if [[ $WM == gnome-wayland ]]; then
        start_wayland_session "$size"
        return 0
    fi
    # The server picks a free display itself and writes its number once it accepts clients: walks
    # side by side never share one.
    : >"$ARTIFACTS/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -noreset -nolisten tcp \
        3>"$ARTIFACTS/display" >"$ARTIFACTS/xvfb.log" 2>&1 &
    XVFB_PID=$!
    xvfb_named_display() {
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb ended at start (see $ARTIFACTS/xvfb.log)"
        grep -q '^[0-9]' "$ARTIFACTS/display"
    }
    wait_until 30 "Xvfb to write its display number (see $ARTIFACTS/xvfb.log)" xvfb_named_display
    export DISPLAY=":$(head -1 "$ARTIFACTS/display")"
    if [[ -n "${XFT_DPI:-}" ]]; then
        set_xft_dpi "$XFT_DPI"
    fi
    start_wm
}

start_app() {
    "$VORTENA" >"$ARTIFACTS/vortena.log" 2>&1 &
    APP_PID=$!
}

# wait_window NAME: the id of the visible window with that exact name.
wait_window() {
    local id
    for _ in $(seq 600); do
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
    for _ in $(seq 600); do
        [[ "$(active_name)" == "$1" ]] && return 0
        sleep 0.05
    done
    fail "window '$1' did not become active (active: '$(active_name)')"
}

is_maximised() {
    xprop -id "$1" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_VERT' &&
        xprop -id "$1" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_HORZ'
}

key() { xdotool key --clearmodifiers "$@"; }

# round_trip: one request answered by the X server (xprop reads a property of the root window
# back): what a step's xdotool sent has reached the server before the program is looked at.
round_trip() { xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || true; }

# program_idle: the program, if one runs, is asleep in its event loop rather than working.
program_idle() {
    [[ -z "$APP_PID" ]] && return 0
    local state
    state=$(awk '{print $3}' "/proc/$APP_PID/stat" 2>/dev/null || echo gone)
    [[ $state != R ]]
}

# capture FILE: what the screen shows. Xwayland gives no picture of its root window, only of each
# window: there the program's visible windows, one above the other, stand for the screen.
capture() {
    if [[ ${WM:-} != gnome-wayland ]]; then
        import -window root "$1"
        return
    fi
    local id parts=() n=0
    for id in $(xdotool search --onlyvisible --name '^(Form[1-4]|Vortena)$' 2>/dev/null || true); do
        import -window "$id" "$1.$n.bmp" 2>/dev/null && parts+=("$1.$n.bmp")
        n=$((n + 1))
    done
    if ((${#parts[@]} == 0)); then
        convert -size 1x1 xc:black "$1"
    else
        convert "${parts[@]}" -append "$1"
    fi
    rm -f "${parts[@]}"
}

# Clicks on the controls the walks press most: "OK - continua" on Form2, "AVANTI" on Form3, the
# right arrow of Form2's scroll bar (the walks keep the windows' ids in $form2 and $form3).
ok_continua() { press_twips "$form2" 3120 2880 1575 615; }
avanti() { press_twips "$form3" 8880 4560 1935 735; }
right_arrow() {
    local bar
    read -r -a bar <<<"$(rect_twips "$form2" 480 1080 5895 255)"
    xdotool mousemove $((bar[0] + bar[2] - bar[3] / 2)) $((bar[1] + bar[3] / 2)) click 1
}

# cover_and_uncover W H X Y: another program's window of that size (logical pixels) at that place
# (device pixels of the root) stands over the screen until it is on screen, then goes; its
# inside, where the screen was covered, goes to fx fy fw fh.
cover_and_uncover() {
    local cover_pid cover
    xmessage -geometry "$(dev "$1")x$(dev "$2")+$3+$4" -name cover "covering the screen" &
    cover_pid=$!
    cover=$(wait_window cover)
    wait_until 10 "the covering window on screen" bash -c "xwininfo -id $cover | grep -q IsViewable"
    read -r fx fy <<<"$(client_origin "$cover")"
    read -r fw fh <<<"$(client_size "$cover")"
    kill "$cover_pid"
    wait_gone cover
}

# settled [COMMAND...]: waits, up to 30 s, until a round trip has been made, the program is idle
# and two screenshots in a row are alike (what the last step changed has been drawn), and then
# until COMMAND, given the screenshot, holds too; fails otherwise. Leaves the screenshot in
# $ARTIFACTS/settled.bmp.
settled() {
    local deadline=$(($(date +%s%N) + 30000000000)) previous="" current
    while :; do
        round_trip
        if program_idle; then
            capture "$ARTIFACTS/settled.bmp"
            current=$(md5sum <"$ARTIFACTS/settled.bmp")
            if [[ $current == "$previous" ]] && { (($# == 0)) || "$@" "$ARTIFACTS/settled.bmp"; }; then
                return 0
            fi
            previous=$current
        fi
        (($(date +%s%N) < deadline)) || fail "the screen did not settle${1:+ on $*} within 30 s"
        sleep 0.05
    done
}

# shot NAME [COMMAND...]: a screenshot of the whole screen once it has settled (and COMMAND
# holds on it); prints its path. Numbered through a file, since it is usually called in a
# command substitution (a subshell).
shot() {
    local n file name=$1
    shift
    n=$(( $(cat "$ARTIFACTS/.shots" 2>/dev/null || echo 0) + 1 ))
    echo "$n" >"$ARTIFACTS/.shots"
    file="$ARTIFACTS/$(printf '%02d' "$n")-${name// /_}.png"
    settled "$@"
    convert "$ARTIFACTS/settled.bmp" "$file"
    echo "$file"
}

colour() { "$PIXELPROBE" "$1" colour "${@:2}"; }

# The message box, which openbox names after its caption.
wait_box() { wait_window "Vortena"; }

wait_gone() {
    for _ in $(seq 600); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    fail "window '$1' did not go away"
}

# set_xft_dpi DPI: the font resolution that Qt reads from the root window's resources (a device
# pixel ratio of DPI / 96). xrdb is not always installed; the property is all that Qt reads.
set_xft_dpi() {
    if command -v xrdb >/dev/null; then
        echo "Xft.dpi: $1" | xrdb -merge
    else
        xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1
"
    fi
}

# wait_until SECONDS WHAT COMMAND...: polls the command until it succeeds; fails naming WHAT
# after SECONDS, and never before 30 s: a slow machine makes a walk slower, not red.
wait_until() {
    local limit=$(($1 > 30 ? $1 : 30)) what=$2
    shift 2
    local deadline=$(($(date +%s%N) + limit * 1000000000))
    until "$@"; do
        (($(date +%s%N) < deadline)) || fail "timed out waiting for: $what"
        sleep 0.05
    done
}

# Client area of a window in root coordinates. xdotool's own geometry adds the frame's offset
# twice under a reparenting window manager, which misses a control as thin as the scroll bar.
client_origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'
}
client_size() { xwininfo -id "$1" | awk '/^  Width:/{w=$2} /^  Height:/{h=$2} END{print w, h}'; }

# Device pixels per logical pixel of the run (QT_SCALE_FACTOR, or Xft.dpi / 96).
: "${SCALE:=1}"
# dev PIXELS: logical pixels to device pixels at SCALE.
dev() { awk -v p="$1" -v s="$SCALE" 'BEGIN{printf "%d", p * s + 0.5}'; }
# lpx TWIPS: logical pixels, rounded as the program places its controls.
lpx() { awk -v t="$1" 'BEGIN{printf "%d", t / 15 + 0.5}'; }

# rect_twips WINDOW LEFT TOP WIDTH HEIGHT: a control's place in root device pixels, "X Y W H".
rect_twips() {
    local o x0 y0 x1 y1
    o=$(client_origin "$1")
    x0=$(dev "$(lpx "$2")")
    y0=$(dev "$(lpx "$3")")
    x1=$(dev "$(lpx $(($2 + $4)))")
    y1=$(dev "$(lpx $(($3 + $5)))")
    echo "$((${o% *} + x0)) $((${o#* } + y0)) $((x1 - x0)) $((y1 - y0))"
}

# press_twips WINDOW LEFT TOP WIDTH HEIGHT: a click in the middle of a control.
press_twips() {
    local r
    read -r -a r <<<"$(rect_twips "$@")"
    xdotool mousemove $((r[0] + r[2] / 2)) $((r[1] + r[3] / 2)) click 1
}

# press_point WINDOW X Y: a click at a point of the client area given in logical pixels.
press_point() {
    local o
    o=$(client_origin "$1")
    xdotool mousemove $((${o% *} + $(dev "$2"))) $((${o#* } + $(dev "$3"))) click 1
}

# snap: a screenshot for polling, overwritten each time; prints its path. BMP, which is twice
# as quick as PNG to write and to read.
snap() {
    import -window root "$ARTIFACTS/snap.bmp"
    echo "$ARTIFACTS/snap.bmp"
}

# pixels FILE X Y W H RRGGBB [TOL] / pixel_box ...: pixelprobe's count and bounding box.
pixels() { "$PIXELPROBE" "$1" count "${@:2}"; }
pixel_box() { "$PIXELPROBE" "$1" bbox "${@:2}"; }

# wait_drawn X Y W H RRGGBB MIN: waits until at least MIN pixels of the colour show in the
# rectangle and the count has stopped changing between two screenshots (the figure is complete);
# prints the count.
wait_drawn() {
    local n prev=-1 deadline=$(($(date +%s%N) + 30000000000))
    while :; do
        n=$(pixels "$(snap)" "${@:1:5}" | head -1)
        n=${n:-0}
        if ((n >= $6 && n == prev)); then
            echo "$n"
            return 0
        fi
        (($(date +%s%N) < deadline)) || fail "colour $5 in $1 $2 $3 $4: $n pixels, wanted $6 and steady"
        prev=$n
        sleep 0.1
    done
}

# box_id: the id of the visible message box, or nothing.
box_id() { xdotool search --onlyvisible --name '^Vortena$' 2>/dev/null | head -1 || true; }

# press_box_ok BOX: a click on the OK button, which stands at the box's bottom right corner.
press_box_ok() {
    local o s
    o=$(client_origin "$1")
    s=$(client_size "$1")
    xdotool mousemove $((${o% *} + ${s% *} - $(dev 50))) $((${o#* } + ${s#* } - $(dev 23))) click 1
}

# no_window_for SECONDS NAME: once the screen has settled (a round trip made and the program
# idle: it has done whatever the last step made it do), no window of that name exists, mapped or
# not. A window the program opens exists before the window manager maps it, so one on its way is
# found too. SECONDS, from the time this waited instead, is not waited.
no_window_for() {
    local id
    settled
    # Not the toolkit's hidden 1x1 client leader, named after the program too but with no class.
    for id in $(xdotool search --name "^$2\$" 2>/dev/null || true); do
        ! xprop -id "$id" WM_CLASS 2>/dev/null | grep -q = || fail "window '$2' appeared"
    done
}

# no_box_for SECONDS: no message box, as no_window_for.
no_box_for() { no_window_for "$1" Vortena; }

# stacked_above A B: window A lies above window B in the window manager's stacking order.
stacked_above() {
    local list a b i=0 pa=-1 pb=-1
    list=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    a=$(printf '0x%x' "$1")
    b=$(printf '0x%x' "$2")
    for w in $list; do
        [[ $((w)) -eq $((a)) ]] && pa=$i
        [[ $((w)) -eq $((b)) ]] && pb=$i
        i=$((i + 1))
    done
    ((pa > pb && pb >= 0))
}

# wait_exit SECONDS: the program ends by itself within SECONDS, never less than 30; its exit
# status goes to EXIT_STATUS. (Not in a command substitution: only this shell can wait for the
# program.)
wait_exit() {
    local deadline=$(($(date +%s%N) + ($1 > 30 ? $1 : 30) * 1000000000))
    while kill -0 "$APP_PID" 2>/dev/null; do
        (($(date +%s%N) < deadline)) || fail "the program did not end"
        sleep 0.05
    done
    wait "$APP_PID" && EXIT_STATUS=0 || EXIT_STATUS=$?
    APP_PID=""
}

# no_program_windows: no window of the program is left, mapped or not.
no_program_windows() {
    [[ -z "$(xdotool search --name '^(Form[1-4]|Vortena)$' 2>/dev/null || true)" ]]
}

# lap: the time since the walk began, after a step.
WALK_START=$(date +%s%N)
lap() { echo "    ($((($(date +%s%N) - WALK_START) / 1000000)) ms)"; }

# --- The figures on the drawing window. The walks keep its window id in $form4.

BLUE=000080 GREEN=008000 CYAN=008080 RED=800000 MAGENTA=800080 OLIVE=808000 BLACK=000000
# The order in which successive figures take their colours.
FIGURE_COLOURS=("$BLUE" "$GREEN" "$CYAN" "$RED" "$MAGENTA" "$OLIVE")
# Device pixels: a figure of the preset constants shows about 9000 at ratio 1, its first
# meridian about 260 (part of it under the pause box), the reference segments about 4000.
MIN_FIGURE=$(awk -v s="$SCALE" 'BEGIN{printf "%d", 3000 * s * s}')
MIN_MERIDIAN=$(awk -v s="$SCALE" 'BEGIN{printf "%d", 60 * s * s}')
MIN_SEGMENTS=$(awk -v s="$SCALE" 'BEGIN{printf "%d", 1500 * s}')

# area_right_of WINDOW TWIPS: the window's inside right of that many twips, "X Y W H".
area_right_of() {
    local o s left
    o=$(client_origin "$1")
    s=$(client_size "$1")
    left=$(dev "$(lpx "$2")")
    echo "$((${o% *} + left)) ${o#* } $((${s% *} - left)) ${s#* }"
}

# figure_area: the drawing area of Form4 right of its buttons, "X Y W H".
figure_area() { area_right_of "$form4" 4800; }

# expect_figures FILE COLOUR...: exactly these figure colours show on Form4, each with at least
# a whole figure's worth of dots; every other figure colour is absent. Counts go to SEEN.
declare -A SEEN
expect_figures() {
    local file=$1 colour n want c
    shift
    for colour in "${FIGURE_COLOURS[@]}"; do
        # shellcheck disable=SC2046
        n=$(pixels "$file" $(figure_area) "$colour")
        SEEN[$colour]=$n
        want=no
        for c in "$@"; do [[ $c == "$colour" ]] && want=yes; done
        if [[ $want == yes ]]; then
            ((n >= MIN_FIGURE)) || fail "figure colour $colour: $n pixels, want a whole figure"
        else
            ((n == 0)) || fail "figure colour $colour should be absent, found $n pixels"
        fi
    done
}

# answer_pause HOW COLOUR: the pause box " Figura di base" is open over Form4 with the thick
# first meridian in COLOUR and the black reference segments behind it; it is answered by HOW
# (click on OK, return, space, or at-once: Return within milliseconds, before anything is
# checked, so that late focus reports get their chance to draw a figure too), and the figure is
# completed. A second box or a second figure fails.
answer_pause() {
    local how=$1 colour=$2 box file n
    box=$(wait_box)
    if [[ $how == at-once ]]; then
        key Return
    else
        meridian_shows() {
            # shellcheck disable=SC2046
            (($(pixels "$(snap)" $(figure_area) "$colour") >= MIN_MERIDIAN))
        }
        wait_until 10 "the first meridian behind the pause box" meridian_shows
        file=$(shot "pause box $colour")
        # shellcheck disable=SC2046
        n=$(pixels "$file" $(figure_area) "$colour")
        ((n < MIN_FIGURE)) || fail "behind the pause box: $n pixels of $colour, more than a meridian"
        # shellcheck disable=SC2046
        n=$(pixels "$file" $(figure_area) "$BLACK")
        ((n >= MIN_SEGMENTS)) || fail "behind the pause box: $n black pixels, want the segments"
        case $how in
            click) press_box_ok "$box" ;;
            space) key space ;;
            *) key Return ;;
        esac
    fi
    wait_gone Vortena
    # shellcheck disable=SC2046
    wait_drawn $(figure_area) "$colour" "$MIN_FIGURE" >/dev/null
    no_box_for 1
}

# --- The calibration ellipse on Form2, whose window id is given.

# ellipse_box WINDOW: bounding box of the red dots on the window's inside, "X Y W H" or "none".
ellipse_box() {
    local o s
    o=$(client_origin "$1")
    s=$(client_size "$1")
    # shellcheck disable=SC2086
    pixel_box "$(snap)" $o $s 800000
}

# ellipse_height FACTOR HEIGHT: device pixels down the ellipse drawn with that factor on an area
# HEIGHT pixels tall: its radius is 36367.36 units of a user height of 146367.36 * FACTOR.
ellipse_height() { awk -v h="$2" -v f="$1" 'BEGIN{printf "%d", 2 * 36367.36 / (146367.36 * f) * h}'; }
ellipse_width() { awk -v w="$1" 'BEGIN{printf "%d", 2 * 36367.36 / 146367.36 * w}'; }

# wait_ellipse WINDOW FACTOR: waits until the tallest ellipse on Form2 is the one of that factor.
wait_ellipse() {
    local want tol box
    want=$(ellipse_height "$2" "$(client_size "$1" | cut -d' ' -f2)")
    tol=$(dev 3)
    ellipse_is() {
        read -r -a box <<<"$(ellipse_box "$1")"
        [[ ${#box[@]} -eq 4 ]] && ((box[3] - want <= tol && want - box[3] <= tol))
    }
    wait_until 10 "the ellipse of the factor $2, $want pixels tall" ellipse_is "$1"
}

# describe_state: what a failure report needs besides its screenshot: whether the program still
# runs, and the windows that X shows with their names.
describe_state() {
    if [[ -n "$APP_PID" ]] && ! kill -0 "$APP_PID" 2>/dev/null; then
        echo "the program is no longer running"
    fi
    echo "visible windows on $DISPLAY:"
    local id
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
        echo "  $id '$(xdotool getwindowname "$id" 2>/dev/null || true)'"
    done
    echo "active: '$(active_name)'"
}

# The first thing every walk checks: the welcome window, alone, normal. Sets form1.
expect_welcome_alone() {
    step "welcome window"
    form1=$(wait_window Form1)
    wait_active Form1
    is_maximised "$form1" && fail "Form1 opened maximised"
    [[ $(xdotool search --onlyvisible --name '^Form[0-9]$' | wc -l) -eq 1 ]] ||
        fail "more than one window at start"
}

# expect_red_empty_field FILE WINDOW LEFT TOP WIDTH HEIGHT: the text box's whole inside is red,
# so it is empty as well.
expect_red_empty_field() {
    local file=$1 field inner n inset
    read -r -a field <<<"$(rect_twips "${@:2}")"
    inset=$(dev 4)
    inner=("$((field[0] + inset))" "$((field[1] + inset))" "$((field[2] - 2 * inset))"
           "$((field[3] - 2 * inset))")
    n=$(pixels "$file" "${inner[@]}" ff0000)
    ((n == inner[2] * inner[3])) ||
        fail "field: $n of $((inner[2] * inner[3])) pixels red (empty and red wanted)"
}

# expect_esci_ends WINDOW LEFT TOP WIDTH HEIGHT: a click on that "ESCI" ends the program with
# status 0 and leaves no window of it.
expect_esci_ends() {
    press_twips "$@"
    wait_exit 10
    [[ $EXIT_STATUS -eq 0 ]] || fail "exit status $EXIT_STATUS"
    wait_until 5 "every window gone" no_program_windows
}

# expect_refusal_dismissed SCREEN: the box has been answered; the screen is active again and the
# parameter screen did not open.
expect_refusal_dismissed() {
    wait_gone Vortena
    wait_active "$1"
    [[ -z "$(xdotool search --onlyvisible --name '^Form3$' 2>/dev/null || true)" ]] || fail "Form3 opened"
}
