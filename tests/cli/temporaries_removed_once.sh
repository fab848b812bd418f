#!/bin/bash
# Every temporary that a run makes beside a file's name is removed once: a
# work file that the run deletes takes its temporary with it, and no removal
# by the run finds its file already gone. A Gragg run of trov on the
# synthetic base (mkdb, seed 2), with its work files named after the
# Command file, traced: no unlink of the run's fails, and the run leaves no
# temporary and no record of its own. Where strace cannot trace here the
# check says so and is skipped.
source "$(dirname "$0")/lib/common.bash"
strace -f -qq -o /dev/null true 2>/dev/null || { echo "no strace here: the removals are not traced"; exit 77; }
cd "$work" || exit 1
trov_base
{
  trov_files
  echo "solution file = <cmf> ; log file = <cmf>.log ; method = gragg ; steps = 2 4 6 ;"
  echo "extrapolation accuracy file = yes ;"
  echo "$closure"
  echo "$shocks"
  echo "verbal description = the removals of a run ;"
} > g.cmf
strace -f -qq -e trace=unlink,unlinkat -o "$work/trace.txt" "$trov" -cmf g.cmf </dev/null >"$work/out.txt" 2>&1; rc=$?
[ "$rc" -eq 0 ] || fail "the run: exit status $rc"$'\n'"$(tail -n 25 "$work/out.txt")"
removals="$(grep -cE '^[0-9]+ +unlink' "$work/trace.txt")"
[ "$removals" -gt 10 ] || fail "the trace holds $removals removals: the run's work files were not traced"$'\n'"$(head "$work/trace.txt")"
failed="$(grep -E '^[0-9]+ +unlink' "$work/trace.txt" | grep -E '= -1 ')"
[ -z "$failed" ] || fail "removals that found nothing ($(grep -c . <<<"$failed") of $removals):"$'\n'"$(head -n 5 <<<"$failed")"
left="$(ls -A | grep -E '\.trov-(new|old|run)-' || true)"
[ -z "$left" ] || fail "the run left: $left"
exit 0
