"""Reads the running program's accessibility tree over AT-SPI and checks that the
window, the toolbar buttons and the main menu are exposed with their German names.
Optional: keys to press first (xdotool), and names that must then be present; or
--kunde NAME: create a customer only through the tree's actions and texts, as a
screen reader user would (no keys); or --einstellungen: open the settings screen, load
the languages of the starter data through the tree and hear the status line."""
import json
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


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


def pump(seconds=0.0):
    """Lets the AT-SPI events that arrived reach their listeners."""
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.pending():
            context.iteration(False)
        if time.time() >= end:
            return
        time.sleep(0.05)


def objects(acc, depth=0):
    """Every object below acc, depth first."""
    try:
        yield acc
        if depth < 40:
            for i in range(acc.childCount):
                child = acc.getChildAtIndex(i)
                if child is not None:
                    yield from objects(child, depth + 1)
    except Exception:
        return


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def wait_for(app, role, name=None, test=None, seconds=15):
    """The first showing object of the role (and name, and passing test) that appears."""
    end = time.time() + seconds
    while time.time() < end:
        pump()
        for acc in objects(app):
            try:
                if acc.getRoleName() == role and (name is None or acc.name == name) and showing(acc) \
                        and (test is None or test(acc)):
                    return acc
            except Exception:
                pass
        time.sleep(0.2)
    raise AssertionError("no showing %s %r appeared" % (role, name))


def actions(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(acc):
    """Runs the object's "Press" action, as a screen reader's activate command does."""
    names = actions(acc)
    if "Press" not in names:
        raise AssertionError("%s %r offers %s, not Press" % (acc.getRoleName(), acc.name, names))
    acc.queryAction().doAction(names.index("Press"))


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def sensitive(acc):
    state = acc.getState()
    return state.contains(pyatspi.STATE_ENABLED) and state.contains(pyatspi.STATE_SENSITIVE)


def edit_field(app, caption, text):
    """Types text into the single-field editor of caption through the tree and confirms."""
    field = wait_for(app, "text", caption)
    field.queryEditableText().setTextContents(text)
    press(wait_for(app, "push button", "Übernehmen"))


def listen():
    """The text insertions announced from now on, as (role, text)."""
    heard = []
    pyatspi.Registry.registerEventListener(lambda e: heard.append((e.source.getRoleName(), e.any_data)),
                                           "object:text-changed:insert")
    return heard


def expect_status(app, heard, expected):
    """A status bar shows the text, is named by it, and announced it."""
    status = wait_for(app, "status bar", test=lambda a: expected in a.queryText().getText(0, -1))
    assert status.name == status.queryText().getText(0, -1), "status name %r" % status.name
    pump(1.0)
    assert any(role == "status bar" and expected in str(text) for role, text in heard), \
        "no announcement of %r, heard %s" % (expected, heard)


def create_customer(app, name):
    heard = listen()

    # A menu entry offers to open itself exactly when it is enabled.
    menu = wait_for(app, "list", "Hauptmenü")
    for i in range(menu.childCount):
        entry = menu.getChildAtIndex(i)
        assert ("Press" in actions(entry)) == sensitive(entry), \
            "menu entry %r: actions %s, enabled %s" % (entry.name, actions(entry), sensitive(entry))
    press(wait_for(app, "list item", "Kunden Verwalten"))
    press(wait_for(app, "push button", "Neuer Kunde"))
    # A new customer starts in the editor of its name; a draft name first, the real one
    # through the panel's edit action below.
    edit_field(app, "Kunden Name", "Entwurf")

    # The panel's edit actions: one per row, at the pencil drawn at the right of the
    # row, inside the panel, each row below the one before.
    link = wait_for(app, "push button", "Kunden Name bearbeiten")
    panel = link.parent.parent
    links = [a for a in objects(panel) if a.getRoleName() == "push button" and a.name.endswith(" bearbeiten")]
    px, py, pw, ph = extents(panel)
    tops = []
    for a in links:
        x, y, w, h = extents(a)
        assert px + pw // 2 < x and x + w <= px + pw and py <= y and w > 0 and h > 0, \
            "%r at %s, panel at %s" % (a.name, (x, y, w, h), (px, py, pw, ph))
        tops.append(y)
    assert len(links) >= 3 and tops == sorted(tops) and len(set(tops)) == len(tops), \
        "edit actions %s at %s" % ([a.name for a in links], tops)

    press(link)
    edit_field(app, "Kunden Name", name)
    press(wait_for(app, "push button", "Speichern", test=sensitive))

    expected = "%s eingefügt" % name
    expect_status(app, heard, expected)
    print("created over AT-SPI:", expected, "| edit actions:", len(links))


def settings(app):
    heard = listen()
    press(wait_for(app, "push button", "Einstellungen"))
    press(wait_for(app, "page tab", "Datenbank"))
    press(wait_for(app, "push button", "App Initialisieren"))
    press(wait_for(app, "push button", "Sprachen laden", test=sensitive))

    expected = "Sprachdateien geladen"
    expect_status(app, heard, expected)

    # Every combo box on the screen is named after its caption; the choice is its value.
    names = [a.name for a in objects(app) if a.getRoleName() == "combo box" and showing(a)]
    assert sorted(names) == ["Sprache", "Verfügbare ToolTypen"], "combo boxes %s" % names
    # The loaded languages are the choices; none of them may stand as a combo box's name.
    for choice in ("Deutsch", "Français", "Italiano"):
        assert choice not in names, "combo box named after its choice: %s" % names
    print("settings over AT-SPI:", expected, "| combo boxes:", names)


def main():
    args = json.loads(os.environ.get("FK_PROBE_ARGS", "[]")) or sys.argv[1:]
    keys = args[args.index("--keys") + 1].split() if "--keys" in args else []
    expect = args[args.index("--expect") + 1].split("|") if "--expect" in args else []
    app = application("zoVurirora")
    if app is None:
        print("the program does not appear on the accessibility bus")
        return 1
    if "--kunde" in args or "--einstellungen" in args:
        try:
            if "--kunde" in args:
                create_customer(app, args[args.index("--kunde") + 1])
            else:
                settings(app)
        except AssertionError as fault:
            for d, role, name, shown in tree(app):
                if d < 16 and shown:
                    print("  " * d + role + ": " + name)
            print("failed:", fault)
            return 1
        return 0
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
