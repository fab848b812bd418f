"""Compares trov's backsolve and update routines with the transcript evaluator
(tests/transcript), and the tables of the backsolve and update blocks with
trov's description.

    python3 compare.py --probe build/tests/backsolve_update_probe [--seeds 1,2,3,4] [--keep DIR]

The tables: the backsolve blocks hold every backsolve routine of the
description in routine order, each with its variable's name and number, the
eliminating equation's name and number and its statement; the update blocks
hold every update routine in routine order, each with its coefficient's name
and number, its kind, and its UPDATE statements in order with their lines
(none for the automatic updates) and update numbers (the place of the
statement among all UPDATE statements in statement order); the last four
update blocks are empty.

The routines, on every data set (tools/probe_data.py, with random values of
every variable drawn beside it: the solution of the condensed variables):
the backsolves run one after the other in block order, each reading what the
earlier ones wrote (the evaluator reading the program's values of the
earlier ones, so that each routine is compared on the inputs it read); every
element of each
backsolved variable must agree to single-precision accuracy, and the first
arithmetic error (division number, operands, indices) must be the
evaluator's. Every update routine runs on the data set as given; the change
it stores (before the completion) must agree with the evaluator's at every
element of the coefficient, zero where no statement reaches. A routine whose
formula has no sum and no guarded division is single precision throughout:
its values must equal bit for bit those of the evaluator's formula replayed
in single precision, operation by operation in the order written.

Single-precision accuracy: |c - t| <= (n + 1) u A, with u = 2**-24, n the
number of operations of the formula (a sum's term counted once) and A the
formula evaluated on the absolute values of its operands, every difference
taken as a sum (a bound on the rounding errors of any evaluation order).

Prints one line per disagreement and exits 1 when there is any.
"""

import argparse
import ast
import copy
import json
import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from probe_data import Absolute, data_sets, evaluator_data, f32, request_data, transcript  # noqa: E402

U = 2.0 ** -24
EMPTY_UPDATE_BLOCKS = ["m00064", "m00065", "m00066", "m00067"]


def value(x):
    """A value of the probe's result (NaN and the infinities as texts)."""
    return float(x)


# ---------------------------------------------------------------- variables

def draw_variables(model, sizes, seed, zeros):
    """Random values of every variable with an array, uniform in [-5, 5]
    (percentage changes and changes of a solution), a fraction of them zero
    as the coefficients of the data set."""
    rng = np.random.default_rng(1000 + seed)
    out = {}
    for v in model.d["variables"]:
        if not v.get("array"):
            continue
        shape = [a["fixed"] if isinstance(a, dict) else sizes[a] for a in v.get("args") or []]
        n = int(np.prod(shape)) if shape else 1
        x = rng.uniform(-5.0, 5.0, size=n).astype(np.float32).astype(np.float64)
        if zeros:
            x[rng.random(n) < zeros] = 0.0
        out[v["number"]] = (shape, x)
    return out


def with_variables(model, data, variables):
    for number, (shape, x) in variables.items():
        v = model.variables[number]
        name = v.get("name") or v["storage"]
        data.values[name] = x.reshape(shape, order="F") if shape else np.array(x[0])
    return data


# ---------------------------------------------------------------- replays

class Single(transcript.Evaluator):
    """The formula in single precision, each operation rounded, in the order
    written (for formulas without sums and guarded divisions)."""

    def element(self, name, args, env):
        return np.float32(super().element(name, args, env))

    def value(self, node, env, res, divs):
        if isinstance(node, ast.Constant):
            return np.float32(node.value)
        if isinstance(node, ast.UnaryOp):
            v = self.value(node.operand, env, res, divs)
            return -v if isinstance(node.op, ast.USub) else v
        if isinstance(node, ast.BinOp):
            a = self.value(node.left, env, res, divs)
            b = self.value(node.right, env, res, divs)
            with np.errstate(all="ignore"):
                if isinstance(node.op, ast.Add):
                    return np.float32(a + b)
                if isinstance(node.op, ast.Sub):
                    return np.float32(a - b)
                if isinstance(node.op, ast.Mult):
                    return np.float32(a * b)
                return np.float32(a / b)
        return super().value(node, env, res, divs)


def operations(r):
    return sum(1 for p in r.parts for node in ast.walk(p.expr) if isinstance(node, ast.BinOp))


