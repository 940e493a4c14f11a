"""A monkey for the program on a real X server (run by walk_monkey.sh, which starts the server,
the window manager, the accessibility bus and the program).

Seeded bursts of clicks and keys at machine speed (2 ms apart and slower) over the four screens
and the message boxes. After each burst, once the program has settled, it checks from outside the
program that it still runs, that the one screen or box that the model expects is the active
window, that Form4's drawing lists exactly the figures that the bursts' activations of Form4
drew, in the palette's order (read over AT-SPI, as a screen reader does), and that Form4's pixels
show the newest figure whole (under the pause box, the paused figure's first meridian and no
more) and no colour of a figure that is not listed. It always opens with 50 clicks 2 ms apart on
Form1's "AVANTI", six times.

The model is small on purpose, and only ever predicts what it can know for sure:
  - a burst of many clicks goes only where the outcome does not depend on how many of them the
    program takes before the screen they open comes up: Form1's "AVANTI" (whatever the number
    taken, Form2 ends active and uncalibrated), a button that opens a message box (the box blocks
    the rest), the scroll bar's arrows (the value moves by at least one step and at most one per
    click; the model takes the value read back as long as it lies in that range), and places that
    do nothing;
  - the buttons that move to another screen that a click left behind could reach again
    ("OK - continua" once calibrated, "AVANTI" of Form3 with valid fields, "RIPRENDI",
    "Cancella e riprendi") get a single click, as does a raise through the task bar;
  - keys: Tab, Shift+Tab, Escape and arrows (never on Form2, whose scroll bar takes them) only move
    the focus or the caret; text is typed only into a field just clicked and selected; Return
    and the space bar are pressed only on a message box, once (the next one would press the
    focused button of the screen under it, "ESCI" on Form4), and the space bar only while the
    box's OK button has the focus;
  - a screen brought forward through the task bar runs its activation as "AVANTI" does; Form4's,
    after a check of Form3 that failed, draws nothing (a slot is empty) and opens no box;
  - nothing is done while a box is open except answering it, or clicking on its text;
  - "ESCI" is never pressed in the random part: the run ends with it.

  MONKEY_SEED=N      replays the run of that seed (printed at start and on a failure)
  MONKEY_BURSTS=N    exactly that many bursts, whatever the time (printed on a failure)
  MONKEY_SECONDS=N   otherwise, bursts until that many seconds have gone (default 75)
"""

import os
import random
import re
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PIXELPROBE = os.environ["PIXELPROBE"]
ARTIFACTS = os.environ["ARTIFACTS"]
APP_PID = int(os.environ["APP_PID"])

# Palette, in the order in which successive figures take their colours (index 1 first); names
# as the drawing's accessible description gives them.
PALETTE = [
    ("nero", "000000"), ("blu", "000080"), ("verde", "008000"), ("ciano", "008080"),
    ("rosso", "800000"), ("magenta", "800080"), ("oliva", "808000"),
    ("grigio chiaro", "c0c0c0"), ("grigio", "808080"), ("blu chiaro", "0000ff"),
    ("verde chiaro", "00ff00"), ("ciano chiaro", "00ffff"), ("rosso chiaro", "ff0000"),
    ("magenta chiaro", "ff00ff"), ("giallo chiaro", "ffff00"), ("bianco", "ffffff"),
]
# A whole figure of any of the constants typed below, at ratio 1, against its first meridian
# alone (about 260 pixels, what a lost flush after the pause leaves).
MIN_FIGURE = 3000
# What the pause box leaves in view of that first meridian.
MIN_MERIDIAN = 60

FIELDS = ["q", "m", "p", "alfa", "beta"]
# Form3's fields: twips (left, top, width, height) inside the window, the alfa and beta fields
# with Frame1's own place added.
FIELD_PLACE = {
    "q": (10320, 1320, 735, 495), "m": (10320, 2160, 735, 495), "p": (10320, 3000, 735, 495),
    "alfa": (3600, 2040, 615, 495), "beta": (3600, 2880, 615, 495),
}
FIELD_START = {"q": "5", "m": "9", "p": "0", "alfa": "45", "beta": "45"}
FIELD_MESSAGE = {
    "q": "Parametro q non è un numero", "m": "Parametro m non è un numero",
    "p": "Parametro p non è un numero", "alfa": "Angolo alfa non è un numero",
    "beta": "Angolo beta non è un numero",
}
# Numbers in every locale, each giving a figure well inside the drawing; and texts that are not.
VALID = {"q": ["5", "3", "8"], "m": ["9", "6"], "p": ["0", "5"], "alfa": ["45", "30", "60"],
         "beta": ["45", "30", "60"]}
