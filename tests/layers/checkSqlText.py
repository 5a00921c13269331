#!/usr/bin/env python3
"""Fails when a file of the screens or app layer holds SQL text in a string literal.

Usage: checkSqlText.py LAYERS ROOT [ALLOWED] [--folder DIR]...
LAYERS holds one line per source file: "<level> <layer> <library> <path>", the path
relative to ROOT. Screens bind widgets and call the logic; a statement written there
cannot be tested without a window and escapes the dialect handling of the data layer.
ALLOWED names files (one path per line, "#" starts a comment) that may still hold SQL
although a screens library builds them: widget-free logic waiting for a library of its own.
Each --folder (relative to ROOT) has every .cpp and .h below it checked as well, with no
exceptions: the screens' tests, which read and write their rows through the shared test
fixture, so that a statement is written once and not in each test."""

import re
import sys
from pathlib import Path

CHECKED_LAYERS = {"screens", "app"}

# A literal counts as SQL when it holds a statement's head or a clause that only SQL
# writes; single words like "Update" in a message do not count.
OPERATOR = r"(?:=|<>|!=|<=|>=|<|>|\blike\b|\bin\s*\(|\bis\s+(?:not\s+)?null\b)"
SQL = re.compile(
    r"""\b(?:
        select\s+(?:\*|distinct\b|case\b|count\s*\(|[\w.]+\s*(?:,|\bfrom\b|\bas\b))
      | insert\s+(?:or\s+\w+\s+)?into\b
      | replace\s+into\b
      | update\s+[\w`"]+\s+set\b
      | set\s+\w+\s*=\s*[:?]
      | delete\s+from\b
      | (?:create|drop|alter)\s+(?:temporary\s+)?(?:table|index|view|trigger)\b
      | (?:left|right|inner|outer|cross)\s+join\b
      | join\s+\w+\s+(?:\w+\s+)?on\b
      | from\s+\w+\s+where\b
      | where\s+[\w.]+\s*""" + OPERATOR + r"""
      | order\s+by\s+[\w.]+
      | group\s+by\s+[\w.]+
      | union\s+(?:all\s+)?select\b
    )""",
    re.IGNORECASE | re.VERBOSE)
# A statement's head alone, as in "UPDATE " + table + " SET ": in capitals or small
# letters only, so that a capitalised word of a text stays a word.
BARE_HEAD = re.compile(r"^\s*(?:SELECT|UPDATE|DELETE|INSERT|select|update|delete|insert)\s*$")


def is_sql(body):
    return bool(SQL.search(body) or BARE_HEAD.match(body))


# Comments, character literals and string literals (plain, prefixed and raw).
TOKEN = re.compile(
    r'//[^\n]*'
    r'|/\*.*?\*/'
    r'|(?:u8|[uUL])?R"(?P<delim>[^(\s]{0,16})\((?P<raw>.*?)\)(?P=delim)"'
    r"|'(?:\\.|[^'\\\n])*'"
    r'|(?:u8|[uUL])?"(?P<text>(?:\\.|[^"\\\n])*)"',
    re.DOTALL)


def literals(text):
    """(line, text) of every string literal outside comments."""
    for m in TOKEN.finditer(text):
        body = m.group("raw") if m.group("raw") is not None else m.group("text")
        if body is not None:
            yield text.count("\n", 0, m.start()) + 1, body


def sql_literals(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    return [(line, body) for line, body in literals(text) if is_sql(body)]


INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]([^>"]+)[>"]', re.MULTILINE)
WIDGET_HEADER = re.compile(r"^(?:QtWidgets/.*|Q\w*(?:Widget|Dialog|Button|Box|Edit|Label|View|Layout|"
                           r"Application|Menu|Bar|Frame))$")


def widget_includes(root, path, layer_of, seen=None):
    """The includes, followed through the project's headers, that make a file part of a
    window: a Qt Widgets header, or a header of the screens or app layer that has one."""
    seen = set() if seen is None else seen
    found = []
    text = (root / path).read_text(encoding="utf-8", errors="replace")
    for header in INCLUDE.findall(text):
        if WIDGET_HEADER.match(header):
            found.append(header)
        elif layer_of.get(header) in CHECKED_LAYERS and header not in seen:
            seen.add(header)
            if widget_includes(root, header, layer_of, seen):
                found.append(header)
    return found


def main(layers_file, root, allowed_file=None, folders=()):
    root = Path(root)
    allowed = set()
    if allowed_file:
        for line in Path(allowed_file).read_text(encoding="utf-8").splitlines():
            line = line.split("#", 1)[0].strip()
            if line:
                allowed.add(line)

    checked = []
    layer_of = {}
    for line in Path(layers_file).read_text(encoding="utf-8").splitlines():
        if line.strip():
            _level, layer, library, path = line.split(maxsplit=3)
            layer_of[path] = layer
            if layer in CHECKED_LAYERS:
                checked.append((path, layer, library))

    problems = []
    for path, layer, library in sorted(checked):
        if path in allowed:
            # An exception holds only for logic without a window.
            for header in widget_includes(root, path, layer_of):
                problems.append(f"{path} is listed as widget-free logic but includes {header}")
            continue
        for number, body in sql_literals(root / path):
            shown = body if len(body) <= 70 else body[:67] + "..."
            problems.append(f'{path}:{number} holds SQL text "{shown}" ({layer}, {library})')

    folder_files = sorted({path.relative_to(root).as_posix()
                           for folder in folders for path in (root / folder).rglob("*")
                           if path.suffix in (".cpp", ".h") and path.is_file()})
    for path in folder_files:
        for number, body in sql_literals(root / path):
            shown = body if len(body) <= 70 else body[:67] + "..."
            problems.append(f'{path}:{number} holds SQL text "{shown}" (screen tests)')

    for p in problems:
        print(p)
    # Files of the list that left the checked layers (or the tree) need no exception any more.
    for path in sorted(allowed - {p for p, _, _ in checked}):
        print(f"note: {path} is no longer in a screens or app library; its line in the list can go")
    if problems:
        print(f"{len(problems)} finding(s): screens and app call the logic and data libraries "
              f"for every statement, their tests the shared fixture")
        return 1
    print(f"{len(checked) - len(allowed & {p for p, _, _ in checked})} files of the screens and app "
          f"layers and {len(folder_files)} of their tests: no SQL text")
    return 0


if __name__ == "__main__":
    args, folders = [], []
    rest = sys.argv[1:]
    while rest:
        arg = rest.pop(0)
        if arg == "--folder" and rest:
            folders.append(rest.pop(0))
        else:
            args.append(arg)
    sys.exit(main(*args[:3], folders=folders))
