#!/usr/bin/env python3
"""Checks trov's simulations from their own files, against computations that
owe nothing to the program.

    trov_solution_check.py closure STANDARD CMF...
    trov_solution_check.py johansen SOLUTION DUMP CMF
    trov_solution_check.py files SOLUTION DUMP CMF

closure: the closure statements ("exogenous ...", "endogenous ...", "rest
...") of each Command file, comments dropped and blanks closed up, are
exactly those of STANDARD, in the same order.

johansen: SOLUTION is the Solution file of a one-step Johansen run of the
Command file CMF as `har_values --json` reads it, DUMP the run's data base
as `mkdb --dump --json` writes it. The equation checker (tests/checker)
assembles the condensed system on that base from the equations in their
original form and the transcript of the compiled routines, solves it in
double precision for the closure and shocks of CMF, and backsolves: the
exact solution of the system, against which the program's (single-precision
entries and formulas) is held. Then:

- the Solution file lists every condensed and backsolved variable of the
  model, in model order, with its number of components;
- its closure ("OREX"/"OREL", "ORND"/"ORNL") is the closure of CMF, its
  shocked components ("SHCK"/"SHCL") and their values ("SHOC") the shocks
  of CMF;
- the results ("CUMS", over the retained components of "CMND"/"CMNL", every
  endogenous one when the Command file retains no subset) of every component,
  backsolved variables included, equal the checker's solve:
  |trov - checker| <= 1e-4 max(1, |checker|).

files: the first two of these on the Solution file of any run of CMF.

A wrong term, sign or coefficient moves results by far more than the
bound. Each failure
is one line; exit status 1 when there is any, 0 otherwise."""

import json
import os
import re
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "checker"))

import checker  # noqa: E402
import closure  # noqa: E402
import numeric  # noqa: E402
import system  # noqa: E402

BOUND = 1e-4


def closure_statements(path):
    """The closure statements of a Command file, in order, each its words
    joined by one blank (lower case: statement words are not case
    sensitive, nor are the model's names)."""
    with open(path) as f:
        text = re.sub(r"!.*", "", f.read())
    out = []
    for stmt in text.split(";"):
        words = stmt.split()
        if words and words[0].lower() in ("exogenous", "endogenous", "rest"):
            out.append(" ".join(words).lower())
    return out


def check_closures(standard, paths):
    want = closure_statements(standard)
    faults = []
    if not want:
        faults.append("%s: no closure statements" % standard)
    for p in paths:
        got = closure_statements(p)
        if got == want:
            continue
        k = next(k for k in range(max(len(got), len(want)))
                 if k >= len(got) or k >= len(want) or got[k] != want[k])
        a = got[k].split() if k < len(got) else []
        b = want[k].split() if k < len(want) else []
        w = next((j for j in range(max(len(a), len(b))) if a[j:j + 1] != b[j:j + 1]), 0)
        faults.append("%s: closure statement %d, word %d: %s, the standard's %s" % (
            os.path.basename(p), k + 1, w + 1, " ".join(a[w:w + 3]) or "(none)", " ".join(b[w:w + 3]) or "(none)"))
    return faults


def values(sol, header):
    return list(sol[header]["values"]) if header in sol else None


def component_list(counts, flat, ncomp):
    """Per variable the component numbers (from 1) of a count/list pair;
    a variable whose count is all of its components has none listed."""
    out, at = [], 0
    for c, n in zip(counts, ncomp):
        if c == n:
            out.append(list(range(1, n + 1)))
        elif c == 0:
            out.append([])
        else:
            out.append(list(flat[at:at + c]))
            at += c
    return out, at


