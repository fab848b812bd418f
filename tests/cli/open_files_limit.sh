#!/bin/bash
# A run whose limit of open files (RLIMIT_NOFILE, "ulimit -n") is too low
# for the files it holds open at once stops where an open fails for that
# reason, whatever the file (an input that is there, a new file, a work
# file, a lock file): the message says that the run has run out of open
# files and how to raise the limit, the status line is "(E-Run out of open
# files)", exit status 1, no internal program error, and the folder is as
# it was. Limits from 16 to 40 (the lower ones each stop somewhere else;
# once a limit lets the run complete, every higher one does); with 64 the run
# completes. Under the sanitizers (ASAN_OPTIONS set) the check is skipped
# (status 77): their run time needs open files of its own for its reports,
# and under such limits it reports faults that are not there.
source "$(dirname "$0")/lib/common.bash"
if [ -n "${ASAN_OPTIONS:-}" ]; then
  echo "SKIPPED: the sanitizers' run time cannot work under these limits of open files"
  exit 77
fi
cd "$work" || exit 1
tiny_as_written
tiny_cmf r "method = johansen ;"
stopped=0
completed=""
for limit in 16 20 24 28 32 34 36 40 64; do
  before="$(snapshot)"
  out="$(ulimit -n "$limit" && ./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  rm -f ./*.log
  lacks "$out" "internal program error" "limit $limit"
  if [ "$rc" -eq 0 ]; then
    completed="${completed:-$limit}"
    has "$out" "  (The program has completed without error.)" "limit $limit"
    rm -f r.sl4 r.slc r_upd.har r_summary.har
    unchanged "$before" "limit $limit"
    continue
  fi
  [ "$limit" -lt 64 ] || fail "limit $limit: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
  [ -z "$completed" ] || fail "limit $limit: stopped, where the lower limit $completed let the run complete"
  [ "$rc" -eq 1 ] || fail "limit $limit: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
  [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " (E-Run out of open files)" ] ||
    fail "limit $limit: not the status line of a run out of open files"$'\n'"$(tail -n 20 <<<"$out")"
  has "$out" "  %% The run has run out of open files: it cannot " "limit $limit"
  has "$out" 'Raise the limit ("ulimit -n") and run the program again.' "limit $limit"
  unchanged "$before" "limit $limit"
  stopped=$((stopped + 1))
done
[ "$stopped" -ge 3 ] || fail "only $stopped of the low limits stopped the run"
exit 0
