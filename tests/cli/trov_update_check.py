#!/usr/bin/env python3
"""Checks the updated data of a one-step Johansen run of trov against its
own Solution file: every coefficient that an update routine carries must
hold, on the updated data files, its value on the original files plus the
change that the transcript's update (tests/transcript) computes from the
run's solution.

    trov_update_check.py VOCABULARY BASE SOLUTION FILE=UPDATED...

BASE holds the original files as `mkdb --dump` reads them ({"DATA":
{"C008": ...}, ...}); SOLUTION the run's Solution file and each UPDATED the
updated version of the logical file FILE (DATA, PARM, POVD) as `har_values
--json` reads them. Each failure is one line; exit status 1
when there is any, 0 otherwise; the last line counts what was compared.

The solution. VARS and VNCP name the condensed and backsolved variables and
their numbers of components. ORND lists the endogenous components, CMND
the cumulatively retained ones (CUMS their values, PCUM each variable's
first position), SHCK the shocked components (SHOC their values, PSHK each
variable's first position); every other exogenous component is 0. A list
is a count per variable and, only for a variable listed in part, the
numbers of its listed components (the "L" header). Every endogenous
component must be retained and every variable an update reads must be on
the file, else the check cannot be made (a failure).

The tolerance. The program holds the data and the solution in single
precision: it reads each value exactly from the files and forms
V + dV with dV from the update's formula (a product update V (p + q) / 100:
two quotients, a sum, a product; a change: its own few operations), then
rounds the sum. Each operation rounds once, by at most u = 2**-24 of its
result, and each result is bounded by M, the size of the terms: |V| plus
the change's formula with every operand taken by its magnitude (as the
data-only check sizes its formulas). The solution values on the file are
those the program used, or their rounding to single precision if it
solved in more (once more u per variable). At most 7 roundings reach the
updated value, so |new - (V + dV)| <= 7 u M (1 + O(u)); the check allows
8 u M. The transcript evaluates in double precision (its own error, ~1e-16
M, is far below). A coefficient that no update carries does not change
in the simulation and is not written to an updated file; where one is,
it must hold its original values, bit for bit. The coefficients that
formulas set, and updates carry, go to no data file: they are counted.
The run must change at least one coefficient beyond rounding (a zero
solution would agree with the transcript's changes, all zero).
"""

import ast
import json
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "transcript"))
sys.path.insert(0, HERE)
import transcript  # noqa: E402
from trov_data_check import Magnitude  # noqa: E402

U = 2.0 ** -24
FACTOR = 8.0


def f32(values):
    return np.asarray(values, dtype=np.float32).astype(np.float64)


def component_list(sol, head, counts_of):
    """Per variable, the 0-based component numbers a list holds."""
    counts = sol[head]["values"]
    entries = list(sol.get(head[:3] + "L", {"values": []})["values"])
    out, pos = [], 0
    for count, n in zip(counts, counts_of):
        if count == n:
            out.append(list(range(n)))
        else:
            out.append([k - 1 for k in entries[pos:pos + count]])
            pos += count
    if pos != len(entries):
        raise ValueError("%s: %d entries, %d used" % (head, len(entries), pos))
    return out


def solution_values(model, data, sol, out):
    """Every condensed and backsolved variable's values by name, shaped by
    its argument sets, first argument fastest."""
    names = [n.strip() for n in sol["VARS"]["values"]]
    ncomp = [int(n) for n in sol["VNCP"]["values"]]
    endo = component_list(sol, "ORND", ncomp)
    kept = component_list(sol, "CMND", ncomp)
    shocked = component_list(sol, "SHCK", ncomp)
    cums, pcum = f32(sol["CUMS"]["values"]), sol["PCUM"]["values"]
    shoc, pshk = f32(sol.get("SHOC", {"values": []})["values"]), sol["PSHK"]["values"]
    by_lower = {k.lower(): k for k, e in model.operands.items() if e[0] == "variable"}
    values = {}
    for k, name in enumerate(names):
        op = by_lower.get(name.lower())
        if op is None:
            out.append("the Solution file's variable %s is not in the model" % name)
            continue
        shape = data.shape(model, op)
        if int(np.prod(shape)) != ncomp[k]:
            out.append("%s: %d components on the file, %d from its sets" % (name, ncomp[k], int(np.prod(shape))))
            continue
        missing = sorted(set(endo[k]) - set(kept[k]))
        if missing:
            out.append("%s: endogenous components %s not retained" % (name, missing[:5]))
        v = np.zeros(ncomp[k])
        for j, c in enumerate(kept[k]):
            v[c] = cums[pcum[k] - 1 + j]
        for j, c in enumerate(shocked[k]):
            v[c] = shoc[pshk[k] - 1 + j]
        values[op] = v.reshape(shape, order="F") if shape else np.array(v[0])
    return values


def operands_of(routine):
    names = set()
    for part in routine.parts:
        for n in ast.walk(part.expr):
            if isinstance(n, ast.Call) and isinstance(n.func, ast.Name):
                names.add(n.func.id)
            elif isinstance(n, ast.Name):
                names.add(n.id)
    return names


