#!/usr/bin/env python3
"""One way in for the data the step's record and the Command file's store offer.

The step's record (closure/step_data.h) offers the step's arrays and sizes
that the module table mvinc5 holds: every member it reaches as `m5_->name`
(the shocks, the status letters, the columns, the list of the shocked
components shlst and its length tshlst, the most components of a condensed
variable mmcomp, ...). A routine reads them through the record its caller
hands it, not from the module table (mvinc5::vars()) the record stands on. The places that
fill them write the table: an address taken (`&m.tshlst`), an assignment
(`m5.mmcomp = ...`), the list handed to a routine that makes it (FILL_CALLS:
of a copy only its destination, of a fill only its range), or the list put in a field of an argument record
that is given the address of its count as well (the dialogue and the shock
statements, which make both). Every other mention of those members
through a name bound to the module table is a read, and a problem.

The Command file's store (krcm::store()) is made once, where the run is set
up (model/qgprog.cpp), and handed on from there: krcm::store() is called in
no other file but those of STORE_FILES.

Usage: python3 tests/layering/one_way_in.py [--root DIR]   (prints each
problem, exits 1 when there is one)
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import gen_name_map  # noqa: E402  (its blanking of comments and literals)

# The record's members that stand on the module table mvinc5, when the tree
# has no record to read them from.
RECORD_MEMBERS = ("shlst", "tshlst", "mmcomp")
RECORD = "closure/step_data.h"
# The routines that make a list (their list and count arguments are written):
# from status letters, from a file, by a copy into it, and the complementarity
# run's closure and shocks rebuilt from the letters it saved.
FILL_CALLS = ("ssctl", "rptrd", "copy", "copy_n", "fill", "qgcpep")
# The arguments that the standard algorithms among them write (from 0): a
# copy's destination, the range a fill fills; a member named in any other
# argument (a copy's source, a fill's value) is read.
DESTINATIONS = {"copy": (2,), "copy_n": (2,), "fill": (0, 1)}
# The files that may call krcm::store(): where the store is made.
STORE_FILES = ("model/qgprog.cpp",)

TABLE_BINDING = re.compile(r"(?:auto|mvinc5::mvinc5_state)\s*&\s*(\w+)\s*(?:=\s*mvinc5::vars\(\)|[,)])")
DIRECT = "mvinc5::vars()"
STORE_CALL = re.compile(r"\bkrcm::store\(\)")


def _block_end(clean, pos):
    """The end of the brace block that holds pos (the end of the text at namespace scope)."""
    depth = 0
    for i in range(pos, len(clean)):
        c = clean[i]
        if c == "{":
            depth += 1
        elif c == "}":
            if depth == 0:
                return i
            depth -= 1
    return len(clean)


def _statement_span(clean, pos):
    """(from, to) of the statement that holds pos: from the last ';', '{' or '}' outside parentheses before it
    to the next, blanks at either end left out."""
    depth, start, end = 0, 0, len(clean)
    for i, c in enumerate(clean):
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif c in ";{}" and depth == 0:
            if i < pos:
                start = i + 1
            else:
                end = i
                break
    while start < end and clean[start].isspace():
        start += 1
    while end > start and clean[end - 1].isspace():
        end -= 1
    return start, end


def _statement(clean, pos):
    """The statement that holds pos (see _statement_span)."""
    start, end = _statement_span(clean, pos)
    return clean[start:end]


def _argument_at(clean, pos, call):
    """Which argument (from 0) of the leading call of the statement that holds pos holds it (None: outside)."""
    begin, _ = _statement_span(clean, pos)
    depth, index = 0, 0
    for i in range(begin + call.end() - 1, len(clean)):
        c = clean[i]
        if i == pos:
            return index if depth == 1 else None
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return None
        elif c == "," and depth == 1:
            index += 1
    return None


def _is_fill(clean, start, end, member, table):
    """Whether the mention clean[start:end] of the table's member writes it."""
    before = clean[:start].rstrip()
    after = clean[end:].lstrip()
    if before.endswith("&") and not before.endswith("&&"):
        return True
    if before.endswith("++") or before.endswith("--"):
        return True
    if re.match(r"(=(?!=)|\+=|-=|\+\+|--)", after):
        return True
    stmt = _statement(clean, start)
    call = re.match(r"(?:[\w:]+::)?(\w+)\s*\(", stmt)
    if call and call.group(1) in FILL_CALLS:
        written = DESTINATIONS.get(call.group(1))
        return written is None or _argument_at(clean, start, call) in written
    # The list put in a field of an argument record that is given the
    # address of the list's count too: the routine called with it makes both.
    field = re.match(r"(\w+)\s*\.\s*\w+\s*=(?!=)", stmt)
    if member != "shlst" or not field:
        return False
    block = clean[clean.rfind("{", 0, start):_block_end(clean, start)]
    count = r"\b%s\s*\.\s*\w+\s*=\s*&\s*%s\s*(?:\.|->)\s*tshlst\b" % (re.escape(field.group(1)), table)
    return re.search(count, block) is not None


def table_reads(path, text, members=RECORD_MEMBERS):
    """The reads of the record's members through the module table in one source's text: 'path:line: ...'."""
    clean, _ = gen_name_map.blank_comments_and_strings(text)
    names = "|".join(members)
    spans = []  # (name, from, to): where a name stands for the module table
    for b in TABLE_BINDING.finditer(clean):
        spans.append((re.escape(b.group(1)), b.end(), _block_end(clean, b.end())))
    found = []
    for name, lo, hi in spans + [(re.escape(DIRECT), 0, len(clean))]:
        for m in re.finditer(r"(?<![\w.>])%s\s*(?:\.|->)\s*(%s)\b" % (name, names), clean[:hi]):
            if m.start() < lo or _is_fill(clean, m.start(), m.end(), m.group(1), name):
                continue
            line = clean.count("\n", 0, m.start()) + 1
            found.append((line, "%s:%d: reads %s from the module table, not through the step's record"
                          % (path, line, m.group(1))))
    return [p for _, p in sorted(set(found))]


def store_calls(path, text):
    """The calls of krcm::store() in one source's text outside the files that make the store."""
    if path in STORE_FILES:
        return []
    clean, _ = gen_name_map.blank_comments_and_strings(text)
    calls = [clean.count("\n", 0, m.start()) + 1 for m in STORE_CALL.finditer(clean)]
    return ["%s:%d: calls krcm::store(), not the store its caller hands it" % (path, line) for line in calls]


def record_members(src):
    """The members of the module table that the step's record under src reaches (m5_->name, but the shapes)."""
    path = os.path.join(src, RECORD)
    if not os.path.exists(path):
        return RECORD_MEMBERS
    clean, _ = gen_name_map.blank_comments_and_strings(open(path, errors="replace").read())
    return tuple(sorted({m for m in re.findall(r"\bm5_->(\w+)", clean) if not m.endswith("_shape")}))


def problems(root, store=True):
    src = os.path.join(root, "src")
    members = record_members(src)
    out = []
    for p in gen_name_map.read_sources(src):
        rel = p.relative_to(src).as_posix()
        text = p.read_text(errors="replace")
        if rel != RECORD:
            out += table_reads(rel, text, members)
        if store:
            out += store_calls(rel, text)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..")))
    ap.add_argument("--reads-only", action="store_true", help="only the reads through the module table")
    args = ap.parse_args()
    found = problems(args.root, store=not args.reads_only)
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
