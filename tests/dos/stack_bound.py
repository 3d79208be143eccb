#!/usr/bin/env python3
"""The most stack ZEL.EXE can use, from the call graph its compiler wrote.

    stack_bound.py OBJDIR MAPFILE [RESERVE]

OBJDIR holds the .ci files that g++ -fcallgraph-info=su wrote beside the
driver's objects; MAPFILE is the linker's map of ZEL.EXE, which gives the
stack's size. Every path of calls from main is followed, each call adding the
frame of its callee and the 4 bytes of its return address. Calls through
pointers would make the bound unknown and are refused; so is recursion,
but for one: an input/output failure writes its message to the console,
whose own failure comes back to it once, and then ends the run on
standard error (a flag keeps it from going round again), so that cycle is
followed twice. RESERVE bytes (default 512) are kept for
what the graph does not show: the few assembly routines and the interrupt
handlers that run on the driver's stack. Fails when the bound and the
reserve do not fit the stack."""
import glob
import re
import sys

NODE = re.compile(r'node: \{ title: "([^"]+)" label: "(.*?)"( shape : ellipse)? \}')
EDGE = re.compile(r'edge: \{ sourcename: "([^"]+)" targetname: "([^"]+)"')


def read_graph(directory):
    frames, labels, calls = {}, {}, {}
    for path in glob.glob(directory + "/*.ci"):
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                node = NODE.match(line)
                if node:
                    title, label = node.group(1), node.group(2)
                    size = re.search(r"\\n(\d+) bytes \(([a-z,]+)\)", label)
                    if size:
                        if "unbounded" in size.group(2):
                            sys.exit(f"{label.split(chr(92))[0]}: a frame of unbounded size")
                        frames[title] = int(size.group(1))
                    labels.setdefault(title, label.split("\\n")[0])
                    continue
                edge = EDGE.match(line)
                if edge:
                    calls.setdefault(edge.group(1), set()).add(edge.group(2))
    return frames, labels, calls


# The one function whose recursion is bounded: it goes round once at most.
GUARDED = "IoFailure"


def guarded(title, labels):
    return GUARDED + "(" in labels.get(title, title)


def deepest(title, frames, calls, labels, memo, path=()):
    if "__indirect_call" in title:
        sys.exit(f"{labels.get(path[-1], path[-1])} calls through a pointer: no bound")
    rounds = sum(1 for step in path if guarded(step, labels))
    if title in path:
        cycle = path[path.index(title):]
        if not any(guarded(step, labels) for step in cycle):
            sys.exit(f"{labels.get(title, title)} is recursive: no bound")
        if rounds >= 2:
            return (0, [])  # the second failure ends the run without going round
    key = (title, rounds)
    if key in memo:
        return memo[key]
    best = (0, [])
    for callee in calls.get(title, ()):
        found = deepest(callee, frames, calls, labels, memo, path + (title,))
        if found[0] > best[0]:
            best = found
    own = frames.get(title, 0)
    result = (own + 4 + best[0], [f"{own:6d}  {labels.get(title, title)}"] + best[1])
    memo[key] = result
    return result


def stack_size(map_file):
    symbols = {}
    with open(map_file) as f:
        for line in f:
            found = re.match(r"\s+0x([0-9a-f]+)\s+(__stack_bottom|__stack_top) = \.", line)
            if found:
                symbols[found.group(2)] = int(found.group(1), 16)
    return symbols["__stack_top"] - symbols["__stack_bottom"]


def main():
    objects, map_file = sys.argv[1], sys.argv[2]
    reserve = int(sys.argv[3]) if len(sys.argv) > 3 else 512
    frames, labels, calls = read_graph(objects)
    if "main" not in labels:
        sys.exit(f"no call graph of main in {objects}")
    bound, path = deepest("main", frames, calls, labels, {})
    size = stack_size(map_file)
    print(f"deepest path from main: {bound} bytes (frame sizes):")
    print("\n".join(path))
    print(f"with {reserve} bytes kept for assembly and interrupts: {bound + reserve} of {size} bytes")
    if bound + reserve > size:
        sys.exit("the stack does not fit")


if __name__ == "__main__":
    main()
