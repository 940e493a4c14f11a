#!/bin/bash
# The program on a scaled screen, under a real X server: SCALE device pixels per logical pixel,
# set by QT_SCALE_FACTOR or by XFT_DPI (120 gives 1.25), on a SCREEN_SIZE screen large enough
# for the maximised windows. The controls stand at their twips places times SCALE (the clicks
# aimed there land), the calibration still gives a round circle, dots and segments are sharp:
# whole device pixels of their colour, no blur around them, and at a ratio of 2 every logical
# pixel a 2 x 2 block.
source "$(dirname "$0")/xsession.sh"


# sharp FILE X Y W H COLOUR: every pixel near the colour is exactly the colour. A blurred, scaled
# up drawing would show a fringe of mixed shades around each dot and line.
sharp() {
    local exact near
    exact=$(pixels "$@")
    near=$(pixels "$@" 80)
    ((exact > 0 && near == exact)) || fail "colour $6: $exact exact pixels, $near near it: blurred"
}

# inset X Y W H BY: the rectangle shrunk by BY on every side.
inset() { echo "$(($1 + $5)) $(($2 + $5)) $(($3 - 2 * $5)) $(($4 - 2 * $5))"; }

start_x "${SCREEN_SIZE:-1920x1080}"
start_app

step "welcome window: its size and the document's place grow with the ratio"
form1=$(wait_window Form1)
wait_active Form1
read -r w h <<<"$(client_size "$form1")"
((w == $(dev 778) && h == $(dev 571))) || fail "Form1 is $w x $h, want $(dev 778) x $(dev 571)"
file=$(shot welcome)
read -r -a panel <<<"$(rect_twips "$form1" 810 570 10335 6255)"
# The document's white page fills its place, and stops at its left edge.
# shellcheck disable=SC2046
n=$(pixels "$file" $(inset "${panel[@]}" "$(dev 2)") ffffff)
((n * 10 >= panel[2] * panel[3] * 7)) || fail "the document's place holds $n white pixels"
n=$(pixels "$file" $((panel[0] - $(dev 20))) "${panel[1]}" "$(dev 18)" "${panel[3]}" ffffff)
((n == 0)) || fail "white left of the document: it is not where it belongs"
lap

step "AVANTI, at its scaled place"
press_twips "$form1" 4320 6720 2895 855
form2=$(wait_window Form2)
wait_active Form2
is_maximised "$form2" || fail "Form2 is not maximised"
read -r ox oy <<<"$(client_origin "$form2")"
read -r cw ch <<<"$(client_size "$form2")"
wait_ellipse "$form2" 0.51
lap

step "the calibration figure is sharp"
file=$(shot calibration)
read -r bx by bw bh <<<"$(pixel_box "$file" "$ox" "$oy" "$cw" "$ch" 800000)"
# Around the ellipse, clear of the red title's softened edges.
m=$(dev 4)
sharp "$file" $((bx - m)) $((by - m)) $((bw + 2 * m)) $((bh + 2 * m)) 800000
want=$(ellipse_width "$cw")
((bw - want <= $(dev 3) && want - bw <= $(dev 3))) || fail "ellipse $bw wide, want $want"
# The vertical axis, one logical pixel wide, below the ellipse's centre.
read -r _ _ axis _ <<<"$(pixel_box "$file" $((bx + bw / 2 - $(dev 10))) $((oy + ch * 7 / 8)) "$(dev 20)" "$(dev 10)" 000000)"
if [[ $SCALE == 2 ]]; then
    # Each logical pixel is a 2 x 2 block on the device grid.
    (((bx - ox) % 2 == 0 && bw % 2 == 0 && (by - oy) % 2 == 0 && bh % 2 == 0)) ||
        fail "ellipse box $((bx - ox)) $((by - oy)) $bw $bh is not made of 2 x 2 blocks"
    ((axis == 2)) || fail "the axis is $axis device pixels wide, want 2"
else
    ((axis >= 1 && axis <= $(dev 1) + 1)) || fail "the axis is $axis device pixels wide"
fi
lap

step "calibrating: the bar's arrows at their scaled places, until the circle is round"
# The factor nearest the area's height over width; from one step above it, so that the
# surface is cleared and that ellipse stands alone.
best=$(awk -v w="$cw" -v h="$ch" 'BEGIN{b = 1; for (v = 1; v <= 30; v++)
    if ((0.51 + 0.02 * v - h / w) ^ 2 < (0.51 + 0.02 * b - h / w) ^ 2) b = v; print b}')
factor=$(awk -v v="$best" 'BEGIN{printf "%.2f", 0.51 + 0.02 * v}')
read -r -a bar <<<"$(rect_twips "$form2" 480 1080 5895 255)"
xdotool mousemove $((bar[0] + bar[2] - bar[3] / 2)) $((bar[1] + bar[3] / 2)) click --repeat "$best" --delay 150 1
wait_ellipse "$form2" 0.51
xdotool mousemove $((bar[0] + bar[3] / 2)) $((bar[1] + bar[3] / 2)) click 1
wait_ellipse "$form2" "$factor"
read -r bx by bw bh <<<"$(ellipse_box "$form2")"
awk -v w="$bw" -v h="$bh" 'BEGIN{r = w / h - 1; exit !(r < 0.025 && r > -0.025)}' ||
    fail "at the factor $factor the circle is $bw x $bh"
shot calibrated >/dev/null
lap

step "OK - continua; a bad q: the red field at its scaled place"
ok_continua
form3=$(wait_window Form3)
wait_active Form3
read -r -a field <<<"$(rect_twips "$form3" 10320 1320 735 495)"
xdotool mousemove $((field[0] + field[2] / 2)) $((field[1] + field[3] / 2)) click --repeat 3 --delay 80 1
xdotool type --delay 30 abc
press_twips "$form3" 8880 4560 1935 735
wait_box >/dev/null
settled
key Return
wait_gone Vortena
wait_active Form3
file=$(shot "bad q")
read -r -a inner <<<"$(inset "${field[@]}" "$(dev 4)")"
n=$(pixels "$file" "${inner[@]}" ff0000)
((n == inner[2] * inner[3])) || fail "q field: $n of $((inner[2] * inner[3])) pixels red"
# Nothing red just right of the field: it ends where its twips place ends it.
n=$(pixels "$file" $((field[0] + field[2] + $(dev 3))) "${inner[1]}" "$(dev 10)" "${inner[3]}" ff0000)
((n == 0)) || fail "red beyond the q field's right edge"
lap

step "q = 5, AVANTI: the figure is sharp"
xdotool mousemove $((field[0] + field[2] / 2)) $((field[1] + field[3] / 2)) click --repeat 3 --delay 80 1
xdotool type --delay 30 5
press_twips "$form3" 8880 4560 1935 735
form4=$(wait_window Form4)
answer_pause click "$BLUE"
file=$(shot figure)
# shellcheck disable=SC2046
sharp "$file" $(figure_area) "$BLUE"
expect_figures "$file" "$BLUE"
lap

step "ESCI, at its scaled place"
wait_active Form4
expect_esci_ends "$form4" 960 1800 1695 615
lap
echo "walk_scaled passed at $SCALE"
