#!/usr/bin/env python3
"""Checks a data-only run of trov on a base that mkdb wrote, from the run's own
files: its CVL file (every coefficient under its four-digit header, and the
set part: sizes, element names, subset maps) and its LOG.

    trov_data_check.py DESCRIPTION VOCABULARY MEANT CVL LOG

MEANT is what mkdb meant (mkdb --json), CVL the run's CVL file as
`har_values --json` reads it. Each failure is one line; exit status 1 when
there is any, 0 otherwise.

- Sets: every set has the elements it should: those of its header in the
  base, those the model lists, or those its construction gives from others
  (a union, a complement, the endowments whose flag is positive).
- Subset maps: the positions, in the big set, of the small set's elements.
- Reads: every read coefficient holds exactly the base's values.
- Formulas: every statement of every formula routine is evaluated by the
  transcript (tests/transcript) on the values the run gives the coefficients
  it reads, and each element it writes (and no later statement of the same
  coefficient rewrites) agrees with the run's value within 16 epsilons of
  single precision (2**-24) of the size of its terms: the expression's value
  with every operand taken by its magnitude, a difference as a sum, a
  quotient a/b as |a|/|b| + |a/b| |b|/|b|, and a function by the first-order
  growth of its argument's error. The program rounds to single precision
  where the model's rules say, once per stored value; the transcript works in
  double precision, so the difference is the routine's own rounding.
- Assertions hold, the set formula gives set 24, and the LOG echoes every
  formula and both assertions.
"""

import ast
import collections
import json
import os
import re
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "transcript"))
import transcript  # noqa: E402

EPS = 2.0 ** -24
FACTOR = 16.0


def expected_sets(desc, vocab, meant):
    """Element names of every set, as the run should build them."""
    st = {s["set"]: s for s in desc["statements"] if s["kind"] == "st"}
    rows = {r["coef"]: r for r in vocab["coefficients"]}
    names = {}
    for s in sorted(desc["sets"], key=lambda s: st[s["number"]]["number"]):
        n, el, stmt = s["number"], s["elements"], st[s["number"]]
        if isinstance(el, list):
            names[n] = list(el)
        elif el == "read":
            names[n] = list(meant[stmt["file"]][stmt["header"]]["values"])
        else:
            made = stmt["made"]
            if "union" in made:
                a, b = (names[k] for k in made["union"])
                names[n] = a + [e for e in b if e not in a]
            elif "difference" in made:
                a, b = (names[k] for k in made["difference"])
                names[n] = [e for e in a if e not in b]
            else:
                r = rows[made["positive"]]
                flags = meant[r["file"]][r["header"]]["values"]
                names[n] = [e for e, f in zip(names[made["within"]], flags) if f > 0]
    return names


def run_sets(cvl):
    """Element names and subset maps as the run's CVL file holds them."""
    size, elad, stel = cvl["SSZ"]["values"], cvl["ELAD"]["values"], cvl["STEL"]["values"]
    names = {k + 1: stel[elad[k] - 1:elad[k] - 1 + size[k]] if size[k] > 0 else [] for k in range(len(size))}
    start, ssmp, small = cvl["SSMS"]["values"], cvl["SSMP"]["values"], cvl["SSLS"]["values"]
    maps = {k + 1: ssmp[start[k] - 1:start[k] - 1 + size[small[k] - 1]] for k in range(len(small))}
    return names, maps


def run_values(model, desc, cvl, sizes):
    """Every coefficient's values in the run, shaped by its arguments."""
    values = {}
    for c in desc["coefficients"]:
        h = cvl.get("%04d" % c["number"])
        if h is None:
            continue
        shape = tuple(a["fixed"] if isinstance(a, dict) else sizes[a] for a in c["args"])
        a = np.array(h["values"], dtype=np.float64)
        values[transcript._operand_name(c)] = a.reshape(shape, order="F") if shape else np.array(a[0])
    return values


class Magnitude(transcript.Evaluator):
    """The size of the terms of an expression (module docstring)."""

    def size(self, node, env):
        if isinstance(node, ast.Constant):
            return abs(float(node.value))
        if isinstance(node, ast.Name) and not (node.id in env):
            return abs(self.element(node.id, [], env))
        if isinstance(node, ast.UnaryOp):
            return self.size(node.operand, env)
        if isinstance(node, ast.BinOp):
            ma, mb = self.size(node.left, env), self.size(node.right, env)
            if isinstance(node.op, (ast.Add, ast.Sub)):
                return ma + mb
            a, b = self.real(node.left, env), self.real(node.right, env)
            if isinstance(node.op, ast.Mult):
                return ma * abs(b) + abs(a) * mb
            if b == 0.0:
                return 0.0
            return ma / abs(b) + abs(a / b) * mb / abs(b)
        if isinstance(node, ast.Call):
            f = node.func.id
            if f == "SUM":
                idx, s = node.args[0].id, int(node.args[1].id[1:])
                total = 0.0
                for k in range(1, self.data.size(s) + 1):
                    inner = dict(env)
                    inner[idx] = (k, s)
                    total += self.size(node.args[2], inner)
                return total
            if f == "IF":
                res = transcript.Result()
                return self.size(node.args[1], env) if self.cond(node.args[0], env, res, {}) else 0.0
            if f == "SIZE":
                return float(self.data.size(int(node.args[0].id[1:])))
            if f in ("LOG", "EXP", "SQRT", "ABS", "MAX", "MIN"):
                x = self.real(node.args[0], env)
                mx = self.size(node.args[0], env)
                with np.errstate(all="ignore"):
                    if f == "LOG":
                        return abs(float(np.log(abs(x)))) + (mx / abs(x) if x != 0.0 else 0.0)
                    if f == "EXP":
                        return float(np.exp(x)) * (1.0 + mx)
                    if f == "SQRT":
                        return float(np.sqrt(abs(x))) + (0.5 * mx / float(np.sqrt(abs(x))) if x != 0.0 else 0.0)
                    return max(self.size(a, env) for a in node.args)
            return abs(self.element(f, node.args, env))
        return 0.0

    def real(self, node, env):
        return self.value(node, env, transcript.Result(), {})


