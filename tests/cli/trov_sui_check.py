#!/usr/bin/env python3
"""Checks the file of updated FORMULA(INITIAL) data that a one-step Johansen
run of trov writes ("sui = yes ;") against the run's own CVL file and
Solution file.

    trov_sui_check.py DESCRIPTION VOCABULARY BASE CVL SOLUTION SUI

BASE holds the original files as `mkdb --dump` reads them; CVL, SOLUTION
and SUI the run's CVL file, Solution file and SUI file as `har_values
--json` reads them. Each failure is one line; exit status 1 when there is
any, 0 otherwise; the last line counts what was compared.

- Headers: the file holds one header per coefficient that a FORMULA(INITIAL)
  of the description sets, named by the coefficient's number right-justified
  in four characters, and nothing else beside the creation information and
  history headers of every new file.
- Values: the transcript (tests/transcript) evaluates the FORMULA(INITIAL)
  on the values the run gives its operands (the CVL file, written before the
  simulation changes anything), then the coefficient's update on that value
  and on the run's solution (read as trov_update_check.py reads it); a
  coefficient no update carries keeps its formula's value. The run's value
  must agree with formula plus change within the run's single-precision
  rounding: 16 u of the size of the formula's terms (as trov_data_check.py
  argues for a formula) plus 8 u of the size of the updated value's terms
  (as trov_update_check.py argues for an update), u = 2**-24.
- The run must change at least one of them beyond rounding.
"""

import json
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "transcript"))
sys.path.insert(0, HERE)
import transcript  # noqa: E402
from trov_data_check import Magnitude, run_values  # noqa: E402
from trov_update_check import change_sizes, f32, solution_values  # noqa: E402

U = 2.0 ** -24
FORMULA_FACTOR = 16.0
UPDATE_FACTOR = 8.0
RECORDS = {"XXCD", "XXCP", "XXCR", "XXHS"}


def main(argv):
    desc_path, vocab_path, base_path, cvl_path, sol_path, sui_path = argv[1:7]
    loaded = []
    for p in (desc_path, vocab_path, base_path, cvl_path, sol_path, sui_path):
        with open(p) as f:
            loaded.append(json.load(f))
    desc, vocab, base, cvl, sol, sui = loaded
    model = transcript.Model.load()
    routines = transcript.load(model)
    data, _ = transcript.har_data(model, base, vocab)
    sys.path.insert(0, os.path.join(HERE, "..", "checker"))
    import model as checker_model  # noqa: E402
    import system  # noqa: E402
    full, _ = system.har_base(checker_model.Model(), base, vocab)
    data.sizes, data.maps = full.sizes, full.maps
    data.values.update(run_values(model, desc, cvl, data.sizes))
    out = []
    variables = solution_values(model, data, sol, out)

    by_statement = {}
    update_of = {}
    for r in routines:
        st = r.head.get("statement")
        for s in st if isinstance(st, list) else [st]:
            by_statement.setdefault(s, r)
        if r.kind == "update":
            update_of[r.head["coef_no"]] = r
    coefs = {c["number"]: c for c in desc["coefficients"]}
    initial = [s for s in desc["statements"] if s["kind"] == "fm" and s.get("initial")]
    want_headers = {"%4d" % s["coef"] for s in initial}
    # Beside them, the creation information and the history that every new
    # file of the run carries.
    sui = {h: v for h, v in sui.items() if h not in RECORDS}
    have_headers = set(sui)
    for h in sorted(set(sui) - want_headers):
        out.append("the SUI file holds header %r, which no FORMULA(INITIAL) sets" % h)
    for h in sorted(want_headers - have_headers):
        out.append("the SUI file lacks header %r" % h)

    compared = updated = 0
    moved = []
    worst = 0.0
    for s in initial:
        number = s["coef"]
        head = "%4d" % number
        if head not in sui:
            continue
        r = by_statement[s["number"]]
        name = r.target[0]
        res = transcript.evaluate(model, r, data)
        start = np.asarray(res.values, dtype=np.float64)
        mag = Magnitude(model, data)
        fsize = np.zeros(start.shape)
        part = r.parts[0]
        for env in mag.loops(part.loops, {}):
            if part.where is not None and not mag.cond(part.where, env, transcript.Result(), {}):
                continue
            pos = tuple(mag.position(a, env) - 1 for a in part.target[1])
            fsize[pos] = mag.size(part.expr, env)
        change = np.zeros(start.shape)
        csize = {}
        u = update_of.get(number)
        if u is not None:
            updated += 1
            saved = data.values.get(name)
            data.values[name] = start
            for op, v in variables.items():
                data.values[op] = v
            change = np.asarray(transcript.evaluate(model, u, data).values, dtype=np.float64)
            csize = change_sizes(model, data, u)
            if saved is not None:
                data.values[name] = saved
        want = start + change
        got = f32(sui[head]["values"])
        if got.size != want.size:
            out.append("%s (%s): %d values on the SUI file, %d from its sets" % (name, head, got.size, want.size))
            continue
        got = got.reshape(want.shape, order="F") if want.shape else got[0]
        if np.any(np.abs(np.asarray(got) - start) > UPDATE_FACTOR * U * np.abs(start)):
            moved.append(name)
        for pos in np.ndindex(*want.shape) if want.shape else [()]:
            compared += 1
            have, w = float(np.asarray(got)[pos]), float(want[pos])
            tol = FORMULA_FACTOR * U * float(fsize[pos]) + UPDATE_FACTOR * U * (abs(float(start[pos])) +
                                                                                 csize.get(pos, 0.0))
            if have == w:
                continue
            worst = max(worst, abs(have - w) / tol if tol > 0 else float("inf"))
            if not abs(have - w) <= tol:
                out.append("%s%s: SUI value %r, formula %r plus change %r is %r (tolerance %.3g)" % (
                    name, tuple(p + 1 for p in pos), have, float(start[pos]), float(change[pos]), w, tol))
                if len(out) > 40:
                    break
        if coefs[number].get("update") is not None and u is None:
            out.append("%s: the description updates it, the transcript has no update" % name)
    if not moved:
        out.append("the run changes no FORMULA(INITIAL) coefficient beyond rounding")
    for line in out:
        print(line)
    print("%d FORMULA(INITIAL) coefficients on the SUI file (%d updated), %d elements compared, the largest "
          "difference %.3g of its tolerance; changed by the run: %s" % (
              len(want_headers & set(sui)), updated, compared, worst, " ".join(moved) or "none"))
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
