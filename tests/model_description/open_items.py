#!/usr/bin/env python3
"""Writes the work list of trov's model description: every field still open
(P), per kind of item and, for the equations, per block.

    open_items.py models/trov/trov.json             prints the list
    open_items.py models/trov/trov.json LIST.md     fails unless LIST.md is the list
"""

import collections
import json
import sys


def ranges(nums):
    nums = sorted(nums)
    out = []
    i = 0
    while i < len(nums):
        j = i
        while j + 1 < len(nums) and nums[j + 1] == nums[j] + 1:
            j += 1
        out.append(str(nums[i]) if i == j else "%d-%d" % (nums[i], nums[j]))
        i = j + 1
    return ", ".join(out)


def open_items(d):
    lines = ["# trov model description: open items",
             "",
             "Generated from trov.json by tests/model_description/open_items.py; do not edit.",
             "Each line gives a field left open (P) and the items that still lack it.",
             ""]
    for table in ("sets", "subsets", "coefficients", "variables", "statements"):
        by_field = collections.defaultdict(list)
        for item in d[table]:
            for f in item.get("P", []):
                by_field[f].append(item["number"])
        lines.append("## %s" % table.capitalize())
        lines.append("")
        if not by_field:
            lines.append("- none")
        for f in sorted(by_field):
            lines.append("- %s (%d): %s" % (f, len(by_field[f]), ranges(by_field[f])))
        lines.append("")
    lines.append("## Equations outside the blocks")
    lines.append("")
    before = len(lines)
    for e in d["equations"]:
        if e.get("block") is None and e.get("P"):
            lines.append("- equation %d (%s, status %s): %s" % (e["number"], e.get("name") or "unnamed", e["status"],
                                                               ", ".join(e["P"])))
    if len(lines) == before:
        lines.append("- none")
    lines.append("")
    lines.append("## Equations by block")
    lines.append("")
    per_block = collections.OrderedDict()
    for e in sorted((e for e in d["equations"] if e.get("block")), key=lambda e: e["condensed"]):
        per_block.setdefault(e["block"], []).append(e)
    for block, eqs in per_block.items():
        lines.append("### %s" % block)
        lines.append("")
        before = len(lines)
        for e in eqs:
            fields = list(e.get("P", []))
            lib = [sm["slot"] for sm in e["submatrices"] if sm.get("library") and sm.get("P")]
            comp_open = [sm["slot"] for sm in e["submatrices"] if "routine" in sm and sm.get("P")]
            if lib:
                fields.append("library-built slots %s: variable and entries" % ranges(lib))
            if comp_open:
                fields.append("compiled slots %s: variable" % ranges(comp_open))
            if fields:
                lines.append("- %s (equation %d): %s" % (e["name"], e["number"], "; ".join(fields)))
        if len(lines) == before:
            lines.append("- none")
        lines.append("")
    return "\n".join(lines)


def main(argv):
    with open(argv[1]) as f:
        text = open_items(json.load(f))
    if len(argv) > 2:
        with open(argv[2]) as f:
            if f.read() != text:
                print("%s is not the work list of %s: regenerate it with %s %s > %s"
                      % (argv[2], argv[1], argv[0], argv[1], argv[2]))
                return 1
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