def check_solution(sol_path, dump, cmf, solve=True):
    with open(sol_path) as f:
        sol = json.load(f)
    ck = checker.checker_of(checker.load(sorted(
        os.path.join(checker.TROV_SOURCES, f) for f in os.listdir(checker.TROV_SOURCES) if f.endswith(".eq"))))
    m = ck.m
    data = checker.base_data(ck, dump)
    sys_ = system.System(ck, data)
    cc = closure.CommandClosure(cmf)
    exo, shocks = cc.exogenous(sys_), cc.shock_list(sys_)
    if solve:
        want = sys_.solve(exo, shocks)
    faults = []

    def fault(text):
        if len(faults) < 40:
            faults.append(text)

    # The variables: every condensed and backsolved one, in model order.
    model_vars = [v for v in m.d["variables"] if m.attrs[v["number"]]["status"] in ("c", "b")]
    names = [m.canon(v.get("name") or v["storage"]) for v in model_vars]
    shapes = {n: numeric.var_shape(m, data, n) for n in names}
    ncomp = [int(np.prod(shapes[n])) if shapes[n] else 1 for n in names]
    vars_ = [m.canon(x) for x in values(sol, "VARS") or []]
    if vars_ != names:
        extra = sorted(set(vars_) - set(names))
        missing = sorted(set(names) - set(vars_))
        fault("VARS: %d variables, the model's condensed and backsolved %d; not the model's: %s; missing: %s" % (
            len(vars_), len(names), " ".join(extra[:10]) or "none", " ".join(missing[:10]) or "none"))
        return faults
    if values(sol, "VNCP") != ncomp:
        fault("VNCP: the numbers of components are not the model's on this base")
        return faults
    missing_results = [n for n in names if n not in want] if solve else []
    if missing_results:
        fault("the checker has no values of %s" % " ".join(missing_results[:10]))
        return faults

    # The closure and the shocks.
    exo_of = {name: set(int(k) + 1 for k in comps) for name, comps in exo}
    shock_of = {}
    for name, comps, value in shocks:
        for k in comps:
            shock_of[(name, int(k) + 1)] = value
    orex, orel = values(sol, "OREX"), values(sol, "OREL") or []
    ornd, ornl = values(sol, "ORND"), values(sol, "ORNL") or []
    shck, shcl = values(sol, "SHCK"), values(sol, "SHCL") or []
    shoc = values(sol, "SHOC") or []
    for h, v in (("OREX", orex), ("ORND", ornd), ("SHCK", shck)):
        if v is None or len(v) != len(names):
            fault("%s: not one count per variable" % h)
            return faults
    ex_lists, n_ex = component_list(orex, orel, ncomp)
    nd_lists, n_nd = component_list(ornd, ornl, ncomp)
    sh_lists, n_sh = component_list(shck, shcl, ncomp)
    if (n_ex, n_nd, n_sh) != (len(orel), len(ornl), len(shcl)):
        fault("OREL, ORNL or SHCL: not as long as their counts say")
        return faults
    for name, n, ex, nd in zip(names, ncomp, ex_lists, nd_lists):
        if set(ex) != exo_of.get(name, set()):
            fault("%s: exogenous components %s, the Command file's %s" % (
                name, short(ex), short(sorted(exo_of.get(name, set())))))
        if sorted(ex + nd) != list(range(1, n + 1)):
            fault("%s: exogenous and endogenous lists do not split its %d components" % (name, n))
    at = 0
    for name, sh in zip(names, sh_lists):
        for k in sh:
            value = shoc[at] if at < len(shoc) else None
            at += 1
            if (name, k) not in shock_of:
                fault("%s component %d shocked; the Command file does not shock it" % (name, k))
            elif value is None or abs(value - shock_of[(name, k)]) > 1e-6 * max(1.0, abs(shock_of[(name, k)])):
                fault("%s component %d: shock %s, the Command file's %g" % (name, k, value, shock_of[(name, k)]))
    if at != len(shoc):
        fault("SHOC: %d values for %d shocked components" % (len(shoc), at))
    shocked = {(name, k) for name, sh in zip(names, sh_lists) for k in sh}
    left = sorted(set(shock_of) - shocked)
    if left:
        fault("shocks of the Command file not on the Solution file: %s" % short(left))

    if not solve:
        if not faults:
            print("the %d condensed and backsolved variables, the closure and the %d shocked components of %s" % (
                len(names), len(shock_of), os.path.basename(cmf)))
        return faults

    # The results: the retained components of every variable, then the
    # exogenous ones (their shock, or 0), against the checker's solve.
    cmnd, cmnl = values(sol, "CMND"), values(sol, "CMNL") or []
    cums = values(sol, "CUMS") or []
    if cmnd is None or len(cmnd) != len(names):
        fault("CMND: not one count per variable")
        return faults
    kept, n_kept = component_list(cmnd, cmnl, ncomp)
    if kept != nd_lists:
        fault("CMND: the retained components are not the endogenous ones (the Command file retains no subset)")
    if len(cums) != sum(len(k) for k in kept):
        fault("CUMS: %d values for %d retained components" % (len(cums), sum(len(k) for k in kept)))
        return faults
    at, worst, compared = 0, (0.0, None), 0
    results = {}
    for name, n, ret, ex in zip(names, ncomp, kept, ex_lists):
        w = np.asarray(want[name], dtype=float).flatten(order="F")
        got = {}
        for k in ret:
            got[k] = cums[at]
            at += 1
        for k in ex:
            got[k] = shock_of.get((name, k), 0.0)
        results[name] = np.array([got.get(k, np.nan) for k in range(1, n + 1)])
        for k, g in sorted(got.items()):
            ref = w[k - 1]
            err = abs(g - ref) / max(1.0, abs(ref))
            compared += 1
            if err > worst[0]:
                worst = (err, "%s(%d)" % (name, k))
            if err > BOUND:
                fault("%s component %d: trov %.7g, checker %.7g" % (name, k, g, ref))
    if not faults:
        print("%d components of %d variables agree with the checker's solve; worst %.3g at %s" % (
            compared, len(names), worst[0], worst[1]))
    else:
        for line in residuals(sys_, m, results):
            print(line)
    return faults


