#!/bin/bash
# The automated homogeneity simulation ("homogeneity simulation =
# real|nominal ;") of the tiny model with Johansen one step, against the
# model's results in closed form (lib/homogeneity_oracle.py): the shock
# statement the closure makes, the check's report on the terminal and in the
# LOG file (the variables with nonzero metrics, worst first) and its result
# file read back (the summary of the tested variables and, per variable,
# every component's metric, result and expected result, with their labels).
# The nominal run shocks the prices, the real one the outputs of the north;
# a variant types the price "q", so that the real run must list it, another
# makes t a change variable, expected to move by its level over 100.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written

"${TROV_NUMPY_PYTHON:-python3}" - "$tools" "$tests" <<'PY' || fail "see above"
import json, os, sys
sys.path.insert(0, os.path.join(sys.argv[2], "cli", "lib"))
import homogeneity_oracle as ho

run = ho.Run(sys.argv[1], sys.argv[2])
model, data, hv, check = run.model, run.data, run.hv, run.check
close = lambda a, b: ho.close(a, b, 1e-5)
LABELS = {"p": ['"food"', '"mfg"', '"svc"'],
          "x": [f'"{c}","{r}"' for r in ho.REG for c in ho.COM], "t": ['"north"', '"south"']}
SETS = {"p": ["COM: food mfg svc"], "x": ["COM: food mfg svc", "REG: north south"], "t": ["REG: north south"]}

def simulate(name, kind, m, closure, shock):
    word = "real" if kind == "r" else "nominal"
    rc, out = run.tiny(name, m, f"homogeneity simulation = {word} ;", closure)
    check(f"{name}: exit status {rc}", rc == 0, out[-2000:])
    check(f"{name}: shock statement", f' Next auto homo sim shock statement is  "{shock}"' in out)

    results = ho.simulation(m, data, kind)
    expected = ho.expected_results(m, data, kind)
    # Per tested variable: metrics, worst component (the last of equal ones).
    rows = []
    for v in m["variables"]:
        n = v["name"]
        if expected[n] is None:
            continue
        met = [ho.calcmetric(e, s) for e, s in zip(expected[n], results[n])]
        bad = [i for i, x in enumerate(met) if abs(x) > 0 and abs(x) > 1e-6]
        w = None
        for i, x in enumerate(met):
            if bad and abs(x) >= max(abs(y) for y in met) - 1e-6:
                w = i
        rows.append((n, met, bad, w))
    fname = f"{name}-{kind}homo-sim.har"
    real = kind == "r"
    msgs = ["\\n", "=" * 33 + " checking REAL homogeneity sim " + "=" * 33 if real else
            "=" * 32 + " checking NOMINAL homogeneity sim " + "=" * 31, ""]
    listed = sorted([r for r in rows if r[2]], key=lambda r: -abs(r[1][r[3]]))
    table = []
    if listed:
        msgs += ["-" * 16 + " Summary of tested variable components with nonzero metric (NZM) " + "-" * 16 + "\\n",
                 "     Variable       |    MaxErrMet       |    nNZM  / var Size | Component with MaxErrMet",
                 "    " + "-" * 16 + "|" + "-" * 20 + "|" + "-" * 21 + "|" + "-" * 41]
        for n, met, bad, w in listed:
            table.append(len(ho.rendered(msgs)))
            msgs.append(f"    {n:<15} | {ho.g15_7(abs(met[w])):<19}|{len(bad):>10}/{len(met):<10}| {LABELS[n][w]}")
        msgs.append("")
    else:
        msgs.append(" SUCCESS: all tested variables are homogenous")
    msgs += [f"(Opened new header file '{fname}'.)", "\\n",
             "=" * 31 + " END OF REAL homogeneity sim check " + "=" * 32 if real else
             "=" * 31 + " END OF NOMINAL homogeneity sim check " + "=" * 31, "\\n"]
    # The metric of a table line (its text from 23 to 42) is the program's
    # rounding of a solved result: equal to 1e-5.
    run.report(name, out, ho.rendered(msgs), lambda i, w, g: w == g or (
        i in table and w[:23] == g[:23] and w[42:] == g[42:] and close(g[23:42], w[23:42])))
    # The result file: the summary of the tested variables, then one header
    # per variable (numbered as in the model).
    summ = []
    for n, met, bad, w in rows:
        summ.append((met[w], results[n][w], expected[n][w]) if bad else (0.0, 0.0, 0.0))
    want0 = [s[j] for j in range(3) for s in summ]
    got0 = ho.har(hv, fname, "0000")
    check(f"{name}: 0000", len(got0) == len(want0) and all(close(a, b) for a, b in zip(got0, want0)),
          f"{got0} != {want0}")
    check(f"{name}: 0000 labels", ho.har(hv, fname, "0000", True) == [
        "long: Summary across checked condensed Variables", "coefficient: VarSummary",
        "CondVarNames: " + " ".join(r[0] for r in rows), "SummaryInfo: MaxErrMet SimResult ExpectedRes"])
    for k, v in enumerate(m["variables"], start=1):
        n = v["name"]
        hdr = f"{k:04d}"
        met = [ho.calcmetric(e, s) for e, s in zip(expected[n], results[n])]
        want_v = met + results[n] + expected[n]
        got_v = ho.har(hv, fname, hdr)
        check(f"{name}: {hdr}", len(got_v) == len(want_v) and all(close(a, b) for a, b in zip(got_v, want_v)),
              f"{got_v} != {want_v}")
        check(f"{name}: {hdr} labels", ho.har(hv, fname, hdr, True) == [
            f"long: Detailed Infomation for variable {n}", f"coefficient: {n}"] + SETS[n] +
            ["Details: Metric SimResult ExpectedRes"], str(ho.har(hv, fname, hdr, True)))
    return rows

rows = simulate("nominal", "n", model, "exogenous p ;", "shock p = uniform 1.0 ;")
check("nominal: listed", [r[0] for r in rows if r[2]] == ["x", "t"])
rows = simulate("real", "r", model, "exogenous x 1-3 ;", "shock x = uniform 1.0 ;")
check("real: listed", [r[0] for r in rows if r[2]] == ["p", "t"])
# The price typed "q": expected to rise by 1 per cent with the outputs, it
# rises by 1/ELAS: metric |1 - 2|/1 = 1 for "food".
m = json.loads(json.dumps(model))
m["variables"][0]["vpq"] = "q"
rows = simulate("price_q", "r", m, "exogenous x 1-3 ;", "shock x = uniform 1.0 ;")
p = rows[0]
check("price_q: p", p[0] == "p" and p[3] == 0 and close(p[1][0], 1.0) and close(p[1][2], 1 - 1 / 1.5), str(p))
# t a change variable whose levels are TOT: expected to move by TOT/100
# (its levels before the simulation follow p's three in their list).
m = json.loads(json.dumps(model))
m["variables"][2]["change"] = "c"
rows = simulate("change", "n", m, "exogenous p ;", "shock p = uniform 1.0 ;")
t = rows[2]
check("change: t", t[0] == "t" and t[3] == 0 and close(t[1][0], 0.6 - 130 / 60), str(t))
run.done()
PY
exit 0
