#!/bin/bash
# What a screen reader gets, through AT-SPI, on a walk with the keyboard alone: the program runs
# on a private session bus with the accessibility bus, in an Italian locale, and
# python3-pyatspi reads its tree at each step. With ORCA=1, Debian's Orca runs as well, speaking
# into a log, and the walk also checks what it says:
#   - on every move of the calibration bar, the factor and the ellipse's shape, and at the
#     setting closest to a circle that it is;
#   - a field's whole value on focus;
#   - on arriving at the calibration screen its red heading, and the factor once;
#   - a field emptied by its check, that it is not valid, and once corrected, no longer;
#   - a field's value and its selection once on Tab, and nothing about it on leaving;
#   - in the pause box, the screen it covers and what is drawn, also on "where am I";
#   - the newest figure's shape when the focus comes back to the drawing window's buttons, and
#     on "where am I" every figure with what the angles do to the view, but nothing of them on
#     Tab between the buttons.
#   - at start, the screen's name and the document's heading once, and of the document its first
#     line and how to read it, not its whole text, which the continuous reading still reads;
#   - on the read-title command, each screen's name;
#   - in the calibration screen's refusal, what to do: move the scroll bar first.
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/atspi.sh"

# Fields of a probe line.
ROLE=1 NAME=2 DESCRIPTION=3 TEXT=4 VALUE=5 RUN=6

start_x
start_atspi
# Without the bus's address on the root window (a bus launcher that started without this X
# display, as in a Wayland session, leaves none) every client asks the session bus for it, and
# Qt joins the accessibility bus only once the answer comes, while its first window opens.
xprop -root -remove AT_SPI_BUS
[[ -n "${ORCA:-}" ]] && start_orca

# focused_has FIELD TEXT: the focused object's field contains TEXT.
# (Output is taken whole before it is searched: grep -q closing the pipe early would fail it.)
focused_has() {
    local line
    line=$(atspi focused 2>/dev/null) || return 1
    grep -qF -- "$2" <<<"$(cut -f "$1" <<<"$line")"
}
wait_focused() { wait_until 10 "the focus's field $1 to hold '$2' (now: $(atspi focused 2>&1))" focused_has "$@"; }
# tree_has LINE-PATTERN: some object of the program matches the extended regular expression.
tree_has() {
    local tree
    tree=$(atspi dump 2>/dev/null) || return 1
    grep -qE -- "$1" <<<"$tree"
}
wait_tree() { wait_until 10 "an object matching '$1'" tree_has "$1"; }

MARK=0
mark() { [[ -n "${ORCA:-}" ]] && MARK=$(heard_mark) || true; }
said() { grep -qF -- "$1" <<<"$(heard_since "$MARK")"; }
# times_said TEXT: how many lines said since the last mark hold TEXT.
times_said() { heard_since "$MARK" | grep -cF -- "$1" || true; }
# not_said TEXT...: with Orca, none of them was said since the last mark.
not_said() {
    [[ -n "${ORCA:-}" ]] || return 0
    local text
    for text in "$@"; do
        said "$text" && fail "Orca said '$text' (it said: $(heard_since "$MARK" | tr '\n' '|'))"
    done
    return 0
}
# where_am_i: Orca's "where am I" (the keypad's Enter), only with Orca.
where_am_i() { [[ -z "${ORCA:-}" ]] || key KP_Enter; }
# said_line TEXT: a line said since the last mark is TEXT alone.
said_line() { grep -qxF -- "SPEAK $1" <<<"$(heard_since "$MARK")"; }
# title_is NAME: with Orca, its read-title command (Orca's key and the keypad's Enter) says the
# active window's NAME, and nothing after it: not the role Orca adds when the window activates.
title_is() {
    [[ -n "${ORCA:-}" ]] || return 0
    mark
    key Insert+KP_Enter
    wait_until 15 "Orca to say the title '$1'" said_line "$1"
}
# chars TEXT: its length in bytes, which is enough to compare two texts of the same script.
chars() { printf %s "$1" | wc -c; }
# heard TEXT...: with Orca, each TEXT is in what it said since the last mark.
heard() {
    [[ -n "${ORCA:-}" ]] || return 0
    local text
    for text in "$@"; do
        wait_until 15 "Orca to say '$text' (it said: $(heard_since "$MARK" | tr '\n' '|'))" said "$text"
    done
}

