#!/bin/bash
# What reaches the screen when windows come and go, under a real X server with a window manager:
# whole messages with a plain OK, the calibration figure on every way to the calibration screen,
# what covering and message boxes leave on a surface that keeps nothing, the focus cue, an
# activation by the window manager right after the program shows a screen, the drawing kept
# through un-maximising and resizing, and a pause that stays in reach when its window is
# minimised or another window of the program is brought forward.
#
# Honours SCALE (with QT_SCALE_FACTOR set to match) and SCREEN_SIZE.
source "$(dirname "$0")/xsession.sh"


# The area of Form2 right of its controls, where the figure and the boxes lie, "X Y W H".
drawing_side() { area_right_of "$form2" 6800; }

# same_pixels A B X Y W H: the two screenshots agree on the rectangle, or the walk fails.
same_pixels() {
    local n
    n=$("$PIXELPROBE" "$1" diff "$2" "${@:3}")
    ((n == 0)) || fail "$n pixels changed in $3 $4 $5 $6 (compare $(basename "$1") and $(basename "$2"))"
}

# expect_whole_message BOX TEXT: the box shows TEXT on one line, as wide as the text drawn in the
# display's own font (so none of it is cut), with no icon or coloured pixel, captioned Vortena.
expect_whole_message() {
    local box=$1 text=$2 file o s want got inner
    [[ "$(xdotool getwindowname "$box")" == "Vortena" ]] || fail "the box is not captioned Vortena"
    file=$(shot "message $text")
    read -r -a o <<<"$(client_origin "$box")"
    read -r -a s <<<"$(client_size "$box")"
    # The text stands in the upper part of the box, the button in the lower one.
    inner=("${o[0]}" "${o[1]}" "${s[0]}" "$((s[1] - $(dev 44)))")
    # The program's default face, MS Sans Serif's stand-in.
    want=$("$PIXELPROBE" - textwidth "$text" "Liberation Sans" 8)
    read -r _ _ got _ <<<"$(pixel_box "$file" "${inner[@]}" 000000 127)"
    ((got >= want - 1 && got <= want + 1)) ||
        fail "message '$text': $got pixels of text shown, the text is $want wide"
    # The only colour in the box is the frame that the style draws around the button with the
    # focus: inside that frame, and everywhere else, nothing is coloured (no icon).
    read -r -a v <<<"$("$PIXELPROBE" "$file" vivid "${o[@]}" "${s[@]}")"
    if ((v[0] > 0)); then
        local in=$(dev 3)
        n=$("$PIXELPROBE" "$file" vivid $((v[1] + in)) $((v[2] + in)) $((v[3] - 2 * in)) $((v[4] - 2 * in)) | cut -d' ' -f1)
        ((n == 0)) || fail "message '$text': $n coloured pixels inside the button (an icon?)"
        ((v[3] <= $(dev 120) && v[4] <= $(dev 40))) ||
            fail "message '$text': coloured pixels over ${v[3]}x${v[4]}, more than a button's frame"
    fi
    # Its frame offers no maximise, and no minimise where the manager honours the hints
    # (openbox offers it; the box still never goes with its screen).
    if xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | grep -q 'MAXIMIZE' ||
        { wm_frame_buttons_hinted && xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | grep -q 'MINIMIZE'; }; then
        fail "the message box can be minimised or maximised"
    fi
}

start_x "${SCREEN_SIZE:-1920x1080}"
start_app
expect_welcome_alone

step "Form2 opens with its figure and the focus cue on the scroll bar"
press_twips "$form1" 4320 6720 2895 855
form2=$(wait_window Form2)
wait_active Form2
wait_ellipse "$form2" 0.51
read -r ox oy <<<"$(client_origin "$form2")"
read -r cw ch <<<"$(client_size "$form2")"
opened=$(shot "Form2 opened")
read -r -a bar <<<"$(rect_twips "$form2" 480 1080 5895 255)"

