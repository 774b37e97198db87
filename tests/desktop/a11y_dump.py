#!/usr/bin/python3
"""Prints, as JSON, the accessibility tree of the program with the given process id, as a
screen reader sees it: role, name, key binding, states, place on the screen (extents: x, y,
width, height), the place of its text (text_extents) and children of every object.

  a11y_dump.py PID
"""
import json
import sys

import pyatspi


def node(acc, depth=0):
    if acc is None or depth > 40:
        return None
    try:
        role = acc.getRoleName()
        name = acc.name or ""
    except Exception:
        return None
    binding = ""
    try:
        action = acc.queryAction()
        if action.nActions:
            binding = action.getKeyBinding(0)
    except Exception:
        pass
    states = []
    try:
        states = sorted(pyatspi.stateToString(s) for s in acc.getState().getStates())
    except Exception:
        pass
    text = None
    try:
        t = acc.queryText()
        text = t.getText(0, t.characterCount)
    except Exception:
        pass
    extents = None
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        extents = [e.x, e.y, e.width, e.height]
    except Exception:
        pass
    text_extents = None
    try:
        if text:
            e = t.getRangeExtents(0, t.characterCount, pyatspi.DESKTOP_COORDS)
            text_extents = list(e)
    except Exception:
        pass
    children = [c for c in (node(child, depth + 1) for child in acc) if c]
    out = {"role": role, "name": name, "binding": binding, "states": states, "children": children}
    if text is not None:
        out["text"] = text
    if extents is not None:
        # On the screen, in the program's own (unscaled) pixels: x, y, width, height.
        out["extents"] = extents
    if text_extents is not None:
        # Where the text itself is drawn, in the same pixels.
        out["text_extents"] = text_extents
    return out


def main():
    pid = int(sys.argv[1])
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                print(json.dumps(node(app), ensure_ascii=False))
                return 0
        except Exception:
            continue
    print("null")
    return 1


if __name__ == "__main__":
    sys.exit(main())
