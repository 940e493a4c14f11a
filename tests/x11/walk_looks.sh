#!/bin/bash
# What the program looks like whatever the machine, under a real X server; LOOK chooses:
# - fonts: the same walk with fontconfig shown the stand-in faces alone, with Noto, DejaVu,
#   FreeFont and Cantarell besides, and with the machine's own configuration; every window's
#   pixels are equal.
# - menus: the context menus of the scroll bar (Form2) and of a field (Form3) read back by OCR:
#   Italian, whatever LANG says.
# - pause: on a SCREEN_SIZE screen (SCALE device pixels per logical pixel), the pause box
#   " Figura di base" covers no dot of the first meridian and no pixel of the reference segments,
#   while the calibration screen's refusal stays in the middle of the screen.
source "$(dirname "$0")/xsession.sh"

: "${LOOK:?fonts, menus or pause}"

# to_form2 / to_form3 / to_form4: the walk's steps from the welcome window. Set form1..form4.
welcome() {
    form1=$(wait_window Form1)
    wait_active Form1
}
to_form2() {
    press_twips "$form1" 4320 6720 2895 855
    form2=$(wait_window Form2)
    wait_active Form2
    wait_ellipse "$form2" 0.51
}
to_form3() {
    local bar
    read -r -a bar <<<"$(rect_twips "$form2" 480 1080 5895 255)"
    local o s before
    o=$(client_origin "$form2")
    s=$(client_size "$form2")
    # shellcheck disable=SC2086
    before=$(pixels "$(snap)" $o $s "$RED")
    xdotool mousemove $((bar[0] + bar[2] - bar[3] / 2)) $((bar[1] + bar[3] / 2)) click 1
    # The factor grows to 0.55: a second, flatter ellipse over the first.
    # shellcheck disable=SC2086
    more_red() { (($(pixels "$(snap)" $o $s "$RED") > before * 3 / 2)); }
    wait_until 10 "the ellipse of the factor 0.55 beside the first" more_red
    ok_continua
    form3=$(wait_window Form3)
    wait_active Form3
}
to_form4() {
    press_twips "$form3" 8880 4560 1935 735
    form4=$(wait_window Form4)
    is_maximised "$form4" || fail "Form4 is not maximised"
}

# window_shot WINDOW NAME [COMMAND...]: the window's inside once the screen has settled.
window_shot() {
    local file o s
    file=$(shot "$2" "${@:3}")
    o=$(client_origin "$1")
    s=$(client_size "$1")
    convert "$file" -crop "${s% *}x${s#* }+${o% *}+${o#* }" +repage "${file%.png}-window.png"
    echo "${file%.png}-window.png"
}

# fonts_conf NAME FOLDER...: a fontconfig configuration that knows those folders' fonts alone.
fonts_conf() {
    local file="$ARTIFACTS/$1.conf" dir
    {
        echo '<?xml version="1.0"?><fontconfig>'
        for dir in "${@:2}"; do echo "<dir>$dir</dir>"; done
        echo "<cachedir>$ARTIFACTS/cache-$1</cachedir></fontconfig>"
    } >"$file"
    echo "$file"
}

# One walk through the four windows; the windows' pictures go to $ARTIFACTS/$1-*.png.
walk_and_keep() {
    local set=$1 box
    start_app
    welcome
    cp "$(window_shot "$form1" "$set Form1")" "$ARTIFACTS/$set-Form1.png"
    to_form2
    cp "$(window_shot "$form2" "$set Form2")" "$ARTIFACTS/$set-Form2.png"
    to_form3
    # The q field's text cursor blinks: its inside is left out of the comparison.
    local field
    read -r -a field <<<"$(rect_twips "$form3" 10320 1320 735 495)"
    convert "$(window_shot "$form3" "$set Form3")" -fill black -draw "rectangle \
$((field[0] - $(client_origin "$form3" | cut -d' ' -f1))),$((field[1] - $(client_origin "$form3" | cut -d' ' -f2))) \
$((field[0] - $(client_origin "$form3" | cut -d' ' -f1) + field[2])),$((field[1] - $(client_origin "$form3" | cut -d' ' -f2) + field[3]))" \
        "$ARTIFACTS/$set-Form3.png"
    to_form4
    box=$(wait_box)
    cp "$(window_shot "$box" "$set pause box")" "$ARTIFACTS/$set-box.png"
    key Return
    wait_gone Vortena
    # shellcheck disable=SC2046
    wait_drawn $(figure_area) "$BLUE" "$MIN_FIGURE" >/dev/null
    cp "$(window_shot "$form4" "$set Form4")" "$ARTIFACTS/$set-Form4.png"
    expect_esci_ends "$form4" 960 1800 1695 615
}

