#!/bin/bash
# Extrapolated simulations of the tiny model (x(food,r) = ELAS(food) *
# p(food), p(food) raised by 100 per cent): Gragg with 2, 4 and 6 steps,
# Euler with 1, 2 and 3 steps (three-point) and with 1 and 2 steps
# (two-point). Each calculation is computed apart from the program from the
# recurrences of its method (tiny_oracle.py), then extrapolated and, with
# three calculations, classified by how the three results converge. The
# Solution file's cumulative results must be the extrapolated values, the
# updated data the extrapolation of the calculations' updated data, and the
# Extrapolation Accuracy file must hold, per component, the calculations'
# results, the extrapolated value and the code, figures and levels figures.
# With a supply elasticity of -1.5 the Euler results converge too slowly to
# be trusted: their code replaces the three-point value by the last result,
# unless debug option 194 keeps it.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
for tool in aux_writer tiny_prog har_values; do
  [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
done
cp "$bin/tiny_prog" "$work/tiny" && cd "$work" || exit 1
"$bin/aux_writer" "$tests/models/tiny/tiny.json" tiny >/dev/null || fail "writer failed"
for e in -0.5 -1.5; do
  python3 - "$tests/models/tiny/tiny_data.json" "$e" > "data$e.json" <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
for a in d["arrays"]:
    if a["header"] == "ELAS":
        a["values"][0] = float(sys.argv[2])
json.dump(d, sys.stdout)
PY
  "$bin/aux_writer" --data "data$e.json" "tiny$e.har" >/dev/null || fail "data writer failed"
done

# run NAME ELASTICITY METHOD STEPS [MORE-STATEMENTS]: the simulation, then
# its results checked against the oracle (STEPS joined by commas).
run() {
  local name="$1" e="$2" method="$3" steps="$4" keep=""
  cat > "$name.cmf" <<CMF
file basedata = tiny$e.har ;
updated file basedata = ${name}_upd.har ;
file summary = ${name}_summary.har ;
solution file = $name ;
method = $method ;
steps = ${steps//,/ } ;
extrapolation accuracy file = yes ;
exogenous p ;
rest endogenous ;
shock p("food") = 100 ;
verbal description = Doubling the price of food ;
${5:-}
CMF
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
  [ -s "$name.xac" ] || fail "$name: no Extrapolation Accuracy file"
  "$bin/har_values" "$name.sl4" CUMS | grep -E '^-?[0-9]' > "$name.cums" || fail "$name: no CUMS"
  "$bin/har_values" "${name}_upd.har" VOUT | grep -E '^-?[0-9]' > "$name.vout" || fail "$name: no updated VOUT"
  [[ "${5:-}" == *194* ]] && keep=keep
  python3 "$oracle" extrapolation "data$e.json" "$method" "$steps" 100 "$name.cums" "$name.vout" "$name.xac" $keep ||
    exit 1
}

run gragg246 -0.5 gragg 2,4,6
has "$out" "  (Extrapolating from 2, 4 and 6-step solutions.)" "gragg 2-4-6"
has "$out" " NEXT SUMMARY IS FOR ALL UPDATED DATA" "gragg 2-4-6"
run euler123 -0.5 euler 1,2,3
run euler12 -0.5 euler 1,2
has "$out" "  (Extrapolating from 1 and 2-step solutions.)" "euler 1-2"
# Two calculations give no classification, so no summaries or faces.
lacks "$out" "SUMMARY OF CONVERGENCE RESULTS" "euler 1-2"
lacks "$out" 'accuracy "face" number' "euler 1-2"
run slow123 -1.5 euler 1,2,3
grep -q ' MC? ' slow123.xac || fail "slow123: no component judged monotonic, converging"
run slow123keep -1.5 euler 1,2,3 "debug options = 194 ;"
cmp -s slow123.cums slow123keep.cums && fail "debug option 194 changed no result"
exit 0
