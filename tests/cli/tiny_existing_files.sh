#!/bin/bash
# Runs of the tiny model that start from the Equations file and the SLC file
# of an earlier run ("use equations file", "use SLC file"), and from its LU
# file ("use LU file"): a first run writes the three files, later runs take
# the sets, the coefficient values of the first pass and the left-hand side
# of the first step from them instead of the reads, the formulas and the
# equation blocks. Their results and updated data are those of the first
# run and of the oracle (tiny_oracle.py), for a Johansen simulation and for
# Euler steps (whose later passes build their equations again from the
# updated data), on the classic LU path and the program's own; such runs
# leave the model's post-sim part out, which writes to a file they do not
# open, and are refused when they do not. An Equations file made for a
# model with another number of commodities is refused as not compatible
# with the Auxiliary files.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
data="$tests/models/tiny/tiny_data.json"
cd "$work" || exit 1
tiny_as_written

# run NAME LU METHOD FILE-STATEMENTS [CLOSURE]: a simulation of a rise of 10
# per cent in the price of food; NAME.cums and NAME.vout hold its results
# and updated VOUT, out what it said.
run() {
  cat > "$1.cmf" <<EOF
$2
$3
file basedata = tiny.har ;
updated file basedata = $1_upd.har ;
file summary = $1_summary.har ;
solution file = $1 ;
$4
${5-exogenous p ;
rest endogenous ;}
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF
  out="$(./tiny -cmf "$1.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$out"
  "$bin/har_values" "$1.sl4" CUMS | grep -E '^-?[0-9]' > "$1.cums" || fail "$1: no CUMS"
  "$bin/har_values" "$1_upd.har" VOUT | grep -E '^-?[0-9]' > "$1.vout" || fail "$1: no updated VOUT"
}
same() {
  cmp -s "$1.cums" "$2.cums" || fail "$2: results differ from $1's"$'\n'"$(paste "$1.cums" "$2.cums")"
  cmp -s "$1.vout" "$2.vout" || fail "$2: updated data differ from $1's"$'\n'"$(paste "$1.vout" "$2.vout")"
}
# submatrices NAME COUNT: the equation blocks ran on COUNT passes.
submatrices() {
  [ "$(grep -cF " [Starting QGCSM2W submatrices]" <<<"$out")" -eq "$2" ] || fail "$1: equation blocks run on a pass other than expected"
}

classic="KoramelLU = no ;
NRP = yes ;"
for lu in classic own; do
  luwords=""
  [ "$lu" = classic ] && luwords="$classic"
  run "${lu}_saved" "$luwords" "method = johansen ;" "equations file = ${lu}_saved ;
SLC file = yes ;
save LU file ${lu}_saved ;"
  has "$out" " (New Equations file is '${lu}_saved.eq4'.)" "$lu: saving"
  has "$out" " ( New LU file is '${lu}_saved.lu4'.)" "$lu: saving"
  python3 "$oracle" results "$data" euler 1 10 "${lu}_saved.cums" "${lu}_saved.vout" || exit 1

  run "${lu}_eq" "$luwords" "method = johansen ;" "use equations file ${lu}_saved ;
use SLC file ${lu}_saved ;
postsim = no ;"
  has "$out" " (Using existing Equations file '${lu}_saved.eq4'.)" "$lu: using"
  has "$out" "  (Reading pre-sim values from the old SLC file.)" "$lu: using"
  submatrices "$lu: using" 0
  same "${lu}_saved" "${lu}_eq"

  # The closure too comes from the LU file.
  run "${lu}_lu" "$luwords" "method = johansen ;" "use equations file ${lu}_saved ;
use SLC file ${lu}_saved ;
use LU file ${lu}_saved ;
postsim = no ;" ""
  has "$out" "   (Old LU decomposition read.)" "$lu: LU file"
  same "${lu}_saved" "${lu}_lu"
done

# Euler steps: the first pass from the files, the later ones from the data
# the update left.
run euler_saved "$classic" "method = euler ; steps = 3 ;" "equations file = euler_saved ;
SLC file = yes ;"
python3 "$oracle" results "$data" euler 3 10 euler_saved.cums euler_saved.vout || exit 1
submatrices "Euler, saving" 3
run euler_eq "$classic" "method = euler ; steps = 3 ;" "use equations file euler_saved ;
use SLC file euler_saved ;
postsim = no ;"
submatrices "Euler, using" 2
same euler_saved euler_eq

# Such a run opens none of the files of the "file" statements: the post-sim
# part, which writes to the summary file, is refused before the simulation.
cat > postsim.cmf <<EOF
$classic
method = johansen ;
file basedata = tiny.har ;
updated file basedata = postsim_upd.har ;
file summary = postsim_summary.har ;
solution file = postsim ;
use equations file classic_saved ;
use SLC file classic_saved ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
EOF
out="$(./tiny -cmf postsim.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "post-sim part: exit status $rc"$'\n'"$out"
has "$out" " (E-Using Eq,SLC not allowed with postsim writes to files)" "post-sim part"
lacks "$out" "Beginning the preliminary pass" "post-sim part"

# An Equations file of a model with four commodities.
mkdir four && cd four || exit 1
cp ../tiny . || exit 1
python3 - "$tests/models/tiny/tiny.json" "$data" <<'PY' || fail "four commodities"
import json, sys
m = json.load(open(sys.argv[1]))
next(s for s in m["sets"] if s["name"] == "COM")["elements"].append("oil")
json.dump(m, open("tiny.json", "w"))
d = json.load(open(sys.argv[2]))
for a in d["arrays"]:
    if a["header"] == "VOUT":
        a["dims"], a["values"] = [4, 2], [10, 20, 30, 5, 15, 25, 35, 5]
    if a["header"] == "ELAS":
        a["dims"], a["values"] = [4], [0.5, 1.0, 1.5, 2.0]
json.dump(d, open("data.json", "w"))
PY
"$bin/aux_writer" tiny.json tiny >/dev/null || fail "writer failed (four commodities)"
"$bin/aux_writer" --data data.json tiny.har >/dev/null || fail "data writer failed (four commodities)"
run four "$classic" "method = johansen ;" "equations file = four ;"
# Without the record of its data files (as an earlier release saved it),
# which would refuse it as a file of other data before its counts are read.
python3 "$tests/cli/lib/har_damage.py" four.eq4 older.eq4 drop:XXSU drop:XXDI drop:XXSF ||
  fail "no older Equations file"
cd .. || exit 1
cat > mismatch.cmf <<EOF
$classic
method = johansen ;
file basedata = tiny.har ;
updated file basedata = mismatch_upd.har ;
file summary = mismatch_summary.har ;
solution file = mismatch ;
use equations file four/older ;
use SLC file classic_saved ;
postsim = no ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = Equations of another model ;
EOF
out="$(./tiny -cmf mismatch.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "mismatch: exit status $rc"$'\n'"$out"
has "$out" " Is count mismatch between some features of the" "mismatch"
has "$out" " (E-Eq file not compatible with Auxiliary files)" "mismatch"
lacks "$out" "Beginning pass number 1" "mismatch"
exit 0