def residuals(sys_, m, results, count=8):
    """A trace for a failed comparison: the rows of the checker's system
    that the program's results satisfy worst, by residual ratio (the
    residual over the sum of the absolute values of the row's terms). A
    wrong term or coefficient of the program shows as a large ratio in its
    equation's rows; results that satisfy every row to a few units of single
    precision and still differ owe the difference to the system's
    conditioning."""
    L = sys_.layout
    x = np.zeros(L.ncols)
    for v, (c0, n) in L.cols.items():
        x[c0:c0 + n] = results[m.canon(m.vars[v].get("name") or m.vars[v]["storage"])]
    A = sys_.sparse_matrix().tocsr()
    ratio = np.abs(A @ x) / np.maximum(abs(A) @ np.abs(x), np.finfo(float).tiny)
    rows = {}
    for e in m.condensed_eqs():
        r0, nr = L.rows[e["number"]]
        for k in range(nr):
            rows[r0 + k] = "%s(%d)" % (e["name"], k + 1)
    out = ["trace: the program's results in the checker's system, worst rows by residual ratio:"]
    for i in np.argsort(-ratio)[:count]:
        out.append("  %s %.3g" % (rows[i], ratio[i]))
    return out


def short(xs, n=8):
    xs = list(xs)
    return "[%s%s]" % (", ".join(str(x) for x in xs[:n]), ", ..." if len(xs) > n else "")


def main(argv):
    if len(argv) >= 3 and argv[0] == "closure":
        faults = check_closures(argv[1], argv[2:])
    elif len(argv) == 4 and argv[0] in ("johansen", "files"):
        faults = check_solution(*argv[1:], solve=argv[0] == "johansen")
    else:
        sys.exit(__doc__.split("\n\n")[1])
    for f in faults:
        print("FAIL: %s" % f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
