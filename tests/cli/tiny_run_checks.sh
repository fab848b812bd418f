#!/bin/bash
# The tiny model's Johansen simulation with the choices and the failures the
# main program handles itself: the first LU store of debug option 71 (10
# entries per array, grown by the solve) and of a "start with MMNZ"
# statement, an initial value out of its range ("E-Coeff out of range"), an
# updated value out of its range ("E-Updated value out of range"), the path
# method (the run ends once the top of the Solution file is written), and a
# first LU store that cannot be had (the memory asked for is reported, then
# the run stops as a failed allocation).
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
cd "$work" || exit 1

# sim NAME EXTRA-STATEMENTS [SHOCK]: the Command file NAME.cmf (command_file
# writes it) and the run of the Johansen simulation of a rise in the
# price of food (10 per cent, or SHOCK), with the statements added; out and rc
# hold what it said and its exit status.
sim() {
  command_file "$@"
  out="$(./tiny -cmf "$1.cmf" </dev/null 2>&1)"; rc=$?
}
command_file() {
  cat > "$1.cmf" <<EOF
KoramelLU = no ;
NRP = yes ;
method = johansen ;
$2
file basedata = tiny.har ;
updated file basedata = $1_upd.har ;
file summary = $1_summary.har ;
solution file = $1 ;
exogenous p ;
rest endogenous ;
shock p("food") = ${3:-10} ;
verbal description = A rise in the price of food ;
EOF
}
cums() { "$bin/har_values" "$1.sl4" CUMS | grep -E '^-?[0-9]' > "$1.cums" || fail "$1: no CUMS"; }
# The LU store sizes of the memory reports, in their order.
store_sizes() {
  grep -oE "MMNZ=[0-9]+, MMNZ1=[0-9]+ and MMNZ2=[0-9]+" <<<"$out" |
    sed -E 's/MMNZ=([0-9]+), MMNZ1=([0-9]+) and MMNZ2=([0-9]+)/\1 \2 \3/'
}

tiny_model
# variant FILTER: the Auxiliary files of the description changed by FILTER
# (Python code on the description m).
variant() {
  python3 - "$tests/models/tiny/tiny.json" "$1" > variant.json <<'PY' || fail "model description"
import json, sys
m = json.load(open(sys.argv[1]))
exec(sys.argv[2])
json.dump(m, sys.stdout)
PY
  "$bin/aux_writer" variant.json tiny >/dev/null || fail "writer failed"
}

# ---- debug option 71: a first store of 10 that the solve grows ---------------
sim store10 "debug options = 71 ;"
[ "$rc" -eq 0 ] || fail "debug 71: exit status $rc"$'\n'"$out"
sizes="$(store_sizes)"
[ "$(sed -n 1p <<<"$sizes")" = "10 10 10" ] || fail "debug 71: first store '$(sed -n 1p <<<"$sizes")'"$'\n'"$sizes"
grown="$(sed -n 2p <<<"$sizes")"
[ -n "$grown" ] && [ "${grown%% *}" -gt 10 ] || fail "debug 71: the store did not grow"$'\n'"$sizes"
cums store10
python3 "$oracle" results "$tests/models/tiny/tiny_data.json" euler 1 10 store10.cums || exit 1

# ---- "start with MMNZ": the sizes given, not 50000 -----------------------------
sim start300 "start with MMNZ = 300 ;"
[ "$rc" -eq 0 ] || fail "start with MMNZ: exit status $rc"$'\n'"$out"
[ "$(store_sizes | sed -n 1p)" = "300 300 300" ] || fail "start with MMNZ: sizes"$'\n'"$(store_sizes)"
sim plain ""
[ "$(store_sizes | sed -n 1p)" = "50000 50000 50000" ] || fail "default store: sizes"$'\n'"$(store_sizes)"

# ---- an initial value out of its range -------------------------------------------
# ELAS must be at least 0; food's is -0.5.
variant 'next(c for c in m["coefficients"] if c["name"] == "ELAS")["ranges"] = ["G", "E", "0"]'
python3 - "$tests/models/tiny/tiny_data.json" > neg.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
next(a for a in d["arrays"] if a["header"] == "ELAS")["values"][0] = -0.5
json.dump(d, sys.stdout)
PY
"$bin/aux_writer" --data neg.json tiny.har >/dev/null || fail "data writer failed"
sim initial "range test initial values = yes ;"
[ "$rc" -eq 1 ] || fail "initial range: exit status $rc"$'\n'"$out"
has "$out" " %% Test that initial values of ELAS GE 0 fails since" "initial range"
has "$out" " Values of at least one coefficient are not in the required range." "initial range"
has "$out" " (E-Coeff out of range)" "initial range"
lacks "$out" "Beginning a simulation" "initial range"

