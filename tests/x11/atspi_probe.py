"""Reads the program's accessible tree over AT-SPI, as a screen reader does, for the walks.

  atspi_probe.py dump      every object of the program, one a line
  atspi_probe.py focused   the object that has the focus, in the same form
  atspi_probe.py lines     the focused object's text, one line (AT-SPI line boundary) a line
  atspi_probe.py focused-extents   the focused object's box on screen: x y width height
  atspi_probe.py places    where the focused object's characters stand on screen: each line's
                           text, then the top and bottom of its first character's box; and
                           last, how many characters are not found again at their own box's
                           middle ("misplaced N")

A line is: role, name, description, text, value, attribute run at offset 0 ("start-end"),
states, separated by tabs; line breaks inside a field become " / ".
"""

import sys

import pyatspi

APP = "Vortena"


def flat(text):
    return " / ".join(str(text).splitlines()).replace("\t", " ")


def describe(obj):
    text = value = run = ""
    try:
        t = obj.queryText()
        text = t.getText(0, -1)
        _attrs, start, end = t.getAttributeRun(0)
        run = "%d-%d" % (start, end)
    except NotImplementedError:
        pass
    try:
        value = "%g" % obj.queryValue().currentValue
    except NotImplementedError:
        pass
    states = " ".join(sorted(pyatspi.stateToString(s) for s in obj.getState().getStates()))
    return "\t".join(flat(f) for f in (obj.getRoleName(), obj.name, obj.description, text, value,
                                       run, states))


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    sys.exit("no accessible application named %s" % APP)


def walk(obj):
    yield obj
    for child in obj:
        if child is not None:
            yield from walk(child)


def focused():
    for obj in walk(program()):
        if obj.getState().contains(pyatspi.STATE_FOCUSED):
            return obj
    sys.exit("nothing has the focus")


def main(command):
    if command == "dump":
        for obj in walk(program()):
            print(describe(obj))
    elif command == "focused":
        print(describe(focused()))
    elif command == "lines":
        text = focused().queryText()
        offset = 0
        while offset < text.characterCount:
            line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
            print(flat(line.rstrip("\n")))
            if end <= offset:
                break
            offset = end
    elif command == "focused-extents":
        print("%d %d %d %d" % tuple(focused().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
    elif command == "places":
        text = focused().queryText()
        misplaced = 0
        offset = 0
        while offset < text.characterCount:
            line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
            x, y, w, h = text.getCharacterExtents(start, pyatspi.DESKTOP_COORDS)
            print("%s\t%d\t%d" % (flat(line.rstrip("\n")), y, y + h))
            for o in range(start, end):
                if text.getText(o, o + 1) == "\n":
                    continue
                x, y, w, h = text.getCharacterExtents(o, pyatspi.DESKTOP_COORDS)
                if w <= 0 or h <= 0 or text.getOffsetAtPoint(x + w // 2, y + h // 2,
                                                             pyatspi.DESKTOP_COORDS) != o:
                    misplaced += 1
            if end <= offset:
                break
            offset = end
        print("misplaced %d" % misplaced)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv[1])
