#!/usr/bin/env python3
"""Checks trov's Condensation Information file against its description:
every equation block and every variable of the model is listed once, with
its size on the data base and the fate its description gives it.

    trov_cdi_check.py DESCRIPTION VOCABULARY BASE CDI

BASE is the data base as `mkdb --dump` reads it; the set sizes (those of
the files' sets and of the sets the model makes from them) are the
equation checker's reading of it. Each failure is one line; exit status 1
when there is any, 0 otherwise; the last line counts what was compared.

- Equations: a block the description keeps ("c") is "In condensed
  system"; one that backsolves a variable ("b") is "Used for BACKSOLVING";
  one that substitutes a variable out ("s") is "ELIMINATED from system".
  Its size is the number of its rows, the product of its row sets' sizes,
  for a block the program keeps; the others have no rows in the program
  and show 0.
- Variables: "c" is "In condensed system", "b" "BACKSOLVED for", "s"
  "SUBSTITUTED out", "o" "OMITTED"; the size is the product of its
  argument sets' sizes (1 without arguments).
- The condensed entries come first, each group in decreasing size, the
  others bracketed; the totals are the sums of the condensed equations'
  rows, of the condensed variables' components and of the backsolved
  variables' components.
"""

import json
import os
import re
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "checker"))
import model as checker_model  # noqa: E402
import system  # noqa: E402

EQUATION_FATE = {"c": "In condensed system", "b": "Used for BACKSOLVING", "s": "ELIMINATED from system"}
VARIABLE_FATE = {"c": "In condensed system", "b": "BACKSOLVED for", "s": "SUBSTITUTED out", "o": "OMITTED"}
LINE = re.compile(r"^ (\S+)\s*\|(\[?) *(\d+)(\]?) ?\| ?(.*)$")


def section(lines, start, end):
    """The entry lines between the heading whose text starts with start and
    the line that starts with end."""
    k = next(i for i, x in enumerate(lines) if x.startswith(start))
    k += 4  # the heading's closing line of "=" and the two column heading lines
    out = []
    while not lines[k].strip().startswith(end):
        if lines[k].strip():
            out.append(lines[k])
        k += 1
    return out, lines[k]


def extent(a, sizes):
    """The extent of one argument: its set's size, or the fixed extent the
    description gives it."""
    if isinstance(a, dict):
        return a["fixed"] if a.get("fixed") is not None else sizes[a["set"]]
    return sizes[a]


def size_of(x, field, sizes):
    return int(np.prod([extent(a, sizes) for a in x.get(field) or []]))


def check_list(entries, table, fate, sizes, arg_field, what, out, kept_only=False):
    by_name = {}
    for x in table:
        name = x.get("name") or x.get("storage")
        by_name[name.lower()] = x
    seen, order = set(), []
    for text in entries:
        m = LINE.match(text)
        if not m:
            out.append("%s: cannot read the line %r" % (what, text))
            continue
        name, open_, size, close, status = m.group(1), m.group(2), int(m.group(3)), m.group(4), m.group(5).strip()
        x = by_name.get(name.lower())
        if x is None:
            out.append("%s %s is not in the description" % (what, name))
            continue
        if name.lower() in seen:
            out.append("%s %s is listed twice" % (what, name))
        seen.add(name.lower())
        want_size = size_of(x, arg_field, sizes) if x["status"] == "c" or not kept_only else 0
        want = fate.get(x["status"])
        if size != want_size:
            out.append("%s %s: size %d, its sets give %d" % (what, name, size, want_size))
        if status != want:
            out.append("%s %s: %r, its description's status %r means %r" % (what, name, status, x["status"], want))
        if bool(open_) != (x["status"] != "c") or bool(close) != bool(open_):
            out.append("%s %s: bracketed %s" % (what, name, bool(open_)))
        order.append((x["status"] != "c", size))
    for x in table:
        name = x.get("name") or x.get("storage")
        if name.lower() not in seen:
            out.append("%s %s (status %s) is not listed" % (what, name, x["status"]))
    # condensed first, then the others; in each group sizes do not increase
    for k, ((a, sa), (b, sb)) in enumerate(zip(order, order[1:])):
        if (a, -sa) > (b, -sb):
            out.append("%s: entry %d (%s, size %d) follows one %s of size %d: not condensed first, each part in "
                       "decreasing size" % (what, k + 2, "condensed" if not b else "not condensed", sb,
                                            "condensed" if not a else "not condensed", sa))
            break
    return len(seen)


def total(lines, text):
    for x in lines:
        if x.strip().startswith(text):
            return int(x.strip()[len(text):])
    return None


def main(argv):
    desc_path, vocab_path, base_path, cdi_path = argv[1:5]
    with open(desc_path) as f:
        desc = json.load(f)
    with open(vocab_path) as f:
        vocab = json.load(f)
    with open(base_path) as f:
        base = json.load(f)
    with open(cdi_path) as f:
        lines = f.read().split("\n")
    data, _ = system.har_base(checker_model.Model(desc_path), base, vocab)
    sizes = {s["number"]: data.size(s["number"]) for s in desc["sets"]}
    out = []
    eq_lines, _ = section(lines, "Final status of Equations", "Number of equations in condensed system is")
    var_lines, _ = section(lines, "Status of Variables", "Number of variables in condensed system is")
    n_eq = check_list(eq_lines, desc["equations"], EQUATION_FATE, sizes, "rows", "equation", out, kept_only=True)
    n_var = check_list(var_lines, desc["variables"], VARIABLE_FATE, sizes, "args", "variable", out)

    def components(table, field, status):
        return sum(size_of(x, field, sizes) for x in table if x["status"] == status)
    for text, want in (("Number of equations in condensed system is", components(desc["equations"], "rows", "c")),
                       ("Number of variables in condensed system is", components(desc["variables"], "args", "c")),
                       ("Number of extra variables from backsolving is", components(desc["variables"], "args", "b"))):
        got = total(lines, text)
        if got != want:
            out.append("%s %s, the description gives %d" % (text, got, want))
    for line in out:
        print(line)
    print("%d equations and %d variables listed (the description has %d and %d)" % (
        n_eq, n_var, len(desc["equations"]), len(desc["variables"])))
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