# ---- an updated value out of its range ---------------------------------------------
# VOUT must stay at least 0: a fall of 150 per cent in the price of food
# takes VOUT(food,r) times 1 + (p + x)/100 = 1 - 2.25 below it. (A
# coefficient is range-tested once a pass: without the test of the initial
# values the one pass tests the updated ones.)
variant 'next(c for c in m["coefficients"] if c["name"] == "VOUT")["ranges"] = ["G", "E", "0"]'
"$bin/aux_writer" --data "$tests/models/tiny/tiny_data.json" tiny.har >/dev/null || fail "data writer failed"
sim updated "range test updated values = updated ;
range test initial values = no ;" -150
[ "$rc" -eq 1 ] || fail "updated range: exit status $rc"$'\n'"$out"
has "$out" " %% Test that updated values of VOUT GE 0 fails since" "updated range"
has "$out" " Updated values of at least one coefficient are " "updated range"
has "$out" " (E-Updated value out of range)" "updated range"
# The same fall with the test giving warnings: the run completes.
sim warned "range test updated values = warn ;
range test initial values = no ;" -150
[ "$rc" -eq 0 ] || fail "updated range, warnings: exit status $rc"$'\n'"$out"

# ---- a structurally singular left-hand side ----------------------------------------
# With x("svc",REG) exogenous, E_x("svc","north") and E_x("svc","south") both
# hold p("svc") alone among the endogenous variables: the structural rank is
# one short. Asked to, the step solves the modified equations once, the
# results are written and kept (the work files removed) and the run then
# stops as the user's error; without
# the statement the run stops at the solve with the hint to give it.
variant ""
"$bin/aux_writer" --data "$tests/models/tiny/tiny_data.json" tiny.har >/dev/null || fail "data writer failed"
for modify in no yes; do
  command_file "singular_$modify" "structurally singular solve modified equations = $modify ;"
  sed -i 's/^exogenous p ;/exogenous p("food") x("svc",REG) ;/' "singular_$modify.cmf"
  out="$(./tiny -cmf "singular_$modify.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "singular ($modify): exit status $rc"$'\n'"$out"
  has "$out" "  Structural rank is 7. Hence rank deficiency is 1." "singular ($modify)"
  if [ "$modify" = no ]; then
    has "$out" '   "structurally singular solve modified equations = yes ;"' "singular (no)"
    has "$out" " (E-LHS structurally singular)" "singular (no)"
    lacks "$out" "Have modified the 1 equations above" "singular (no)"
  fi
done
has "$out" "  Have modified the 1 equations above and will now" "singular (yes)"
has "$out" "  %% LHS Matrix was structurally singular and have" "singular (yes)"
has "$out" " (E-LHS Structurally Singular)" "singular (yes)"
"$bin/har_values" singular_yes.sl4 CUMS >/dev/null || fail "singular (yes): no results on the Solution file"
# Its results stay, its work files go as at a normal end.
[ -s singular_yes_upd.har ] && [ -s singular_yes_summary.har ] || fail "singular (yes): data files not kept"
for f in singular_yes.e2k singular_yes.pwk singular_yes.swk singular_yes.cdk; do
  [ ! -e "$f" ] || fail "singular (yes): $f left after the run"
done

# ---- the path method: the run ends once the top of the Solution file is written -----
variant ""
"$bin/aux_writer" --data "$tests/models/tiny/tiny_data.json" tiny.har >/dev/null || fail "data writer failed"
command_file path ""
grep -v '^method' path.cmf > path2.cmf
out="$(./tiny -cmf path2.cmf -meth=path </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "path: exit status $rc"$'\n'"$out"
has "$out" " VERBAL DESCRIPTION IS AS FOLLOWS:" "path"
lacks "$out" "Beginning a simulation" "path"
"$bin/har_values" path.sl4 SHOC >/dev/null || fail "path: no top part on the Solution file"
"$bin/har_values" path.sl4 CUMS >/dev/null 2>&1 && fail "path: results on the Solution file"
for f in path.e2k path.pwk path.swk path.cdk path.rdt; do [ -e "$f" ] && fail "path: $f left after the run"; done

# ---- a first LU store that cannot be had -------------------------------------------
# Under ulimit -v (not with the address sanitizer, which reserves far more
# address space than the limit) a store of 200 million entries per array
# (2.4 GB) cannot be allocated.
if [ -z "${ASAN_OPTIONS:-}" ]; then
  variant ""
  cat > big.cmf <<'EOF'
KoramelLU = no ;
NRP = yes ;
method = johansen ;
start with MMNZ = 200000000 ;
file basedata = tiny.har ;
updated file basedata = big_upd.har ;
file summary = big_summary.har ;
solution file = big ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF
  out="$( (ulimit -v 1048576 && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 exec ./tiny -cmf big.cmf </dev/null) 2>&1)"
  rc=$?
  [ "$rc" -ne 0 ] || fail "first store: exit status 0"
  report="$(grep -nF "[This includes memory relating to current values:    MMNZ=200000000, MMNZ1=200000000 and MMNZ2=200000000.]" <<<"$out" | head -1 | cut -d: -f1)"
  stop="$(grep -nF " (ERROR RETURN FROM ROUTINE:QGPROG)" <<<"$out" | head -1 | cut -d: -f1)"
  [ -n "$report" ] && [ -n "$stop" ] && [ "$report" -lt "$stop" ] || fail "first store: report and stop"$'\n'"$out"
  has "$out" "  (IOSTAT value is 5014.)" "first store"
  has "$out" " (E-Insufficient memory, or, trying to allocate something already allocated)" "first store"
  lacks "$out" "Beginning a simulation" "first store"
fi
exit 0