def change_sizes(model, data, routine):
    """The size of the terms of each element's change (0-based positions),
    from the statement that writes it last."""
    mag = Magnitude(model, data)
    out = {}
    for part in routine.parts:
        for env in mag.loops(part.loops, {}):
            pos = tuple(mag.position(a, env) - 1 for a in part.target[1])
            out[pos] = mag.size(part.expr, env)
    return out


def main(argv):
    vocab_path, base_path, sol_path = argv[1:4]
    with open(vocab_path) as f:
        vocab = json.load(f)
    with open(base_path) as f:
        base = json.load(f)
    with open(sol_path) as f:
        sol = json.load(f)
    upd = {}
    for arg in argv[4:]:
        logical, _, path = arg.partition("=")
        with open(path) as f:
            upd[logical] = json.load(f)
    model = transcript.Model.load()
    routines = transcript.load(model)
    updates = [r for r in routines if r.kind == "update"]
    data, _ = transcript.har_data(model, base, vocab)
    # The sets the model makes from the files' sets (unions, differences,
    # the endowments whose flag is positive): their sizes and maps, as the
    # equation checker builds them.
    sys.path.insert(0, os.path.join(HERE, "..", "checker"))
    import model as checker_model  # noqa: E402
    import system  # noqa: E402
    full, _ = system.har_base(checker_model.Model(), base, vocab)
    data.sizes, data.maps = full.sizes, full.maps
    out = []
    variables = solution_values(model, data, sol, out)
    where = {r["coef"]: (r["file"], r["header"]) for r in vocab["coefficients"]}
    carried = set()
    compared = exact = 0
    worst = 0.0  # the largest difference in units of u M
    formula_set = []
    moved = []  # the coefficients the run changed beyond rounding
    for r in updates:
        number = r.head["coef_no"]
        name = r.target[0]
        for op in operands_of(r):
            e = model.operands.get(op)
            if e is not None and e[0] == "variable" and not any(
                    a in variables for a in [op] + transcript.Data._aliases(model, op)):
                out.append("update %d of %s reads %s, which the Solution file does not hold" % (r.number, name, op))
        if number not in where:
            # set by a formula, not read: its updated values go to no data
            # file (only to the file of updated formula data, when asked)
            formula_set.append(name)
            continue
        carried.add(number)
        for op, v in variables.items():
            data.values[op] = v
        res = transcript.evaluate(model, r, data)
        file, header = where[number]
        before = data.array(model, name)
        got = upd.get(file, {}).get(header)
        if got is None:
            out.append("%s (%s %s) is not on the updated file" % (name, file, header))
            continue
        after = f32(got["values"]).reshape(before.shape, order="F") if before.shape else f32(got["values"])[0]
        want = before + res.values
        if np.any(np.abs(np.asarray(after) - np.asarray(before)) > FACTOR * U * np.abs(np.asarray(before))):
            moved.append(name)
        mags = None
        for pos in np.ndindex(*before.shape) if before.shape else [()]:
            compared += 1
            have, w = float(np.asarray(after)[pos]), float(np.asarray(want)[pos])
            if have == w:
                exact += 1
                continue
            if mags is None:
                mags = change_sizes(model, data, r)
            v0 = float(np.asarray(before)[pos])
            tol = FACTOR * U * (abs(v0) + mags.get(pos, 0.0))
            worst = max(worst, abs(have - w) / tol * FACTOR if tol > 0 else float("inf"))
            if not abs(have - w) <= tol:
                out.append("%s%s: updated %r, original %r plus change %r is %r (tolerance %.3g)" % (
                    name, tuple(p + 1 for p in pos), have, v0, float(np.asarray(res.values)[pos]), w, tol))
                if len(out) > 40:
                    break
    # A coefficient no update carries is on an updated file only unchanged.
    unchanged = 0
    for row in vocab["coefficients"]:
        if row["coef"] in carried:
            continue
        a = base.get(row["file"], {}).get(row["header"])
        b = upd.get(row["file"], {}).get(row["header"])
        if a is None or b is None:
            continue
        if a["values"] != b["values"]:
            out.append("coefficient %d (%s %s), which no update carries, changed" % (row["coef"], row["file"],
                                                                                   row["header"]))
        unchanged += 1
    # The shocks must move the data: a run whose solution is zero would
    # agree with the transcript's changes, all zero.
    still = [r.target[0] for r in updates if r.head["coef_no"] in carried and r.target[0] not in moved]
    if not moved:
        out.append("the run changes no updated coefficient beyond rounding")
    for line in out:
        print(line)
    print("%d updated coefficients on the data files, %d elements compared (%d equal in double precision, the "
          "largest difference %.3g u M); changed by the run: %d, unchanged: %s; %d coefficients no update "
          "carries on the updated files, unchanged; %d updated coefficients set by formulas: %s" % (
              len(carried), compared, exact, worst, len(moved), " ".join(still) or "none", unchanged,
              len(formula_set), " ".join(formula_set)))
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