if [[ -n "${ORCA:-}" ]]; then
    # Each start races the accessibility bridge's joining the bus with the window's activation.
    for n in $(seq 40); do
        step "start $n of 40: Orca says Form1's name once and the document's first line"
        mark
        LANG=it_IT.UTF-8 start_app
        heard "Form1: presentazione del problema" "ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO" \
            "righe; frecce su e giù"
        times=$(times_said "Form1: presentazione del problema")
        ((times == 1)) || fail "Form1's name said $times times: $(heard_since "$MARK" | tr '\n' '|')"
        kill "$APP_PID"
        wait "$APP_PID" 2>/dev/null || true
        APP_PID=""
    done
    lap
fi
# The user's locale is Italian; the machine has no such C locale, and Qt needs none.
mark
START_MARK=$MARK
LANG=it_IT.UTF-8 start_app

step "Form1: the window's name tells its purpose; the document is read-only text, line by line"
wait_window Form1 >/dev/null
wait_active Form1
wait_tree $'^frame\tForm1: presentazione del problema\t'
wait_focused $ROLE "text"
states=$(atspi focused | cut -f 7)
grep -q "read only" <<<"$states" || fail "the document is not read-only: $states"
grep -q "editable" <<<"$states" && fail "the document is editable: $states"
lines=$(atspi lines)
[[ "$(head -1 <<<"$lines")" == "ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO" ]] ||
    fail "first line: '$(head -1 <<<"$lines")'"
(($(wc -l <<<"$lines") >= 6)) || fail "the document has only these lines: $lines"
grep -qx "Un sistema di tre equazioni, riunite da una parentesi graffa\." <<<"$lines" &&
    grep -q "^Prima: .*per coseno di epsilon\.$" <<<"$lines" &&
    grep -q "^Terza: .*per tangente di alfa\.$" <<<"$lines" ||
    fail "the formula is not read in words on lines of its own: $lines"
# Each character stands where it is shown: every line starts lower than the one before, inside
# the panel, and each character is found again at its own place.
places=$(atspi places)
[[ "$(tail -1 <<<"$places")" == "misplaced 0" ]] || fail "characters out of place: $places"
panel=$(atspi focused-extents)
read -r px py pw ph <<<"$panel"
awk -F'\t' -v top="$py" -v bottom="$((py + ph))" '
    /^misplaced/ { next }
    { if ((NR > 1 && $2 <= prev) || $2 < top || $3 > bottom) bad = bad NR " "; prev = $2 }
    END { if (bad != "") { print bad; exit 1 } }' <<<"$places" ||
    fail "lines out of order or outside the panel ($panel): $(tr "\n" "|" <<<"$places")"
# On focus: the name, the first line and how to read on, far less than the whole text.
heard "Form1: presentazione del problema" "ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO" \
    "$(wc -l <<<"$lines") righe; frecce su e giù"
if [[ -n "${ORCA:-}" ]]; then
    on_focus=$(heard_since "$MARK" | sed 's/^SPEAK //')
    (($(chars "$on_focus") < $(chars "$lines"))) ||
        fail "the focus said as much as the whole text: $(tr '\n' '|' <<<"$on_focus")"
fi
not_said "$(tail -1 <<<"$lines")"
lap

step "Form1: the arrow keys read the document, a line or a character at a time"
mapfile -t expected < <(tail -n +2 <<<"$lines")
for line in "${expected[@]}"; do
    mark
    key Down
    if [[ -z "$line" ]]; then
        heard "vuota"
    else
        heard "$line"
    fi
