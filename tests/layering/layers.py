#!/usr/bin/env python3
"""The layering rule of the source tree, checked.

A group is a folder directly under src/. The README's layout section lists the
groups bottom-up ("- `name`: ..."); a file may include the headers of its own
group and of the groups listed before it, never one listed after it, so the
includes between groups form no cycle. Prints every include that breaks the
rule (or a group the list lacks) and exits 1 when there is one.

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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))
    found = problems(ap.parse_args().root)
    for p in found:
        print(p)
    print("layering: %d problem(s)" % len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