def single_precision_only(r):
    """No sum and no guarded division: the routine's rule is single precision
    throughout."""
    calls = {getattr(n.func, "id", "") for p in r.parts for n in ast.walk(p.expr) if isinstance(n, ast.Call)}
    return not r.divs and not calls & transcript.BUILTINS


def bits(x):
    return np.float32(x).view(np.uint32)


# ---------------------------------------------------------------- tables

def update_numbers(model):
    """The update number of every UPDATE statement: its place among them in
    statement order."""
    ud = sorted(s["number"] for s in model.d["statements"] if s.get("kind") == "ud")
    return {s: k + 1 for k, s in enumerate(ud)}


def check_tables(model, listed):
    problems = []
    statements = {s["number"]: s for s in model.d["statements"]}
    # backsolves
    want = sorted((v for v in model.d["variables"] if v.get("backsolve")), key=lambda v: v["backsolve"]["routine"])
    rows = [row for b in listed["backsolve_blocks"] for row in b["rows"]]
    names = [b["name"] for b in listed["backsolve_blocks"]]
    if names != ["m00056", "m00057"]:
        problems.append("backsolve blocks %s, the description m00056, m00057" % names)
    if len(rows) != len(want):
        problems.append("%d backsolve routines, the description %d" % (len(rows), len(want)))
    for row, v in zip(rows, want):
        e = model.equations[v["backsolve"]["equation"]]
        w = {"variable": v.get("name") or v["storage"], "vcno": v["number"], "equation": e["name"],
             "eqno": e["number"], "statement": e["statement"]}
        for k, x in w.items():
            if row[k] != x:
                problems.append("backsolve routine %d: %s %s, the description %s"
                                % (v["backsolve"]["routine"], k, row[k], x))
    # updates
    numbers = update_numbers(model)
    want = sorted((c for c in model.d["coefficients"] if c.get("update")), key=lambda c: c["update"]["routine"])
    blocks = listed["update_blocks"]
    names = [b["name"] for b in blocks]
    if names != ["m%05d" % n for n in range(58, 68)]:
        problems.append("update blocks %s, the description m00058 to m00067" % names)
    for b in blocks:
        if b["name"] in EMPTY_UPDATE_BLOCKS and b["rows"]:
            problems.append("update block %s has rows; it has no statement" % b["name"])
    rows = [row for b in blocks for row in b["rows"] if "coefficient" in row]
    if len(rows) != len(want):
        problems.append("%d update routines, the description %d" % (len(rows), len(want)))
    for row, c in zip(rows, want):
        u = c["update"]
        st = [[s, numbers[s], statements[s].get("line") or 0] for s in u["statements"]]
        w = {"coefficient": c["name"], "csno": c["number"], "kind": u["kind"], "statements": st}
        for k, x in w.items():
            if row[k] != x:
                problems.append("update routine %d: %s %s, the description %s" % (u["routine"], k, row[k], x))
    return problems


# ---------------------------------------------------------------- routines

