#!/usr/bin/env python3
"""The layering rule of the source tree, checked.

A group is a folder directly under src/. The README's layout section lists the
groups bottom-up ("- `name`: ..."); a file may include the headers of its own
group and of the groups listed before it, never one listed after it, so the
includes between groups form no cycle.

Inside the group `model` the parts of a pass form one flat layer: the program's
parts (model/pass_parts.cpp) hand each call of a pass to a part, and a part is
a file (x.h, x.cpp) whose header pass_parts.cpp includes, but for the pass's
common files (model/pass_*.h other than pass_parts.h), which hold what the parts
share, and the headers that pass_parts.h is built on (the run context and the
loops' types). A part includes no other part; a common file includes no part;
neither includes pass_parts.h.

Prints every include that breaks a rule (or a group the list lacks) and exits
1 when there is one.

Usage: python3 tests/layering/layers.py [--root DIR]   (DIR: the checkout, default
the one this file lies in)
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"')
LISTED = re.compile(r"^- `([a-z_0-9]+)`:")


def group_order(readme_text):
    """The groups of the README's layout section, bottom-up."""
    order, inside = [], False
    for line in readme_text.splitlines():
        if line.startswith("## "):
            inside = line.strip() == "## Layout"
            continue
        m = LISTED.match(line) if inside else None
        if m:
            order.append(m.group(1))
    return order


def includes_between_groups(src):
    """(file, group, included group) for every include of another group's header."""
    groups = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    found = []
    for group in sorted(groups):
        for top, _, files in os.walk(os.path.join(src, group)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(top, name)
                with open(path, errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and m.group(1) in groups and m.group(1) != group:
                            found.append((os.path.relpath(path, src), group, m.group(1)))
    return groups, found


def problems(root):
    with open(os.path.join(root, "README.md")) as f:
        order = group_order(f.read())
    groups, edges = includes_between_groups(os.path.join(root, "src"))
    rank = {g: i for i, g in enumerate(order)}
    out = ["group %s is not in the README's list of groups" % g for g in sorted(groups - set(rank))]
    for path, g, h in edges:
        if g in rank and h in rank and rank[h] > rank[g]:
            out.append("%s: %s includes %s, which the README lists above it" % (path, g, h))
    return out


MODEL_INCLUDE = re.compile(r'^\s*#\s*include\s+"model/([a-z_0-9]+)\.h"')
PROGRAM_PARTS = "pass_parts"


def model_includes(path):
    """The stems of the model headers (model/x.h) that a file includes."""
    if not os.path.exists(path):
        return []
    with open(path, errors="replace") as f:
        return [m.group(1) for m in map(MODEL_INCLUDE.match, f) if m]


def pass_layers(model_dir):
    """(parts, common): the stems of the parts of a pass and of its common files."""
    stems = {n.rsplit(".", 1)[0] for n in os.listdir(model_dir) if n.endswith((".h", ".cpp"))}
    common = {s for s in stems if s.startswith("pass_") and s != PROGRAM_PARTS}
    base = set(model_includes(os.path.join(model_dir, PROGRAM_PARTS + ".h")))
    called = set(model_includes(os.path.join(model_dir, PROGRAM_PARTS + ".cpp")))
    parts = called - common - base - {PROGRAM_PARTS}
    return parts, common


def part_problems(root):
    """The includes that break the flat layer of the parts of a pass."""
    model_dir = os.path.join(root, "src", "model")
    if not os.path.isdir(model_dir):
        return []
    parts, common = pass_layers(model_dir)
    out = []
    for name in sorted(os.listdir(model_dir)):
        stem, _, ext = name.rpartition(".")
        if ext not in ("h", "cpp") or (stem not in parts and stem not in common):
            continue
        for inc in model_includes(os.path.join(model_dir, name)):
            where = "model/%s: %s" % (name, "a part of a pass" if stem in parts else "a common file of the pass")
            if inc in parts and inc != stem:
                out.append("%s includes the part model/%s.h" % (where, inc))
            elif inc == PROGRAM_PARTS:
                out.append("%s includes the program's parts, model/%s.h" % (where, inc))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))
    root = ap.parse_args().root
    found = problems(root) + part_problems(root)
    for p in found:
        print(p)
    print("layering: %d problem(s)" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
