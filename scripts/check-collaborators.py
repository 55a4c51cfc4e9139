#!/usr/bin/env python3
"""Checks that the screen library's parts name what they use.

Each part of screenlib/ receives the parts it uses in its constructor; the
library handle (Library) is wired in screenlib/library/library.{h,cpp} alone.
This checks that

  - the list of collaborators in the developer docs matches the
    constructors (each part's reference parameters, in order);
  - that list has no loop, and no part takes the library handle: a hook
    or callback carries its own context instead (core/hook.h);
  - outside the wiring no screenlib file reaches anything through the
    handle (lib.x, lib_.x) or includes screenlib/library/library.h;
  - the includes within screenlib/ run one way: no loop between files
    (a header and its source count as one);
  - Library constructs its parts in dependency order: the parts are
    declared (so constructed) in the order of the list, and a part is given
    a part declared after it only as an interface that the later part
    implements (ErrorSink for ErrorReporter, say), never as its own class.

Prints each break and exits 1 when there is one.

    check-collaborators.py [SOURCE_DIR]   check the tree (default: this checkout)
    check-collaborators.py --self-test    check the checker on made-up trees
"""

import os
import re
import sys
import tempfile

WIRING = {
    "screenlib/library/library.h",
    "screenlib/library/library.cpp",
}
HANDLE = "Library"
# The docs that hold the list, the first one that exists; the list is the
# "- Part: A, B" lines after the marker line.
DOCS = ("DEVELOPING.md", "README.md")
MARKER = "<!-- collaborators -->"
LIST_LINE = re.compile(r"^- `?(\w+)`?: (.*)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"(screenlib/[^"]+)"', re.M)
CLASS = re.compile(r"^(?:class|struct) (\w+)\b[^;{]*\{", re.M)
REACH = re.compile(r"\blib_?\s*(?:\.|->)\s*\w")


def strip_comments(text):
    """The code without comments and with string literals emptied; include
    lines stay as they are."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return "\n".join(line if line.lstrip().startswith("#") else
                     re.sub(r'"(?:\\.|[^"\\])*"', '""', line) for line in text.split("\n"))


def sources(root):
    top = os.path.join(root, "screenlib")
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames.sort()
        for f in sorted(filenames):
            if f.endswith((".h", ".cpp")):
                path = os.path.join(dirpath, f)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


def constructors(files):
    """{class: [reference parameter types]} of the classes declared at the
    top level of screenlib headers whose constructor takes references to
    screenlib classes (a value taken by reference, such as CallbackWords, is
    not a collaborator)."""
    classes = {m.group(1) for text in files.values() for m in CLASS.finditer(text)}
    found = {}
    for rel, text in files.items():
        if not rel.endswith(".h") or rel in WIRING:
            continue
        for m in CLASS.finditer(text):
            name = m.group(1)
            ctor = re.search(r"\n  (?:explicit )?%s\(([^)]*)\)" % name, text[m.end():])
            if not ctor:
                continue
            refs = [t for t in re.findall(r"(?:const\s+)?(\w+)\s*&\s*\w+", ctor.group(1))
                    if t in classes]
            if refs:
                found[name] = refs
    return found


def documented(root):
    for doc in DOCS:
        path = os.path.join(root, doc)
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        if MARKER not in lines:
            continue
        listed = {}
        for line in lines[lines.index(MARKER) + 1:]:
            m = LIST_LINE.match(line.strip())
            if not m:
                if listed:
                    break
                continue
            uses = [u.strip(" `") for u in m.group(2).split(",")]
            listed[m.group(1)] = [u for u in uses if u and u != "nothing"]
        return doc, listed
    return None, {}


def loop_in(graph):
    """A loop of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in graph.get(n, ()):
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                found = visit(m)
                if found:
                    return found
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(graph):
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None


MEMBER = re.compile(r"^  (\w+) (\w+);$", re.M)
INIT = re.compile(r"(\w+)\(([^()]*)\)")


def construction_order(files, actual, listed):
    """Breaks of the construction order of Library's parts."""
    header = files.get("screenlib/library/library.h", "")
    source = files.get("screenlib/library/library.cpp", "")
    body = re.search(r"\bstruct %s\b[^{]*\{(.*?)\n\};" % HANDLE, header, re.S)
    ctor = re.search(r"%s::%s\([^)]*\)\s*:(.*?)\{\s*\}" % (HANDLE, HANDLE), source, re.S)
    if not body or not ctor:
        return []
    members = [(t, n) for t, n in MEMBER.findall(body.group(1)) if t in actual]
    place = {n: i for i, (_, n) in enumerate(members)}
    kind = dict((n, t) for t, n in members)
    found = []
    order = [t for t, _ in members if t in listed]
    documented_order = [t for t in listed if t in order]
    if order != documented_order:
        found.append(f"{HANDLE} declares its parts as {', '.join(order)}; the list names them "
                     f"as {', '.join(documented_order)}")
    for name, args in INIT.findall(ctor.group(1)):
        if name not in place:
            continue
        given = [a.strip() for a in args.split(",")] if args.strip() else []
        takes = actual[kind[name]]
        if len(given) != len(takes):
            found.append(f"screenlib/library/library.cpp: {name} is given {len(given)} parts, "
                         f"its constructor takes {len(takes)}")
            continue
        for arg, param in zip(given, takes):
            if arg in place and place[arg] >= place[name] and param == kind[arg]:
                found.append(f"screenlib/library/library.cpp: {name} is given {arg} as a "
                             f"{param} before it is constructed (declare {arg} first, or "
                             f"give it as an interface)")
    return found


def violations(root):
    files = {}
    for rel, path in sources(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            files[rel] = strip_comments(f.read())
    found = []

    doc, listed = documented(root)
    actual = constructors(files)
    if doc is None:
        found.append("no collaborator list (a line %s in %s)" % (MARKER, " or ".join(DOCS)))
    else:
        for name in sorted(set(actual) | set(listed)):
            if name not in listed:
                found.append(f"{doc}: {name} is not listed (its constructor takes "
                             f"{', '.join(actual[name])})")
            elif name not in actual:
                found.append(f"{doc}: {name} is listed but no screenlib constructor takes it")
            elif listed[name] != actual[name]:
                found.append(f"{doc}: {name} lists {', '.join(listed[name]) or 'nothing'}, "
                             f"its constructor takes {', '.join(actual[name])}")
        for name in sorted(n for n, uses in actual.items() if HANDLE in uses):
            found.append(f"{name} takes the library handle: give it the parts it uses, "
                         "and its hooks their own context")
        loop = loop_in(listed)
        if loop:
            found.append(f"{doc}: the parts use each other in a loop: {' -> '.join(loop)}")
        found += construction_order(files, actual, listed)

    for rel, text in sorted(files.items()):
        if rel in WIRING:
            continue
        if "screenlib/library/library.h" in INCLUDE.findall(text):
            found.append(f"{rel}: includes screenlib/library/library.h outside the wiring")
        for number, line in enumerate(text.split("\n"), 1):
            if REACH.search(line):
                found.append(f"{rel}:{number}: reaches a part through the library handle")

    def unit(rel):
        return rel.rsplit(".", 1)[0]

    includes = {}
    for rel, text in files.items():
        if rel in WIRING:
            continue
        for inc in INCLUDE.findall(text):
            if inc not in WIRING and unit(inc) != unit(rel):
                includes.setdefault(unit(rel), set()).add(unit(inc))
    loop = loop_in({k: sorted(v) for k, v in includes.items()})
    if loop:
        found.append("the includes of screenlib/ run in a loop: " + " -> ".join(loop))
    return found


def self_test():
    """Each rule must catch its break, and a tree that keeps them must pass."""
    doc = "# Layout\n\n%s\n- `Low`: HostServices\n- `High`: Low\n" % MARKER
    clean = {
        "README.md": doc,
        "screenlib/library/library.h": '#include "screenlib/a/high.h"\nstruct Library {\n'
                                       "  HostServices platform;\n  Low low;\n  High high;\n};\n"
                                       "struct HostServices {};\n",
        "screenlib/library/library.cpp": "Library::Library(const HostServices& p)\n"
                                         "    : platform(p), low(platform), high(low) {}\n"
                                         "void F(Library& lib) { lib.high.Go(); }\n",
        "screenlib/a/low.h": "class Low {\n public:\n  explicit Low(const HostServices& p);\n};\n",
        "screenlib/a/high.h": '#include "screenlib/a/low.h"\nclass High {\n public:\n'
                              "  explicit High(Low& low) : low_(low) {}\n"
                              "  Low& low_;\n};\n",
        "screenlib/a/high.cpp": '#include "screenlib/a/high.h"\n'
                                "void High::Go() { hook_(1); low_.Do(); }\n",
    }
    # Each break, with a piece of the report that names it.
    breaking = {
        "listed wrong": ({"README.md": doc.replace("`High`: Low", "`High`: HostServices")},
                         "High lists HostServices, its constructor takes Low"),
        "handle taken": ({"README.md": doc.replace("`High`: Low", "`High`: Library, Low"),
                          "screenlib/a/high.h": '#include "screenlib/a/low.h"\nclass High {\n public:\n'
                                                "  High(Library& lib, Low& low);\n};\n"},
                         "High takes the library handle"),
        "not listed": ({"README.md": doc.replace("- `Low`: HostServices\n", "")},
                       "Low is not listed"),
        "loop": ({"README.md": doc.replace("`Low`: HostServices", "`Low`: HostServices, Other")
                  + "- `Other`: High\n",
                  "screenlib/a/other.h": "class Other {\n public:\n  explicit Other(High& h);\n};\n",
                  "screenlib/a/low.h": "class Low {\n public:\n  Low(const HostServices& p, Other& o);\n};\n"},
                 "use each other in a loop"),
        "reach": ({"screenlib/a/high.cpp": "void High::Go() { lib_.low.Do(); }\n"},
                  "reaches a part through the library handle"),
        "hub include": ({"screenlib/a/high.cpp": '#include "screenlib/library/library.h"\n'},
                        "outside the wiring"),
        "include loop": ({"screenlib/a/low.cpp": '#include "screenlib/a/high.h"\n'},
                         "run in a loop"),
        "used before constructed": ({
            "screenlib/library/library.h": '#include "screenlib/a/high.h"\nstruct Library {\n'
                                           "  HostServices platform;\n  High high;\n  Low low;\n"
                                           "};\nstruct HostServices {};\n",
            "README.md": doc.replace("- `Low`: HostServices\n", "") + "- `Low`: HostServices\n"},
            "high is given low as a Low before it is constructed"),
        "declared out of the list's order": ({
            "screenlib/library/library.h": '#include "screenlib/a/high.h"\nstruct Library {\n'
                                           "  HostServices platform;\n  High high;\n  Low low;\n"
                                           "};\nstruct HostServices {};\n"},
            "declares its parts as High, Low; the list names them as Low, High"),
        "given too few": ({
            "screenlib/library/library.cpp": "Library::Library(const HostServices& p)\n"
                                             "    : platform(p), low(platform), high() {}\n"},
            "high is given 0 parts, its constructor takes 1"),
    }

    def run(tree):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in tree.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            return violations(root)

    failures = []
    if run(clean):
        failures.append("the clean tree fails: " + "; ".join(run(clean)))
    for what, (change, report) in breaking.items():
        found = run({**clean, **change})
        if not any(report in f for f in found):
            failures.append(f"'{what}' is not caught: " + ("; ".join(found) or "nothing reported"))
    for f in failures:
        print(f)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = violations(root)
    for v in found:
        print(v)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