done
# On the last line, at its start: its second character, then its first.
mark
key Right
heard "CHAR ${expected[-1]:1:1}"
mark
key Left
heard "CHAR ${expected[-1]:0:1}"
lap

step "Form1: each thing said once; the title; the continuous reading reads the whole text"
if [[ -n "${ORCA:-}" ]]; then
    MARK=$START_MARK
    for once in "Form1: presentazione del problema" "ROTAZIONE DI UNA FIGURA POSTA SU UN PIANO"; do
        n=$(times_said "$once")
        ((n == 1)) || fail "'$once' said $n times: $(heard_since "$MARK" | tr '\n' '|')"
    done
fi
title_is "Form1: presentazione del problema"
if [[ -n "${ORCA:-}" ]]; then
    key ctrl+Home
    mark
    # Orca's continuous reading (the keypad's plus), from the caret.
    key KP_Add
    last=$(tail -1 <<<"$lines")
    read_to() { grep -qxF -- "SAYALL $1" <<<"$(heard_since "$MARK")"; }
    wait_until 15 "the continuous reading to reach '$last'" read_to "$last"
    # Lines or sentences, as Orca splits them: the same words in the same order.
    read_all=$(heard_since "$MARK" | sed -n 's/^SAYALL //p' | tr -s ' \n' '  ' | sed 's/ $//')
    whole=$(tr -s ' \n' '  ' <<<"$lines" | sed 's/ $//')
    [[ "$read_all" == "$whole" ]] || fail "the continuous reading read '$read_all', not '$whole'"
fi
lap

step "Form2: its red heading, then the bar tells the factor and the ellipse's shape, once"
mark
key Tab Return
wait_window Form2 >/dev/null
wait_active Form2
wait_tree $'^frame\tForm2: calibrazione dello schermo\tPer calibrare l\' impostazione corretta della risoluzione dello SCHERMO\t'
wait_focused $ROLE "scroll bar"
wait_focused $DESCRIPTION "fattore 0,51, ellisse alta "
heard "Per calibrare l' impostazione corretta della risoluzione dello SCHERMO" "fattore 0,51, ellisse alta "
lap

step "OK - continua with the bar not moved: refused; the box says to move the bar first"
mark
key Tab Tab
wait_focused $NAME "OK - continua"
key Return
wait_box >/dev/null
REFUSAL_TOLD="Form2: calibrazione dello schermo. Spostare la barra di scorrimento, poi OK - continua."
wait_tree $'^push button\tOK\t'"${REFUSAL_TOLD//./\\.}"
heard "Impostare la risoluzione SCHERMO" "$REFUSAL_TOLD"
key Return
wait_gone Vortena
wait_active Form2
wait_focused $NAME "OK - continua"
# Back to the bar, which tells the factor of the arrival once more.
mark
key shift+Tab shift+Tab
wait_focused $ROLE "scroll bar"
heard "fattore 0,51, ellisse alta "
lap

step "Right: 0,55, the setting closest to a circle; Right: 0,57, which is not; no role word"
key Right
heard "fattore 0,55"
# Everything of the arrival was said before what the key caused.
if [[ -n "${ORCA:-}" ]]; then
    n=$(times_said "fattore 0,51")
    ((n == 1)) || fail "the factor of the arrival said $n times: $(heard_since "$MARK" | tr '\n' '|')"
fi
not_said "notifica"
key Left
wait_focused $DESCRIPTION "fattore 0,53, "
mark
key Right
wait_focused $DESCRIPTION "fattore 0,55, ellisse alta 1,00 volte la larghezza: la più vicina a una circonferenza"
wait_tree $'^notification\tfattore 0,55, ellisse alta 1,00 volte la larghezza: la più vicina'
heard "fattore 0,55, ellisse alta 1,00 volte la larghezza: la più vicina a una circonferenza"
mark
key Right
wait_focused $DESCRIPTION "fattore 0,57, ellisse alta 0,97 volte la larghezza"
focused_has $DESCRIPTION "vicina" && fail "0,57 told as the closest: $(atspi focused)"
heard "fattore 0,57, ellisse alta 0,97 volte la larghezza"
not_said "notifica"
[[ "$(atspi focused | cut -f $VALUE)" == 3 ]] || fail "the bar's value: $(atspi focused)"
lap

