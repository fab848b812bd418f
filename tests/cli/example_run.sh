#!/bin/bash
# The shipped example as scripts/run-example.sh runs it (with the programs and
# the example's base of this build, in a scratch directory): trov's Gragg
# 2-4-6 simulation of examples/trov/gragg.cmf ends with exit status 0, the
# script names its Solution file, updated data, Extrapolation Accuracy file
# and LOG, and they are there; the LOG holds the extrapolation and its
# accuracy summaries; the Solution file is trov's, written by the program
# trov itself: every condensed and backsolved variable of the model with the
# closure and the shocks of the Command file (trov_solution_check.py, from
# the equation checker's model on the same base), its variables and sets
# named and labelled as the model's description names and labels them, no
# label blank and no name a number code; the table of the main results
# beside it holds, per region, the equivalent variation, real GDP, the terms
# of trade and the trade balance, then the output of each traded good, each
# value the Solution file's result of its component, and the script prints
# its first lines; each updated file holds headers of the file it updates,
# the DATA file other values.
source "$(dirname "$0")/lib/common.bash"
build="$(cd "$(dirname "$trov")" && pwd)"
python="${TROV_NUMPY_PYTHON:-python3}"
vocab="$tests/../models/trov/data-vocabulary.json"
out="$(bash "$tests/../scripts/run-example.sh" --built "$build" --in "$work/example" 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "example: exit status $rc"$'\n'"$(tail -n 40 <<<"$out")"
cd "$work/example" || exit 1
dir="$(pwd)"
for f in gragg.sl4 gragg.upd gragg-parm.upd gragg-povd.upd gragg.xac gragg.log gragg-results.csv; do
  [ -s "$f" ] || fail "example: no $f"
  has "$out" "$dir/$f" "the script's closing lines"
done
has "$out" "  (The program has completed without error.)" "terminal"
has "$out" "     REGIONS  , eqvar,  gdpreal,  termstrade,  tradebal," "the script's lines of the table"
log="$(cat gragg.log)"
has "$log" "  (Extrapolating from 2, 4 and 6-step solutions.)" "LOG"
has "$log" "        SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree" "LOG"
has "$log" "  NEXT SUMMARY IS FOR ALL UPDATED DATA" "LOG"
has "$log" '  Variable accuracy "face" number is ' "LOG"
has "$log" '  Data accuracy "face" number is ' "LOG"
has "$log" "  (The program has completed without error.)" "LOG"

# The Solution file: written by trov from its own Auxiliary files, holding
# the model's variables, the closure and the shocks.
"$tools/har_values" --json sol.json gragg.sl4 >/dev/null || fail "Solution file unreadable"
"$python" - "$build/trov" sol.json <<'PY' || exit 1
import json, sys
sol = json.load(open(sys.argv[2]))
faults = []
if sol["PGNM"]["values"] != [sys.argv[1]]:
    faults.append("PGNM %s, not the program %s" % (sol["PGNM"]["values"], sys.argv[1]))
if sol["TSFN"]["values"][:1] != ["trov.qvt"]:
    faults.append("TSFN %s: not trov's Auxiliary files" % sol["TSFN"]["values"])
if not any("Steps = 2,4,6." in line for line in sol["VDSC"]["values"]):
    faults.append("VDSC %s: no Gragg 2-4-6 method line" % sol["VDSC"]["values"])
for f in faults:
    print("FAIL: Solution file: " + f)
sys.exit(1 if faults else 0)
PY
"$tools/mkdb" --dump --json dump.json "$vocab" . >/dev/null || fail "mkdb --dump failed"
report="$("$python" "$tests/cli/trov_solution_check.py" files sol.json dump.json gragg.cmf)" ||
  fail "Solution file:"$'\n'"$report"
echo "$report"

# Names and labels: the Solution file names every variable and set as the
# model's description does and carries its label, none of them blank, and
# no variable or set goes by a number code (v00002, S01).
"$python" - "$tests/../models/trov/trov.json" sol.json <<'PY' || exit 1
import json, re, sys
d = json.load(open(sys.argv[1]))
sol = json.load(open(sys.argv[2]))
faults = []

def texts(h):
    if h not in sol:
        faults.append("no header %s" % h)
        return []
    return [str(x).rstrip() for x in sol[h]["values"]]

variables = [(v["name"], v["label"]) for v in d["variables"]]
kept = [(v["name"], v["label"]) for v in d["variables"] if v["status"] in ("c", "b")]
sets = [(s["name"], s["label"]) for s in d["sets"]]
for what, names_h, labels_h, want in (("variables", "VCNM", "VCL0", variables), ("results' variables", "VARS", "VCLB", kept),
                                      ("sets", "STNM", "STLB", sets)):
    names, labels = texts(names_h), texts(labels_h)
    if names != [n for n, _ in want]:
        faults.append("%s: %d names, not the description's %d in order" % (names_h, len(names), len(want)))
    if labels != [l for _, l in want]:
        bad = [n for (n, l), g in zip(want, labels) if g != l][:5]
        faults.append("%s: the labels of %s are not the description's (%s)" % (labels_h, what, ", ".join(bad) or "count"))
    blank = [n for n, l in zip(names, labels) if not l]
    if blank:
        faults.append("%s: %d blank labels, as of %s" % (labels_h, len(blank), ", ".join(blank[:5])))
    coded = [n for n in names if re.fullmatch(r"v\d{5}|S\d{2}", n)]
    if coded:
        faults.append("%s: named by number codes: %s" % (names_h, ", ".join(coded[:5])))
