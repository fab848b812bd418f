"""Compares trov's compiled submatrix routines with the transcript evaluator
(tests/transcript), and the tables of the equation blocks with trov's
description.

    python3 compare.py --probe build/tests/submatrix_probe [--routines 372-548] [--seeds 1,2,3,4]
                       [--cvl CVL.json] [--keep DIR]

The tables: every block of the program's equation list (submatrix_probe
--list) holds the equations of that block of the description in walk order,
each with its submatrices in slot order from the block's first slot, a
library slot where the description has a library-built submatrix and the
routine of the slot where it has a compiled one, with the description's
equation and variable names and numbers, statement, and the count cell
(condensed equation, condensed variable) that the tables give.

The routines: every compiled routine of the list (or those asked for) runs
on every data set (tools/probe_data.py; zero entries kept on the data set
with empty sets; --cvl adds the state a run of trov left in its CVL file,
and --seeds "" leaves the drawn ones out), all in one probe process, and in
the evaluator on the same data. The rows handed to the nonzero store, in
order and empty ones included, must be the evaluator's; each row's entries
(column, value) the evaluator's in order, the values to single-precision
accuracy, no column twice; the one element of the count table that changed
must be the routine's cell from the description's condensed numbers,
holding the number of entries stored (the nonzero ones, every one when
zeros are kept); the first arithmetic error (division number, operands,
indices) must agree. On the run's state, whose
accounts balance exactly, terms cancel: there each entry (one that the
program or the evaluator drops as zero counting as 0) must agree within the
roundings of single precision, |c - t| <= K 2**-24 A, A the entry evaluated
on the absolute values of its operands and K the routine's operations plus
the terms that can merge into one column, plus one.

Prints one line per disagreement and exits 1 when there is any.
"""

import argparse
import ast
import json
import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from probe_data import Absolute, close, cvl_data_set, data_sets, evaluator_data, numbers_of, request_data, transcript  # noqa: E402


def value(x):
    """A value of the probe's result (NaN and the infinities as texts)."""
    return float(x)


def description_cell(model, e, v):
    """The count cell of a submatrix from the condensed numbers of its
    equation and variable."""
    return [e.get("condensed"), (v or {}).get("condensed")]


def check_tables(model, listed, transcribed):
    """The program's block tables against the description."""
    problems = []
    d = model.d
    by_block = {}
    for e in sorted((e for e in d["equations"] if e.get("block") and e.get("condensed")),
                    key=lambda e: e["condensed"]):
        by_block.setdefault(e["block"], []).append(e)
    for b in listed:
        name = b["name"]
        eqs = by_block.get(name)
        if eqs is None:
            problems.append("block %s: the description has no such equation block" % name)
            continue
        slots = [s["slot"] for e in eqs for s in e["submatrices"]]
        if slots and b["first_slot"] != slots[0]:
            problems.append("block %s: first slot %d, the description %d" % (name, b["first_slot"], slots[0]))
        # the table as equations, each with its submatrix rows
        table, cur = [], None
        for row in b["rows"]:
            if "slot" not in row:
                cur = (row["equation"], [])
                table.append(cur)
            elif cur is None:
                problems.append("block %s: a submatrix before the first equation" % name)
            else:
                cur[1].append(row)
        got = [t[0] for t in table]
        want = [e["name"] for e in eqs]
        if got != want:
            problems.append("block %s: equations %s, the description %s" % (name, got, want))
            continue
        for (_, rows), e in zip(table, eqs):
            problems += check_equation(model, name, e, rows, transcribed)
    return problems


