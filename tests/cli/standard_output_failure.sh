#!/bin/bash
# Standard output that cannot be written (/dev/full: a full disk) ends the
# run with a non-zero exit status and says so on standard error, with the
# reason; the LOG holds all the run printed. A run that completes keeps its
# files (exit status 1 then, not 0); one that stops with an error keeps its
# own exit status. A run that writes to its LOG alone (-los) writes nothing
# there and completes as ever. Skipped (status 77) where /dev/full is missing.
source "$(dirname "$0")/lib/common.bash"
[ -c /dev/full ] || { echo "no /dev/full here"; exit 77; }
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
tiny_cmf r "method = euler ;
steps = 2 ;
log file = r.log ;"
# The same without a LOG statement, for a LOG named on the command line.
grep -v '^log file' r.cmf > q.cmf
# The same with a shock to a variable the model does not have.
sed 's/^shock p("food") = 10 ;/shock nosuch = 10 ;/' r.cmf > bad.cmf
said=" %% Standard output could not be written (No space left on device)"
# Each case: the command-line words, the exit status, whether standard error
# says so, and a line of the LOG.
cases=(
  "-cmf r.cmf|1|yes|r.log| (The program has completed without error.)"
  "-cmf bad.cmf|1|yes|r.log| (The program terminated with an error.)"
  "-cmf q.cmf -los quiet.log|0|no|quiet.log| (The program has completed without error.)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r words status says log line <<<"$c"
  rm -f r.log quiet.log
  # shellcheck disable=SC2086
  ./tiny $words </dev/null >/dev/full 2>err.txt; rc=$?
  err="$(cat err.txt)"
  [ "$rc" -eq "$status" ] || fail "$words: exit status $rc"$'\n'"$err"
  if [ "$says" = yes ]; then
    has "$err" "$said" "$words"
  else
    [ -z "$err" ] || fail "$words: standard error: $err"
  fi
  has "$(cat "$log")" "$line" "$words: its LOG"
done
# The completed runs kept their results.
[ -s r.sl4 ] && [ -s r_upd.har ] || fail "the completed run's files are missing"
exit 0
