# Sourced by xsession.sh: starting the window manager that $WM names on the walk's display, and
# what each manager does that the walks must know. Each manager keeps its settings in a home of
# its own under $ARTIFACTS, so that nothing of the user's is read or written.
#
# WM: openbox (default), mutter, xfwm4, metacity, fluxbox, icewm, i3 (tabbed layout), i3-tiled (its
# default layout, side by side), twm (random placement, no window-manager hints at all), kwin,
# marco, muffin, none (a bare X server); gnome-wayland is mutter as a headless Wayland compositor,
# with the program an X client of its Xwayland (see start_x).

: "${WM:=openbox}"

# wm_sends_exposures: whether covering and uncovering a window reaches it as an exposure (a
# compositing manager keeps every window's picture and sends none).
wm_sends_exposures() {
    case $WM in
        openbox | fluxbox | icewm | i3 | i3-tiled | twm | none) return 0 ;;
        *) return 1 ;;
    esac
}

# wm_has_hints: whether the manager follows the window-manager hints (EWMH): activation asked for
# by another program, the active window, pinning above.
wm_has_hints() { [[ $WM != twm && $WM != none ]]; }

# wm_maximises: whether the manager gives a window shown maximised the work area (i3 has no
# maximised state, twm no hints at all); elsewhere the program fills it itself.
wm_maximises() {
    case $WM in
        i3 | i3-tiled | twm | none) return 1 ;;
        *) return 0 ;;
    esac
}

# wm_is_i3: one of i3's layouts, which place windows by their own rules rather than where a
# program moves them.
wm_is_i3() { [[ $WM == i3 || $WM == i3-tiled ]]; }

# wm_frame_buttons_hinted: whether the manager takes a window's own hints about its frame's
# buttons (no minimise or maximise on a message box).
wm_frame_buttons_hinted() {
    case $WM in
        openbox | fluxbox) return 1 ;;
        *) return 0 ;;
    esac
}

# wm_reparented ID: the window has been given a frame (its parent is not the root window).
wm_reparented() {
    local root parent
    root=$(xwininfo -root | awk '/Window id:/{print $4}')
    parent=$(xwininfo -tree -id "$1" 2>/dev/null | awk '/Parent window id:/{print $4}')
    [[ -n "$parent" && "$parent" != "$root" ]]
}

# start_wm: the manager runs and manages windows: a probe window shown after it started has been
# framed (i3 does not frame in the tabbed layout's sense but still reparents) and, where the
# manager lists its windows, taken off its list once closed, so that its event loop is running.
# Fails naming the condition that did not come within 30 s.
start_wm() {
    local home="$ARTIFACTS/wm-home" log="$ARTIFACTS/wm.log"
    mkdir -p "$home"
    case $WM in
        openbox) HOME=$home openbox --sm-disable >"$log" 2>&1 & ;;
        mutter) HOME=$home dbus-run-session -- mutter --x11 --replace --sm-disable >"$log" 2>&1 & ;;
        xfwm4) HOME=$home xfwm4 --sm-client-disable >"$log" 2>&1 & ;;
        metacity) HOME=$home dbus-run-session -- metacity --replace --sm-disable >"$log" 2>&1 & ;;
        fluxbox)
            # No wallpaper: when fbsetbg fails to set one (under load), it says so in a window of
            # its own, which takes the focus from the program's first screen.
            mkdir -p "$home/.fluxbox"
            echo 'background: none' >"$home/.fluxbox/overlay"
            HOME=$home fluxbox >"$log" 2>&1 &
            ;;
        icewm) HOME=$home icewm >"$log" 2>&1 & ;;
        i3 | i3-tiled)
            # Another program's window that covers a screen floats over it, as on a desktop. A
            # configuration of the walk's own: Debian's starts a first-run wizard, which takes
            # the keyboard. i3-tiled keeps i3's default layout, a tile a window side by side.
            {
                # Without a line that only version 4 knows, i3 takes the file for version 3 and
                # converts it, dropping the cover's rule.
                echo '# i3 config file (v4)'
                [[ $WM == i3 ]] && echo 'workspace_layout tabbed'
                printf '%s\n' 'focus_follows_mouse no' 'font pango:DejaVu Sans 8' \
                    'for_window [instance="^cover$"] floating enable'
            } >"$home/i3.conf"
            HOME=$home i3 -c "$home/i3.conf" >"$log" 2>&1 &
            ;;
        twm)
            printf '%s\n' 'RandomPlacement' 'NoGrabServer' 'TitleFont "fixed"' 'ResizeFont "fixed"' \
                'MenuFont "fixed"' 'IconFont "fixed"' 'IconManagerFont "fixed"' >"$home/twmrc"
            HOME=$home twm -f "$home/twmrc" >"$log" 2>&1 &
            ;;
        kwin) HOME=$home dbus-run-session -- kwin_x11 --replace >"$log" 2>&1 & ;;
        marco) HOME=$home dbus-run-session -- marco --replace --sm-disable >"$log" 2>&1 & ;;
        muffin) HOME=$home dbus-run-session -- muffin --replace --sm-disable >"$log" 2>&1 & ;;
        gnome-wayland) return 0 ;;  # mutter already runs: it started the X server
        none) return 0 ;;
        *) fail "unknown window manager '$WM'" ;;
    esac
    WM_PID=$!
    xmessage -name wmprobe "probe" >/dev/null 2>&1 &
    local probe_pid=$!
    WM_PROBE=""
    wm_wait 30 "$WM to frame the probe window" probe_framed
    if wm_has_hints; then
        wm_wait 30 "$WM's hints on the root window" root_has_hints
        wm_wait 30 "$WM to list the probe window in _NET_CLIENT_LIST" probe_listed
    fi
    kill "$probe_pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
    if wm_has_hints; then
        wm_wait 30 "$WM to take the closed probe window off _NET_CLIENT_LIST" probe_unlisted
    fi
}