step "another program's window covers Form2 right after it opens and goes: exactly that part is lost"
# Over the right half of the ellipse and the horizontal axis.
cover_x=$((ox + cw * 62 / 100)) cover_y=$((oy + ch * 40 / 100))
cover_and_uncover 260 160 "$cover_x" "$cover_y"
uncovered() { (($("$PIXELPROBE" "$(snap)" count "$fx" "$fy" "$fw" "$fh" 800000) == 0)); }
wait_until 10 "the uncovered part erased" uncovered
file=$(shot "uncovered")
# Nothing of the figure is left where the window was ...
n=$(pixels "$file" "$fx" "$fy" "$fw" "$fh" 000000)
((n == 0)) || fail "$n black pixels left where the covering window was"
# ... and everything else is as it was: the ellipse's left half and the axes away from the cover.
same_pixels "$opened" "$file" "$ox" "$oy" $((cover_x - ox - $(dev 20))) "$ch"
read -r _ _ bw_left _ <<<"$(pixel_box "$file" "$ox" "$oy" "$cw" "$ch" "$RED")"
((bw_left > 0)) || fail "the rest of the ellipse went too"

step "Form2 again from Form1: the figure for 0.51 and the axes"
restart_form2() {
    xdotool windowactivate "$form1"
    wait_active Form1
    press_twips "$form1" 4320 6720 2895 855
    wait_active Form2
    wait_ellipse "$form2" 0.51
}
restart_form2
base=$(shot "Form2 again from Form1")
n=$(pixels "$base" $((ox + cw / 2)) $((oy + ch / 2 - $(dev 3))) $((cw / 2)) $(dev 6) "$BLACK")
((n >= cw / 2)) || fail "horizontal axis: $n black pixels"

step "the refusal box: whole, plain, and leaves the figure whole when dismissed"
ok_continua
box=$(wait_box)
expect_whole_message "$box" "Impostare la risoluzione SCHERMO"
key Return
expect_refusal_dismissed Form2
# The focus has gone to "OK - continua": the drawing side is exactly as before the box.
after=$(shot "refusal dismissed")
# shellcheck disable=SC2046
same_pixels "$base" "$after" $(drawing_side)

step "the scroll bar shows where the focus is"
# Before the box the bar had the focus; now "OK - continua" has it.
n=$("$PIXELPROBE" "$opened" diff "$after" "${bar[@]}")
((n > 0)) || fail "the scroll bar looks the same with and without the focus"

step "calibrated, OK - continua, then back to Form2 through the window manager: the figure for 0.51"
right_arrow
wait_ellipse "$form2" 0.51
ok_continua
form3=$(wait_window Form3)
wait_active Form3
xdotool windowactivate "$form2"
wait_active Form2
# Its activation starts again from 0.51: that ellipse, whole, on whole axes.
wait_ellipse "$form2" 0.51
file=$(shot "Form2 through the window manager")
n=$(pixels "$file" $((ox + cw / 2)) $((oy + ch / 2 - $(dev 3))) $((cw / 2)) $(dev 6) "$BLACK")
((n >= cw / 2)) || fail "horizontal axis: $n black pixels"
n=$(pixels "$file" "$ox" "$oy" "$cw" "$ch" "$RED")
((n >= $(dev 1000))) || fail "the ellipse: $n red pixels"
right_arrow
wait_ellipse "$form2" 0.51
ok_continua
wait_active Form3
step "AVANTI: the first figure"
avanti
form4=$(wait_window Form4)
answer_pause return "$BLUE"
expect_figures "$(shot "first figure")" "$BLUE"
blue_dots=${SEEN[$BLUE]}
step "RIPRENDI, and Form4 brought forward by the window manager right after the Show: one figure"
press_twips "$form4" 960 720 1695 615
wait_active Form3
xdotool windowactivate "$form4"
answer_pause return "$GREEN"
# The same constants: the green figure covers the blue one dot for dot.
expect_figures "$(shot "two figures")" "$GREEN"
((SEEN[$GREEN] == blue_dots)) || fail "green figure: ${SEEN[$GREEN]} pixels, the blue one had $blue_dots"
wait_active Form4
read -r o4x o4y <<<"$(client_origin "$form4")"
read -r c4w c4h <<<"$(client_size "$form4")"
# The pointer rests where the un-maximising double click will be, off the buttons: a button under
# the pointer is drawn lit, and the comparison below is of the drawing, not of where the mouse is.
xdotool mousemove $((o4x + 300)) $((o4y - 8))
two=$(shot "two figures")