class Comparison:
    def __init__(self, model, routines, probe, keep=None):
        self.model, self.probe, self.keep = model, probe, keep
        self.backsolves = sorted((r for r in routines if r.kind == "backsolve"), key=lambda r: r.number)
        self.updates = sorted((r for r in routines if r.kind == "update"), key=lambda r: r.number)
        self.problems = []
        self.bitwise = set()

    def say(self, seed, n, text):
        self.problems.append("data set %d, routine %d: %s" % (seed, n, text))

    def run(self, sets):
        variables = [draw_variables(self.model, sizes, seed, {3: 0.35, 0: 0.1}.get(seed % 4, 0.0))
                     for seed, sizes, *_ in sets]
        request = {"data_sets": [dict(request_data(sizes, maps, values),
                                      variables={str(k): x.tolist() for k, (_, x) in v.items()})
                                 for (_, sizes, maps, values, _), v in zip(sets, variables)]}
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
        for (seed, sizes, maps, values, zdzval), v, got in zip(sets, variables, out):
            data, _ = evaluator_data(self.model, sizes, maps, values, zdzval)
            data = with_variables(self.model, data, v)
            self.compare_backsolves(seed, got["backsolves"], copy.deepcopy(data))
            self.compare_updates(seed, got["updates"], data)
        return self.problems

    def compare_backsolves(self, seed, got, data):
        if len(got) != len(self.backsolves):
            self.problems.append("data set %d: %d backsolves ran, the transcript has %d"
                                 % (seed, len(got), len(self.backsolves)))
            return
        for o, r in zip(got, self.backsolves):
            if o["vcno"] != r.head["variable_no"]:
                self.say(seed, r.number, "the probe ran variable %d here" % o["vcno"])
                return
            # the bound and the replay from the inputs the routine read
            bound = Absolute(self.model, data).run(r).values
            single = Single(self.model, data).run(r).values if single_precision_only(r) else None
            res = transcript.evaluate(self.model, r, data)
            self.compare(seed, r, o, res.values, bound, single, "values")
            if "stopped" not in o:
                self.compare_error(seed, r.number, o["error"], res.error)
            # the next routines read what this one wrote: the program's values,
            # so that every routine is compared on the inputs it read
            if "stopped" in o:
                return
            for alias in transcript.Data._aliases(self.model, r.target[0]):
                data.values.pop(alias, None)
            shape = res.values.shape
            data.values[r.target[0]] = np.array([value(x) for x in o["values"]]).reshape(shape, order="F")

    def compare_updates(self, seed, got, data):
        if len(got) != len(self.updates):
            self.problems.append("data set %d: %d updates ran, the transcript has %d"
                                 % (seed, len(got), len(self.updates)))
            return
        for o, r in zip(got, self.updates):
            if o["csno"] != r.head["coef_no"]:
                self.say(seed, r.number, "the probe ran coefficient %d here" % o["csno"])
                return
            res = transcript.evaluate(self.model, r, data)
            bound = Absolute(self.model, data).run(r).values
            single = Single(self.model, data).run(r).values if single_precision_only(r) else None
            self.compare(seed, r, o, res.values, bound, single, "change")

    def compare(self, seed, r, o, want, bound, single, key):
        if "stopped" in o:
            self.say(seed, r.number, "the routine stopped the run: %s" % o["stopped"].strip())
            return
        c = np.array([value(x) for x in o[key]], dtype=np.float64)
        t = np.asarray(want, dtype=np.float64).flatten(order="F")
        a = np.asarray(bound, dtype=np.float64).flatten(order="F")
        if c.shape != t.shape:
            self.say(seed, r.number, "%d values, the transcript %d" % (c.size, t.size))
            return
        tol = (operations(r) + 1) * U * a
        both_nan = np.isnan(c) & np.isnan(t)
        bad = ~both_nan & ~(np.abs(c - t) <= tol)
        if bad.any():
            k = [int(i) for i in np.flatnonzero(bad)[:4]]
            self.say(seed, r.number, "%d of %d values disagree; %s" % (
                int(bad.sum()), c.size, "; ".join("at %d %r, the transcript %r" % (i + 1, c[i], t[i]) for i in k)))
            return
        if single is not None:
            s = np.asarray(single, dtype=np.float32).flatten(order="F")
            differ = np.flatnonzero(bits(c.astype(np.float32)) != bits(s))
            if differ.size:
                i = int(differ[0])
                self.say(seed, r.number, "%d values differ from the single-precision replay in their bits; at %d %r, "
                         "the replay %r" % (differ.size, i + 1, c[i], float(s[i])))
            else:
                self.bitwise.add(r.number)

    def compare_error(self, seed, n, got, want):
        if got is None and want is None:
            return
        same = got is not None and want is not None and got["code"] == want["code"]
        same = same and [tuple(x) for x in got["indices"]] == [tuple(x) for x in want["indices"]]
        same = same and got.get("div") == want["div"] and f32(got["num"]) == f32(want["num"]) and \
            f32(got["den"]) == f32(want["den"])
        if not same:
            self.say(seed, n, "error %s, the transcript %s" % (got, want))


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--probe", required=True)
    p.add_argument("--seeds", default="1,2,3,4")
    p.add_argument("--description")
    p.add_argument("--keep", help="keep the request and the result in this folder")
    a = p.parse_args(argv)
    model = transcript.Model.load(a.description)
    routines = transcript.load(model)
    listed = json.loads(subprocess.run([a.probe, "--list"], stdout=subprocess.PIPE, text=True, check=True).stdout)
    problems = check_tables(model, listed)
    sets = data_sets(model, [int(s) for s in a.seeds.split(",")])
    comparison = Comparison(model, routines, a.probe, a.keep)
    problems += comparison.run(sets)
    for line in problems:
        print(line)
    print("%d backsolve and %d update routines on %d data sets (%d checked bit for bit): %s" % (
        len(comparison.backsolves), len(comparison.updates), len(sets), len(comparison.bitwise),
        "%d disagreements" % len(problems) if problems else "all agree"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
