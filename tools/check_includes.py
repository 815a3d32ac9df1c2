#!/usr/bin/env python3
"""Checks the #include "..." lines of src/ (and tools/radiosim) against the layers.

A unit is a header and its source together (src/ui/main/frmMain.h and .cpp are the unit
ui/main/frmMain). The check reports
  - every include cycle between units, as a chain of unit names, with the lines that make it;
  - every include that points up a layer: core < plan, platform < ui < print < cli (print reads the
    windows, cli is the top), tools/radiosim on core and platform only;
  - every quoted include that names no file of the tree, and every source in no layer, since
    either would otherwise drop out of the check unseen.

Exit status: 0 clean, 1 with the list of problems, 2 when there was nothing to check (no
sources or no includes found: a wrong root, never a pass).

  tools/check_includes.py [--root DIR] [--src-only]
  tools/check_includes.py --self-test   # runs over tests/data/includes, compares expected.txt
"""

from __future__ import annotations

import argparse
import io
import os
import re
import sys
import tempfile
from collections import defaultdict, deque
from dataclasses import dataclass, field

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".cxx")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

# The layers each layer may include. ui must not include print: kvx50print links kvx50ui, so
# the application reaches the print engine through a declaration in its main.cpp.
MAY_INCLUDE = {
    "core": ("core",),
    "plan": ("core", "plan"),
    "platform": ("core", "platform"),
    "ui": ("core", "plan", "platform", "ui"),
    "print": ("core", "plan", "platform", "ui", "print"),
    "cli": ("core", "plan", "platform", "ui", "print", "cli"),
    "radiosim": ("core", "platform", "radiosim"),
}
# Trees outside src/ that are checked too, with their layer.
TOOL_TREES = {"tools/radiosim": "radiosim"}
SRC_LAYERS = [layer for layer in MAY_INCLUDE if layer not in TOOL_TREES.values()]


class NothingToCheck(Exception):
    pass


@dataclass
class Source:
    path: str  # relative to the root, with "/"
    unit: str
    layer: str | None  # None: in no layer
    includes: list = field(default_factory=list)  # (line number, text as written)


@dataclass(frozen=True)
class Finding:
    kind: str  # "layer", "unresolved", "no-layer", "cycle"
    keys: tuple  # stable, for comparing with the fixture's expectations (a cycle: one a chain)
    text: str  # what the user reads


def _unit_and_layer(path):
    """The unit name and layer of a source path relative to the root."""
    stem = os.path.splitext(path)[0]
    for tree, layer in TOOL_TREES.items():
        if path.startswith(tree + "/"):
            return stem, layer
    inside = stem[len("src/") :]
    top = inside.split("/", 1)[0] if "/" in inside else None
    return inside, top if top in SRC_LAYERS else None