step "un-maximise, resize to 800x600 and back, maximise: both figures as they were"
toggle_maximise() {
    local o
    o=$(client_origin "$form4")
    xdotool mousemove $((${o% *} + 300)) $((${o#* } - 8)) click --repeat 2 --delay 60 1
}
toggle_maximise
wait_until 10 "Form4 not maximised" bash -c "! xprop -id $form4 _NET_WM_STATE | grep -q MAXIMIZED_VERT"
shot "un-maximised" >/dev/null
xdotool windowsize "$form4" 800 600
wait_until 10 "Form4 at 800x600" bash -c "xwininfo -id $form4 | grep -q 'Width: 800'"
shot "800x600" >/dev/null
xdotool windowsize "$form4" 1200 900
wait_until 10 "Form4 at 1200x900" bash -c "xwininfo -id $form4 | grep -q 'Width: 1200'"
toggle_maximise
wait_until 10 "Form4 maximised again" is_maximised "$form4"
wait_until 10 "Form4 back at its size" bash -c "[[ \"\$(xwininfo -id $form4 | awk '/^  Width:/{print \$2}')\" == $c4w ]]"
back() {
    local n
    n=$("$PIXELPROBE" "$two" diff "$(snap)" "$o4x" "$o4y" "$c4w" "$c4h")
    ((n == 0))
}
wait_until 10 "the drawing exactly as before un-maximising" back
shot "maximised again" >/dev/null

step "the pause box stays in reach: Form3 brought forward, then Form4 minimised"
press_twips "$form4" 960 720 1695 615
wait_active Form3
avanti
box=$(wait_box)
expect_whole_message "$box" " Figura di base"
xdotool windowactivate "$form3" 2>/dev/null || true
wait_until 10 "the box brought forward over Form3" stacked_above "$box" "$form3"
wait_active Vortena
xdotool windowminimize "$form4"
wait_until 10 "Form4 minimised" bash -c "! xwininfo -id $form4 | grep -q IsViewable"
[[ -n "$(box_id)" ]] || fail "the box went with its window"
shot "Form4 minimised, box shown" >/dev/null
wait_active Vortena
key Return
wait_gone Vortena
# The paused handler goes on in its window, which comes back.
wait_active Form4
wait_until 10 "Form4 shown again" bash -c "xwininfo -id $form4 | grep -q IsViewable"
wait_until 10 "Form4 at its place" bash -c "[[ \"\$(xwininfo -id $form4 | awk '/Absolute upper-left Y/{print \$4}')\" == $o4y ]]"
# shellcheck disable=SC2046
wait_drawn $(figure_area) "$CYAN" "$MIN_FIGURE" >/dev/null
no_box_for 1
expect_figures "$(shot "third figure")" "$CYAN"

step "a bad q: its message whole"
press_twips "$form4" 960 720 1695 615
wait_active Form3
read -r -a r <<<"$(rect_twips "$form3" 10320 1320 735 495)"
xdotool mousemove $((r[0] + r[2] / 2)) $((r[1] + r[3] / 2)) click --repeat 3 --delay 80 1
xdotool type --delay 30 "x"
avanti
box=$(wait_box)
expect_whole_message "$box" "Parametro q non è un numero"
key Return
wait_gone Vortena
wait_active Form3
no_box_for 1

step "ESCI"
expect_esci_ends "$form3" 6120 4560 1935 735
echo "walk_events passed"
