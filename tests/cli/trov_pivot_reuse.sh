#!/bin/bash
# Reuse of the first step's work on the own LU path: trov's example
# simulation (Gragg 2-4-6 under the standard closure, the example's shocks)
# on the synthetic data base factorises 13 times. The first step is analysed
# on its own entries (as a run from its Equations file analyses it, so the
# two give the same results); the second finds the entries that were zero at
# the base and recomputes the blocks once with them and with the positions
# the equations dropped as zero; each of the 11 factorisations after it
# reuses the matching and the block decomposition, and reports how far its
# pivots were reused. With a reuse threshold of 0.01 those steps reuse all
# their pivots; with pivot reuse off ("NRP = yes") nothing is reused.
# Then the tiny model, whose later steps have the pattern of the step before:
# each of them is factorised with the pivots of that step (debug option 3
# says so), with the results of the runs that always analyse (option 53)
# and that pretend the factorisation with known pivots failed and analyse
# instead (option 38), value for value.
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
examples="$tests/../examples/trov"
[ -x "$tools/mkdb" ] || fail "no mkdb at $tools/mkdb"
closure="$(sed -n '/^exogenous/,/^rest endogenous ;/p' "$examples/closure.cmf")"
[ -n "$closure" ] || fail "no closure in closure.cmf"
cd "$work" || exit 1
"$tools/mkdb" --seed 2 "$vocab" . >/dev/null || fail "mkdb failed"

# name|statements|matching reused|blocks reused|pivots reused in full (- any)|in part (- any)
cases=(
  'default||12|11|-|-'
  'threshold|KRLUHarwellReuseU = 0.01 ;|12|11|11|0'
  'off|NRP = yes ;|0|0|0|0'
)
for case in "${cases[@]}"; do
  IFS='|' read -r name extra matching blocks full part <<<"$case"
  {
    echo "verbal description = trov pivot reuse, $name ;"
    printf 'file %s = %s.har ;\n' SETS sets DATA data PARM parm POVD povd
    printf 'updated file %s = %s-%s.upd ;\n' DATA "$name" data PARM "$name" parm POVD "$name" povd
    echo "solution file = $name ;"
    echo "log file = $name.log ;"
    echo "method = gragg ;"
    echo "steps = 2 4 6 ;"
    echo "$closure"
    echo "shock tm_i = uniform -5 ;"
    echo "shock aoreg = uniform 1 ;"
    echo 'shock qo("land",REGIONS) = uniform 2 ;'
    echo "$extra"
  } >"$name.cmf"
  out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  count() { grep -cF -- "$1" <<<"$out"; }
  [ "$(count "(Calculating the LU decomposition.)")" -eq 13 ] || fail "$name: not 13 factorisations"
  [ "$(count " Reusing permutations for zero free diagonal")" -eq "$matching" ] || fail "$name: matching reused $(count " Reusing permutations for zero free diagonal") times, not $matching"
  [ "$(count " Reusing strong connect permutations")" -eq "$blocks" ] || fail "$name: blocks reused $(count " Reusing strong connect permutations") times, not $blocks"
  [ "$(count " Failed reusing strong connect permutation")" -eq "$((matching - blocks))" ] ||
    fail "$name: the blocks recomputed $(count " Failed reusing strong connect permutation") times, not $((matching - blocks))"
  nfull="$(count " ReUse of pivots successful")"; npart="$(count " Only part of previous pivots have been reused")"
  [ "$((nfull + npart))" -eq "$blocks" ] || fail "$name: $nfull full and $npart partial reuses of pivots in $blocks steps"
  [ "$full" = - ] || [ "$nfull" -eq "$full" ] || fail "$name: pivots reused in full $nfull times, not $full"
  [ "$part" = - ] || [ "$npart" -eq "$part" ] || fail "$name: pivots reused in part $npart times, not $part"
  # A partial reuse says where and why the saved pivots were refused.
  if [ "$npart" -gt 0 ]; then
    [ "$(count " Failed Reusing pivots in subblock ")" -ge "$npart" ] || fail "$name: a partial reuse without its reason"
  fi
  [ -s "$name.sl4" ] || fail "$name: no Solution file"