def check_formulas(model, desc, routines, data, out):
    by_statement = {}
    for r in routines:
        st = r.head.get("statement")
        for s in st if isinstance(st, list) else [st]:
            by_statement[s] = r
    order = [s for s in desc["statements"] if s["kind"] in ("fm", "as", "sf")]
    # The last statement that writes each coefficient's element.
    last_writer = {}
    results = {}
    for s in order:
        r = by_statement[s["number"]]
        res = transcript.evaluate(model, r, data)
        results[s["number"]] = res
        if r.kind == "formula":
            for pos in res.written:
                last_writer[(r.head["coef_no"], pos)] = s["number"]
    checked = collections.Counter()
    for s in order:
        r, res = by_statement[s["number"]], results[s["number"]]
        if r.kind == "assertion":
            if res.failed:
                out.append("assertion of statement %d fails at %s" % (s["number"], res.failed[:3]))
            continue
        if r.kind == "setformula":
            continue
        name = r.target[0]
        got = data.array(model, name)
        mag = Magnitude(model, data)
        part = r.parts[0]
        for env in mag.loops(part.loops, {}):
            if part.where is not None and not mag.cond(part.where, env, transcript.Result(), {}):
                continue
            pos = tuple(mag.position(a, env) for a in part.target[1])
            if last_writer[(r.head["coef_no"], pos)] != s["number"]:
                continue
            want = float(np.asarray(res.values)[tuple(p - 1 for p in pos)]) if pos else float(res.values)
            have = float(np.asarray(got)[tuple(p - 1 for p in pos)]) if pos else float(got)
            checked[r.head["coef_no"]] += 1
            # The size of the terms is at least the value's own: most
            # elements need no more.
            if abs(have - want) <= FACTOR * EPS * abs(want):
                continue
            tol = FACTOR * EPS * mag.size(part.expr, env)
            if not abs(have - want) <= tol:
                out.append("%s%s (statement %d): the run has %r, the transcript %r, tolerance %.3g"
                           % (name, pos, s["number"], have, want, tol))
                if len(out) > 50:
                    return checked
    return checked


def main(argv):
    if len(argv) != 6:
        print(__doc__.strip().splitlines()[5], file=sys.stderr)
        return 2
    paths = argv[1:]
    desc, vocab, meant, cvl = (json.load(open(p)) for p in paths[:4])
    with open(paths[4], errors="replace") as f:
        log = f.read()
    out = []
    model = transcript.Model(desc)

    want = expected_sets(desc, vocab, meant)
    names, maps = run_sets(cvl)
    for n in sorted(want):
        if [e.lower() for e in names.get(n, [])] != [e.lower() for e in want[n]]:
            out.append("set %d: the run has %s, the base means %s" % (n, names.get(n), want[n]))
    for s in desc["subsets"]:
        big = [e.lower() for e in want[s["big"]]]
        expect = [big.index(e.lower()) + 1 for e in want[s["small"]]]
        if maps[s["number"]] != expect:
            out.append("subset %d: the run's map is %s, the base's %s" % (s["number"], maps[s["number"]], expect))
    sizes = {n: len(v) for n, v in want.items()}
    values = run_values(model, desc, cvl, sizes)
    rows = {r["coef"]: r for r in vocab["coefficients"]}
    for c in desc["coefficients"]:
        if c.get("read"):
            r = rows[c["number"]]
            base = np.array(meant[r["file"]][r["header"]]["values"], dtype=np.float32)
            have = np.asarray(values[transcript._operand_name(c)]).flatten(order="F").astype(np.float32)
            if base.shape != have.shape or not np.array_equal(base, have):
                out.append("coefficient %d (%s): the run read other values than the base holds" % (c["number"], c["name"]))
    data = transcript.Data(sizes, maps, values)
    routines = transcript.read_all()
    checked = check_formulas(model, desc, [r for r in routines if r.kind in ("formula", "assertion", "setformula")],
                             data, out)
    formula_coefs = {c["number"] for c in desc["coefficients"] if c.get("formulas")}
    for c in sorted(formula_coefs - set(checked)):
        out.append("coefficient %d: no element compared" % c)
    # The LOG: every formula echoed, both assertions and the set formula.
    counts = collections.Counter(re.findall(r"^ *Formula for '([^']*)'", log, re.M))
    for c in desc["coefficients"]:
        n = len(c.get("formulas", []))
        if n and counts[c["name"]] < n:
            out.append("LOG: %d echoes of the formulas of %s, not %d" % (counts[c["name"]], c["name"], n))
    for line in ("Assertion at line number 321", "Assertion at line number 332", "Formula for set 'ENDWS_COMM'"):
        if line not in log:
            out.append("LOG: no line %r" % line)
    for o in out:
        print(o)
    print("%d coefficients of formulas compared, %d elements" % (len(checked), sum(checked.values())))
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
