#!/usr/bin/env bash
# Checks the layering of the sources by their #include lines:
#   - nothing in app/core includes a screen header (app/ui: framework/, pages/, widgets/, theme/,
#     the application object) or a Qt Widgets header: vendrix_core is linked without Widgets;
#   - no screen (app/ui/pages) includes the database or the store (local/): pages go through their
#     controller;
#   - no cycle between the folders of app/core. Each top-level folder is one node, except
#     features/, where each feature folder is a node of its own (features may use each other's
#     repositories, in one direction).
# Prints every include that breaks a rule and exits non-zero when there is one.
# Usage: scripts/check-layers.sh [source root]   (default: this repository)
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
exec /usr/bin/env python3 - "$ROOT" <<'PY'
import glob
import os
import re
import sys

root = sys.argv[1]
core = os.path.join(root, "app", "core")
ui = os.path.join(root, "app", "ui")
pages = os.path.join(ui, "pages")
if not os.path.isdir(core) or not os.path.isdir(ui):
    sys.exit(f"check-layers: no app/core or app/ui under {root}")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = (".h", ".hpp", ".cpp", ".cc")
UI_FOLDERS = ("framework/", "pages/", "widgets/", "theme/")

# The Qt Widgets headers, by name (<QWidget>, <QtWidgets/QLabel>, <qpushbutton.h>...), read from
# the installed module where it is found; the module's own prefix is refused in any case.
widget_headers = set()
for folder in [os.environ.get("QT_WIDGETS_INCLUDE", "")] + glob.glob(
        "/usr/include/*/qt6/QtWidgets") + ["/usr/include/qt6/QtWidgets"]:
    if folder and os.path.isdir(folder):
        widget_headers.update(os.listdir(folder))
widget_headers.discard("QtWidgets")


def is_widget_header(name):
    return name.startswith("QtWidgets/") or name == "QtWidgets" or name in widget_headers


def sources(folder):
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames.sort()
        for f in sorted(filenames):
            if f.endswith(SOURCE):
                yield os.path.join(dirpath, f)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def node_of(relative):
    """The folder node of a path relative to app/core (None for files at its top)."""
    parts = relative.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "features" and len(parts) >= 3:
        return "features/" + parts[1]
    return parts[0]


problems = []
edges = {}  # node -> node -> [where]

for path in sources(core):
    rel = os.path.relpath(path, root)
    here = node_of(os.path.relpath(path, core).replace(os.sep, "/"))
    for number, kind, name in includes(path):
        where = f"{rel}:{number}: #include {'<' if kind == '<' else chr(34)}{name}" \
                f"{'>' if kind == '<' else chr(34)}"
        if kind == "<":
            if is_widget_header(name):
                problems.append(f"{where}  (a Qt Widgets header in app/core)")
            continue
        in_core = os.path.exists(os.path.join(core, name)) or os.path.exists(
            os.path.join(os.path.dirname(path), name))
        if name.startswith(UI_FOLDERS) or (not in_core and os.path.exists(os.path.join(ui, name))):
            problems.append(f"{where}  (a screen header in app/core)")
            continue
        if is_widget_header(os.path.basename(name)) and not in_core:
            problems.append(f"{where}  (a Qt Widgets header in app/core)")
            continue
        if "/" in name and os.path.exists(os.path.join(core, name)):
            there = node_of(name)
            if there and here and there != here:
                edges.setdefault(here, {}).setdefault(there, []).append(where)

for path in sources(pages):
    rel = os.path.relpath(path, root)
    for number, kind, name in includes(path):
        if kind == '"' and name.startswith("local/"):
            problems.append(f'{rel}:{number}: #include "{name}"  (a screen reaching the database '
                            f"or the store; go through the controller)")

# Strongly connected folders (Tarjan), each reported with the includes that tie it together.
index, low, stack, on_stack, groups = {}, {}, [], set(), []
counter = [0]


def visit(v):
    index[v] = low[v] = counter[0]
    counter[0] += 1
    stack.append(v)
    on_stack.add(v)
    for w in sorted(edges.get(v, {})):
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on_stack:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        group = []
        while True:
            w = stack.pop()
            on_stack.discard(w)
            group.append(w)
            if w == v:
                break
        if len(group) > 1:
            groups.append(sorted(group))


sys.setrecursionlimit(10000)
for v in sorted(set(edges) | {w for t in edges.values() for w in t}):
    if v not in index:
        visit(v)

for group in groups:
    problems.append("folder cycle in app/core: " + ", ".join(group))
    for a in group:
        for b in sorted(edges.get(a, {})):
            if b in group:
                lines = edges[a][b]
                more = f" (and {len(lines) - 2} more)" if len(lines) > 2 else ""
                problems.append(f"    {a} -> {b}: " + "; ".join(lines[:2]) + more)

if problems:
    print("check-layers: the layering is broken:")
    for p in problems:
        print("  " + p)
    sys.exit(1)
print(f"check-layers: ok ({sum(len(t) for t in edges.values())} folder dependencies in app/core, "
      "no cycle)")
PY
