#!/bin/bash
# A signal (SIGTERM, SIGINT, SIGHUP) that comes once the run's files have
# begun to take their names at its end does not stop the run: stopping
# then would say "the earlier results stand" while the names hold the new
# ones. The commit finishes, the run ends as a completed run (exit status
# 0, "(The program has completed without error.)", no "Stopped by signal"),
# and it says, on the terminal and in its LOG, that the signal came after
# its files had begun to take their names; the names hold the complete new
# set (lib/same_results.py against a run of the same Command file to its
# end) and nothing of the run is left. The signal comes from strace on the
# run's entry to the third rename of its commit (-e inject=...:signal=,
# the rename and its number read from a trace of a run to its end by
# lib/commit_renames.py). The same for SIGTERM on the run's last sync, that
# of its LOG after "(The program has completed without error.)": exit
# status 0, not 143 nor 1. Where strace cannot trace a program here the
# check says so with status 77.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
need_strace "no signal comes at the commit"
run_folder "$work/run"
earlier_run
strace -f -o "$work/trace.txt" -e trace=rename,renameat,renameat2,fsync,fdatasync ./tiny -cmf r.cmf </dev/null \
  >"$work/out.txt" 2>&1 || fail "the reference run failed"$'\n'"$(cat "$work/out.txt")"
cp -a "$run" "$work/ref"
# shellcheck disable=SC2086
python3 "$lib/commit_renames.py" "$work/trace.txt" $results r.log > "$work/renames.txt" ||
  fail "no rename of the commit in the trace"$'\n'"$(cat "$work/trace.txt")"
[ "$(wc -l < "$work/renames.txt")" -ge 3 ] || fail "fewer than 3 renames in the commit:"$'\n'"$(cat "$work/renames.txt")"
read -r call n name < <(sed -n 3p "$work/renames.txt")
# The LOG's sync: the last fdatasync of the process that made the renames.
pid="$(grep -E "^[0-9]+ +$call\(\"[^\"]*\.$name\.trov-new-" "$work/trace.txt" | awk '{print $1}')"
syncs="$(grep -cE "^$pid +fdatasync\(" "$work/trace.txt")"
[ "$syncs" -ge 1 ] || fail "no fdatasync of process $pid in the trace"

# completed WHAT SIG INJECT: a run with strace's INJECT sending SIG completes
# as the reference run does, and says that SIG came at its end.
completed() {
  local what="$1" sig="$2" out log rc
  restore "$work/earlier"
  sh -c '"$@"; exit $?' sh strace -f -o /dev/null -e "trace=${3%%:*}" -e "inject=$3" \
    ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1; rc=$?
  out="$(cat "$work/out.txt")"
  [ "$rc" -eq 0 ] || fail "$what: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
  has "$out" " ($sig came after this run's files had begun to take their names:" "$what"
  has "$out" "  the run did not stop for it, and ends as it would have without it.)" "$what"
  has "$out" " (The program has completed without error.)" "$what"
  lacks "$out" "Stopped by signal" "$what"
  lacks "$out" "(The program terminated with an error.)" "$what"
  lacks "$out" "ERROR RETURN FROM ROUTINE" "$what"
  # shellcheck disable=SC2086
  python3 "$lib/same_results.py" "$tools/har_values" "$work/ref" . $results ||
    fail "$what: the names do not hold the new run's files"
  grep -qF 'shock p("food") = 10' r.log || fail "$what: r.log is not the new run's LOG"
  log="$(cat r.log)"
  lacks "$log" "Stopped by signal" "$what: the LOG"
  has "$log" " (The program has completed without error.)" "$what: the LOG"
  left="$(ls -A | grep -E '\.trov-|\.lock$|\.earlier$')"
  [ -z "$left" ] || fail "$what: left behind: $(tr '\n' ' ' <<<"$left")"
}
for sig in TERM INT HUP; do
  completed "SIG$sig at rename 3 of the commit ($call number $n, to $name)" "SIG$sig" \
    "$call:signal=SIG$sig:when=$n"
  # Said before the last lines, so in the LOG too.
  grep -qF " (SIG$sig came after this run's files had begun to take their names:" r.log ||
    fail "SIG$sig at rename 3: the LOG does not say it"
done
completed "SIGTERM at the LOG's sync after the last lines" SIGTERM "fdatasync:signal=SIGTERM:when=$syncs"
exit 0