INVALID = ["", "abc", "x9"]

# How many times the run opens with 50 clicks 2 ms apart on Form1's "AVANTI".
OPENING = 6

REFUSAL = "Impostare la risoluzione SCHERMO"
PAUSE = " Figura di base"

# How far each screen's controls reach from its top-left corner (logical pixels): a click left
# over from a burst that lands outside them does nothing.
CONTROLS_EXTENT = {"Form2": (441, 313), "Form3": (743, 535), "Form4": (313, 161)}

# A tool (xdotool, the accessible-tree probe, import) that takes longer is stuck: so is the
# program or the X server.
TOOL_TIMEOUT = 20

COUNTS = [1, 2, 5, 20, 50]
DELAYS = [2, 2, 5, 20, 80]


class Failure(Exception):
    pass


def parse_drawing(description):
    """(figures drawn, colour names of the figures listed, by their numbers) from the accessible
    description of Form4's drawing surface, e.g. "Superficie di disegno: 1 figura di rotazione.
    Figura 1 in blu ..."; a figure paused on its first meridian is listed too, but not counted.
    Only the count and each figure's number and colour are read: the rest, and the order in
    which the figures are told, may change."""
    match = re.search(r"(\d+) figur[ae] di rotazione", description)
    count = int(match.group(1)) if match else 0
    names = "|".join(sorted((re.escape(n) for n, _ in PALETTE), key=len, reverse=True))
    told = dict(re.findall(r"Figura (\d+) in (" + names + r")\b", description))
    return count, [told[n] for n in sorted(told, key=int)]


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=TOOL_TIMEOUT)
    if check and result.returncode != 0:
        raise Failure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


def window_id(name):
    ids = run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % name, check=False).split()
    return ids[0] if ids else None


def client_area(window):
    info = run("xwininfo", "-id", window)
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    w = int(re.search(r"\n\s+Width:\s+(\d+)", info).group(1))
    h = int(re.search(r"\n\s+Height:\s+(\d+)", info).group(1))
    return x, y, w, h


def lpx(twips):
    # As the program places its controls: twips to logical pixels at 96 dpi, rounded.
    return int(twips / 15 + 0.5)


def program_state():
    try:
        with open("/proc/%d/stat" % APP_PID) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return "gone"


class Model:
    """What the program shows, as the bursts so far make it."""

    def __init__(self):
        self.shown = ["Form1"]
        self.top = "Form1"
        self.box = None  # (kind, text) of the open message box
        self.box_text_focused = False  # its text clicked: the OK button no longer has the focus
        self.calibrated = False  # Form2's factor above 0.52
        self.bar = (1, 1)  # the range in which Form2's scroll bar's value must lie
        self.fields = dict(FIELD_START)
        # Whether each of Form3's slots holds a number, as the last "AVANTI" read them.
        self.cells = [False] * 5
        self.miocolor = 0
        self.figures = []  # palette indices of the figures drawn on Form4, oldest first
        self.partial = None  # the figure paused on its first meridian

    def activate(self, screen):
        """The screen becomes the active one: shown, raised, or brought forward by the user."""
        self.top = screen
        if screen not in self.shown:
            self.shown.append(screen)
        if screen == "Form2":
            self.calibrated = False
        elif screen == "Form4" and all(self.cells):
            # With a slot left empty by a failed check there is nothing to draw.
            self.miocolor += 1
            self.partial = self.miocolor % len(PALETTE)
            self.box = ("pause", PAUSE)

    def dismiss(self):
        kind, _ = self.box
        self.box = None
        self.box_text_focused = False
        if kind == "pause":
            self.figures.append(self.partial)
            self.partial = None

    def avanti(self):
        for i, name in enumerate(FIELDS):
            if self.fields[name] not in VALID[name]:
                self.cells[i] = False
                self.fields[name] = ""
                self.box = ("field", FIELD_MESSAGE[name])
                return
            self.cells[i] = True
        if self.miocolor < 0 or self.miocolor > 6:
            self.miocolor = 0
        self.activate("Form4")

    def ok_continua(self):
        if self.calibrated:
            self.activate("Form3")
        else:
            self.box = ("refusal", REFUSAL)

    def arrow(self, step, clicks):
        value = self.bar[0]
        moved = min(30, max(1, value + step * clicks))
        if moved != value:
            self.calibrated = True
            first = value + step
            self.bar = (min(first, moved), max(first, moved))

    def expected(self):
        drawing = None
        if "Form4" in self.shown:
            listed = self.figures + ([self.partial] if self.partial is not None else [])
            drawing = (len(self.figures), [PALETTE[i][0] for i in listed])
        return {
            "accessible": True,
            "active": "Vortena" if self.box else self.top,
            "boxes": [self.box[1].strip()] if self.box else [],
            "drawing": drawing,
        }