step "Tab to the factor: its whole value, one attribute run over all of it"
mark
key Tab
wait_focused $NAME "Fattore di calibrazione"
[[ "$(atspi focused | cut -f $TEXT,$RUN)" == $'0,57\t0-4' ]] || fail "factor field: $(atspi focused)"
heard "Fattore di calibrazione" "0,57"
# The value once, with the field: nothing of it before the field's name.
if [[ -n "${ORCA:-}" ]]; then
    n=$(times_said "0,57")
    ((n == 1)) || fail "the factor's value said $n times: $(heard_since "$MARK" | tr '\n' '|')"
fi
title_is "Form2: calibrazione dello schermo"
lap

step "OK - continua: Form3, every field's value whole"
key Tab Return
wait_window Form3 >/dev/null
wait_active Form3
wait_tree $'^frame\tForm3: valori delle costanti\t'
wait_focused $NAME "Parametro (q)"
for field in "Parametro (q)"$'\t\t5\t\t0-1' "Parametro (m)"$'\t\t9\t\t0-1' \
    "Distanza dall'origine O"$'\t\t0\t\t0-1' "Angolo (alfa) in gradi- longitudine dell'osservatore "$'\t\t45\t\t0-2'; do
    grep -qF -- $'text\t'"$field" <<<"$(atspi dump)" || fail "field not whole: $field"
done
mark
# q, m, p, AVANTI, ESCI, alfa.
key Tab Tab Tab Tab Tab
wait_focused $NAME "Angolo (alfa)"
heard "Angolo (alfa)" "45"
mark
key Tab
wait_focused $NAME "Angolo (beta)"
heard "Angolo (beta)"
# Leaving alfa says nothing of its text; beta's value comes once, with its name.
not_said "non selezionato"
if [[ -n "${ORCA:-}" ]]; then
    n=$(times_said "45")
    ((n == 1)) || fail "beta's value said $n times: $(heard_since "$MARK" | tr '\n' '|')"
fi
key shift+Tab
lap

step "q = abc, AVANTI: refused; back on q, the field says it is not valid"
key Tab Tab Tab
wait_focused $NAME "Parametro (q)"
xdotool type --delay 30 abc
key Tab Tab Tab
wait_focused $NAME "AVANTI"
key Return
wait_box >/dev/null
mark
key Return
wait_gone Vortena
wait_active Form3
# Orca drops focus reports for a window until it has taken it as the active one again.
heard "Form3: valori delle costanti"
# One field at a time, each heard before the next: the field emptied after the box is told to
# Orca after the activation, and Orca, when it falls behind, skips focus reports that a later
# one overtakes; the last, on that very field, would then change nothing it knows and go unsaid.
for field in "Distanza dall'origine O" "Parametro (m)"; do
    mark
    key shift+Tab
    wait_focused $NAME "$field"
    heard "$field"
done
mark
key shift+Tab
wait_focused $NAME "Parametro (q)"
wait_focused $DESCRIPTION "non valido: non è un numero"
heard "Parametro (q)" "non valido: non è un numero"
lap

