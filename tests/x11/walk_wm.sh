#!/bin/bash
# The program's window events under the window manager that WM names (wm.sh): each screen's
# activation runs when the program shows it and when the user moves to it, and never otherwise;
# message boxes are framed with their caption and stay in reach; a surface that keeps nothing
# loses what is uncovered, also after a box, where the manager sends exposures.
#
#  - Form2 shown again from Form1 draws the 0.51 figure;
#  - the refusal box: "Vortena" read in its title bar, closed through the manager (answers OK),
#    then a cover and uncover erases the uncovered part (managers that send exposures);
#  - a quick click on "OK - continua" of an inactive Form2: its activation first, so it refuses;
#  - Form1 pinned above everything: Form2 shown from it still draws (managers with hints);
#  - Form4 activated through the manager: one figure, one box; "RIPRENDI" whitens Form3's red
#    field; the pause box dismissed while Form4 is minimised draws nothing more.
source "$(dirname "$0")/xsession.sh"

# Without the window-manager hints (twm) the focus is X's own.
active_name() {
    if wm_has_hints; then
        xdotool getactivewindow getwindowname 2>/dev/null || true
    else
        xdotool getwindowfocus getwindowname 2>/dev/null || true
    fi
}

# bring_forward ID NAME: the user brings the window forward through the manager (a task bar, a
# pager); under twm, whose focus follows the pointer, by pointing at it.
bring_forward() {
    if wm_has_hints; then
        xdotool windowactivate "$1" 2>/dev/null || true
    else
        local o
        o=$(client_origin "$1")
        xdotool mousemove $((${o% *} + 4)) $((${o#* } + 4))
        xdotool windowraise "$1" windowfocus "$1"
    fi
    wait_until 10 "$2 active (or the box its activation opened)" active_is "$2"
}
active_is() { [[ "$(active_name)" == "$1" || "$(active_name)" == Vortena ]]; }

riprendi() { press_twips "$form4" 960 720 1695 615; }
left_arrow() {
    local bar
    read -r -a bar <<<"$(rect_twips "$form2" 480 1080 5895 255)"
    xdotool mousemove $((bar[0] + bar[3] / 2)) $((bar[1] + bar[3] / 2)) click 1
}
set_q() {
    local r
    read -r -a r <<<"$(rect_twips "$form3" 10320 1320 735 495)"
    xdotool mousemove $((r[0] + r[2] / 2)) $((r[1] + r[3] / 2)) click --repeat 3 --delay 80 1
    if [[ -n "$1" ]]; then xdotool type --delay 30 "$1"; else key BackSpace; fi
}

# frame_of ID: the manager's frame around the window (the child of the root holding it).
frame_of() {
    local w=$1 root parent
    root=$(xwininfo -root | awk '/Window id:/{print $4}')
    while :; do
        parent=$(xwininfo -tree -id "$w" | awk '/Parent window id:/{print $4}')
        [[ -z "$parent" || "$parent" == "$root" ]] && break
        w=$parent
    done
    echo "$w"
}

# expect_caption BOX: the box has a title bar above its inside in which "Vortena" can be read.
expect_caption() {
    local frame file fo fs co title
    frame=$(frame_of "$1")
    read -r -a fo <<<"$(client_origin "$frame")"
    read -r -a fs <<<"$(client_size "$frame")"
    read -r -a co <<<"$(client_origin "$1")"
    title=$((co[1] - fo[1]))
    ((title >= $(dev 10))) || fail "the box has no title bar ($title pixels above its inside)"
    file="$ARTIFACTS/box-frame-$(date +%s%N).png"
    # The frame's place on the screen, as the user sees it: kwin draws its title bars in the
    # compositor, not into the frame window. A Wayland session gives no picture of the root
    # window; there, mutter's frame window holds its title bar.
    if [[ $WM == gnome-wayland ]]; then
        import -window "$frame" "$file"
    else
        import -window root -crop "${fs[0]}x${fs[1]}+${fo[0]}+${fo[1]}" +repage "$file"
    fi
    # The whole bar, then its middle alone, without the frame's buttons and icon (a caption at
    # the left, as i3 draws it, is read in the first).
    local text="" crop
    for crop in "${fs[0]}x${title}+0+0" "$((fs[0] * 7 / 10))x${title}+$((fs[0] * 15 / 100))+0"; do
        convert "$file" -crop "$crop" +repage -resize 400% -colorspace Gray -normalize \
            "$file.title.png"
        text=$(tesseract "$file.title.png" - --psm 7 2>/dev/null || true)
        # twm's fixed font reads as "Yortena" at times.
        [[ "${text,,}" == *ortena* ]] && break
    done
    [[ "${text,,}" == *ortena* ]] || fail "the box's title bar reads '$text', not Vortena"
    echo "    title bar reads: $text"
}

# snap_window ID: a picture of the window's inside alone, for managers whose root window gives
# none (Wayland); prints its path.
snap_window() {
    import -window "$1" "$ARTIFACTS/snap-window.bmp"
    echo "$ARTIFACTS/snap-window.bmp"
}

# ellipse_present ID FACTOR: the ellipse of that factor shows in the window: red dots at its top,
# on the vertical axis of the figure (every ellipse has the same centre).
ellipse_present() {
    local file axis h cw ch cx top
    file=$(snap_window "$1")
    read -r cw ch <<<"$(client_size "$1")"
    # The figure's centre: halfway down, on the vertical axis, which alone is black in the
    # window's top rows right of the controls (whatever covers the lower part).
    read -r -a axis <<<"$(pixel_box "$file" $((cw / 3)) 0 $((cw - cw / 3)) "$(dev 3)" 000000)"
    [[ ${#axis[@]} -eq 4 ]] || return 1
    cx=$((axis[0] + axis[2] / 2))
    h=$(ellipse_height "$2" "$ch")
    top=$((ch / 2 - h / 2))
    (($(pixels "$file" $((cx - $(dev 8))) $((top - $(dev 2))) $(dev 16) $(dev 5) 800000) > 0))
}
wait_ellipse_window() {
    wait_until 15 "the ellipse of the factor $2 on $1" ellipse_present "$1" "$2"
}
# expect_reset_to_051: Form2's activation ran: its factor is 0.51 again, so the scroll bar's
# left arrow (to 0.53) makes the factor grow, which adds an ellipse and erases none; had the
# factor kept its value, the arrow would have shrunk it and cleared the figure first.
expect_reset_to_051() {
    left_arrow
    BAR=$((BAR - 1))
    wait_ellipse_window "$form2" "$(factor)"
    ellipse_present "$form2" 0.51 || fail "the 0.51 ellipse went: the factor was not reset"
}
# The scroll bar's value (it starts at its left end, 1) and the factor it gives.
BAR=1
factor() { awk -v v="$BAR" 'BEGIN{printf "%.2f", v * 0.02 + 0.51}'; }
# step_right: one step right on the bar, and its ellipse drawn.
step_right() {
    right_arrow
    BAR=$((BAR + 1))
    wait_ellipse_window "$form2" "$(factor)"
}

# q_field_is RRGGBB: the inside of Form3's q field is all of that colour (an empty red field, a
# white one), on Form3's own picture.
q_field_is() {
    local x0 y0 x1 y1 inset
    x0=$(dev "$(lpx 10320)") y0=$(dev "$(lpx 1320)")
    x1=$(dev "$(lpx $((10320 + 735)))") y1=$(dev "$(lpx $((1320 + 495)))")
    inset=$(dev 4)
    local w=$((x1 - x0 - 2 * inset)) h=$((y1 - y0 - 2 * inset))
    (($(pixels "$(snap_window "$form3")" $((x0 + inset)) $((y0 + inset)) "$w" "$h" "$1") == w * h))
}

# Figures on Form4, counted on its own picture.
figure_pixels() {
    local s left
    s=$(client_size "$form4")
    left=$(dev "$(lpx 4800)")
    pixels "$(snap_window "$form4")" "$left" 0 $((${s% *} - left)) "${s#* }" "$1"
}
# wait_figure COLOUR: a whole figure of that colour shows, the same between two pictures.
wait_figure() {
    FIGURE_SEEN=-1
    figure_whole() {
        local n
        n=$(figure_pixels "$1")
        ((n >= MIN_FIGURE && n == FIGURE_SEEN)) && return 0
        FIGURE_SEEN=$n
        return 1
    }
    wait_until 30 "a whole figure of $1" figure_whole "$1"
}
# expect_newest COLOUR: the figure of that colour shows whole (the walk's figures share their
# constants, so the newest covers the earlier ones dot for dot), and no later colour shows.
expect_newest() {
    local colour later=no n
    for colour in "${FIGURE_COLOURS[@]}"; do
        n=$(figure_pixels "$colour")
        if [[ $colour == "$1" ]]; then
            ((n >= MIN_FIGURE)) || fail "figure $colour: $n pixels, want a whole figure"
            later=yes
        elif [[ $later == yes ]]; then
            ((n == 0)) || fail "figure colour $colour should be absent, found $n pixels"
        fi
    done
}
# pause_box COLOUR: one pause box over Form4, answered; its figure is completed; no other box.
pause_box() {
    wait_box >/dev/null
    key Return
    wait_gone Vortena
    wait_figure "$1"
    no_box_for 1
}

# work_area: the screen's work area, "X Y W H" (the whole screen where no manager names one).
work_area() {
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' | tr -d ',' | cut -d' ' -f1-4)
    if [[ -z "$area" ]]; then
        area="0 0 $(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')"
    fi
    echo "$area"
}

# expect_fills_work_area ID: the window, with its frame, is the work area: where the manager
# maximises it, and where the program fills it itself.
expect_fills_work_area() {
    local frame a o s b
    frame=$(frame_of "$1")
    read -r -a a <<<"$(work_area)"
    read -r -a o <<<"$(client_origin "$frame")"
    read -r -a s <<<"$(client_size "$frame")"
    # The frame's own X border (twm's) lies outside its size, not outside its origin.
    b=$(xwininfo -id "$frame" | awk '/Border width:/{print $3}')
    s=($((s[0] + 2 * b)) $((s[1] + 2 * b)))
    [[ "${o[*]} ${s[*]}" == "${a[*]}" ]] ||
        fail "the window's frame is ${s[0]}x${s[1]}+${o[0]}+${o[1]}, not the work area ${a[2]}x${a[3]}+${a[0]}+${a[1]}"
}

# expect_circle_whole ID: the 0.51 ellipse shows whole on Form2: every red dot on the screen
# lies inside the window, its top and bottom among them, at the height that the window's own
# height gives it.
screen_has_red() { (($(pixels "$(snap)" 0 0 100000 100000 800000) > 0)); }
expect_circle_whole() {
    local file o s box inside all want
    # A compositing manager (mutter) puts the window's new picture on the screen on its own
    # time, after the window itself holds it.
    wait_until 10 "the ellipse on the screen, as the manager shows it" screen_has_red
    file=$(snap)
    read -r -a o <<<"$(client_origin "$1")"
    read -r -a s <<<"$(client_size "$1")"
    all=$(pixels "$file" 0 0 100000 100000 800000)
    inside=$(pixels "$file" "${o[0]}" "${o[1]}" "${s[0]}" "${s[1]}" 800000)
    ((all > 0 && all == inside)) || fail "red dots: $inside of $all inside Form2"
    read -r -a box <<<"$(pixel_box "$file" "${o[0]}" "${o[1]}" "${s[0]}" "${s[1]}" 800000)"
    want=$(ellipse_height 0.51 "${s[1]}")
    ((${#box[@]} == 4 && box[1] > o[1] && box[1] + box[3] < o[1] + s[1])) ||
        fail "the ellipse touches the window's edge (${box[*]}; window ${o[*]} ${s[*]})"
    ((box[3] - want <= $(dev 3) && want - box[3] <= $(dev 3))) ||
        fail "the ellipse is ${box[3]} pixels tall, want $want"
}

echo "window manager: $WM"
start_x "${SCREEN_SIZE:-1920x1080}"
start_app
form1=$(wait_window Form1)
wait_active Form1
# Form1 out of the way of Form2's controls and figure, where managers let windows move (i3 lets
# the program's screens float).
read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')"
xdotool windowmove "$form1" $((sw - $(dev 560))) $((sh - $(dev 520)))
wait_until 10 "Form1 moved" bash -c "[[ \"\$(xwininfo -id $form1 | awk '/Absolute upper-left X/{print \$4}')\" -gt $((sw / 2)) ]]"

step "Form2 opens with the figure for 0.51"
press_twips "$form1" 4320 6720 2895 855
form2=$(wait_window Form2)
wait_active Form2
wait_ellipse_window "$form2" 0.51
if ! wm_maximises; then
    expect_fills_work_area "$form2"
fi
[[ $WM == gnome-wayland ]] || expect_circle_whole "$form2"
lap

step "the refusal box: captioned in its title bar, closed through the manager"
ok_continua
box=$(wait_box)
[[ $WM == none ]] || expect_caption "$box"
if wm_has_hints; then
    wmctrl -i -c "$box"
else
    key Return
fi
wait_gone Vortena
wait_active Form2
[[ -z "$(xdotool search --onlyvisible --name '^Form3$' 2>/dev/null || true)" ]] || fail "Form3 opened"
lap

if wm_sends_exposures; then
    step "after the refusal box, another program's window covers Form2 and goes: that part is lost"
    read -r ox oy <<<"$(client_origin "$form2")"
    read -r cw ch <<<"$(client_size "$form2")"
    # Over the ellipse's right side and the horizontal axis.
    cover_and_uncover 200 120 $((ox + cw * 22 / 100)) $((oy + ch * 44 / 100))
    erased() { (($(pixels "$(snap)" "$fx" "$fy" "$fw" "$fh" 000000) == 0)); }
    wait_until 10 "the uncovered part erased" erased
    ((($(pixels "$(snap)" "$ox" "$oy" "$cw" "$ch" 800000) > 0))) || fail "all of the ellipse went"
    lap
fi

step "Form2 shown again from Form1: its activation sets 0.51 again"
step_right
bring_forward "$form1" Form1
press_twips "$form1" 4320 6720 2895 855
wait_active Form2
expect_reset_to_051
lap

if ! wm_is_i3; then
    step "a quick click on OK - continua of an inactive Form2: its activation first, then it refuses"
    # Two steps right: calibrated.
    step_right
    step_right
    bring_forward "$form1" Form1
    ok_continua
    wait_box >/dev/null
    key Return
    wait_gone Vortena
    [[ -z "$(xdotool search --onlyvisible --name '^Form3$' 2>/dev/null || true)" ]] ||
        fail "Form3 opened with the old factor"
    lap
fi

if wm_has_hints && ! wm_is_i3; then
    step "Form1 pinned above everything: Form2 shown from it still draws"
    wmctrl -i -r "$form1" -b add,above
    wait_until 10 "Form1 pinned above" bash -c "xprop -id $form1 _NET_WM_STATE | grep -q ABOVE"
    step_right
    bring_forward "$form1" Form1
    press_twips "$form1" 4320 6720 2895 855
    expect_reset_to_051
    wmctrl -i -r "$form1" -b remove,above
    lap
fi

step "calibrated, to Form3 and Form4: the first figure"
bring_forward "$form2" Form2
# Its activation set 0.51 again: one step of the bar, two if it is at its left end.
step_right
((BAR > 2)) || step_right
ok_continua
form3=$(wait_window Form3)
wait_active Form3
# By the mouse: every control of Form3 lies in reach, also where a manager tiles.
avanti
form4=$(wait_window Form4)
pause_box "$BLUE"
wm_maximises || expect_fills_work_area "$form4"
expect_newest "$BLUE"
lap

step "a bad q on Form3, then Form4 through the manager: with q empty it draws nothing"
riprendi
wait_active Form3
set_q ""
avanti
wait_box >/dev/null
key Return
wait_gone Vortena
wait_active Form3
q_field_is ff0000 || fail "the q field is not red and empty"
bring_forward "$form4" Form4
# q is empty: the drawing screen draws its segments and no figure, and opens no box.
no_box_for 1
expect_newest "$BLUE"
lap

step "RIPRENDI whitens Form3's red field"
riprendi
wait_active Form3
wait_until 10 "the q field white" q_field_is ffffff
lap

step "Form4 through the manager right after AVANTI's figure: one figure and one box each"
set_q 5
avanti
pause_box "$GREEN"
riprendi
wait_active Form3
bring_forward "$form4" Form4
pause_box "$CYAN"
expect_newest "$CYAN"
lap

# Without a manager nothing minimises.
if ! wm_is_i3 && [[ $WM != none ]]; then
    step "the pause box dismissed while Form4 is minimised: nothing more is drawn"
    riprendi
    wait_active Form3
    avanti
    box=$(wait_box)
    xdotool windowminimize "$form4"
    wait_until 10 "Form4 minimised" bash -c "! xwininfo -id $form4 | grep -q IsViewable || xprop -id $form4 _NET_WM_STATE | grep -q HIDDEN"
    [[ -n "$(box_id)" ]] || fail "the box went with its window"
    # Only when the box lost the focus: an activation asked for the window that has it already
    # is still carried out by the manager on its own time, possibly after the key below, and
    # stamps the box with a time later than the key's (mutter then refuses the restore that the
    # key asks for as older than the box).
    [[ "$(active_name)" == Vortena ]] || bring_forward "$box" Vortena
    key Return
    wait_gone Vortena
    wait_until 10 "Form4 shown again" bash -c "xwininfo -id $form4 | grep -q IsViewable && ! xprop -id $form4 _NET_WM_STATE | grep -q HIDDEN"
    wait_figure "$RED"
    no_box_for 2
    expect_newest "$RED"
    lap
fi

step "ESCI"
if [[ "$(active_name)" != Form3 ]]; then
    bring_forward "$form3" Form3
fi
press_twips "$form3" 6120 4560 1935 735
wait_exit 10
[[ $EXIT_STATUS -eq 0 ]] || fail "exit status $EXIT_STATUS"
echo "walk_wm passed under $WM"
