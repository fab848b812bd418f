#!/bin/bash
# Complementarity simulations of the bounds test model (tests/models/bounds):
# in each of two regions a price held above a floor of 0.8 by stock
# purchases (FLOOR: a lower bound only, written as a number), a price held
# inside a band by net purchases (BAND: both bounds, its floor PLO the levels
# value of the variable plo, its ceiling the coefficient PHI), and an import
# volume held below a quota that is the levels value of the variable qq
# (QUOTA: an upper bound only). Each run is checked against the closed form
# that tests/cli/lib/bounds_oracle.py computes: its updated data within
# single-precision accuracy (the shocks are moderate, so that the error of
# the extrapolated Gragg 2-4-6 calculation stays below it), the states of
# its last summary, and for a single subinterval every state change that
# the approximate run reports, with the fraction of its step, and every step
# it redoes, against the Euler path of the approximate run computed apart.
source "$(dirname "$0")/lib/common.bash"
bin="$tools"
cd "$work" || exit 1
for tool in aux_writer bounds_prog har_values; do
  [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
done
cp "$bin/bounds_prog" bounds || fail "no bounds model program"
"$bin/aux_writer" "$tests/models/bounds/bounds.json" bounds >/dev/null || fail "writer failed"
"$bin/aux_writer" --data "$tests/models/bounds/bounds_data.json" base.har >/dev/null || fail "data writer failed"
oracle="$tests/cli/lib/bounds_oracle.py"
data="$tests/models/bounds/bounds_data.json"

# run NAME CLOSURE SHOCKS [STATEMENTS]: the simulation with the user's Gragg
# 2-4-6 and extrapolation (or the method and steps in run_method, when set),
# its output and updated data.
run() {
  cat > "$1.cmf" <<CMF
file basedata = base.har ;
updated file basedata = $1_upd.har ;
solution file = $1 ;
${run_method:-method = gragg ;
steps = 2 4 6 ;}
$2
rest endogenous ;
$3
${4:-}
verbal description = Markets with bounds shocked ;
CMF
  ./bounds -cmf "$1.cmf" </dev/null >"$1.out" 2>&1; local rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$(tail -30 "$1.out")"
  for h in DF PF GF DB PB GB PLO QL PL GAP QQ; do
    "$bin/har_values" "$1_upd.har" $h | grep -E '^-?[0-9]' > "$1.$h" || fail "$1: no updated $h"
  done
  if [ -f "$1.slc" ]; then
    for k in 1 2 3; do
      "$bin/har_values" "$1.slc" C00$k | grep -E '^-?[0-9]' > "$1.C00$k" || fail "$1: no C00$k"
      "$bin/har_values" "$1.slc" C00$k --labels | grep -E '^(REG|\$CPINFO|long):' > "$1.C00$k.labels" ||
        fail "$1: no labels of C00$k"
    done
  fi
}
base="exogenous af ab aq z w ;"
normal() { python3 -c 'import sys; print(" ".join(sys.stdin.read().split()))' < "$1"; }

# Shocks that leave every state as it was: the free markets move as they
# would without their bounds, the bound ones stay at them (the east's band
# price with its floor, the west's imports with their quota, both bounds
# levels variables that move), and no step is redone.
run still "$base" "shock af = uniform -20 ;
shock ab = uniform 5 ;
shock aq = uniform 10 ;
shock z = uniform 10 ;
shock w = uniform 3 ;"
python3 "$oracle" "$data" still af=-20 ab=5 aq=10 z=10 w=3 || exit 1
lacks "$(cat still.out)" "State change from" "still"
lacks "$(cat still.out)" "(Redoing this step" "still"
msg="$(normal still.out)"
# The numbers of the first step, in the wording of each type of bound.
has "$msg" "[Complementarity FLOOR. Numbers initially in states 1 and 2 are 1 and 1 respectively.]" "still"
has "$msg" "[Complementarity BAND. Numbers initially in states 1, 2 and 3 are 1, 1 and 0 respectively.]" "still"
has "$msg" "[Complementarity QUOTA. Numbers initially in states 2 and 3 are 1 and 1 respectively.]" "still"
lacks "$msg" "not very accurate" "still"
# The same shocks to the model without its complementarities (its Auxiliary
# files written without them, the dummies exogenous by the user's closure,
# each state equation holding what its formulas of the data say): the same
# results.
python3 -c '
import json, sys
m = json.load(open(sys.argv[1]))
m["complementarities"] = []
json.dump(m, open("plain.json", "w"))' "$tests/models/bounds/bounds.json" || fail "no plain model"
cp bounds plain && "$bin/aux_writer" plain.json plain >/dev/null || fail "writer failed on the plain model"
sed -e 's/^solution file = still ;/solution file = plainstill ;/' -e 's/still_upd/plainstill_upd/' \
    -e 's/^exogenous af ab aq z w ;/exogenous af ab aq z w dmf dmb dmq $del_Comp ;/' still.cmf > plainstill.cmf
./plain -cmf plainstill.cmf </dev/null >plainstill.out 2>&1 || fail "plainstill: exit status $?"$'\n'"$(tail -30 plainstill.out)"
for h in DF PF GF DB PB GB PLO QL PL GAP QQ; do
  "$bin/har_values" plainstill_upd.har $h | grep -E '^-?[0-9]' > plainstill.$h || fail "plainstill: no updated $h"
done
python3 "$oracle" "$data" plainstill af=-20 ab=5 aq=10 z=10 w=3 --plain --like still || exit 1

# The floor reached part way in the east (the west at it throughout), and
# left part way in the west as demand grows.
run floor "$base" "shock af = uniform -40 ;"
python3 "$oracle" "$data" floor af=-40 || exit 1
run floorup "$base" "shock af = uniform 40 ;"
python3 "$oracle" "$data" floorup af=40 || exit 1

# The band crossed from its floor to its ceiling in one run in the east
# (state 1 through 2 to 3, each change in a redone step), from inside to
# the ceiling in the west; then the west down to its floor. (The band's
# quantities are small beside its width: at its floor V = PB - GB moves with
# the purchases, and an Euler step that carried it across the whole band
# would be reported as one change from state 1 to state 3.)
run band "$base" "shock ab = uniform 50 ;"
python3 "$oracle" "$data" band ab=50 || exit 1
[ "$(grep -c "(Redoing this step to change state more gradually.)" band.out)" -eq 3 ] || fail "band: not three redone steps"
run bandback "$base" "shock ab = uniform -40 ;"
python3 "$oracle" "$data" bandback ab=-40 || exit 1

# The band's floor, a levels variable, raised: the east's price held at it
# (the accurate run fixes the distance of the price from the floor, its
# variable endogenous), the west's reached by it; the same with the floor's
# variable exogenous (the accurate run fixes the price at the floor's level at
# the end of the approximate run).
run bandfloor "$base" 'shock w("east") = 5 ;
shock w("west") = 35 ;'
python3 "$oracle" "$data" bandfloor w.east=5 w.west=35 || exit 1
run bandfloorexo "exogenous af ab aq z plo ;" 'shock plo("east") = 5 ;
shock plo("west") = 35 ;'
python3 "$oracle" "$data" bandfloorexo w.east=5 w.west=35 || exit 1

# The quota, a levels variable: reached by the east's imports while it
# grows (the accurate run fixes the distance of the imports from it, its
# variable endogenous), left by the west's as it grows further.
run quota "$base" "shock aq = uniform 45 ;
shock z = uniform 10 ;"
python3 "$oracle" "$data" quota aq=45 z=10 || exit 1
run quotaoff "$base" "shock z = uniform 70 ;"
python3 "$oracle" "$data" quotaoff z=70 || exit 1
# The quota's variable exogenous: the accurate run fixes the imports at the
# quota's level at the end of the approximate run instead.
run quotaexo "exogenous af ab aq qq w ;" "shock aq = uniform 45 ;
shock qq = uniform 10 ;"
python3 "$oracle" "$data" quotaexo aq=45 z=10 || exit 1

# Every market at once, with the information of each complementarity on
# the SLC file: states, levels of the variable, the expression and the bounds
# before and after, for the band both bounds (its floor raised in the west).
shocks='shock af("east") = -40 ;
shock af("west") = 40 ;
shock ab = uniform 50 ;
shock aq = uniform 45 ;
shock z = uniform 10 ;
shock w("west") = 10 ;'
all="af.east=-40 af.west=40 ab=50 aq=45 z=10 w.west=10"
run all "$base" "$shocks" "slc file = yes ;"
python3 "$oracle" "$data" all $all --slc || exit 1
names=(FLOOR BAND QUOTA)
for k in 1 2 3; do
  [ "$(head -2 all.C00$k.labels)" = "long: Complementarity ${names[k - 1]}"$'\n'"REG: east west" ] ||
    fail "all: C00$k labelled $(head -2 all.C00$k.labels)"
done
grep -qx '\$CPINFO: STATE-PRE STATE-POST VAR-PRE VAR-POST EXP-PRE EXP-POST LB-PRE LB-POST UB-PRE UB-POST' all.C002.labels ||
  fail "all: C002 labels $(cat all.C002.labels)"
grep -qx '\$CPINFO: STATE-PRE STATE-POST VAR-PRE VAR-POST EXP-PRE EXP-POST LB-PRE LB-POST' all.C001.labels ||
  fail "all: C001 labels $(cat all.C001.labels)"
grep -qx '\$CPINFO: STATE-PRE STATE-POST VAR-PRE VAR-POST EXP-PRE EXP-POST UB-PRE UB-POST' all.C003.labels ||
  fail "all: C003 labels $(cat all.C003.labels)"

# Two subintervals, and automatic accuracy: each subinterval its own
# approximate and accurate run (the levels bounds taken from the start of
# the subinterval), the same closed form at the end.
run allsub "$base" "$shocks" "subintervals = 2 ;"
python3 "$oracle" "$data" allsub $all --nsint 2 || exit 1
[ "$(grep -c "===> Beginning approximate complementarity run" allsub.out)" -eq 2 ] || fail "allsub: not two approximate runs"
run allauto "$base" "$shocks" "automatic accuracy = yes ;"
python3 "$oracle" "$data" allauto $all --nsint 2 || exit 1

# The approximate run's own settings: more Euler steps; steps redone no
# shorter than half their length; no step redone (each state changes inside
# its step, the accurate run still ends in the closed form's states).
run allfine "$base" "$shocks" "complementarity steps_approx_run = 30 ;"
python3 "$oracle" "$data" allfine $all --steps 30 || exit 1
run allhalf "$base" "$shocks" "complementarity redo_step_min_fraction = 0.5 ;"
python3 "$oracle" "$data" allhalf $all --min-fraction 0.5 || exit 1
run allnoredo "$base" "$shocks" "complementarity redo_steps = no ;"
lacks "$(cat allnoredo.out)" "(Redoing this step" "allnoredo"
python3 "$oracle" "$data" allnoredo $all --no-redo || exit 1

# Without the accurate run the approximate run is the simulation (the
# user's one Euler calculation, of 12 steps like the approximate run of the
# Gragg runs): its updated data are the end of its Euler path, steps redone
# and all, in single precision.
run_method="method = euler ;
steps = 12 ;" run alleuler "$base" "$shocks" "complementarity do_acc_run = no ;"
has "$(cat alleuler.out)" "(Will not do accurate run for complementarities.)" "alleuler"
python3 "$oracle" "$data" alleuler $all --euler || exit 1

# Without the approximate run the user's own run goes below the floors (its
# state equations switch only between steps): the end of the simulation
# finds the states changed and the prices below their lower bounds, and
# stops or, when told so, warns and completes, the prices reported those of
# its updated data.
attempt() {
  sed -e "s/^solution file = floor ;/solution file = $1 ;/" -e "s/floor_upd/$1_upd/" \
      -e 's/^shock af = uniform -40 ;/shock af = uniform -40 ;\nshock ab = uniform -40 ;\ncomplementarity do_approx_run = no ;/' \
      floor.cmf > "$1.cmf"
  echo "${2:-}" >> "$1.cmf"
  ./bounds -cmf "$1.cmf" </dev/null >"$1.out" 2>&1; rc=$?
  msg="$(normal "$1.out")"
}
attempt below
[ "$rc" -ne 0 ] || fail "below: completed"
has "$msg" "(E-Need to do approx and accurate runs)" "below"
for name in below belowwarned; do
  [ $name = below ] || attempt belowwarned "complementarity state/bound_error = warning ;"
  has "$msg" '%% Complementarity FLOOR("east"): Post-sim state 1 is different from pre-sim state 2 so complementarity simulation has not worked.' $name
  has "$msg" '%% Complementarity BAND("west"): Post-sim state 1 is different from pre-sim state 2 so complementarity simulation has not worked.' $name
  lacks "$msg" 'Complementarity FLOOR("west"): Post-sim' $name
  lacks "$msg" 'Complementarity BAND("east"): Post-sim' $name
  lacks "$msg" 'Complementarity QUOTA: Value' $name
done
[ "$rc" -eq 0 ] || fail "belowwarned: exit status $rc"
has "$msg" "%%WARNING Not stopping despite the complementarity variable bound or state changes noted earlier." "belowwarned"
has "$msg" "(The last was: 'Need to do approx and accurate runs')" "belowwarned"
pf="$("$bin/har_values" belowwarned_upd.har PF | grep -E '^-?[0-9]' | head -1)"
pb="$("$bin/har_values" belowwarned_upd.har PB | grep -E '^-?[0-9]' | tail -1)"
python3 - "$pf" "$pb" "$msg" <<'PY' || exit 1
import re, sys
msg = sys.argv[3]
for cp, label, price, floor in (("FLOOR", 'PF("east")', float(sys.argv[1]), "0.8000000"),
                                ("BAND", 'PB("west")', float(sys.argv[2]), "0.8000000")):
    m = re.search(rf'%% Complementarity {cp}: Value of complementarity variable {re.escape(label)} after simulation '
                  rf'is (\S+)\. This is lower than specified lower bound of {floor} '
                  r'\(so complementarity simulation has not worked\)\.', msg)
    if not m:
        sys.exit(f"FAIL: belowwarned: no lower-bound message for {label}")
    said = float(m.group(1))
    # The price said in seven figures, below the floor by more than the
    # bound tolerance 2.0E-5 of it.
    if abs(said - price) > 5e-7 * price or not price < float(floor) * (1 - 2e-5):
        sys.exit(f"FAIL: belowwarned: {label} {said} said, {price} updated")
PY

echo "PASS"