# wm_wait SECONDS WHAT COMMAND...: as wait_until, while the manager runs; each time round the
# manager is woken. Openbox 3.6 takes the events that arrive during its start-up into a queue of
# its own, and its event loop then waits for the X connection alone: a window mapped in that
# moment stays unframed until another event reaches the manager. A property changed on the root
# window is such an event, one that each manager receives and none acts on. A failure says which
# condition it waited for and what it saw last.
wm_wait() {
    local deadline=$(($(date +%s%N) + $1 * 1000000000)) what=$2 wakes=0
    shift 2
    until "$@"; do
        kill -0 "$WM_PID" 2>/dev/null || fail "$WM ended at start (see $ARTIFACTS/wm.log)"
        (($(date +%s%N) < deadline)) ||
            fail "timed out waiting for: $what (seen: $WM_SEEN; woken $wakes times; see $ARTIFACTS/wm.log)"
        xprop -root -format _VORTENA_WALK_WAKE 32c -set _VORTENA_WALK_WAKE "$wakes" 2>/dev/null || true
        wakes=$((wakes + 1))
        sleep 0.05
    done
}

# The conditions of start_wm; each leaves in WM_SEEN what it saw.
probe_framed() {
    WM_PROBE=${WM_PROBE:-$(xdotool search --name '^wmprobe$' 2>/dev/null | head -1 || true)}
    WM_SEEN="no window named wmprobe"
    [[ -n "$WM_PROBE" ]] || return 1
    WM_SEEN="probe $(printf '0x%x' "$WM_PROBE") $(xwininfo -id "$WM_PROBE" 2>/dev/null | awk '/Map State:/{print $3}')"
    WM_SEEN+=", its parent the root window"
    wm_reparented "$WM_PROBE"
}
root_has_hints() {
    WM_SEEN="_NET_SUPPORTING_WM_CHECK: $(xprop -root _NET_SUPPORTING_WM_CHECK 2>&1)"
    [[ $WM_SEEN == *"window id"* ]]
}
probe_listed() {
    local w
    WM_SEEN="_NET_CLIENT_LIST: $(xprop -root _NET_CLIENT_LIST 2>&1); probe $(printf '0x%x' "$WM_PROBE")"
    for w in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ,); do
        (($(printf '%d' "$w") == WM_PROBE)) && return 0
    done
    return 1
}
probe_unlisted() { ! probe_listed; }

# start_wayland_session SIZE: mutter as a headless Wayland compositor with a virtual monitor; the
# program is an X client of the Xwayland that mutter starts, whose display and authority file
# mutter names.
start_wayland_session() {
    local size=$1 log="$ARTIFACTS/wm.log" runtime="$ARTIFACTS/runtime" auth
    mkdir -p "$runtime" "$ARTIFACTS/wm-home"
    chmod 700 "$runtime"
    # There before it is read below: the redirection of the compositor's output opens it only
    # once its own process runs.
    : >"$log"
    XDG_RUNTIME_DIR=$runtime HOME="$ARTIFACTS/wm-home" dbus-run-session -- \
        mutter --headless --wayland --virtual-monitor "$size" --wayland-display vortena-walk \
        >"$log" 2>&1 &
    WM_PID=$!
    XVFB_PID=""
    local display=""
    for _ in $(seq 600); do
        kill -0 "$WM_PID" 2>/dev/null || fail "mutter ended at start (see $log)"
        display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -1)
        auth=$(ls "$runtime"/.mutter-Xwaylandauth.* 2>/dev/null | head -1 || true)
        [[ -n "$display" && -n "$auth" ]] && break
        sleep 0.05
    done
    [[ -n "$display" && -n "$auth" ]] || fail "mutter named no X display (see $log)"
    export DISPLAY=$display XAUTHORITY=$auth
    wait_until 20 "Xwayland answering on $DISPLAY" bash -c 'xdpyinfo >/dev/null 2>&1'
    wait_until 20 "mutter's hints on the root window" \
        bash -c "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'"
}
