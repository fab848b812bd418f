#!/bin/bash
# trov's one-step Johansen run (examples/trov/johansen.cmf) on the synthetic
# data base (mkdb, seed 1), asked to save the updated values of the data that
# FORMULA(INITIAL)s set ("sui = yes ;" with "updated formula initial data =
# ... ;"). The run ends without error and writes the SUI file;
# trov_sui_check.py then finds on it one header per FORMULA(INITIAL)
# coefficient (its number in four characters), each holding the transcript's
# formula, evaluated on the values of the data-only run's CVL file
# (examples/trov/data.cmf on the same base: the values before any
# simulation), plus the transcript's update of it from the Johansen run's own
# Solution file, within single-precision rounding. Without "sui = yes ;" the
# same run writes no such file. And a model none of whose FORMULA(INITIAL)
# data is updated (the tiny test model's small example) runs with "sui = yes
# ;" as without it: no file for such data is named, asked for or written.
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
desc="$tests/../models/trov/trov.json"
python="${TROV_NUMPY_PYTHON:-python3}"
for tool in mkdb har_values tiny_prog aux_writer; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
"$tools/mkdb" --seed 1 "$vocab" . || fail "mkdb failed"
"$tools/mkdb" --dump --json base.json "$vocab" . || fail "mkdb --dump failed"

cp "$tests/../examples/trov/data.cmf" . || fail "no data.cmf"
out="$("$trov" -cmf data.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "data-only run: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
[ -s data.cvl ] || fail "no CVL file"

# cmf NAME LINES...: the example's Command file under NAME.cmf with the given
# lines.
cmf() {
  { cat "$tests/../examples/trov/johansen.cmf"; printf '%s\n' "${@:2}"; } > "$1.cmf"
}

cmf j "sui = yes ;" "updated formula initial data = j-sui.har ;"
out="$("$trov" -cmf j.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
has "$out" "  (The program has completed without error.)" "run"
for f in j.sl4 j-sui.har; do
  [ -s "$f" ] || fail "no $f"
done
"$tools/har_values" --json sol.json j.sl4 >/dev/null || fail "the Solution file does not read back"
"$tools/har_values" --json cvl.json data.cvl >/dev/null || fail "the CVL file does not read back"
"$tools/har_values" --json sui.json j-sui.har >/dev/null || fail "the SUI file does not read back"
report="$("$python" "$tests/cli/trov_sui_check.py" "$desc" "$vocab" base.json cvl.json sol.json sui.json)" ||
  fail "SUI file:"$'\n'"$report"
echo "$report"

# The same run without the option: no SUI file, even where one is named.
cmf n "updated formula initial data = n-sui.har ;"
out="$("$trov" -cmf n.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "without sui: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
[ -e n-sui.har ] && fail "without sui: a SUI file was written"

mkdir tiny && cd tiny || exit 1
cp "$tools/tiny_prog" small || fail "cannot copy the tiny model's program"
"$tools/aux_writer" "$tests/models/tiny/tiny.json" small >/dev/null || fail "writer failed"
example_files
echo "sui = yes ;" >> run.cmf
out="$(./small -cmf run.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "tiny model: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
lacks "$out" "SET INITIALLY VIA FORMULA(INITIAL)s" "tiny model"
[ -s run.upd ] || fail "tiny model: no updated data"
exit 0
