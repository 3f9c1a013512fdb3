#!/usr/bin/env python3
"""The include graph by room: every #include points down the house, and no
file includes itself round a circle.

The rooms, from the ground up (a room may include its own files and those of
any room below it, never one beside or above it):

  platform/        the host, the web interface library, the record files
  vocabulary/      fixed-width text, numbers, dates, the record over a layout
  records/         the record layouts
  frame/           the request road and its answers
  vouchers/        the service vouchers' helpers
  routines/        the shared routines (all their folders are one room)
  endpoints/shared/  what endpoints of several subsystems use
  endpoints/NN-*/  one subsystem's endpoints (each folder a room of its own:
                   no subsystem includes another's)
  modules/, tools/ what is built from the rooms below
  bench/, tests/   what measures and tests them

Inside platform/ the same rule holds between its parts: common, files, web,
host.

A circle is a set of files that include one another round a loop, a header
and its source counting as one file.  A circle fails the check; one that has
to stay a while is listed in KNOWN_CIRCLES (none is), to be struck from the
list once mended.

  tests/include-rooms.py [SOURCE_DIR] [--list]

prints the figures (upward arrows, circles) and, with --list, every upward
arrow and every circle; the exit status is 1 when there is any.
"""

import os
import re
import sys

RANKS = [
    ("platform/common/", 0.0),
    ("platform/files/", 0.1),
    ("platform/web/", 0.2),
    ("platform/host/", 0.3),
    ("platform/", 0.0),
    ("vocabulary/", 1),
    ("records/", 2),
    ("frame/", 3),
    ("vouchers/", 4),
    ("routines/", 5),
    ("endpoints/shared/", 6),
    ("endpoints/", 7),
    ("modules/", 8),
    ("tools/", 8),
    ("bench/", 9),
    ("tests/", 9),
]
KNOWN_CIRCLES = []
SKIP_DIRS = {".git", "build", "pages", "scripts"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def room(path):
    """The room of a file (its folder of the house) and the room's rank."""
    for prefix, rank in RANKS:
        if path.startswith(prefix):
            if prefix == "endpoints/":
                # Each subsystem's folder is a room of its own.
                return "/".join(path.split("/")[:2]) + "/", rank
            return prefix, rank
    return None, None


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if not (rel_dir == "." and (d in SKIP_DIRS or d.startswith("build"))))
        for name in sorted(filenames):
            if name.endswith((".h", ".cpp", ".def", ".inc")):
                yield os.path.normpath(os.path.join(rel_dir, name))


def includes(root, files):
    """Every (includer, included) pair of files in the tree."""
    present = set(files)
    edges = []
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            body = text.read()
        for name in INCLUDE.findall(body):
            beside = os.path.normpath(os.path.join(os.path.dirname(f), name))
            if name in present:
                edges.append((f, name))
            elif beside in present:
                edges.append((f, beside))
    return edges


def unit(path):
    """A header and its source are one file of the graph."""
    return os.path.splitext(path)[0]


def circles(edges, node=None):
    """The strongly connected sets of more than one file (Tarjan), or of more
    than one room with node=room_of."""
    node = node or unit
    graph = {}
    for a, b in edges:
        ua, ub = node(a), node(b)
        if ua is None or ub is None:
            continue
        if ua != ub:
            graph.setdefault(ua, set()).add(ub)
            graph.setdefault(ub, set())
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(start):
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                members = []
                while True:
                    m = stack.pop()
                    on_stack.discard(m)
                    members.append(m)
                    if m == node:
                        break
                if len(members) > 1:
                    found.append(sorted(members))

    for n in sorted(graph):
        if n not in index:
            visit(n)
    return sorted(found)


def room_of(path):
    return room(path)[0]


def upward(edges):
    arrows = []
    for a, b in edges:
        ra, rank_a = room(a)
        rb, rank_b = room(b)
        if ra is None or rb is None or ra == rb:
            continue
        if rank_b >= rank_a:
            arrows.append((a, b))
    return arrows


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    listing = "--list" in argv
    files = list(sources(root))
    edges = includes(root, files)
    arrows = upward(edges)
    loops = circles(edges)
    room_loops = circles(edges, room_of)
    new_loops = [loop for loop in loops if loop not in KNOWN_CIRCLES]
    print(f"{len(files)} files, {len(edges)} includes: {len(arrows)} upward arrows, "
          f"{len(loops)} circles of files ({len(new_loops)} not known), {len(room_loops)} circles of rooms")
    for a, b in arrows:
        print(f"upward: {a} includes {b} ({room(b)[0]} is not under {room(a)[0]})")
    for loop in room_loops:
        print("circle of rooms: " + " -> ".join(loop))
    for loop in loops:
        if listing or loop in new_loops:
            known = "" if loop in new_loops else " (known)"
            print("circle: " + " -> ".join(loop) + known)
    for loop in KNOWN_CIRCLES:
        if loop not in loops:
            print("mended: " + " -> ".join(loop) + " (strike it from KNOWN_CIRCLES)")
    return 1 if arrows or new_loops or room_loops else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