start_x "${SCREEN_SIZE:-1920x1080}"

case $LOOK in
fonts)
    few=$(fonts_conf few /usr/share/fonts/truetype/liberation)
    many=$(fonts_conf many /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/noto \
        /usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype/freefont \
        /usr/share/fonts/opentype/cantarell)
    step "the walk with the stand-in faces alone"
    FONTCONFIG_FILE=$few walk_and_keep few
    lap
    step "the walk with many more faces installed"
    FONTCONFIG_FILE=$many walk_and_keep many
    lap
    step "the walk with the machine's own fonts"
    walk_and_keep machine
    lap
    step "every window alike"
    for set in many machine; do
        for window in Form1 Form2 Form3 box Form4; do
            differ=$(compare -metric AE "$ARTIFACTS/few-$window.png" \
                "$ARTIFACTS/$set-$window.png" "$ARTIFACTS/diff-$set-$window.png" 2>&1 || true)
            [[ $differ == 0 ]] || fail "$window: $differ pixels differ with the $set fonts"
        done
    done
    ;;
menus)
    # read_menu FILE X Y: the words in the menu that opened at that point of the screenshot,
    # read as it shows and again with its greyed entries turned black against its light ground.
    read_menu() {
        local zoom
        zoom=$(awk -v s="$SCALE" 'BEGIN{printf "%d", 300 / s}')%
        convert "$1" -crop "$(dev 320)x$(dev 360)+$2+$3" +repage -resize "$zoom" \
            "$ARTIFACTS/menu.png"
        convert "$1" -crop "$(dev 320)x$(dev 360)+$2+$3" +repage -colorspace gray \
            -threshold 88% -resize "$zoom" "$ARTIFACTS/menu-grey.png"
        for image in menu menu-grey; do
            tesseract "$ARTIFACTS/$image.png" - -l ita 2>/dev/null | tr '\n' ' '
        done
    }
    # menu_reads X Y WORD FILE: the menu at that point shows the word.
    menu_reads() { [[ "$(read_menu "$4" "$1" "$2")" == *"$3"* ]]; }
    # context_menu NAME X Y WORD: a right click at that point opens a menu that shows the word;
    # its words go to $words.
    context_menu() {
        local file
        xdotool mousemove "$2" "$3" click 3
        file=$(shot "$1" menu_reads "$2" "$3" "$4")
        words=$(read_menu "$file" "$2" "$3")
        echo "    menu: $words"
    }
    start_app
    welcome
    to_form2
    step "the scroll bar's context menu"
    read -r -a bar <<<"$(rect_twips "$form2" 480 1080 5895 255)"
    context_menu "scroll bar menu" $((bar[0] + bar[2] / 2)) $((bar[1] + bar[3] / 2)) "Scorri qui"
    [[ $words != *"Scroll here"* && $words != *"Left edge"* ]] || fail "English in the menu: $words"
    key Escape
    lap
    to_form3
    step "the q field's context menu"
    read -r -a field <<<"$(rect_twips "$form3" 10320 1320 735 495)"
    context_menu "field menu" $((field[0] + field[2] / 2)) $((field[1] + field[3] / 2)) \
        "Seleziona tutto"
    for word in Annulla Taglia Copia Incolla Elimina; do
        [[ $words == *"$word"* ]] || fail "no '$word' in the menu: $words"
    done
    [[ $words != *"Paste"* && $words != *"Undo"* && $words != *"Select"* ]] || fail "English in the menu: $words"
    key Escape
    lap
    ;;
