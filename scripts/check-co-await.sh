#!/usr/bin/env bash
# g++ 12 destroys twice a lambda or a braced list that is built inside a co_await expression (heap
# corruption far from the cause, or no compile at all for a braced list of string literals). This
# check refuses any "{" inside the operand of a co_await in the project's C++ sources: build such
# an argument into a named local first, then co_await the call with that local.
# Prints every place that breaks the rule and exits non-zero when there is one.
# Usage: scripts/check-co-await.sh [source root]   (default: this repository)
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
exec /usr/bin/env python3 - "$ROOT" <<'PY'
import os
import re
import sys

root = sys.argv[1]
FOLDERS = ("app", "runner", "tools", "tests", "bench")
SOURCE = (".h", ".hpp", ".cpp", ".cc")


def blank_literals_and_comments(text):
    """The text with comments, string and character literals replaced by spaces (line breaks
    kept), so that braces inside them are not read as code."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(" " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


CO_AWAIT = re.compile(r"\bco_await\b")
OPEN, CLOSE = "([{", ")]}"


def operand_braces(code, start):
    """Offsets of the "{" found in the operand of the co_await that ends at `start`: up to the
    ";" or "," at its own depth, or the bracket that closes the one around it."""
    depth = 0
    found = []
    i = start
    while i < len(code):
        c = code[i]
        if c in OPEN:
            if c == "{":
                found.append(i)
            depth += 1
        elif c in CLOSE:
            if depth == 0:
                break
            depth -= 1
        elif c in ";," and depth == 0:
            break
        i += 1
    return found


problems = []
for folder in FOLDERS:
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
        dirnames[:] = sorted(d for d in dirnames if d != "build")
        for f in sorted(filenames):
            if not f.endswith(SOURCE):
                continue
            path = os.path.join(dirpath, f)
            with open(path, encoding="utf-8", errors="replace") as fh:
                code = blank_literals_and_comments(fh.read())
            for m in CO_AWAIT.finditer(code):
                braces = operand_braces(code, m.end())
                if braces:
                    line = code.count("\n", 0, m.start()) + 1
                    problems.append(f"{os.path.relpath(path, root)}:{line}: a lambda or braced "
                                    "list inside co_await")

if problems:
    print("check-co-await: build these into a named local before the co_await (g++ 12 destroys "
          "them twice):")
    for p in problems:
        print("  " + p)
    sys.exit(1)
print("check-co-await: ok")
PY
