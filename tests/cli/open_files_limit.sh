#!/bin/bash
# A run whose limit of open files (RLIMIT_NOFILE, "ulimit -n") is too low
# for the files it holds open at once stops where an open fails for that
# reason, whatever the file (an input that is there, a new file, a work
# file, a lock file): the message says that the run has run out of open
# files and how to raise the limit, the status line is "(E-Run out of open
# files)", exit status 1, no internal program error, and the folder is as
# it was. Limits from 6 to 40 (the lower ones each stop somewhere else;
# once a limit lets the run complete, every higher one does); with 64 the run
# completes. The same for a Gragg run with two servants, from 24 to 48,
# where the master runs out of open files also while it copies its files
# into the servants' work folders (a copy that fails so is said as an open
# is). Under the sanitizers (ASAN_OPTIONS set) the check is skipped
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
tiny_cmf s "method = gragg ;
steps = 2 4 6 ;
servants = 2 ;"
# The run starts with standard input, output and error only, whatever the
# caller left open (a test driver's pipes): each limit then stops the run at
# the same open on every machine.
only_standard_descriptors() {
  local fd
  for fd in /proc/"$BASHPID"/fd/*; do
    fd="${fd##*/}"
    [ "$fd" -gt 2 ] && eval "exec $fd>&-"
  done
  return 0
}
# Each case: the run's name and the limits it is run under.
cases=(
  "r|6 8 16 20 24 28 32 34 36 40 64"
  "s|24 28 30 32 34 36 38 40 42 44 46 48 64"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name limits <<<"$c"
  stopped=0
  completed=""
  for limit in $limits; do
    what="$name.cmf, limit $limit"
    before="$(snapshot)"
    out="$(only_standard_descriptors && ulimit -n "$limit" && ./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
    rm -f ./*.log
    lacks "$out" "internal program error" "$what"
    if [ "$rc" -eq 0 ]; then
      completed="${completed:-$limit}"
      has "$out" "  (The program has completed without error.)" "$what"
      rm -f "$name.sl4" "$name.slc" "${name}_upd.har" "${name}_summary.har"
      unchanged "$before" "$what"
      continue
    fi
    [ "$limit" -lt 64 ] || fail "$what: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
    [ -z "$completed" ] || fail "$what: stopped, where the lower limit $completed let the run complete"
    [ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
    [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " (E-Run out of open files)" ] ||
      fail "$what: not the status line of a run out of open files"$'\n'"$(tail -n 20 <<<"$out")"
    has "$out" "  %% The run has run out of open files: it cannot " "$what"
    has "$out" "    as it holds as many files open as the system lets one run ($limit)." "$what"
    has "$out" 'Raise the limit ("ulimit -n") and run the program again.' "$what"
    # A run stopped once its Solution file is complete keeps that file (and
    # its SLC file, when complete), named in its last lines.
    for kept in "$name.sl4" "$name.slc"; do
      if grep -qxF "    $kept" <<<"$(sed -n '/These files of the run are complete and stay/,/^ *$/p' <<<"$out")"; then
        [ -s "$kept" ] || fail "$what: $kept said to be kept, not there"
        rm -f "$kept"
      fi
    done
    unchanged "$before" "$what"
    stopped=$((stopped + 1))
  done
  [ "$stopped" -ge 3 ] || fail "$name.cmf: only $stopped of the low limits stopped the run"
done
exit 0
