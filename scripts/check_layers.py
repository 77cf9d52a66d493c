#!/usr/bin/env python3
"""Fails when the folders under src/ include each other in a loop.

Every top-level folder of src/ is a layer: it may include only folders below it. This reads the
quoted includes of every source file, draws the graph between the folders and looks for loops
(strongly connected components of more than one folder, or a folder that reaches itself). Each
include on a loop is printed with its file and line. Without loops it prints the layers from the
ground up.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_edges(src):
    """(from folder, to folder) -> [(file, line number, include)]"""
    folders = {p.name for p in src.iterdir() if p.is_dir()}
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h", ".hpp", ".c") or not path.is_file():
            continue
        here = path.relative_to(src).parts[0]
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            there = match.group(1).split("/")[0]
            if there in folders and there != here and "/" in match.group(1):
                edges.setdefault((here, there), []).append(
                    (path.relative_to(src.parent), number, match.group(1)))
    return folders, edges


def loops(folders, edges):
    """The strongly connected components with more than one folder (Tarjan)."""
    graph = {f: sorted({b for (a, b) in edges if a == f}) for f in folders}
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(f):
        index[f] = low[f] = len(index)
        stack.append(f)
        on_stack.add(f)
        for g in graph[f]:
            if g not in index:
                visit(g)
                low[f] = min(low[f], low[g])
            elif g in on_stack:
                low[f] = min(low[f], index[g])
        if low[f] == index[f]:
            component = set()
            while True:
                g = stack.pop()
                on_stack.discard(g)
                component.add(g)
                if g == f:
                    break
            if len(component) > 1:
                found.append(component)

    for f in sorted(folders):
        if f not in index:
            visit(f)
    return found


def layers(folders, edges):
    """The folders in rows: each row includes only rows before it."""
    below = {f: {b for (a, b) in edges if a == f} for f in folders}
    placed, rows = set(), []
    while len(placed) < len(folders):
        row = sorted(f for f in folders - placed if below[f] <= placed)
        rows.append(row)
        placed.update(row)
    return rows


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parent.parent / "src")
    folders, edges = read_edges(src)
    found = loops(folders, edges)
    if found:
        for component in found:
            print("layers: the folders " + ", ".join(sorted(component)) +
                  " include each other in a loop:")
            for (a, b), includes in sorted(edges.items()):
                if a in component and b in component:
                    for path, number, include in includes:
                        print(f'  {path}:{number}: #include "{include}"  ({a} -> {b})')
        return 1
    print("layers (from the ground up): " +
          " | ".join(" ".join(row) for row in layers(folders, edges)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