class Program:
    """The program seen from outside: X windows, its accessible tree, its pixels."""

    def __init__(self):
        self.ids = {}

    def id(self, name):
        if name not in self.ids:
            found = window_id(name)
            if found is None:
                raise Failure("no visible window %s" % name)
            self.ids[name] = found
        return self.ids[name]

    def observe(self):
        state = program_state()
        if state in ("gone", "Z", "X"):
            raise Failure("the program is no longer running")
        # A round trip: what xdotool sent has reached the server before the program is looked at.
        run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        active = run("xdotool", "getactivewindow", "getwindowname", check=False).strip()
        visible_boxes = len(run("xdotool", "search", "--onlyvisible", "--name", "^Vortena$",
                                check=False).split())
        dump = subprocess.run(["/usr/bin/python3", __file__, "--tree"], capture_output=True,
                              text=True, timeout=TOOL_TIMEOUT)
        drawing, bar, boxes, in_box = None, None, [], False
        for line in dump.stdout.splitlines():
            f = line.split("\t")
            if len(f) < 7:
                continue
            role, name, description, value = f[0], f[1], f[2], f[4]
            if role == "alert":
                in_box = True
            elif role == "filler":
                in_box = False
            if role == "filler" and name == "Disegno":
                drawing = parse_drawing(description)
            elif role == "scroll bar" and name == "Barra di calibrazione" and value:
                bar = int(float(value))
            elif in_box and role == "label" and name.strip():
                boxes.append(name.strip())
        return {
            "idle": state != "R",
            "accessible": dump.returncode == 0,
            "active": active,
            "visible boxes": visible_boxes,
            "boxes": boxes,
            "drawing": drawing,
            "bar": bar,
        }

    def snapshot(self, path):
        try:
            subprocess.run(["import", "-window", "root", path], capture_output=True,
                           timeout=TOOL_TIMEOUT)
        except subprocess.TimeoutExpired:
            pass

    def figure_pixels(self, form4, covered=None):
        """Pixels of each palette colour in Form4's drawing, right of its buttons, outside the
        covered rectangle (x, y, w, h in root coordinates) if one is given."""
        path = os.path.join(ARTIFACTS, "monkey-form4.bmp")
        run("import", "-window", form4, path)
        x0, y0, w, h = client_area(form4)
        left = lpx(4800)
        area = (left, 0, w - left, h)
        under = None
        if covered:
            cx, cy, cw, ch = covered[0] - x0, covered[1] - y0, covered[2], covered[3]
            ux, uy = max(cx, left), max(cy, 0)
            under = (ux, uy, min(cx + cw, w) - ux, min(cy + ch, h) - uy)
        counts = {}
        for name, rgb in PALETTE[1:]:
            n = int(run(PIXELPROBE, path, "count", *map(str, area), rgb))
            if under and under[2] > 0 and under[3] > 0:
                n -= int(run(PIXELPROBE, path, "count", *map(str, under), rgb))
            counts[name] = n
        return counts


