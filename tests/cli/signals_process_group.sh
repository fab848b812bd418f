#!/bin/bash
# One Ctrl-C at `timeout trov`: the signal goes to the job's process group,
# so the program gets it once from the sender and again from `timeout`, its
# parent, which passes on what it gets, to the program and then to its
# process group. That is one request, counted once: the run stops as for one
# signal (exit status 1 through `timeout`, " (E-Stopped by signal SIGINT)",
# its last lines down to the elapsed time and the LOG's name, the files of
# the earlier run exactly as they were, nothing of its own left: no record,
# no lock file). Its terminal output goes into a pipe of 8 KiB that is not
# read, so that the run waits in a write at a fixed point when the signal
# comes (lib/signal_midway.py -INT: the run started in a session of its own,
# the signal sent to that process group). The same for SIGTERM and SIGHUP.
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
command -v timeout >/dev/null || { echo "no timeout here"; exit 77; }
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
tiny_cmf r "method = euler ;
steps = 2 ;
SLC file = yes ;
log file = r.log ;"
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"
# The LOG the next run replaces stays beside it, as after any stop.
before="$(snapshot)"
for sig in INT TERM HUP; do
  python3 "$midway" "-$sig" 8192 "$work/out.txt" timeout 600 ./tiny -cmf r.cmf; rc=$?
  out="$(cat "$work/out.txt")"
  [ "$rc" -eq 1 ] || fail "SIG$sig to the process group: exit status $rc"$'\n'"$(tail -20 <<<"$out")"
  has "$out" " (E-Stopped by signal SIG$sig)" "SIG$sig"
  has "$out" " (The program terminated with an error.)" "SIG$sig"
  has "$out" "  Total elapsed time is:" "SIG$sig"
  [ "$(tail -1 <<<"$out")" = " Output has also been written to log file r.log" ] ||
    fail "SIG$sig: the last line is not the LOG's name:"$'\n'"$(tail -5 <<<"$out")"
  for f in r.sl4 r.slc r_upd.har r_summary.har; do has "$out" "    $f  (left as it was)" "SIG$sig"; done
  has "$(cat r.log)" " (E-Stopped by signal SIG$sig)" "SIG$sig: the LOG"
  [ -f r.log.earlier ] || fail "SIG$sig: the earlier LOG was not kept"
  # The earlier LOG beside the new one is the only new name.
  mv r.log.earlier "$work/earlier.log" && mv r.log "$work/stopped.log" && mv "$work/earlier.log" r.log
  unchanged "$before" "SIG$sig"
done
exit 0
