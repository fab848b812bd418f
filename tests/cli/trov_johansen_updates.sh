#!/bin/bash
# A one-step Johansen run of trov on the synthetic data base (mkdb, seed 1)
# under the standard closure (examples/trov/closure.cmf) with small shocks:
# a cut of every import tariff power by 0.5 per cent, 0.2 per cent more
# output-augmenting technology and 0.3 per cent more land in every region.
# The run ends without error; then every coefficient that
# an update carries holds, on the three updated data files, its original
# value plus the change the transcript's update computes from the run's own
# Solution file, within single-precision rounding (trov_update_check.py
# argues the bound); a coefficient no update carries, where an updated file
# holds it, is unchanged.
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
python="${TROV_NUMPY_PYTHON:-python3}"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
"$tools/mkdb" --seed 1 "$vocab" . || fail "mkdb failed"
"$tools/mkdb" --dump --json base.json "$vocab" . || fail "mkdb --dump failed"
{
  cat <<'CMF'
verbal description = trov one-step Johansen with small shocks ;
file SETS = sets.har ;
file DATA = data.har ;
file PARM = parm.har ;
file POVD = povd.har ;
updated file DATA = upd/data.har ;
updated file PARM = upd/parm.har ;
updated file POVD = upd/povd.har ;
solution file = j ;
log file = j.log ;
method = johansen ;
steps = 1 ;
CMF
  cat "$tests/../examples/trov/closure.cmf"
  cat <<'CMF'
shock tm_i = uniform -0.5 ;
shock aoreg = uniform 0.2 ;
shock qo("land",REGIONS) = uniform 0.3 ;
CMF
} > j.cmf
mkdir upd || exit 1
out="$("$trov" -cmf j.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
has "$out" "  (The program has completed without error.)" "run"
for f in j.sl4 upd/data.har upd/parm.har upd/povd.har; do
  [ -s "$f" ] || fail "no $f"
done
"$tools/har_values" --json sol.json j.sl4 >/dev/null || fail "the Solution file does not read back"
files=()
for f in data parm povd; do
  "$tools/har_values" --json "upd_$f.json" "upd/$f.har" >/dev/null || fail "upd/$f.har does not read back"
  files+=("${f^^}=upd_$f.json")
done
report="$("$python" "$tests/cli/trov_update_check.py" "$vocab" base.json sol.json "${files[@]}")" ||
  fail "updated data:"$'\n'"$report"
echo "$report"
exit 0
