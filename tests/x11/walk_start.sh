#!/bin/bash
# The program under a real X server with a window manager, as a person starts it: the welcome
# window alone, "AVANTI", the calibration window maximised.
source "$(dirname "$0")/xsession.sh"

start_x
start_app

step "welcome window"
form1=$(wait_window Form1)
wait_active Form1
is_maximised "$form1" && fail "Form1 opened maximised"
[[ $(xdotool search --onlyvisible --name '^Form[0-9]$' | wc -l) -eq 1 ]] || fail "more than one window at start"

step "AVANTI"
press_twips "$form1" 4320 6720 2895 855
form2=$(wait_window Form2)
wait_active Form2
is_maximised "$form2" || fail "Form2 is not maximised"

step "ESCI"
press_twips "$form2" 360 4080 1695 615
wait "$APP_PID" && status=0 || status=$?
APP_PID=""
[[ $status -eq 0 ]] || fail "exit status $status"
echo "walk_start passed"
