#!/bin/bash
# The LOG is synced before its close at the end of the run: where that
# sync fails (strace -e inject=fdatasync:error=EIO on the run's last
# fdatasync, which is the LOG's), the run says so with the file layer's
# message after its last lines and ends with exit status 1; its results
# stand (the commit was done before), its LOG is there in full. Where
# strace cannot trace a program here the check says so with status 77.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
need_strace "the LOG's sync is not failed"
run_folder "$work/run"
tiny_cmf r "method = euler ;
steps = 2 ;
log file = r.log ;"
strace -o "$work/trace.txt" -e trace=fdatasync ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1 ||
  fail "the reference run failed"$'\n'"$(cat "$work/out.txt")"
n="$(grep -c '^fdatasync(' "$work/trace.txt")"
[ "$n" -ge 1 ] || fail "no fdatasync in the trace"$'\n'"$(cat "$work/trace.txt")"
rm -f r.sl4 r_upd.har r_summary.har
strace -o /dev/null -e trace=fdatasync -e inject=fdatasync:error=EIO:when="$n" ./tiny -cmf r.cmf </dev/null \
  >"$work/out.txt" 2>&1; rc=$?
out="$(cat "$work/out.txt")"
[ "$rc" -eq 1 ] || fail "exit status $rc"$'\n'"$(tail -20 <<<"$out")"
has "$out" " %% The LOG file could not be made sure on the disk: Cannot write to file 'r.log': Input/output error." \
  "the failed sync"
for f in r.sl4 r_upd.har r_summary.har; do [ -f "$f" ] || fail "no $f: the results do not stand"; done
log="$(cat r.log)"
has "$log" " (The program has completed without error.)" "the LOG"
has "$log" " This run ended " "the LOG"
exit 0
