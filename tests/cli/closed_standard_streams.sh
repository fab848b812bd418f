#!/bin/bash
# Standard input, output or error closed when the run starts ("<&-", ">&-",
# "2>&-"): no file of the run takes their descriptors (0, 1 and 2), which
# the program opens on the null device first. The run completes, exit
# status 0 (output closed by the user is not output that failed), its LOG
# whole and its results those of a run with all three open. Where strace
# works, every file the run opens in its folder is traced: none is opened
# as descriptor 0, 1 or 2 (without the reservation the temporary LOG takes
# the first one closed and the terminal's text goes into it).
source "$(dirname "$0")/lib/common.bash"
mkdir "$work/run" && cd "$work/run" || exit 1
here="$(pwd -P)"
tiny_as_written
tiny_cmf r "method = euler ;
steps = 2 ;"
results() { "$tools/har_values" r.sl4 CUMS | grep -E '^-?[0-9]' | tr '\n' ' '; }
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the reference run failed"$'\n'"$out"
reference="$(results)"
[ -n "$reference" ] || fail "no results"
traced=no
strace -f -qq -o /dev/null true 2>/dev/null && traced=yes
[ "$traced" = yes ] || echo "no strace here: the descriptors of the run's files are not traced"

# Each case: what is closed, and the shell's words that close it.
cases=(
  "standard input|<&-"
  "standard output|>&-"
  "standard error|2>&-"
  "all three|<&- >&- 2>&-"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what closing <<<"$c"
  rm -f r.log r.sl4 trace.txt
  run="exec ./tiny -cmf r.cmf -log r.log $closing"
  if [ "$traced" = yes ]; then
    # The leak check of a sanitized build cannot run under a tracer.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      strace -f -qq -e trace=open,openat,creat -o "$work/trace.txt" sh -c "$run"; rc=$?
  else
    sh -c "$run"; rc=$?
  fi
  [ "$rc" -eq 0 ] || fail "$what closed: exit status $rc"$'\n'"$(tail -5 r.log 2>/dev/null)"
  has "$(cat r.log)" " (The program has completed without error.)" "$what closed: its LOG"
  lacks "$(cat r.log)" "Standard output could not be written" "$what closed: its LOG"
  [ "$(results)" = "$reference" ] || fail "$what closed: results $(results), with all open $reference"
  if [ "$traced" = yes ]; then
    # A file of the folder (a relative name or one in it) opened as 0, 1 or 2.
    taken="$(grep -E "open(at)?\((AT_FDCWD, )?\"([^/]|$here/)[^\"]*\".*\) = [012]\$" "$work/trace.txt")"
    [ -z "$taken" ] || fail "$what closed: files of the run opened as a standard descriptor:"$'\n'"$taken"
    grep -qE 'openat\(AT_FDCWD, "krxx1\.log"' "$work/trace.txt" || fail "$what closed: the trace shows no temporary LOG"
  fi
done
exit 0
