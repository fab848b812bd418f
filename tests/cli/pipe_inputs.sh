#!/bin/bash
# A pipe named as an input file (a data file, here the base data) is
# refused at once, with the file layer's reason: it can be read neither by
# position nor twice. No retry of the open can change that, so the run does
# not wait out the retries (three of a second each) before it stops; nor
# does it wait for a writer to the pipe. The run is given 20 seconds (a
# wait for a writer would never end), and it must not pause for a retry:
# under strace, where it is there, no sleep of a second or more is asked
# of the system (the retries' pauses), however long a busy machine makes the
# run; without strace, the run must end in less than the retries would
# take.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
mkfifo pipe.har || fail "cannot make a pipe"
tiny_cmf r "method = euler ;
steps = 2 ;"
sed 's/^file basedata = tiny.har ;/file basedata = pipe.har ;/' r.cmf > p.cmf
grep -q '^file basedata = pipe.har ;' p.cmf || fail "no base data statement"
start=$(date +%s%N)
out="$(timeout -s KILL 20 ./tiny -cmf p.cmf </dev/null 2>&1)"; rc=$?
took=$((($(date +%s%N) - start) / 1000000))
[ "$rc" -eq 137 ] && fail "the run waited for the pipe"
[ "$rc" -eq 1 ] || fail "exit status $rc"$'\n'"$out"
has "$out" "  %% UNABLE TO OPEN FILE 'pipe.har'." "pipe"
has "$out" "Cannot open file 'pipe.har': Not a regular file" "pipe"
has "$out" " (E-File not opened)" "pipe"
has "$out" " (The program terminated with an error.)" "pipe"
if command -v strace >/dev/null && strace -f -qq -o /dev/null true 2>/dev/null; then
  # The leak checker cannot run in a traced process: the run above was the
  # sanitized suite's look for leaks.
  out="$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" timeout -s KILL 20 \
         strace -f -qq -o "$work/sleeps" -e trace=nanosleep,clock_nanosleep ./tiny -cmf p.cmf </dev/null 2>&1)"
  rc=$?
  [ "$rc" -eq 1 ] || fail "under strace: exit status $rc"$'\n'"$out"
  has "$out" " (E-File not opened)" "pipe, under strace"
  pauses="$(grep -v TIMER_ABSTIME "$work/sleeps" | grep -cE 'tv_sec=[1-9]')"
  [ "$pauses" -eq 0 ] ||
    fail "the refusal paused $pauses times for a second or more: the open's retries were waited out"$'\n'"$(grep -E 'tv_sec=[1-9]' "$work/sleeps")"
else
  [ "$took" -lt 2500 ] || fail "the refusal took $took ms: the open's retries were waited out"
fi
exit 0
