#!/usr/bin/env python3
"""Checks that each library links what it includes, and only that.

Reads the headers each object file was compiled with (ninja's dependency
log) and the link graph CMake generates (--graphviz), and reports every
object of a zembo_* library that includes a header of another zembo_*
library outside its link closure, and every library that links a zembo_*
library or a Qt module directly without including any of its headers.
A tree that was configured but not built has nothing to check, which is
a failure too. Run after a build:

    python3 scripts/check-includes.py [BUILD_DIR]
"""
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The link graph.
with tempfile.TemporaryDirectory() as tmp:
    dot = os.path.join(tmp, "graph.dot")
    subprocess.run(["cmake", f"--graphviz={dot}", build], check=True, capture_output=True)
    text = open(dot).read()
names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', text))
edges = defaultdict(set)
for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', text):
    edges[names[a]].add(names[b])

def closure(target):
    seen, todo = {target}, [target]
    while todo:
        for nxt in edges.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen

# Every object's own source and headers, from ninja's log.
deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True, text=True).stdout
objects = {}
current = None
for line in deps.splitlines():
    if line and not line.startswith(" "):
        current = line.split(":")[0]
        objects[current] = []
    elif current and line.strip():
        objects[current].append(os.path.normpath(os.path.join(build, line.strip())))

def owner_of_object(obj):
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", obj)
    return m.group(1) if m else None

if not any((owner_of_object(obj) or "").startswith("zembo_") for obj in objects):
    print(f"nothing to check: {build} holds no compiled object of a zembo_* library; build it first")
    sys.exit(1)

# A file belongs to the library whose object compiles it (a unity batch
# compiles several, which its dependencies list); a header to the library
# that compiles its .cpp, or else to the library whose sources sit in the
# same folder (header-only parts).
owner = {}
folder_owner = defaultdict(set)
src = os.path.join(source, "src")
for obj, files in objects.items():
    target = owner_of_object(obj)
    if not target or not target.startswith("zembo_"):
        continue
    for f in files:
        if f.endswith(".cpp") and f.startswith(src):
            owner[f] = target
            folder_owner[os.path.dirname(f)].add(target)
# Header-only seams are their own interface targets.
seams = {os.path.join(source, "src/analytics", h): "zembo_analytics_seams"
         for h in ("analytics_tracker.h", "product_analytics.h", "zembo_posthog_event.h")}

def header_owner(path):
    if path in seams:
        return {seams[path]}
    cpp = os.path.splitext(path)[0] + ".cpp"
    if cpp in owner:
        return {owner[cpp]}
    return folder_owner.get(os.path.dirname(path), set())

problems = []
for obj, files in objects.items():
    target = owner_of_object(obj)
    if not target or not target.startswith("zembo_") or not files:
        continue
    linked = closure(target)
    for header in files[1:]:
        if not header.startswith(src) or not header.endswith(".h"):
            continue
        owners = header_owner(header)
        if owners and not (owners & linked):
            problems.append(f"{target}: {os.path.relpath(files[0], source)} includes "
                            f"{os.path.relpath(header, source)} of {'/'.join(sorted(owners))}, not linked")
# Every library links only what it includes: a direct link to a library
# that has headers of its own, or to a Qt module, none of whose headers any
# of its files include is one too many.
QT_MODULES = {"QtCore": "Qt6::Core", "QtGui": "Qt6::Gui", "QtWidgets": "Qt6::Widgets", "QtNetwork": "Qt6::Network",
              "QtDBus": "Qt6::DBus", "QtSvg": "Qt6::Svg", "QtTest": "Qt6::Test"}
header_owners = set(owner.values()) | set(seams.values())
included = defaultdict(set)
for obj, files in objects.items():
    target = owner_of_object(obj)
    if not target or not target.startswith("zembo_"):
        continue
    for header in files[1:]:
        if header.startswith(src) and header.endswith(".h"):
            included[target] |= header_owner(header)
        m = re.search(r"/qt6/(Qt\w+)/", header)
        if m and m.group(1) in QT_MODULES:
            included[target].add(QT_MODULES[m.group(1)])
for target in sorted(included):
    for dep in sorted(edges.get(target, ())):
        if (dep in header_owners or dep in QT_MODULES.values()) and dep not in included[target]:
            problems.append(f"{target}: links {dep} without including it")
for p in sorted(set(problems)):
    print(p)
print(f"{len(set(problems))} include(s) of unlinked libraries or links without an include")
sys.exit(1 if problems else 0)