class Monkey:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.model = Model()
        self.program = Program()
        self.bursts = 0
        self.seen = {}  # what the run went through, for its summary
        self.told = None  # the figures listed last time
        self.newest_pixels = None

    # --- where things are

    def point(self, screen, twips, jitter=True):
        """A point inside a control of the screen, in root coordinates."""
        x0, y0, _, _ = client_area(self.program.id(screen))
        left, top, width, height = twips
        fx, fy = (self.rng.uniform(0.3, 0.7), self.rng.uniform(0.3, 0.7)) if jitter else (.5, .5)
        return x0 + lpx(left + width * fx), y0 + lpx(top + height * fy)

    def empty_point(self, screen):
        """A point of the screen where nothing reacts to a click: Form1's document, the others'
        drawing area."""
        if screen == "Form1":
            return self.point("Form1", (810, 570, 10335, 6000))
        x0, y0, w, h = client_area(self.program.id(screen))
        ex, ey = CONTROLS_EXTENT.get(screen, (0, 0))
        return x0 + self.rng.randint(ex + 40, w - 20), y0 + self.rng.randint(ey + 40, h - 20)

    def clear_of_controls(self, screen, x, y):
        """Whether a click at the root point would miss every control of the screen (which
        need not be shown yet: a maximised screen's inside starts at most 60 pixels down)."""
        ex, ey = CONTROLS_EXTENT[screen]
        if screen in self.model.shown:
            x0, y0, _, _ = client_area(self.program.id(screen))
            return x >= x0 + ex or y >= y0 + ey
        return x >= ex or y >= ey + 60

    # --- the bursts: each returns its description, after doing it and telling the model

    def clicks(self, x, y, count, delay):
        run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(count), "--delay",
            str(delay), "1")

    def keys(self, keys, delay):
        run("xdotool", "key", "--delay", str(delay), *keys)

    def burst_size(self):
        return self.rng.choice(COUNTS), self.rng.choice(DELAYS)

    def harmless_storm(self, screen):
        """Clicks where nothing reacts and keys that only move the focus or the caret, mixed,
        2 ms apart."""
        keys = ["Tab", "shift+Tab", "Escape"]
        if screen != "Form2":
            keys += ["Left", "Right", "Up", "Down"]
        chain = []
        events = self.rng.randint(5, 30)
        for _ in range(events):
            if self.rng.random() < 0.5:
                x, y = self.empty_point(screen)
                chain += ["mousemove", str(x), str(y), "click", "1"]
            else:
                chain += ["key", self.rng.choice(keys)]
            chain += ["sleep", "0.002"]
        run("xdotool", *chain)
        return "%d clicks and keys that do nothing, 2 ms apart" % events

    def key_burst(self, screen):
        keys = ["Tab", "shift+Tab", "Escape"]
        if screen != "Form2":
            keys += ["Left", "Right", "Up", "Down"]
        count, delay = self.burst_size()
        chosen = [self.rng.choice(keys) for _ in range(count)]
        self.keys(chosen, delay)
        return "keys %s at %d ms" % (" ".join(chosen[:6]) + (" ..." if count > 6 else ""), delay)

    def raise_screen(self):
        others = [s for s in self.model.shown if s != self.model.top]
        screen = self.rng.choice(others)
        run("xdotool", "windowactivate", self.program.id(screen), check=False)
        self.model.activate(screen)
        return "%s brought forward through the task bar" % screen

    def form1(self):
        m = self.model
        choice = self.rng.choices(["avanti", "storm", "keys", "raise"],
                                  [5, 1, 1, 1 if len(m.shown) > 1 else 0])[0]
        if choice == "avanti":
            count, delay = self.burst_size()
            x, y = self.point("Form1", (4320, 6825, 2895, 750))
            if not self.clear_of_controls("Form2", x, y):
                count = 1
            self.clicks(x, y, count, delay)
            m.activate("Form2")
            return "AVANTI x%d at %d ms" % (count, delay)
        if choice == "storm":
            return self.harmless_storm("Form1")
        if choice == "keys":
            return self.key_burst("Form1")
        return self.raise_screen()

    def form2(self):
        m = self.model
        choice = self.rng.choices(
            ["right", "left", "ok", "instruction", "text", "storm", "keys", "raise"],
            [3, 1, 8 if m.calibrated else 3, 1, 1, 1, 1, 1])[0]
        bar = (480, 1080, 5895, 255)
        arrow_px = lpx(255)
        x0, y0, _, _ = client_area(self.program.id("Form2"))
        count, delay = self.burst_size()
        if choice in ("right", "left"):
            if choice == "right":
                x = x0 + lpx(480 + 5895) - arrow_px // 2
            else:
                x = x0 + lpx(480) + arrow_px // 2
            y = y0 + lpx(bar[1] + bar[3] / 2)
            self.clicks(x, y, count, delay)
            m.arrow(1 if choice == "right" else -1, count)
            return "scroll bar's %s arrow x%d at %d ms" % (choice, count, delay)
        if choice == "ok":
            if m.calibrated:
                count = 1
            x, y = self.point("Form2", (3120, 2880, 1575, 615))
            self.clicks(x, y, count, delay)
            m.ok_continua()
            return "OK - continua x%d at %d ms" % (count, delay)
        if choice == "instruction":
            x, y = self.point("Form2", (360, 1560, 6255, 735))
            self.clicks(x, y, count, delay)
            return "the instruction button x%d at %d ms" % (count, delay)
        if choice == "text":
            # What is typed into the factor's box is never read.
            x, y = self.point("Form2", (360, 2880, 735, 375))
            text = self.rng.choice(["abc", "0,99", "7"])
            self.clicks(x, y, 1, delay)
            run("xdotool", "type", "--delay", str(delay), "--", text)
            return "'%s' typed into the factor's box at %d ms" % (text, delay)
        if choice == "storm":
            return self.harmless_storm("Form2")
        if choice == "keys":
            return self.key_burst("Form2")
        return self.raise_screen() if len(m.shown) > 1 else self.harmless_storm("Form2")

    def set_field(self):
        m = self.model
        # Mostly a field that needs it, so that the run gets on to the drawing.
        invalid = [f for f in FIELDS if m.fields[f] not in VALID[f]]
        name = self.rng.choice(invalid if invalid and self.rng.random() < 0.7 else FIELDS)
        if self.rng.random() < 0.25:
            text = self.rng.choice(INVALID)
        else:
            text = self.rng.choice(VALID[name])
        delay = self.rng.choice(DELAYS)
        x, y = self.point("Form3", FIELD_PLACE[name])
        self.clicks(x, y, 1, delay)
        self.keys(["ctrl+a"], delay)
        if text:
            run("xdotool", "type", "--delay", str(delay), "--", text)
        else:
            self.keys(["BackSpace"], delay)
        m.fields[name] = text
        return "field %s set to '%s' at %d ms" % (name, text, delay)

    def form3(self):
        m = self.model
        choice = self.rng.choices(["field", "avanti", "storm", "keys", "raise"],
                                  [3, 4, 1, 1, 1])[0]
        if choice == "field":
            return self.set_field()
        if choice == "avanti":
            count, delay = self.burst_size()
            if all(m.fields[f] in VALID[f] for f in FIELDS):
                count = 1
            x, y = self.point("Form3", (8880, 4560, 1935, 735))
            self.clicks(x, y, count, delay)
            m.avanti()
            return "AVANTI x%d at %d ms" % (count, delay)
        if choice == "storm":
            return self.harmless_storm("Form3")
        if choice == "keys":
            return self.key_burst("Form3")
        return self.raise_screen()

    def form4(self):
        m = self.model
        choice = self.rng.choices(["riprendi", "cancella", "storm", "keys", "raise"],
                                  [4, 2, 1, 1, 2])[0]
        if choice in ("riprendi", "cancella"):
            place = (960, 720, 1695, 615) if choice == "riprendi" else (3000, 720, 1695, 615)
            x, y = self.point("Form4", place)
            self.clicks(x, y, 1, 2)
            if choice == "cancella":
                m.figures = []
            m.activate("Form3")
            return "RIPRENDI" if choice == "riprendi" else "Cancella e riprendi"
        if choice == "storm":
            return self.harmless_storm("Form4")
        if choice == "keys":
            return self.key_burst("Form4")
        return self.raise_screen()

    def message_box(self):
        m = self.model
        box = self.program.id("Vortena")
        bx, by, bw, bh = client_area(box)
        # The space bar presses the focused button: the box's text takes the focus when clicked.
        choice = self.rng.choices(["Return", "space", "KP_Enter", "Escape", "ok", "frame", "text"],
                                  [2, 0 if m.box_text_focused else 1, 1, 2, 2, 1, 1])[0]
        count, delay = self.burst_size()
        beneath = "Form4" if m.box[0] == "pause" else m.top
        if choice in ("Return", "space", "KP_Enter"):
            self.keys([choice], delay)
            what = choice
        elif choice == "Escape":
            self.keys(["Escape"] * count, delay)
            what = "Escape x%d at %d ms" % (count, delay)
        elif choice == "ok":
            # The button stands at the box's bottom right; the clicks left over go to the screen
            # beneath, which has nothing there.
            x, y = bx + bw - 50, by + bh - 23
            if not self.clear_of_controls(beneath, x, y):
                count = 1
            self.clicks(x, y, count, delay)
            what = "OK x%d at %d ms" % (count, delay)
        elif choice == "frame":
            run("wmctrl", "-i", "-c", box)
            what = "closed through its frame"
        else:
            self.clicks(bx + bw // 5, by + bh // 3, count, delay)
            m.box_text_focused = True
            return "box's text clicked x%d at %d ms" % (count, delay)
        m.dismiss()
        self.program.ids.pop("Vortena", None)
        return "box answered: " + what

    # --- the checks

    def matches(self, seen, want):
        if not seen["accessible"]:
            return False
        if seen["active"] != want["active"] or seen["boxes"] != want["boxes"]:
            return False
        if seen["visible boxes"] != len(want["boxes"]) or seen["drawing"] != want["drawing"]:
            return False
        return "Form2" not in self.model.shown or self.matches_bar(seen)

    def matches_bar(self, seen):
        low, high = self.model.bar
        return seen["bar"] is not None and low <= seen["bar"] <= high

    def pixels_hold(self):
        """Form4's pixels: no colour of a figure that is not listed shows at all (black is left
        out: the reference segments are black); the newest figure's colour shows whole, or,
        while the pause box is open, the figure paused on its first meridian shows that
        meridian (outside the box and its frame) and no more."""
        m = self.model
        covered = None
        if m.box:
            bx, by, bw, bh = client_area(self.program.id("Vortena"))
            covered = (bx - 20, by - 60, bw + 40, bh + 80)
        counts = self.program.figure_pixels(self.program.id("Form4"), covered)
        listed = {PALETTE[i][0] for i in m.figures + ([m.partial] if m.box else [])}
        problems = []
        if m.box and m.partial != 0:
            paused = PALETTE[m.partial][0]
            if counts[paused] < MIN_MERIDIAN:
                problems.append("paused figure %s: %d pixels" % (paused, counts[paused]))
            if m.partial not in m.figures and counts[paused] >= MIN_FIGURE:
                problems.append("paused figure %s: %d pixels, more than a meridian"
                                % (paused, counts[paused]))
        elif m.figures and m.figures[-1] != 0:
            newest = PALETTE[m.figures[-1]][0]
            self.newest_pixels = counts[newest]
            if counts[newest] < MIN_FIGURE:
                problems.append("newest figure %s: %d pixels" % (newest, counts[newest]))
        for name, n in counts.items():
            if name not in listed and n:
                problems.append("%s, not listed, shows %d pixels" % (name, n))
        return problems

    def settle(self):
        """Waits until the program, idle, shows twice in a row what the model expects; fails
        after 30 s, saying what it saw."""
        want = self.model.expected()
        deadline = time.monotonic() + 30
        previous = None
        while True:
            seen = self.program.observe()
            if seen["idle"] and seen == previous and self.matches(seen, want):
                break
            previous = seen
            if time.monotonic() > deadline:
                want["visible boxes"] = len(want["boxes"])
                want["bar"] = "%d to %d" % self.model.bar if "Form2" in self.model.shown else None
                differ = ["%s: expected %r, saw %r" % (k, want[k], seen[k]) for k in want
                          if seen[k] != want[k] and not (k == "bar" and self.matches_bar(seen))]
                raise Failure("30 s after the burst the program, %s, differs from the model: %s"
                              % ("idle" if seen["idle"] else "busy", "; ".join(differ)))
        if seen["bar"] is not None:
            self.model.bar = (seen["bar"], seen["bar"])
        if self.model.top == "Form4" and (not self.model.box or self.model.box[0] == "pause"):
            problems = self.pixels_hold()
            while problems:
                if time.monotonic() > deadline:
                    raise Failure("Form4's pixels: " + "; ".join(problems))
                problems = self.pixels_hold()
        return want["drawing"]

    def burst(self):
        m = self.model
        where = "box %s" % m.box[0] if m.box else m.top
        if self.bursts < 2 * OPENING - 1:
            # The opening, whatever the seed: the burst that once ended the program, each time on
            # a Form1 brought forward again, since a machine under load can let one pass.
            if self.bursts % 2 == 0:
                x, y = self.point("Form1", (4320, 6825, 2895, 750), jitter=False)
                self.clicks(x, y, 50, 2)
                m.activate("Form2")
                what = "AVANTI x50 at 2 ms"
            else:
                run("xdotool", "windowactivate", self.program.id("Form1"), check=False)
                m.activate("Form1")
                what = "Form1 brought forward through the task bar"
        elif m.box:
            what = self.message_box()
        else:
            what = {"Form1": self.form1, "Form2": self.form2, "Form3": self.form3,
                    "Form4": self.form4}[m.top]()
        self.bursts += 1
        self.seen[where] = self.seen.get(where, 0) + 1
        print("#%d %s: %s" % (self.bursts, where, what), flush=True)
        self.newest_pixels = None
        drawing = self.settle()
        if drawing != self.told:
            print("    Form4 lists: %s" % (", ".join(drawing[1]) or "no figure"), flush=True)
            self.told = drawing
        if self.newest_pixels is not None:
            print("    Form4 shows the newest in %d pixels" % self.newest_pixels, flush=True)

    def finish(self):
        """Answers an open box, then ESCI on the screen in front (Form1 has none)."""
        m = self.model
        if m.box:
            self.keys(["Return"], 2)
            m.dismiss()
            self.settle()
        if m.top == "Form1":
            run("xdotool", "windowactivate", self.program.id("Form2"), check=False)
            m.activate("Form2")
            self.settle()
        place = {"Form2": (360, 4080, 1695, 615), "Form3": (6120, 4560, 1935, 735),
                 "Form4": (960, 1800, 1695, 615)}[m.top]
        x, y = self.point(m.top, place)
        self.clicks(x, y, 1, 2)
        print("ESCI on %s" % m.top, flush=True)


def print_tree():
    """The accessible tree of the program's own process, one object a line as atspi_probe.py
    prints them (run in a process of its own: a long-lived one would read the tree through its
    cache). By process, not by name: another program of the same name may have joined the same
    accessibility bus (one per display number, and numbers come round again)."""
    import pyatspi
    sys.path.insert(0, HERE)
    import atspi_probe
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == APP_PID:
            for obj in atspi_probe.walk(app):
                print(atspi_probe.describe(obj))
            return
    sys.exit("no accessible application of process %d" % APP_PID)


def watchdog(*_):
    raise Failure("watchdog: the run took too long")


def main():
    seed = int(os.environ.get("MONKEY_SEED") or random.SystemRandom().randrange(1 << 32))
    limit = os.environ.get("MONKEY_BURSTS")
    seconds = float(os.environ.get("MONKEY_SECONDS") or 75)
    print("monkey seed %d (replay: MONKEY_SEED=%d)" % (seed, seed), flush=True)
    # The watchdog: whatever hangs (the program, the bus, a tool), the run ends and says so.
    signal.signal(signal.SIGALRM, watchdog)
    signal.alarm(int((seconds if limit is None else 10 * int(limit)) + 120))
    monkey = Monkey(seed)
    start = time.monotonic()
    try:
        monkey.program.id("Form1")
        monkey.settle()
        while (monkey.bursts < int(limit)) if limit is not None else (
                time.monotonic() - start < seconds):
            monkey.burst()
        print("went through: %s" % ", ".join("%s %d" % kv for kv in sorted(monkey.seen.items())))
        monkey.finish()
    except (Failure, subprocess.SubprocessError) as failure:
        monkey.program.snapshot(os.path.join(ARTIFACTS, "monkey-failure.png"))
        print("FAILED after burst #%d: %s" % (monkey.bursts, failure), file=sys.stderr)
        print("replay: MONKEY_SEED=%d MONKEY_BURSTS=%d" % (seed, monkey.bursts), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    print_tree() if sys.argv[1:] == ["--tree"] else main()