done

# ---- the tiny model: later steps factorised with the known pivots -----------------------
# The tiny model with 40 regions (the data made for them, as
# bench/tiny_scaled.sh makes it): 160 equations.
tiny_as_written
python3 - "$tests/models/tiny/tiny.json" "$tests/models/tiny/tiny_data.json" <<'PY' || fail "tiny: scaling"
import json, random, sys
model, data, regions = json.load(open(sys.argv[1])), json.load(open(sys.argv[2])), 40
for s in model["sets"]:
    if s["name"] == "REG":
        s["elements"] = ["r%d" % k for k in range(1, regions + 1)]
ncom = next(len(s["elements"]) for s in model["sets"] if s["name"] == "COM")
ntrad = next(len(s["elements"]) for s in model["sets"] if s["name"] == "TRAD")
rng = random.Random(regions)
for a in data["arrays"]:
    if a["header"] == "VOUT":
        a["dims"], a["values"] = [ncom, regions], [round(rng.uniform(5, 50), 2) for _ in range(ncom * regions)]
    elif a["header"] == "VEXP":
        a["dims"], a["values"] = [ntrad, regions], [round(rng.uniform(1, 5), 2) for _ in range(ntrad * regions)]
json.dump(model, open("tiny40.json", "w"))
json.dump(data, open("tiny40_data.json", "w"))
PY
rm -f tiny && cp "$tools/tiny_prog" tiny || fail "no tiny model program"
"$tools/aux_writer" tiny40.json tiny >/dev/null || fail "writer failed"
"$tools/aux_writer" --data tiny40_data.json tiny.har >/dev/null || fail "data writer failed"
# name|debug options|factorised with the known pivots|pretended failures
cases=('known|3|12|0' 'analysed|3 53|0|0' 'pretend|3 38|0|12')
for case in "${cases[@]}"; do
  IFS='|' read -r name opts known pretend <<<"$case"
  printf '%s\n' "verbal description = tiny, $name ;" "method = gragg ;" "steps = 2 4 6 ;" \
    "debug options = $opts ;" "file basedata = tiny.har ;" "updated file basedata = $name.upd ;" \
    "file summary = $name-summary.har ;" "solution file = $name ;" "exogenous p ;" "rest endogenous ;" \
    'shock p("food") = 10 ;' >"$name.cmf"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)" || fail "tiny $name failed"$'\n'"$(tail -n 20 <<<"$out")"
  count() { grep -cF -- "$1" <<<"$out"; }
  [ "$(count "(Calculating the LU decomposition.)")" -eq 13 ] || fail "tiny $name: not 13 factorisations"
  [ "$(count " ReUse of pivots successful")" -eq 12 ] || fail "tiny $name: pivots not reused in full 12 times"
  [ "$(count "(Reusing pivots successful in MA48B.)")" -eq "$known" ] ||
    fail "tiny $name: $(count "(Reusing pivots successful in MA48B.)") factorisations with the known pivots, not $known"
  [ "$(count "DEBG(38). Pretending reuse in MA48B failed.")" -eq "$pretend" ] || fail "tiny $name: pretended failures"
  "$tools/har_values" --json "$name.sl4.json" "$name.sl4" >/dev/null || fail "tiny $name: Solution file"
  "$tools/har_values" --json "$name.upd.json" "$name.upd" >/dev/null || fail "tiny $name: updated data"
done
python3 - <<'PY' || fail "tiny: results differ"
import json, sys
def numbers(x, out):
    if isinstance(x, dict):
        for k in sorted(x):
            numbers(x[k], out)
    elif isinstance(x, list):
        for v in x:
            numbers(v, out)
    elif isinstance(x, (int, float)) and not isinstance(x, bool):
        out.append(x)
    return out
for kind in ("sl4", "upd"):
    ref = numbers(json.load(open("known.%s.json" % kind)), [])
    if len(ref) < 100:
        sys.exit("known.%s: too few values" % kind)
    for other in ("analysed", "pretend"):
        if numbers(json.load(open("%s.%s.json" % (other, kind))), []) != ref:
            sys.exit("%s.%s differs from known.%s" % (other, kind, kind))
PY
exit 0
