#!/bin/bash
# A traced run writes the profile file in its working directory and prints the
# timing table; an ordinary run ends with exit status 0 and no profile. Each
# run chooses not to do the model's equations (it has no Command file) and
# ends the options dialogue with an empty answer.
source "$(dirname "$0")/lib/common.bash"
start_up_program
cd "$work" || exit 1

out="$(printf 'neq\n\n' | "$trov" --trace=2)"; rc=$?
[ "$rc" -eq 0 ] || fail "traced run exit status $rc"
grep -q "TIMING INFORMATION" <<<"$out" || fail "no timing table"
grep -q "^ 1 >>>QG_PROGRAM$" <<<"$out" || fail "no trace of QG_PROGRAM"
grep -q "(The program has completed without error.)" <<<"$out" || fail "no final status line"
[ -f test.callgraph ] || fail "no test.callgraph"
[ "$(sed -n 1p test.callgraph)" = "events:Walltime" ] || fail "bad first line of test.callgraph"
grep -q "^fn=(1) QG_PROGRAM$" test.callgraph || fail "QG_PROGRAM not in the profile"

rm -f test.callgraph
out="$(printf 'neq\n\n' | "$trov")"; rc=$?
[ "$rc" -eq 0 ] || fail "plain run exit status $rc"
grep -q "TIMING INFORMATION" <<<"$out" && fail "timing table without --trace"
[ -f test.callgraph ] && fail "test.callgraph without --trace"

for word in --trace --trace=x --trace= --tracex; do
  err="$("$trov" "$word" 2>&1 >/dev/null)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$word: exit status $rc"
  grep -q "^STOP cmd has to be --trace=info_level" <<<"$err" || fail "$word: no STOP line"
done
echo "ok"
