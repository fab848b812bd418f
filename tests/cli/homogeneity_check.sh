#!/bin/bash
# The homogeneity test of the equations ("homogeneity check = real|nominal
# ;") on the tiny model, against the model's equations worked out in closed
# form from its base data (lib/homogeneity_oracle.py): the report on the
# terminal and in the LOG file line for line, and the report file read back
# (the VPQ types, the block summary, one header per block with its labels
# and every row's EqSum, EqRatio, SumABSTerms and AllTerm1Not0), named after
# the Solution file, or after the Command file in a run that does not
# simulate. Then
# variants of the model's description, each with what the test must find: a
# change variable whose levels come from a coefficient (its terms move by the
# level over 100, which puts E_t off by a known amount), a variable of
# unspecified type, a change variable without levels, and a VPQ letter that
# is not one of "vpqnu".
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written

"${TROV_NUMPY_PYTHON:-python3}" - "$tools" "$tests" <<'PY' || fail "see above"
import json, os, sys
sys.path.insert(0, os.path.join(sys.argv[2], "cli", "lib"))
import homogeneity_oracle as ho

run = ho.Run(sys.argv[1], sys.argv[2])
model, data, hv, check, close = run.model, run.data, run.hv, run.check, ho.close
CLOSURE = 'exogenous p ;\nshock p("food") = 10 ;'

def equations_test(name, kind, m, args=()):
    word = "real" if kind == "r" else "nominal"
    # Without a simulation the equations are made for the Equations file.
    saved = f" equations file = {name} ;" if args else ""
    rc, out = run.tiny(name, m, f"homogeneity check = {word} ;{saved}", CLOSURE, args, f"{name}_sim")
    check(f"{name}: exit status {rc}", rc == 0, out[-2000:] if rc else "")
    # Named after the Solution file, or the Command file without a simulation.
    fname = f"{name}{'' if args else '_sim'}-{kind}homo-check.har"
    t = ho.EquationsTest(m, data, kind)
    want = ho.rendered(t.messages(fname))
    run.report(name, out, want)
    # The rule lines of 97 and 99 characters; the table's "|" in columns
    # 21, 42 and 64 of its messages (the terminal puts a blank before each).
    check(f"{name}: rule lines", [len(want[2]), len(want[-3])] == [98, 100])
    for line in want:
        if line.startswith("     E_") and "|" in line:
            check(f"{name}: columns", [i for i, c in enumerate(line) if c == "|"] == [21, 42, 64], line)
    # The report file.
    strings = [f"{v['name']:<15} {v.get('vpq', 'u')}".rstrip() for v in m["variables"]]
    check(f"{name}: VPQT", ho.har(hv, fname, "VPQT") == strings, str(ho.har(hv, fname, "VPQT")))
    check(f"{name}: CVPQ", ho.har(hv, fname, "CVPQ") == strings)
    summ = t.summary()
    vals = ho.har(hv, fname, "0000")
    want0 = [b["row"][j] for j in range(5) for b in summ]
    check(f"{name}: 0000 values", len(vals) == len(want0) and all(close(a, b) for a, b in zip(vals, want0)),
          f"{vals} != {want0}")
    check(f"{name}: 0000 labels", ho.har(hv, fname, "0000", True) == [
        "long: Summary across all condensed eq. First col=1 if all terms used", "coefficient: EqSummary",
        "CondEqNames: E_x E_t", "SummaryInfo: AllTerm1Not0 MaxErrMet EqSum EqRat EqSumABS"])
    for k, (block, rows) in enumerate(t.blocks, start=1):
        hdr = f"{k:04d}"
        some = any(r["notdone"] for r in rows)
        sets = ["COM: food mfg svc", "REG: north south"] if block == "E_x" else ["REG: north south"]
        labels = [f"long: {block:<20} " + ("Some info not available here" if some else "All info available here"),
                  f"coefficient: {block}"] + sets + ["Details: EqSum EqRatio SumABSTerms AllTerm1Not0"]
        check(f"{name}: {hdr} labels", ho.har(hv, fname, hdr, True) == labels, str(ho.har(hv, fname, hdr, True)))
        vals = ho.har(hv, fname, hdr)
        w = ([ho.f32(r["S"]) for r in rows] + [ho.calcratio(r["S"], r["A"]) for r in rows] +
             [r["A"] for r in rows] + [0.0 if r["notdone"] else 1.0 for r in rows])
        check(f"{name}: {hdr} values", len(vals) == len(w) and all(close(a, b) for a, b in zip(vals, w)),
              f"{vals} != {w}")
    return t

def variant(change):
    m = json.loads(json.dumps(model))
    for v in m["variables"]:
        change(v)
    return m

# The model as written: the real test finds E_x off in every row (a quantity
# moves without its price), E_t homogeneous; the nominal test the same with
# the worst row where ELAS reaches 1.
t = equations_test("real", "r", model)
check("real: E_x worst", [b["row"][1] for b in t.summary()] == [1.0, 0.0])
t = equations_test("nominal", "n", model)
check("nominal: E_x worst", t.summary()[0]["worst"]["label"] == '"mfg","north"')
# A run that does not simulate, only saves the Equations file: the report
# file after the Command file.
equations_test("nosim", "n", model, ["-nosim"])

def t_change(v):
    if v["name"] == "t":
        v["change"] = "c"
def t_unspecified(v):
    if v["name"] == "t":
        del v["vpq"]
def t_nolevels(v):
    if v["name"] == "t":
        v["change"] = "c"
        del v["levels"]

# t a change variable with levels TOT: E_t(r) sums TOT*TOT/100 - TOT.
t = equations_test("change", "r", variant(t_change))
tot = data[2]
et = t.summary()[1]
check("change: E_t metric", close(et["row"][1], 0.25) and et["worst"]["label"] == '"north"',
      f"{et['row']} (TOT(north) = {tot['north']}: |S|/A = 24/96)")
# t of unspecified type: E_t untestable, E_x reported.
t = equations_test("unspecified", "r", variant(t_unspecified))
check("unspecified: blocks", [b["row"][0] for b in t.summary()] == [1.0, 0.0])
# t a change variable without levels: listed, E_t untestable.
t = equations_test("nolevels", "r", variant(t_nolevels))
check("nolevels: blocks", [b["marked"] for b in t.summary()] == [0, 2])

# A VPQ letter outside "vpqnu" stops the test.
def x_bad(v):
    if v["name"] == "x":
        v["vpq"] = "z"
rc, out = run.tiny("badletter", variant(x_bad), "homogeneity check = real ;", CLOSURE)
check("badletter: exit status", rc == 4, str(rc))
check("badletter: status", " (E-Unexpexted VPQType: z for x)" in out, out[-1500:])
run.done()
PY
exit 0
