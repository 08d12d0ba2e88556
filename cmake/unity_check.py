#!/usr/bin/env python3
"""Which source files of a target may share a unity batch.

A unity build compiles several .cpp files as one: what one file keeps to itself (a name in its
anonymous namespace, a static function or variable, a macro it defines, a namespace it opens with
"using namespace") becomes visible to the files after it. Two files that keep the same name to
themselves then either fail to compile (loud) or, for functions with different parameters,
silently become overloads of each other. So a file joins a batch only when none of that can
happen: every name it keeps to itself is its alone among the target's files, and it defines no
macro and opens no namespace at file scope. The others are compiled alone, as without a unity
build.

  unity_check.py --alone FILE...   prints the files to compile alone, one per line
  unity_check.py --verify LIST STAMP FILE...
                                   fails (naming the clash) when a file that should now be
                                   compiled alone is not in LIST (written at configure time);
                                   touches STAMP otherwise
"""
import collections
import re
import sys

KEYWORDS = {
    "const", "constexpr", "inline", "static", "operator", "return", "template", "typename",
    "unsigned", "signed", "long", "short", "int", "char", "bool", "double", "float", "void",
    "auto", "struct", "class", "enum", "union", "using", "namespace", "extern", "thread_local",
    "noexcept", "override", "final", "volatile", "mutable", "decltype", "sizeof", "new", "delete",
}


def strip(text):
    """The source without comments, string and character literals (kept as empty ones)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                i = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""')
            else:
                out.append(c)
                i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            # A digit separator (1'000) is no literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and j - i > 3:
                out.append(c)
                i += 1
                continue
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def own_names(path):
    """The names `path` keeps to itself, and whether it leaks a macro or a namespace."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    leaks = bool(re.search(r"^\s*#\s*(define|undef)\b", text, re.M)) or bool(
        re.search(r"^\s*using\s+namespace\b", text, re.M))
    text = re.sub(r"^\s*#.*$", "", text, flags=re.M)  # other preprocessor lines
    names = set()
    # Scopes: for each open brace, whether what it opens keeps its names to the file.
    stack = []
    statement = ""
    for token in re.finditer(r"[A-Za-z_]\w*|::|[{};()=\[\]<>,]|\S", text):
        t = token.group(0)
        if t == "{":
            decl = statement.strip()
            if re.fullmatch(r"namespace", decl):
                stack.append("own")  # anonymous namespace
            elif re.fullmatch(r"(inline\s+)?namespace\s+[\w:]+", decl) or decl.startswith('extern ""'):
                stack.append("open")
            else:
                if stack_kind(stack) is not None:
                    record(decl, stack_kind(stack), names)
                stack.append("body")
            statement = ""
        elif t == "}":
            if stack:
                stack.pop()
            statement = ""
        elif t == ";":
            if stack_kind(stack) is not None:
                record(statement.strip(), stack_kind(stack), names)
            statement = ""
        else:
            statement += " " + t
    return names, leaks


def stack_kind(stack):
    """"own" inside an anonymous namespace, "file" at a named or global scope, None in a body."""
    if any(s == "body" for s in stack):
        return None
    return "own" if "own" in stack else "file"


def record(decl, kind, names):
    decl = re.sub(r"^template\s*<.*?>\s*", "", decl)
    if not decl or decl.startswith(("using namespace", "friend ", "typedef", "static_assert")):
        return
    if kind == "file" and not re.match(r"(static|const|constexpr)\b", decl):
        return  # names with external linkage are the linker's to check
    if kind == "file" and decl.startswith(("const", "constexpr")) and "(" in decl.split("=")[0]:
        return  # a const member function's definition is no file constant
    m = re.match(r"(?:\w+\s+)*?(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(\w+)", decl)
    if m and not re.search(r"\(", decl[: m.start(1)]):
        names.add(m.group(1))
        return
    m = re.match(r"using\s+(\w+)\s*=", decl)
    if m:
        names.add(m.group(1))
        return
    head = re.split(r"\(|=|\[|\{", decl, maxsplit=1)[0].split()
    if not head or head[-1] in KEYWORDS or not re.fullmatch(r"[A-Za-z_]\w*", head[-1]):
        return
    if len(head) > 1 and head[-2] == "::":
        return  # a member defined outside its class
    name = head[-1]
    if re.fullmatch(r"[A-Z][A-Z0-9_]{3,}", name):
        return  # a macro's use (TEST, BENCHMARK, ...)
    names.add(name)


def alone(files):
    """The files to compile alone, each with the names it shares: every file that leaks a macro or
    a namespace, and of every set of files sharing a name all but one (the file sharing most goes
    first), so that no two files left in batches share anything."""
    owners = collections.defaultdict(set)
    leaking = set()
    for f in files:
        names, leaks = own_names(f)
        if leaks:
            leaking.add(f)
        for name in names:
            owners[name].add(f)
    shared = {name: fs - leaking for name, fs in owners.items() if len(fs - leaking) > 1}
    result = {f: [] for f in leaking}
    while shared:
        count = collections.Counter(f for fs in shared.values() for f in fs)
        worst = max(sorted(count), key=lambda f: count[f])
        result[worst] = sorted(n for n, fs in shared.items() if worst in fs)
        shared = {n: fs - {worst} for n, fs in shared.items()}
        shared = {n: fs for n, fs in shared.items() if len(fs) > 1}
    return result


def main(argv):
    if len(argv) >= 2 and argv[1] == "--alone":
        for f in sorted(alone(argv[2:])):
            print(f)
        return 0
    if len(argv) >= 4 and argv[1] == "--verify":
        with open(argv[2], encoding="utf-8") as f:
            known = set(line.strip() for line in f if line.strip())
        missing = {f: names for f, names in alone(argv[4:]).items() if f not in known}
        if missing:
            for f, names in sorted(missing.items()):
                what = ", ".join(names) if names else "a macro or a using-namespace"
                print(f"unity build: {f} now shares {what} with another file of its target; "
                      "run cmake again (it will be compiled alone) or give it a name of its own",
                      file=sys.stderr)
            return 1
        open(argv[3], "w").close()
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