for f in faults:
    print("FAIL: Solution file: " + f)
if not faults:
    print("the Solution file names and labels its %d variables and %d sets as the description does" % (
        len(variables), len(sets)))
sys.exit(1 if faults else 0)
PY

# The table of the main results: the rows and columns that the Command file's
# two WRITE(TABLE) statements ask for, each value the cumulative result of
# its component on the Solution file (an exogenous component's shock, or 0).
"$python" - sol.json dump.json gragg-results.csv <<'PY' || exit 1
import json, struct, sys
sol = json.load(open(sys.argv[1]))
dump = json.load(open(sys.argv[2]))
f32 = lambda v: struct.unpack("f", struct.pack("f", v))[0]
faults = []

def elements(header):
    return [str(x).strip() for x in dump["SETS"][header]["values"]]

regions, traded = elements("S001"), elements("S002")
allgoods = elements("S006") + elements("S007")   # the endowments, then the produced goods

def listed(count_h, list_h, ncomp):
    counts, flat, at, out = sol[count_h]["values"], sol.get(list_h, {"values": []})["values"], 0, []
    for c, n in zip(counts, ncomp):
        if c == n:
            out.append(list(range(1, n + 1)))
        else:
            out.append(list(flat[at:at + c]))
            at += c
    return out

names = [str(x).strip() for x in sol["VARS"]["values"]]
ncomp = sol["VNCP"]["values"]
kept, shocked = listed("CMND", "CMNL", ncomp), listed("SHCK", "SHCL", ncomp)
cums, shoc = sol["CUMS"]["values"], sol["SHOC"]["values"]
result, at, sat = {}, 0, 0
for name, n, ret, sh in zip(names, ncomp, kept, shocked):
    v = [0.0] * n
    for k in sh:
        v[k - 1] = shoc[sat]
        sat += 1
    for k in ret:
        v[k - 1] = cums[at]
        at += 1
    result[name] = v

want = [(["eqvar", "gdpreal", "termstrade", "tradebal"],
         [(r, [result[c][k] for c in ("eqvar", "gdpreal", "termstrade", "tradebal")]) for k, r in enumerate(regions)]),
        (["qo"], [("%s:%s" % (g, r), [result["qo"][allgoods.index(g) + len(allgoods) * k]])
                  for k, r in enumerate(regions) for g in traded])]
lines = open(sys.argv[3]).read().split("\n")
tables, cur = [], None
for line in lines:
    s = line.strip()
    if s.startswith("! Table with"):
        cur = {"columns": None, "rows": []}
        tables.append(cur)
    elif cur is not None and s and not s.startswith("!"):
        cells = [c.strip() for c in s.rstrip(",").split(",")]
        if cur["columns"] is None:
            cur["columns"] = cells[1:]
        else:
            cur["rows"].append((cells[0], cells[1:]))
if len(tables) != 2:
    faults.append("%d tables, not 2" % len(tables))
for (cols, rows), got in zip(want, tables):
    if got["columns"] != cols:
        faults.append("columns %s, not %s" % (got["columns"], cols))
    if [r for r, _ in got["rows"]] != [r for r, _ in rows]:
        faults.append("rows %s, not %s" % ([r for r, _ in got["rows"]], [r for r, _ in rows]))
        continue
    for (label, cells), (_, values) in zip(got["rows"], rows):
        for c, cell, v in zip(cols, cells, values):
            if f32(float(cell)) != f32(v):
                faults.append("%s of %s: %s in the table, %r on the Solution file" % (c, label, cell, v))
for f in faults[:20]:
    print("FAIL: the table of results: " + f)
if not faults:
    print("the table of results: %d regions and %d traded goods, as on the Solution file" % (len(regions), len(traded)))
sys.exit(1 if faults else 0)
PY

# The updated data files: the updated values of the coefficients of the
# base that the simulation changes (what does not change, such as most
# parameters, stays on the base alone), each header of the file it updates
# and of the same shape, finite; the updated data base differs from the
# base.
for pair in data.har:gragg.upd parm.har:gragg-parm.upd povd.har:gragg-povd.upd; do
  "$tools/har_values" --json base.json "${pair%%:*}" >/dev/null || fail "${pair%%:*} unreadable"
  "$tools/har_values" --json upd.json "${pair##*:}" >/dev/null || fail "${pair##*:} unreadable"
  "$python" -c '
import json, math, sys
base, upd = (json.load(open(p)) for p in sys.argv[1:3])
def dims(h):  # the dimensions without trailing ones (a file may write 7 of them)
    d = list(h["dims"])
    while d and d[-1] == 1:
        d.pop()
    return d
data = [h for h in upd if not h.startswith("XX")]  # the creation and history headers aside
faults = []
if not data:
    faults.append("no updated coefficient")
for h in data:
    if h not in base:
        faults.append("%s is not a header of the base" % h)
    elif dims(base[h]) != dims(upd[h]):
        faults.append("%s: dimensions %s, on the base %s" % (h, upd[h]["dims"], base[h]["dims"]))
    elif upd[h]["type"] == "r" and not all(math.isfinite(x) for x in upd[h]["values"]):
        faults.append("%s: a value that is not finite" % h)
if sys.argv[4] == "data" and not faults and all(upd[h]["values"] == base[h]["values"] for h in data):
    faults.append("no value differs from the base")
for f in faults:
    print("FAIL: %s: %s" % (sys.argv[3], f))
sys.exit(1 if faults else 0)
' base.json upd.json "${pair##*:}" "${pair%%.*}" || exit 1
done
exit 0
