#!/bin/bash
# The whole run with the keyboard alone: Tab, Shift+Tab, Return, space, the arrow and page keys,
# and the window manager's Alt+Tab to bring the drawing window forward. The focus starts and
# moves in each window's tab order:
#   Form1: the document, AVANTI
#   Form2: the scroll bar (the focus starts there), the factor, OK - continua, the
#          instructions, ESCI
#   Form3: q (the focus starts there), m, p, AVANTI, ESCI, alfa, beta, the note
#   Form4: ESCI (the focus starts there), Cancella e riprendi, RIPRENDI
# Each window keeps its last focus when it comes back. A key that lands on the wrong control
# shows: the window, the box or the colours that should follow do not.
source "$(dirname "$0")/xsession.sh"


start_x
start_app

step "welcome window: the focus starts on the document, not on AVANTI"
wait_window Form1 >/dev/null
wait_active Form1
# Return on the document does nothing; on AVANTI it would open the calibration window.
key Return
no_window_for 1 Form2
lap

step "Tab to AVANTI, Return"
key Tab
key Return
form2=$(wait_window Form2)
wait_active Form2
is_maximised "$form2" || fail "Form2 is not maximised"
read -r cw ch <<<"$(client_size "$form2")"
wait_ellipse "$form2" 0.51
lap

step "Tab, Tab to OK - continua, Return: refused"
key Tab Tab
key Return
wait_box >/dev/null
shot refused >/dev/null
settled
key Return
expect_refusal_dismissed Form2
lap

step "Shift+Tab twice back to the bar; Right, Page Down, Page Up, Left move it by one"
key shift+Tab shift+Tab
# Right: 2, a flatter ellipse over the first; Page Down: 3, flatter still. Page Up: back to 2,
# which clears first, so that ellipse stands alone; Left: 1, clears again.
key Right
key Next
key Prior
wait_ellipse "$form2" 0.55
read -r -a box <<<"$(ellipse_box "$form2")"
# Across over down is 0.55 times the area's width over height; at 1920 x 1061 that factor is
# the nearest to the area's own shape, and the circle is round.
awk -v w="${box[2]}" -v h="${box[3]}" -v cw="$cw" -v ch="$ch" \
    'BEGIN{a = w / h; d = a - 0.55 * cw / ch; r = a - 1;
           exit !(d < 0.006 && d > -0.006 && r < 0.02 && r > -0.02)}' ||
    fail "at 0.55 the ellipse is ${box[2]} x ${box[3]}"
key Left
wait_ellipse "$form2" 0.53
key Right
lap

step "Tab, Tab to OK - continua, space: the parameters"
key Tab Tab
key space
form3=$(wait_window Form3)
wait_active Form3
is_maximised "$form3" || fail "Form3 is not maximised"
lap

step "from q, Tab three times to AVANTI, Return: the blue figure"
key Tab Tab Tab
key Return
form4=$(wait_window Form4)
answer_pause return "$BLUE"
wait_active Form4
expect_figures "$(shot "first figure")" "$BLUE"
lap

step "Shift+Tab from ESCI to RIPRENDI, Return; q = 3; AVANTI with space: blue and green"
key shift+Tab
key Return
wait_active Form3
# The focus is back on AVANTI; q is three fields before it. Tab selects the whole field.
key shift+Tab shift+Tab shift+Tab
xdotool type --delay 30 3
key Tab Tab Tab
key space
answer_pause at-once "$GREEN"
wait_active Form4
expect_figures "$(shot "second figure")" "$BLUE" "$GREEN"
lap

step "Shift+Tab from RIPRENDI to Cancella e riprendi, Return; AVANTI: only cyan"
key shift+Tab
key Return
wait_active Form3
key Return
answer_pause space "$CYAN"
expect_figures "$(shot "third figure")" "$CYAN"
lap

step "Tab to RIPRENDI; round the whole tab order of Form3 to q, abc, back to AVANTI: refused"
key Tab
key Return
wait_active Form3
# AVANTI -> ESCI -> alfa -> beta -> the note -> q; and back the same way.
key Tab Tab Tab Tab Tab
xdotool type --delay 30 abc
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
key Return
wait_box >/dev/null
key Return
wait_gone Vortena
wait_active Form3
file=$(shot "bad q")
expect_red_empty_field "$file" "$form3" 10320 1320 735 495
no_box_for 1
stacked_above "$form3" "$form4" || fail "Form4 was raised over Form3"
lap

step "Alt+Tab brings the drawing window forward: with q empty nothing is drawn"
key alt+Tab
wait_active Form4
no_box_for 1
expect_figures "$(shot "forward with q empty")" "$CYAN"
lap

step "RIPRENDI (the focus is still on it), q = 5, AVANTI: the fourth figure"
key Return
wait_active Form3
key shift+Tab shift+Tab shift+Tab
xdotool type --delay 30 5
key Tab Tab Tab
key Return
answer_pause return "$RED"
expect_figures "$(shot "fourth figure")" "$CYAN" "$RED"
red_dots=${SEEN[$RED]}
lap

step "RIPRENDI, Alt+Tab: one more figure, in magenta"
key Return
wait_active Form3
key alt+Tab
wait_active Vortena
answer_pause return "$MAGENTA"
expect_figures "$(shot "brought forward")" "$CYAN" "$MAGENTA"
((SEEN[$MAGENTA] == red_dots)) || fail "magenta figure: ${SEEN[$MAGENTA]} pixels, the red one had $red_dots"
lap

step "Tab from RIPRENDI to ESCI, space: the program ends"
wait_active Form4
key Tab
key space
wait_exit 10
[[ $EXIT_STATUS -eq 0 ]] || fail "exit status $EXIT_STATUS"
wait_until 5 "every window gone" no_program_windows
lap
echo "walk_keyboard passed"
