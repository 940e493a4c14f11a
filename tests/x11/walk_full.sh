#!/bin/bash
# A person's whole run under a real X server with a window manager, with the mouse and a little
# typing: welcome, calibration (refused, then one arrow click), parameters, three figures with
# and without clearing, a bad q, the drawing window brought forward by the window manager, ESCI.
# Every step checks what X shows: window names and states, and the colours in a screenshot.
#
# Honours SCALE (device pixels per logical pixel, with QT_SCALE_FACTOR or XFT_DPI set to match)
# and SCREEN_SIZE, so the same walk runs on a scaled screen.
source "$(dirname "$0")/xsession.sh"

# Every screenshot follows a wait on what it shows.

# set_q TEXT: select everything in the q field with a triple click and type over it.
set_q() {
    local r
    read -r -a r <<<"$(rect_twips "$form3" 10320 1320 735 495)"
    xdotool mousemove $((r[0] + r[2] / 2)) $((r[1] + r[3] / 2)) click --repeat 3 --delay 80 1
    if [[ -n "$1" ]]; then
        xdotool type --delay 30 "$1"
    else
        key BackSpace
    fi
}

riprendi() {
    press_twips "$form4" 960 720 1695 615
    wait_active Form3
}

start_x "${SCREEN_SIZE:-1920x1080}"
start_app

expect_welcome_alone
lap

step "AVANTI on the welcome window"
press_twips "$form1" 4320 6720 2895 855
form2=$(wait_window Form2)
wait_active Form2
is_maximised "$form2" || fail "Form2 is not maximised"
lap

step "calibration figure: a red ellipse right of the middle on black axes"
read -r ox oy <<<"$(client_origin "$form2")"
read -r cw ch <<<"$(client_size "$form2")"
# The circle's radius is 36367.36 of 146367.36 units across and, at the factor 0.51, of
# 0.51 * 146367.36 down; its centre lies 20000 units right of the middle.
want_w=$(awk -v w="$cw" 'BEGIN{printf "%d", 2 * 36367.36 / 146367.36 * w}')
want_h=$(awk -v h="$ch" 'BEGIN{printf "%d", 2 * 36367.36 / (146367.36 * 0.51) * h}')
want_cx=$(awk -v w="$cw" 'BEGIN{printf "%d", (0.5 + 20000 / 146367.36) * w}')
wait_drawn "$ox" "$oy" "$cw" "$ch" "$RED" "$(dev 1000)" >/dev/null
file=$(shot calibration)
read -r bx _ bw bh <<<"$(pixel_box "$file" "$ox" "$oy" "$cw" "$ch" "$RED")"
tolerance=$(dev 3)
((${bw:-0} - want_w <= tolerance && want_w - ${bw:-0} <= tolerance)) || fail "ellipse $bw wide, want $want_w"
((bh - want_h <= tolerance && want_h - bh <= tolerance)) || fail "ellipse $bh tall, want $want_h"
centre=$((bx - ox + bw / 2))
((centre - want_cx <= tolerance && want_cx - centre <= tolerance)) || fail "ellipse centred at $centre, want $want_cx"
((centre > cw / 2)) || fail "ellipse not right of the middle"
# The axes cross the whole area through the centre: a band across the vertical one and a band
# along the horizontal one.
n=$(pixels "$file" $((ox + want_cx - tolerance)) $((oy + ch * 3 / 4)) $((2 * tolerance)) $((ch / 5)) "$BLACK")
((n >= ch / 5)) || fail "vertical axis: $n black pixels"
n=$(pixels "$file" $((ox + cw / 2)) $((oy + ch / 2 - tolerance)) $((cw / 2)) $((2 * tolerance)) "$BLACK")
((n >= cw / 2)) || fail "horizontal axis: $n black pixels"
red_before=$(pixels "$file" "$ox" "$oy" "$cw" "$ch" "$RED")
lap

