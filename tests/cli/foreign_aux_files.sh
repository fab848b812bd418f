#!/bin/bash
# A program runs only with the Auxiliary files of its own model: files of
# another model (the tiny model's description changed, run by the tiny
# model's program) are refused with exit status 1 and a message that names
# what differs, before anything is sized from them, instead of the program
# running its statement blocks on statements, coefficients and sets that are
# not there. The counts the blocks rely on are compared; files from another
# release of the model compiler, or made at another time than the program,
# are refused too. The files as the model is written run through. The
# program's own model refuses the tiny model's files.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"
tiny_cmf run "method = johansen ;"

refused=" (E-Auxiliary files not made for this program)"
# The cases: name, Python code changing the description m, the status line
# of the stop (blank: the run goes through), the lines that name what differs
# (joined by ";").
cases=(
  "as written|||"
  "no post-sim part|m['statements'] = [s for s in m['statements'] if not s.get('postsim')]|$refused|    statements: 17 in the program, 13 in the Auxiliary Statement file;    formulas: 4 in the program, 2 in the Auxiliary Statement file;    WRITE statements: 4 in the program, 2 in the Auxiliary Statement file"
  "a coefficient more|m['coefficients'].append(dict(m['coefficients'][-1], name='EXTRA'))|$refused|    coefficients: 7 in the program, 8 in the Auxiliary Statement file"
  "a set more|m['sets'].append(dict(m['sets'][-1], name='OTHER'))|$refused|    sets: 3 in the program, 4 in the Auxiliary Statement file"
  "another release|m['release'] = 120000| (E-QORVA and libraries from different KORAMEL releases)|"
  "made at another time|m['created'] = 'at 09:00:00 on 13-JUL-2021'| (E-PG date problem)|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name filter status lines <<<"$case"
  python3 - "$tests/models/tiny/tiny.json" "$filter" > variant.json <<'PY' || fail "$name: model description"
import json, sys
m = json.load(open(sys.argv[1]))
exec(sys.argv[2])
json.dump(m, sys.stdout)
PY
  "$bin/aux_writer" variant.json tiny >/dev/null || fail "$name: writer failed"
  out="$(./tiny -cmf run.cmf </dev/null 2>&1)"; rc=$?
  if [ -z "$status" ]; then
    [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
    lacks "$out" "$refused" "$name"
    continue
  fi
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc, expected 1"$'\n'"$out"
  has "$out" "$status" "$name"
  IFS=';' read -ra named <<<"$lines"
  for line in "${named[@]}"; do
    grep -qxF -- "$line" <<<"$out" || fail "$name: no line '$line'"$'\n'"$out"
  done
  lacks "$out" "Beginning the preliminary pass" "$name"
done

# The program's own model: trov refuses the tiny model's files, even in a run
# that does not simulate.
cp "$trov" trov && "$bin/aux_writer" "$tests/models/tiny/tiny.json" trov >/dev/null || fail "trov: no program"
out="$(./trov -cmf run.cmf -nosim </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "trov: exit status $rc, expected 1"$'\n'"$out"
has "$out" "$refused" "trov"
grep -qxF -- "    statements: 1681 in the program, 17 in the Auxiliary Statement file" <<<"$out" ||
  fail "trov: the statements not named"$'\n'"$out"
exit 0