def collect_sources(root, with_tools=True):
    trees = ["src"] + (list(TOOL_TREES) if with_tools else [])
    sources = {}
    for tree in trees:
        top = os.path.join(root, tree)
        for folder, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(folder, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                unit, layer = _unit_and_layer(path)
                source = Source(path, unit, layer)
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE_LINE.match(line)
                        if m:
                            source.includes.append((number, m.group(1)))
                sources[path] = source
    return sources


def resolve(source, text, sources):
    """The path an include names, as the compiler finds it: beside the file, then in src/."""
    for base in (os.path.dirname(source.path), "src"):
        candidate = os.path.normpath(os.path.join(base, text)).replace(os.sep, "/")
        if candidate in sources:
            return candidate
    return None


def _cycles(edges):
    """The groups of units that include each other (strongly connected components), each with
    elementary cycles that together use every include inside the group; a cycle starts at its
    least unit and ends there again."""
    graph = defaultdict(set)
    for u, v in edges:
        graph[u].add(v)
    nodes = sorted(set(graph) | {v for vs in graph.values() for v in vs})

    # Tarjan, iteratively: the include graph can be deep.
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = 0
    for start in nodes:
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.add(member)
                    if member == node:
                        break
                if len(component) > 1:
                    components.append(component)

    groups = []
    for component in sorted(components, key=min):
        cycles = []
        inner = sorted((u, v) for u, v in edges if u in component and v in component)
        covered = set()
        for u, v in inner:
            if (u, v) in covered:
                continue
            # Shortest way back from v to u inside the component closes the cycle.
            before = {v: None}
            queue = deque([v])
            while queue and u not in before:
                node = queue.popleft()
                for nxt in sorted(graph[node]):
                    if nxt in component and nxt not in before:
                        before[nxt] = node
                        queue.append(nxt)
            back = [u]
            while back[-1] != v:
                back.append(before[back[-1]])
            chain = [u] + back[::-1]  # u, v, ..., u
            covered.update(zip(chain, chain[1:]))
            ring = chain[:-1]
            first = ring.index(min(ring))
            ring = ring[first:] + ring[:first]
            if ring + [ring[0]] not in cycles:
                cycles.append(ring + [ring[0]])
        groups.append((sorted(component), sorted(cycles), inner))
    return groups


def check(root, with_tools=True):
    """The findings for the tree at `root`, in report order."""
    if not os.path.isdir(os.path.join(root, "src")):
        raise NothingToCheck(f"{root} has no src/ folder")
    sources = collect_sources(root, with_tools)
    if not sources:
        raise NothingToCheck(f"no sources under {os.path.join(root, 'src')}")
    if not any(s.includes for s in sources.values()):
        raise NothingToCheck(f"no #include \"...\" line in {len(sources)} sources under {root}")

    findings = []
    where = defaultdict(list)  # (unit, unit) -> ["path:line", ...]
    for source in sources.values():
        if source.layer is None:
            findings.append(
                Finding(
                    "no-layer",
                    (f"no-layer {source.path}",),
                    f"{source.path}: in no layer "
                    f"(the layers under src/ are {', '.join(SRC_LAYERS)})",
                )
            )
        for number, text in source.includes:
            place = f"{source.path}:{number}"
            target_path = resolve(source, text, sources)
            if target_path is None:
                findings.append(
                    Finding(
                        "unresolved",
                        (f"unresolved {place} {text}",),
                        f'{place}: includes "{text}", which is no file beside it or under src/',
                    )
                )
                continue
            target = sources[target_path]
            if target.unit != source.unit:
                where[(source.unit, target.unit)].append(place)
            if (
                source.layer is not None
                and target.layer is not None
                and target.layer not in MAY_INCLUDE[source.layer]
            ):
                findings.append(
                    Finding(
                        "layer",
                        (f"layer {place} {text}",),
                        f'{place}: {source.layer} includes "{text}" of {target.layer} '
                        f"({source.layer} may include only {', '.join(MAY_INCLUDE[source.layer])})",
                    )
                )

    for units, chains, inner in _cycles(where.keys()):
        lines = [f"{', '.join(units)} include each other:"]
        lines += ["    " + " -> ".join(chain) for chain in chains]
        lines.append("  through")
        lines += [f"    {place}: {u} -> {v}" for u, v in inner for place in where[(u, v)]]
        keys = tuple("cycle " + " -> ".join(chain) for chain in chains)
        findings.append(Finding("cycle", keys, "\n".join(lines)))
    return sources, findings


HEADINGS = {
    "layer": "Includes up a layer (core < plan, platform < ui < print < cli; "
    "tools/radiosim on core and platform):",
    "cycle": "Include cycles between units (a header and its source are one unit):",
    "unresolved": "Includes of files not in the tree:",
    "no-layer": "Sources in no layer:",
}

SUMMARY = {
    "layer": ("include up a layer", "includes up a layer"),
    "cycle": ("include cycle", "include cycles"),
    "unresolved": ("include of a missing file", "includes of missing files"),
    "no-layer": ("source in no layer", "sources in no layer"),
}


def report(root, with_tools=True, out=sys.stdout):
    try:
        sources, findings = check(root, with_tools)
    except NothingToCheck as e:
        print(f"check_includes: nothing checked: {e}", file=out)
        return 2
    if not findings:
        units = len({s.unit for s in sources.values()})
        print(
            f"check_includes: {len(sources)} files, {units} units: "
            "no include cycle, no include up a layer",
            file=out,
        )
        return 0
    for kind, heading in HEADINGS.items():
        ours = [f for f in findings if f.kind == kind]
        if not ours:
            continue
        print(heading, file=out)
        for f in ours:
            print("  " + f.text.replace("\n", "\n  "), file=out)
        print(file=out)
    counts = []
    for kind, (one, many) in SUMMARY.items():
        n = sum(f.kind == kind for f in findings)
        if n:
            counts.append(f"{n} {one if n == 1 else many}")
    print(f"check_includes: {len(sources)} files: {', '.join(counts)}", file=out)
    return 1


def self_test(fixture):
    """Runs the check over the fixture tree and compares with its expected.txt; also makes
    sure that a tree with nothing in it fails instead of passing, and that a clean one passes."""
    failures = []
    with open(os.path.join(fixture, "expected.txt"), encoding="utf-8") as f:
        expected = [
            line.strip() for line in f if line.strip() and not line.lstrip().startswith("#")
        ]
    try:
        _, findings = check(fixture)
    except NothingToCheck as e:
        print(f"check_includes self-test FAILED: nothing checked in the fixture: {e}")
        return 1
    found = [key for f in findings for key in f.keys]
    for key in sorted(set(expected) - set(found)):
        failures.append(f"not reported: {key}")
    for key in sorted(set(found) - set(expected)):
        failures.append(f"reported, not expected: {key}")
    for key in sorted({k for k in found if found.count(k) > 1}):
        failures.append(f"reported more than once: {key}")

    quiet = io.StringIO()
    if report(fixture, out=quiet) != 1:
        failures.append("the fixture's problems do not give exit status 1")
    with tempfile.TemporaryDirectory() as empty:
        if report(empty, out=quiet) != 2:
            failures.append("a root without src/ does not give exit status 2")
        os.makedirs(os.path.join(empty, "src", "core"))
        if report(empty, out=quiet) != 2:
            failures.append("an empty src/ does not give exit status 2")
        with open(os.path.join(empty, "src", "core", "Lone.h"), "w", encoding="utf-8") as f:
            f.write("#pragma once\n#include <string>\n")
        if report(empty, out=quiet) != 2:
            failures.append("sources without a single quoted include do not give exit status 2")
        with open(os.path.join(empty, "src", "core", "Lone.cpp"), "w", encoding="utf-8") as f:
            f.write('#include "core/Lone.h"\n')
        if report(empty, out=quiet) != 0:
            failures.append("a source including its own header does not give exit status 0")

    if failures:
        print("check_includes self-test FAILED:")
        for line in failures:
            print("  " + line)
        return 1
    print(f"check_includes self-test: {len(expected)} expected problems reported, nothing else")
    return 0


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(
        description="Reports include cycles between units and includes up a layer.",
        epilog="Exit status: 0 clean, 1 problems found, 2 nothing to check.",
    )
    parser.add_argument(
        "--root",
        default=os.path.dirname(here),
        help="the tree holding src/ (default: the checkout of this script)",
    )
    parser.add_argument("--src-only", action="store_true", help="leave tools/radiosim out")
    parser.add_argument(
        "--self-test",
        nargs="?",
        const=os.path.join(os.path.dirname(here), "tests", "data", "includes"),
        metavar="FIXTURE",
        help="check the checker over a fixture tree with an expected.txt "
        "(default: tests/data/includes)",
    )
    args = parser.parse_args(argv)
    if args.self_test:
        return self_test(args.self_test)
    return report(args.root, with_tools=not args.src_only)


if __name__ == "__main__":
    sys.exit(main())
