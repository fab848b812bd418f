#!/bin/bash
# Memory sharing ("share_memory = yes ;" with the classic LU path): the
# single and multi-step solutions, the convergence arrays and the
# simulation arrays live on work files between their uses. A run so made
# gives the same results and updated data as the run that keeps them in
# memory: Euler 2 4 with two shocks, Gragg 2 4 6 extrapolated, three
# subintervals, and automatic accuracy with a shock large enough that a
# subinterval is redone.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
tiny_model
python3 - "$tests/models/tiny/tiny_data.json" > data.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
for a in d["arrays"]:
    if a["header"] == "ELAS":
        a["values"][0] = -0.5
json.dump(d, sys.stdout)
PY
"$bin/aux_writer" --data data.json tiny.har >/dev/null || fail "data writer failed"

# run NAME SHARING METHOD-STATEMENTS: the simulation, its terminal text in
# NAME.out, its results in NAME.cums and its updated VOUT in NAME.vout.
run() {
  local share=""
  [ "$2" = yes ] && share="share_memory = yes ;"
  cat > "$1.cmf" <<CMF
KoramelLU = no ;
$share
$3
file basedata = tiny.har ;
updated file basedata = $1_upd.har ;
file summary = $1_summary.har ;
solution file = $1 ;
exogenous p ;
rest endogenous ;
shock p("food") = 100 ;
shock p("mfg") = 20 ;
verbal description = Dearer food and manufactures ;
CMF
  ./tiny -cmf "$1.cmf" </dev/null > "$1.out" 2>&1; rc=$?
  out="$(cat "$1.out")"
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$out"
  "$bin/har_values" "$1.sl4" CUMS | grep -E '^-?[0-9]' > "$1.cums" || fail "$1: no CUMS"
  "$bin/har_values" "$1_upd.har" VOUT | grep -E '^-?[0-9]' > "$1.vout" || fail "$1: no updated VOUT"
}

cases=(
  "euler|method = euler ; steps = 2 4 ;"
  "gragg|method = gragg ; steps = 2 4 6 ;"
  "subint|method = euler ; steps = 2 4 ; subintervals = 3 ;"
  "auto|method = gragg ; steps = 2 4 6 ; automatic accuracy = yes ; accuracy figures = 6 ; accuracy percent = 100 ; accuracy criterion = solution ;"
)
for c in "${cases[@]}"; do
  name="${c%%|*}" statements="${c#*|}"
  run "$name-mem" no "$statements"
  run "$name-shared" yes "$statements"
  has "$out" "  [Sharing memory.]" "$name"
  [ -s "$name-shared.cums" ] || fail "$name: no results"
  cmp -s "$name-mem.cums" "$name-shared.cums" ||
    fail "$name: the results with memory sharing differ:"$'\n'"$(paste "$name-mem.cums" "$name-shared.cums")"
  cmp -s "$name-mem.vout" "$name-shared.vout" ||
    fail "$name: the updated VOUT with memory sharing differs:"$'\n'"$(paste "$name-mem.vout" "$name-shared.vout")"
done
# The automatic-accuracy case did redo a subinterval, with and without
# sharing.
for f in auto-mem auto-shared; do
  grep -q "not sufficient - accuracy was" "$f.out" || fail "$f: no subinterval was redone"
done
exit 0