step "q = 5: still red, but no longer said to be not valid"
xdotool type --delay 30 5
wait_focused $DESCRIPTION "segnato in rosso dall'ultimo controllo"
mark
# Out to the note, the last in the order, and back.
key shift+Tab
wait_focused $NAME "Nota sui valori"
note=$(atspi lines)
# The note's first line and how to read it, not the rest.
heard "$(head -1 <<<"$note")" "$(wc -l <<<"$note") righe; frecce su e giù"
not_said "$(tail -1 <<<"$note")"
key Tab
wait_focused $NAME "Parametro (q)"
focused_has $DESCRIPTION "non valido" && fail "the corrected field: $(atspi focused)"
heard "Parametro (q)" "segnato in rosso dall'ultimo controllo"
not_said "non valido"
title_is "Form3: valori delle costanti"
lap

step "AVANTI: the pause box tells the screen it covers and the first meridian, also on where am I"
key Tab Tab Tab
wait_focused $NAME "AVANTI"
mark
key Return
form4=$(wait_window Form4)
wait_box >/dev/null
PAUSE_TOLD="Form4: disegno della superficie di rotazione. Disegnato il primo meridiano della figura 1, in blu, con i segmenti di riferimento."
wait_tree $'^push button\tOK\t'"${PAUSE_TOLD//./\\.}"
wait_tree $'^tool bar\tSuperficie di disegno: il primo meridiano della figura 1\. Figura 1 in blu, finora il primo meridiano: q 5, m 9, p 0, alfa 45, beta 45\.'
wait_tree $'^filler\tDisegno\tSuperficie di disegno: il primo meridiano della figura 1\.'
heard "Figura di base" "OK" "$PAUSE_TOLD"
mark
where_am_i
heard "OK" "$PAUSE_TOLD"
lap

step "OK: the figure is finished; the focus on ESCI tells it, as where am I does"
mark
key Return
wait_gone Vortena
wait_active Form4
wait_focused $NAME "ESCI"
# The shape is heard as the focus comes back; what the angles do is kept for "where am I", in the
# description of the nameless bar that holds the buttons.
DRAWN="Superficie di disegno: 1 figura di rotazione. Figura 1 in blu (q 5, m 9, p 0): iperboloide a una falda. Circonferenza di gola: raggio 5, a z = 0."
VIEW="Vista da alfa 45, beta 45: l'asse z resta verticale"
DRAWN_RE=$(sed 's/[][().*^$+?{}|\\]/\\&/g' <<<"$DRAWN")
wait_tree $'^tool bar\t'"$DRAWN_RE"
wait_tree $'^tool bar\t\t'"$DRAWN_RE.* $VIEW"
heard "$DRAWN" "ESCI"
not_said "$VIEW"
wait_tree $'^frame\tForm4: disegno della superficie di rotazione\t'
# The title bars keep the captions.
for caption in Form1 Form2 Form3 Form4; do
    xdotool search --name "^$caption\$" >/dev/null || fail "no window captioned $caption"
done
title_is "Form4: disegno della superficie di rotazione"
lap

step "Tab between the drawing's buttons: the button alone; where am I tells the drawing and the view"
mark
key Tab
wait_focused $NAME "Cancella e riprendi"
heard "Cancella e riprendi"
# Where am I is heard after all that the Tab caused.
MARK_TAB=$MARK
where_am_i
heard "$DRAWN" "$VIEW"
if [[ -n "${ORCA:-}" ]]; then
    MARK=$MARK_TAB
    n=$(times_said "Figura 1 in blu")
    ((n == 1)) || fail "the drawing said $n times for a Tab and a where am I: $(heard_since "$MARK" | tr '\n' '|')"
fi
lap

step "RIPRENDI: Form3 is activated again, and the mark is gone; its ESCI ends the program"
key Tab
wait_focused $NAME "RIPRENDI"
key Return
wait_active Form3
wait_until 10 "the invalid mark to go" eval '! grep -qF "non valido" <<<"$(atspi dump)"'
key Tab
wait_focused $NAME "ESCI"
key space
wait_exit 10
[[ $EXIT_STATUS -eq 0 ]] || fail "exit status $EXIT_STATUS"
lap

stop_atspi
echo "walk_atspi${ORCA:+ with Orca} passed"