def check_equation(model, block, e, rows, transcribed):
    problems = []
    where = "block %s, %s" % (block, e["name"])
    subs = e["submatrices"]
    if len(rows) != len(subs):
        return ["%s: %d submatrices, the description %d" % (where, len(rows), len(subs))]
    for row, sm in zip(rows, subs):
        if row["slot"] != sm["slot"]:
            problems.append("%s: slot %d where the description has %d" % (where, row["slot"], sm["slot"]))
            continue
        if sm.get("library"):
            if not row.get("library"):
                problems.append("%s: slot %d is compiled, the description builds it in the library"
                                % (where, row["slot"]))
            continue
        if row.get("library"):
            problems.append("%s: slot %d is a library slot, the description has routine %d"
                            % (where, row["slot"], sm["routine"]))
            continue
        vno = sm.get("variable")
        if vno is None and sm["routine"] in transcribed:  # left open by the description
            vno = transcribed[sm["routine"]].head["variable_no"]
        v = model.variables.get(vno)
        # a variable whose name the description leaves open takes the
        # routine's own (the storage name is no name of the model)
        want = {"equation": e["name"], "eqno": e["number"], "statement": e["statement"],
                "variable": (v or {}).get("name") or row["variable"], "vcno": vno,
                "cell": description_cell(model, e, v)}
        for k, w in want.items():
            if row[k] != w:
                problems.append("%s, routine %d: %s %s, the description %s" % (where, row["slot"], k, row[k], w))
    return problems


