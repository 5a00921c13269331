"""Reads the running program's accessibility tree over AT-SPI and checks that the
window, the toolbar buttons and the main menu are exposed with their German names.
Optional: keys to press first (xdotool), and names that must then be present."""
import json
import os
import subprocess
import sys
import time

import pyatspi


def tree(acc, depth=0, out=None):
    """(depth, role, name, showing) of every object below acc."""
    out = [] if out is None else out
    try:
        showing = acc.getState().contains(pyatspi.STATE_SHOWING)
        out.append((depth, acc.getRoleName(), acc.name or "", showing))
        for i in range(acc.childCount):
            child = acc.getChildAtIndex(i)
            if child is not None and depth < 40:
                tree(child, depth + 1, out)
    except Exception:
        pass
    return out


def application(title, seconds=20):
    desktop = pyatspi.Registry.getDesktop(0)
    end = time.time() + seconds
    while time.time() < end:
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == title:
                return app
        time.sleep(0.2)
    return None


def main():
    args = json.loads(os.environ.get("FK_PROBE_ARGS", "[]")) or sys.argv[1:]
    keys = args[args.index("--keys") + 1].split() if "--keys" in args else []
    expect = args[args.index("--expect") + 1].split("|") if "--expect" in args else []
    app = application("zoVurirora")
    if app is None:
        print("the program does not appear on the accessibility bus")
        return 1
    if keys:
        time.sleep(0.5)
        subprocess.run(["xdotool", "search", "--sync", "--name", "zoVurirora", "windowfocus", "--sync"],
                       check=False, capture_output=True)
        for key in keys:
            subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
            time.sleep(0.4)
    nodes = tree(app)
    names = {(role, name) for _, role, name, _ in nodes}
    # What the user sees now: only objects that are on the screen count for --expect.
    shown = {name for _, _, name, showing in nodes if showing}
    required = [("frame", "zoVurirora"), ("push button", "Zurück"), ("push button", "Lokal/Cloud wechseln"),
                ("push button", "Einstellungen"), ("list", "Hauptmenü"), ("list item", "Kunden Verwalten"),
                ("list item", "Aufträge/Offerten Verwalten"), ("list item", "Mandant Verwalten")]
    missing = [r for r in required if r not in names]
    missing += [("*", n) for n in expect if n and n not in shown]
    if missing:
        for d, role, name, showing in nodes:
            if d < 14 and showing:
                print("  " * d + role + ": " + name)
        print("missing:", missing)
        return 1
    print("exposed:", len(nodes), "accessible objects")
    return 0


if __name__ == "__main__":
    sys.exit(main())
