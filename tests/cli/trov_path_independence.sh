#!/bin/bash
# Path independence of trov's simulations, Gragg 2-4-6 extrapolated under the
# standard closure (examples/trov/closure.cmf) on the example's synthetic data
# base (mkdb, seed 2): run AB applies the example's shocks together (import
# tariffs cut by 5 per cent; value-added-augmenting technology up by 1 per
# cent and 2 per cent more land in every region); run A applies the tariff
# cut alone; run B the technology and land shocks, starting from A's updated
# data (A's updated files laid over the base: an updated file holds only the
# coefficients the run changed). The results of A then B, compounded, equal
# AB's for every price, quantity and value, and the data after B equal those
# after AB (trov_path_check.py: the bounds; what is left out comes from the
# equation checker's integrability audit, tests/checker/integrability.md).
source "$(dirname "$0")/lib/common.bash"
examples="$tests/../examples/trov"
vocab="$tests/../models/trov/data-vocabulary.json"
desc="$tests/../models/trov/trov.json"
python="${TROV_NUMPY_PYTHON:-python3}"
check="$tests/cli/trov_path_check.py"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
mkdir base && "$tools/mkdb" --seed 2 "$vocab" base >/dev/null || fail "mkdb failed"

# run NAME SHOCKS...: a Gragg 2-4-6 run in folder NAME from the data in
# NAME/start, its updated files laid over them in NAME/end.
run() {
  local name="$1" f
  shift
  {
    cat <<CMF
verbal description = trov path independence: run $name ;
file SETS = sets.har ;
file DATA = start/data.har ;
file PARM = start/parm.har ;
file POVD = start/povd.har ;
updated file DATA = upd/data.har ;
updated file PARM = upd/parm.har ;
updated file POVD = upd/povd.har ;
solution file = run ;
log file = run.log ;
method = gragg ;
steps = 2 4 6 ;
CMF
    cat "$examples/closure.cmf"
    printf '%s\n' "$@"
  } > "$name/run.cmf"
  mkdir -p "$name/upd" "$name/end" && cp base/sets.har "$name/" || fail "run $name: no folders"
  out="$(cd "$name" && "$trov" -cmf run.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "run $name: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  has "$out" "  (The program has completed without error.)" "run $name"
  [ -s "$name/run.sl4" ] || fail "run $name: no Solution file"
  for f in data parm povd; do
    [ -s "$name/upd/$f.har" ] || fail "run $name: no updated $f.har"
    "$python" "$check" overlay "$name/start/$f.har" "$name/upd/$f.har" "$name/end/$f.har" >/dev/null ||
      fail "run $name: updated $f.har not laid over the start"
  done
}

# The example's shocks, as the example's Command file states them.
tariff="$(grep -E '^shock tm_i ' "$examples/gragg.cmf")"
tech="$(grep -E '^shock avareg ' "$examples/gragg.cmf")"
land="$(grep -E '^shock qo\("land",REGIONS\) ' "$examples/gragg.cmf")"
[ -n "$tariff" ] && [ -n "$tech" ] && [ -n "$land" ] || fail "the example's shocks are not in gragg.cmf"

mkdir -p AB/start A/start B/start && cp base/{data,parm,povd}.har AB/start/ && cp base/{data,parm,povd}.har A/start/ ||
  fail "cannot copy the base"
run AB "$tariff" "$tech" "$land"
run A "$tariff"
cp A/end/{data,parm,povd}.har B/start/ || fail "cannot copy A's updated data"
run B "$tech" "$land"
report="$("$python" "$check" compare "$tools/har_values" "$desc" "$vocab" AB A B)" || fail "path independence:"$'\n'"$report"
echo "$report"
exit 0