pause)
    start_app
    welcome
    to_form2
    step "a box over another screen stays in the middle of the screen"
    ok_continua
    box=$(wait_box)
    settled
    read -r bx by <<<"$(client_origin "$box")"
    read -r bw bh <<<"$(client_size "$box")"
    read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/{split($2, d, "x"); print d[1], d[2]}')"
    echo "    refusal box $bx $by $bw $bh on the $sw x $sh screen"
    ((2 * bx + bw - sw <= $(dev 40) && sw - 2 * bx - bw <= $(dev 40) &&
      2 * by + bh - sh <= $(dev 80) && sh - 2 * by - bh <= $(dev 80))) ||
        fail "the refusal box at $bx $by ($bw x $bh) is not in the middle of the $sw x $sh screen"
    key Return
    expect_refusal_dismissed Form2
    to_form3
    to_form4
    step "the pause box leaves the first meridian and the reference segments in sight"
    box=$(wait_box)
    read -r ox oy <<<"$(client_origin "$form4")"
    read -r cw ch <<<"$(client_size "$form4")"
    # The box's frame: the client's place grown by the frame's extents.
    read -r bx by <<<"$(client_origin "$box")"
    read -r bw bh <<<"$(client_size "$box")"
    read -r el er et eb <<<"$(xprop -id "$(xdotool search --onlyvisible --name '^Vortena$' | head -1)" \
        _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    frame=("$((bx - ${el:-0}))" "$((by - ${et:-0}))" "$((bw + ${el:-0} + ${er:-0}))"
           "$((bh + ${et:-0} + ${eb:-0}))")
    echo "    box frame ${frame[*]} on Form4 $ox $oy $cw $ch"
    # The first meridian's dots (q 5, m 9, p 0, both angles 45, the factor 0.55) and points
    # along the three reference segments, in device pixels of the screen, as the figure draws
    # them on a surface of the window's size.
    awk -v ox="$ox" -v oy="$oy" -v w="$cw" -v h="$ch" 'BEGIN {
        p1 = 3.14159265358979 / 180; incr = 0.55; c = cos(45 * p1); s = sin(45 * p1)
        cx = 110; cy = 100 * incr
        sx = w / 200; sy = h / (200 * incr)
        for (v = 0; v <= 360; v += 5) {
            cv = cos(v * p1); if (cv < 0) continue
            x = 5 / cv; z = 9 * sin(v * p1) / cv
            if (x > cx) continue
            m = -x * c; n = (x * s + z) * incr
            px = (cx + m) * sx; py = (cy + n) * sy
            if (px >= 0 && px < w && py >= 0 && py < h) printf "dot %d %d\n", ox + px, oy + py
        }
        m0 = -cx * c + cy * c; n0 = cx * s + cy * s
        for (t = 0; t <= 1; t += 0.002) {
            split(cx " " t * cy " " cx + t * m0 " " cy + t * n0 " " cx + t * n0 " " cy + t * m0, q, " ")
            for (k = 1; k <= 5; k += 2) {
                px = q[k] * sx; py = q[k + 1] * sy
                if (px >= 0 && px < w && py >= 0 && py < h) printf "seg %d %d\n", ox + px, oy + py
            }
        }
    }' >"$ARTIFACTS/figure-points.txt"
    margin=$(dev 3)
    while read -r kind x y; do
        if ((x >= frame[0] - margin && x < frame[0] + frame[2] + margin &&
             y >= frame[1] - margin && y < frame[1] + frame[3] + margin)); then
            fail "the box covers a $kind of the figure at $x $y"
        fi
    done <"$ARTIFACTS/figure-points.txt"
    # And they are where they were computed: each dot shows on the screen beside the box.
    dots_show() {
        local kind x y missing=0
        while read -r kind x y; do
            [[ $kind == dot ]] || continue
            (($(pixels "$1" $((x - margin)) $((y - margin)) $((2 * margin)) $((2 * margin)) \
                "$BLUE") > 0)) || missing=$((missing + 1))
        done <"$ARTIFACTS/figure-points.txt"
        ((missing == 0))
    }
    file=$(shot "pause box" dots_show)
    n=$(grep -c '^dot' "$ARTIFACTS/figure-points.txt")
    ((n >= 10)) || fail "only $n dots of the first meridian on the window"
    press_box_ok "$box"
    wait_gone Vortena
    # shellcheck disable=SC2046
    wait_drawn $(figure_area) "$BLUE" "$MIN_FIGURE" >/dev/null
    expect_esci_ends "$form4" 960 1800 1695 615
    lap
    ;;
*) fail "LOOK is fonts, menus or pause" ;;
esac
echo "PASS"