step "OK - continua refused before calibrating"
ok_continua
box=$(wait_box)
[[ "$(xdotool getwindowname "$box")" == "Vortena" ]] || fail "the box is not captioned Vortena"
shot "refused" >/dev/null
settled
key Return
expect_refusal_dismissed Form2
lap

step "one click on the scroll bar's right arrow"
read -r -a bar <<<"$(rect_twips "$form2" 480 1080 5895 255)"
xdotool mousemove $((bar[0] + bar[2] - bar[3] / 2)) $((bar[1] + bar[3] / 2)) click 1
# The factor grows to 0.55: a second, flatter ellipse over the first, which stays.
more_red() { (($(pixels "$(snap)" "$ox" "$oy" "$cw" "$ch" "$RED") > red_before * 3 / 2)); }
wait_until 10 "a second ellipse" more_red
file=$(shot "after one click")
read -r _ _ _ bh2 <<<"$(pixel_box "$file" "$ox" "$oy" "$cw" "$ch" "$RED")"
((bh2 == bh)) || fail "the first ellipse was erased ($bh2 tall, was $bh)"
lap

step "OK - continua opens the parameters"
ok_continua
form3=$(wait_window Form3)
wait_active Form3
is_maximised "$form3" || fail "Form3 is not maximised"
lap

step "AVANTI: the first figure, in blue, pausing on its first meridian"
avanti
form4=$(wait_window Form4)
wait_active Vortena
is_maximised "$form4" || fail "Form4 is not maximised"
answer_pause click "$BLUE"
wait_active Form4
expect_figures "$(shot "first figure")" "$BLUE"
lap

step "RIPRENDI, q = 3, AVANTI: a green figure over the blue one"
riprendi
set_q 3
avanti
answer_pause at-once "$GREEN"
wait_active Form4
expect_figures "$(shot "second figure")" "$BLUE" "$GREEN"
lap

step "Cancella e riprendi, AVANTI: only the third colour"
press_twips "$form4" 3000 720 1695 615
wait_active Form3
avanti
answer_pause return "$CYAN"
expect_figures "$(shot "third figure")" "$CYAN"
lap

step "a bad q: its box, a red empty field, no drawing"
riprendi
set_q abc
avanti
box=$(wait_box)
[[ "$(xdotool getwindowname "$box")" == "Vortena" ]] || fail "the box is not captioned Vortena"
# Answered at once: the focus coming back must not reach the drawing window.
key Return
wait_gone Vortena
wait_active Form3
file=$(shot "bad q")
expect_red_empty_field "$file" "$form3" 10320 1320 735 495
no_box_for 1
[[ "$(active_name)" == Form3 ]] || fail "the drawing window came forward"
stacked_above "$form3" "$form4" || fail "Form4 was raised over Form3"
lap

step "the drawing window brought forward with q empty draws nothing"
xdotool windowactivate "$form4"
wait_active Form4
no_box_for 1
expect_figures "$(shot "forward with q empty")" "$CYAN"
lap

step "q fixed, AVANTI: the fourth figure"
riprendi
set_q 5
avanti
answer_pause return "$RED"
expect_figures "$(shot "fourth figure")" "$CYAN" "$RED"
lap

step "the drawing window brought forward by the window manager: one more figure"
riprendi
xdotool windowactivate "$form4"
wait_active Vortena
answer_pause click "$MAGENTA"
red_dots=${SEEN[$RED]}
no_box_for 1
# The same parameters as the last AVANTI, so the new figure covers the red one dot for dot.
expect_figures "$(shot "brought forward")" "$CYAN" "$MAGENTA"
((SEEN[$MAGENTA] == red_dots)) || fail "magenta figure: ${SEEN[$MAGENTA]} pixels, the red one had $red_dots"
lap

step "ESCI ends the program"
wait_active Form4
expect_esci_ends "$form4" 960 1800 1695 615
lap
echo "walk_full passed"
