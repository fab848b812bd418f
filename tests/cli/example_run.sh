#!/bin/bash
# The shipped example as scripts/run-example.sh runs it (with the programs and
# the example's base of this build, in a scratch directory): trov's Gragg
# 2-4-6 simulation of examples/trov/gragg.cmf ends with exit status 0, the
# script names its Solution file, updated data, Extrapolation Accuracy file
# and LOG, and they are there, and the command of har_values (built with the
# example) that prints the Solution file's results; the LOG holds the extrapolation and its
# accuracy summaries; the Solution file is trov's, written by the program
# trov itself: every condensed and backsolved variable of the model with the
# closure and the shocks of the Command file (trov_solution_check.py, from
# the equation checker's model on the same base), its variables and sets
# named and labelled as the model's description names and labels them, no
# label blank and no name a number code (and the Auxiliary Table file
# names and labels every set, coefficient, variable and equation so); the
# table of the main results beside it holds, per region, the equivalent
# variation, real GDP, the terms of trade and the trade balance, then the
# output of each traded good, each value the Solution file's result of its
# component (lib/results_table.py), and the script prints its first lines;
# each updated file holds headers of the file it updates, the DATA file
# other values.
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
# The reader of the Solution file that README uses is built with the example
# (the script checks it is there) and the command the script prints works.
has "$out" "  $build/tests/har_values $dir/gragg.sl4 CUMS" "the script's closing lines"
[ "$("$build/tests/har_values" "$dir/gragg.sl4" CUMS | wc -l)" -gt 1000 ] ||
  fail "the script's har_values command prints no results"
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

# The Auxiliary Table file that the run used carries the name and the label
# of every set, coefficient, variable and equation of the description.
"$tools/har_values" --json axt.json "$build/trov.axt" >/dev/null || fail "trov.axt unreadable"
"$python" - "$tests/../models/trov/trov.json" axt.json <<'PY' || exit 1
import json, sys
d = json.load(open(sys.argv[1]))
axt = json.load(open(sys.argv[2]))
faults = []
for table, names_h, labels_h in (("sets", "STNM", "STLB"), ("coefficients", "CSNM", "CSLB"),
                                 ("variables", "VCNM", "VCLB"), ("equations", "EQNM", "EQLB")):
    want = [(x["name"], x["label"]) for x in d[table]]
    got = list(zip(*(([str(v).rstrip() for v in axt[h]["values"]] if h in axt else []) for h in (names_h, labels_h))))
    if got != want:
        bad = [w[0] for w, g in zip(want, got) if w != g][:5] or ["count %d, not %d" % (len(got), len(want))]
        faults.append("%s/%s: not the description's %s (%s)" % (names_h, labels_h, table, ", ".join(bad)))
for f in faults:
    print("FAIL: Auxiliary Table file: " + f)
sys.exit(1 if faults else 0)
PY

# The table of the main results against the Solution file's results.
report="$("$python" "$tests/cli/lib/results_table.py" sol.json dump.json gragg-results.csv)" ||
  fail "the table of results:"$'\n'"$report"
echo "$report"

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
