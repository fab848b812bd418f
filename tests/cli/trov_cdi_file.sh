#!/bin/bash
# trov's Condensation Information file, from a one-step Johansen run on the
# synthetic data base (mkdb, seed 1) under the standard closure: every one
# of the model's equation blocks and variables is listed once, with its size
# on that base and the fate its description (models/trov/trov.json) gives it
# (kept, backsolved or substituted out; condensed, backsolved, substituted
# or omitted), condensed entries first, and the totals (also on the
# terminal) are the sums of those sizes (trov_cdi_check.py). The closure
# analysis is the tiny model's test (tiny_cdi_file.sh).
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
desc="$tests/../models/trov/trov.json"
python="${TROV_NUMPY_PYTHON:-python3}"
[ -x "$tools/mkdb" ] || fail "no mkdb at $tools/mkdb"
cd "$work" || exit 1
"$tools/mkdb" --seed 1 "$vocab" . || fail "mkdb failed"
"$tools/mkdb" --dump --json base.json "$vocab" . || fail "mkdb --dump failed"
{
  cat <<'CMF'
verbal description = trov one-step Johansen with its Condensation Information file ;
file SETS = sets.har ;
file DATA = data.har ;
file PARM = parm.har ;
file POVD = povd.har ;
updated file DATA = j.upd ;
updated file PARM = jparm.upd ;
updated file POVD = jpovd.upd ;
solution file = j ;
method = johansen ;
steps = 1 ;
condensation information file = <cmf>.cdi ;
CMF
  cat "$tests/../examples/trov/closure.cmf"
  echo "shock tm_i = uniform -0.5 ;"
} > j.cmf
out="$("$trov" -cmf j.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
[ -s j.cdi ] || fail "no Condensation Information file"
has "$out" " (Condensation Information file is 'j.cdi'.)" "run"
report="$("$python" "$tests/cli/trov_cdi_check.py" "$desc" "$vocab" base.json j.cdi)" ||
  fail "Condensation Information file:"$'\n'"$report"
# The totals the file gives are those the terminal says.
for what in "equations in condensed system" "variables in condensed system" "extra variables from backsolving"; do
  line="$(grep -m1 "^ Number of $what is " j.cdi)" || fail "no total of $what"
  has "$out" " $line" "terminal"
done
echo "$report"
exit 0
