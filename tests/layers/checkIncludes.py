#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

Usage: checkIncludes.py LAYERS ROOT [LINKS]
LAYERS holds one line per source file: "<level> <layer> <library> <path>", the path
relative to ROOT. LINKS, when given, one line per link: "<library> <linked library>";
a library may not link one of a higher layer, and below the screens none may reach
Qt Widgets, not even through another library. Project includes are written relative to ROOT ("data/dbQuery.h").
A file under a folder of the map that no library builds is reported as well, so that
a new file cannot slip past the check, and so is a folder whose files more than one
library builds, or a library built from the files of more than one folder: one folder is
one library."""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


WIDGET_LAYERS = {"screens", "app"}


def link_problems(links_file, library_layer):
    links = {}
    for line in Path(links_file).read_text(encoding="utf-8").splitlines():
        if line.strip():
            library, linked = line.split(maxsplit=1)
            # PUBLIC links appear twice: for the library and for those that link it.
            if linked.strip() not in links.setdefault(library, []):
                links[library].append(linked.strip())
    problems = []
    for library in sorted(links):
        if library not in library_layer:
            continue
        level, layer = library_layer[library]
        for linked in links[library]:
            if linked in library_layer and library_layer[linked][0] > level:
                problems.append(f"{library} ({layer}) links {linked} ({library_layer[linked][1]})")
    for library in sorted(links):
        if library not in library_layer or library_layer[library][1] in WIDGET_LAYERS:
            continue
        # Breadth-first, so that the shortest way to Qt Widgets is named.
        way = {library: [library]}
        queue = [library]
        while queue:
            current = queue.pop(0)
            for linked in links.get(current, []):
                if linked not in way:
                    way[linked] = way[current] + [linked]
                    queue.append(linked)
        if "Qt6::Widgets" in way:
            problems.append(f"{library} ({library_layer[library][1]}) reaches Qt6::Widgets: "
                            + " -> ".join(way["Qt6::Widgets"]))
    return problems


def main(layers_file, root, links_file=None):
    root = Path(root)
    where = {}
    for line in Path(layers_file).read_text(encoding="utf-8").splitlines():
        if line.strip():
            level, layer, library, path = line.split(maxsplit=3)
            where[path] = (int(level), layer, library)

    problems = []
    for path, (level, layer, library) in sorted(where.items()):
        text = (root / path).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or m.group(1) not in where:
                continue
            to_level, to_layer, to_library = where[m.group(1)]
            if to_level > level:
                problems.append(f"{path}:{number} includes {m.group(1)} "
                                f"({to_layer}, {to_library}) from the lower layer {layer} ({library})")

    folders = {p.split("/")[0] for p in where}
    for folder in sorted(folders):
        for f in sorted((root / folder).rglob("*")):
            rel = f.relative_to(root).as_posix()
            if f.suffix in (".h", ".cpp") and rel not in where:
                problems.append(f"{rel} is built by no library; add it to its folder's CMakeLists.txt")

    libraries_of = {}
    folders_of = {}
    for path, (_, _, library) in where.items():
        folder = path.rsplit("/", 1)[0] if "/" in path else "."
        libraries_of.setdefault(folder, set()).add(library)
        folders_of.setdefault(library, set()).add(folder)
    for folder, libraries in sorted(libraries_of.items()):
        if len(libraries) > 1:
            problems.append(f"the folder {folder} is built by {len(libraries)} libraries: "
                            + ", ".join(sorted(libraries)))
    for library, dirs in sorted(folders_of.items()):
        if len(dirs) > 1:
            problems.append(f"the library {library} builds files of {len(dirs)} folders: "
                            + ", ".join(sorted(dirs)))

    if links_file:
        library_layer = {library: (level, layer) for level, layer, library in where.values()}
        problems += link_problems(links_file, library_layer)

    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} finding(s); the layers, from the bottom: core, data, logic, screens, app")
        return 1
    print(f"{len(where)} files in {len(libraries_of)} folders, one library each: every include points downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