class Comparison:
    def __init__(self, model, routines, probe, keep=None):
        self.model, self.probe, self.keep = model, probe, keep
        self.by_number = {r.number: r for r in routines if r.kind == "submatrix"}
        self.problems = []

    def say(self, seed, n, text):
        self.problems.append("data set %s, routine %d: %s" % (seed, n, text))

    def run(self, numbers, sets):
        asked = [n for n in numbers if n in self.by_number]
        for n in numbers:
            if n not in self.by_number:
                self.problems.append("routine %d: the transcript has no such submatrix" % n)
        kzc = [isinstance(seed, int) and seed % 4 == 0 for seed, *_ in sets]
        request = {"routines": asked,
                   "data_sets": [dict(request_data(sizes, maps, values), kzc=k)
                                 for (_, sizes, maps, values, _), k in zip(sets, kzc)]}
        with tempfile.TemporaryDirectory() as tmp:
            where = self.keep or tmp
            req, res = os.path.join(where, "request.json"), os.path.join(where, "result.json")
            with open(req, "w") as f:
                json.dump(request, f)
            p = subprocess.run([self.probe, req, res], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if p.returncode != 0:
                self.problems.append("the probe failed (%d): %s" % (p.returncode, p.stdout[-2000:]))
                return self.problems
            with open(res) as f:
                out = json.load(f)["data_sets"]
        for (seed, sizes, maps, values, zdzval), k, got in zip(sets, kzc, out):
            data, dump = evaluator_data(self.model, sizes, maps, values, zdzval, kzc=k)
            if self.keep:
                with open(os.path.join(self.keep, "dump-%s.json" % seed), "w") as f:
                    json.dump(dump, f)
            for o in got["results"]:
                self.one(seed, o, data, k)
        return self.problems

    def one(self, seed, out, data, kzc):
        tolerant = not isinstance(seed, int)
        n = out["routine"]
        if out.get("missing"):
            self.say(seed, n, "the program has no such routine")
            return
        if "stopped" in out:
            self.say(seed, n, "the routine stopped the run: %s" % out["stopped"].strip())
            return
        r = self.by_number[n]
        res = transcript.evaluate(self.model, r, data)
        self.compare_error(seed, n, out["error"], res.error)
        rows = [row for row, _ in out["rows"]]
        if rows != res.rows:
            self.say(seed, n, "rows %s, the transcript %s" % (short(rows), short(res.rows)))
            return
        want = {}
        for row, col, v in res.entries:
            want.setdefault(row, []).append((col, v))
        bad = []
        stored = 0
        bound = RoundingBound(self.model, r, data) if tolerant else None
        for row, entries in out["rows"]:
            cols = [c for c, _ in entries]
            stored += sum(1 for _, v in entries if kzc or value(v) != 0.0)
            if len(set(cols)) != len(cols):
                bad.append("row %d holds a column twice: %s" % (row, cols))
            w = want.get(row, [])
            if bound is not None:
                bad.extend(bound.check(row, entries, w))
                continue
            if cols != [c for c, _ in w]:
                bad.append("row %d: columns %s, the transcript %s" % (row, short(cols), short([c for c, _ in w])))
                continue
            for (c, v), (_, t) in zip(entries, w):
                if not close(value(v), t):
                    bad.append("row %d, column %d: %r, the transcript %r" % (row, c, value(v), t))
        if bad:
            self.say(seed, n, "%d disagreements; %s" % (len(bad), "; ".join(bad[:4])))
        e = self.model.equations[r.head["equation_no"]]
        cell = description_cell(self.model, e, self.model.variables.get(r.head["variable_no"]))
        if out["cells"] != [cell + [float(stored)]]:
            self.say(seed, n, "count cells %s, the tables give %s holding %d" % (out["cells"], cell, stored))

    def compare_error(self, seed, n, got, want):
        if got is None and want is None:
            return
        same = got is not None and want is not None and got["code"] == want["code"]
        same = same and [tuple(x) for x in got["indices"]] == [tuple(x) for x in want["indices"]]
        if same and want["code"] == 32:
            same = got.get("log") == want["log"] and close(got["num"], want["arg"])
        else:
            same = same and got.get("div") == want["div"] and close(got["num"], want["num"]) and close(
                got["den"], want["den"])
        if not same:
            self.say(seed, n, "error %s, the transcript %s" % (got, want))


class RoundingBound:
    """The roundings of single precision allowed in a routine's entries on
    data whose terms cancel (module docstring)."""

    def __init__(self, model, r, data):
        self.a = {(row, col): v for row, col, v in Absolute(model, data).run(r).entries}
        ops = sum(1 for _, _, e, _ in r.terms for n in ast.walk(e) if isinstance(n, ast.BinOp))
        inner = 1
        for _, s in r.loops[len(r.row):]:
            inner *= data.size(s)
        merged = 0
        for quants, _, _, _ in r.terms:
            n = inner
            for _, s in quants:
                n *= data.size(s)
            merged += n
        self.k = ops + merged + 1

    def check(self, row, entries, want):
        got, w = {c: value(v) for c, v in entries}, dict(want)
        bad = []
        if [c for c, _ in entries if c in w] != [c for c, _ in want if c in got]:
            bad.append("row %d: columns %s, the transcript %s" % (row, short(list(got)), short(list(w))))
        for c in sorted(set(got) | set(w)):
            g, t = got.get(c, 0.0), w.get(c, 0.0)
            if np.isnan(g) or np.isnan(t):
                if not (np.isnan(g) and np.isnan(t)):
                    bad.append("row %d, column %d: %r, the transcript %r" % (row, c, g, t))
            elif abs(g - t) > self.k * 2.0 ** -24 * self.a.get((row, c), 0.0):
                bad.append("row %d, column %d: %r, the transcript %r (bound %d x 2**-24 x %r)" % (
                    row, c, g, t, self.k, self.a.get((row, c), 0.0)))
        return bad


def short(xs, n=12):
    return str(xs) if len(xs) <= n else "%s ... (%d)" % (str(xs[:n])[:-1], len(xs))


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--probe", required=True)
    p.add_argument("--routines", help="routine numbers (372-548,560); default: every routine the probe lists")
    p.add_argument("--seeds", default="1,2,3,4,8")
    p.add_argument("--cvl", help="also the state in a run's CVL file, as har_values --json writes it")
    p.add_argument("--description")
    p.add_argument("--keep", help="keep the request, the result and the dumps in this folder")
    a = p.parse_args(argv)
    model = transcript.Model.load(a.description)
    routines = transcript.load(model)
    listed = json.loads(subprocess.run([a.probe, "--list"], stdout=subprocess.PIPE, text=True, check=True).stdout)
    blocks = listed["blocks"]
    transcribed = {r.number: r for r in routines if r.kind == "submatrix"}
    problems = check_tables(model, blocks, transcribed)
    if a.routines:
        numbers = numbers_of(a.routines)
    else:
        numbers = [row["slot"] for b in blocks for row in b["rows"] if "slot" in row and not row.get("library")]
    sets = data_sets(model, [int(s) for s in a.seeds.split(",") if s])
    if a.cvl:
        with open(a.cvl) as f:
            sets.append(cvl_data_set(model, json.load(f)))
    problems += Comparison(model, routines, a.probe, a.keep).run(numbers, sets)
    for line in problems:
        print(line)
    print("%d blocks, %d routines on %d data sets: %s" % (
        len(blocks), len(numbers), len(sets), "%d disagreements" % len(problems) if problems else "all agree"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
