#!/bin/bash
# Under a cap on the address space (ulimit -v) a run either completes or
# stops with the program's own report of the memory it lacks, with its
# status line and exit status 1: it never hangs, and never dies with only
# the BLAS library's lines. (The library would start a thread for each
# processor when it is loaded, each with a work buffer of 128 MiB, and wait
# for ever for a buffer it cannot get.) The simulation needs far less than
# the smallest cap that lets it complete; below it, the library's buffer
# cannot be had and the run says so at its start. Each run is given a
# minute: more is a hang. Under the address sanitizer (ASAN_OPTIONS set) the
# process reserves far more address space than any such cap allows, so the
# check cannot run there and reports itself skipped (status 77).
# While a run under a cap works, ps -C, pgrep and /proc find it under the
# program's name, as they find a run without one: the program starts itself
# again under a cap, and the system would name that process after the path
# it was started through. It is found half-way, its terminal output held in
# a pipe that is not read (lib/signal_midway.py). The runs go without the
# library's thread count in their environment, which the test driver sets
# for every test: with it the program has no need to start again.
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
unset OPENBLAS_NUM_THREADS
if [ -n "${ASAN_OPTIONS:-}" ]; then
  echo "SKIPPED: a cap on the address space cannot work under the address sanitizer"
  exit 77
fi
cd "$work" || exit 1
tiny_as_written
tiny_cmf r "method = gragg ;
steps = 2 4 6 ;"
# Each case: the cap in MiB and how the run must end (completes, or stops
# for want of memory).
cases=(
  "100|stops"
  "200|completes"
  "300|completes"
  "600|completes"
  "1000|completes"
)
for c in "${cases[@]}"; do
  IFS='|' read -r cap end <<<"$c"
  out="$( (ulimit -v $((cap * 1024)) && exec timeout -s KILL 60 ./tiny -cmf r.cmf </dev/null) 2>&1)"; rc=$?
  [ "$rc" -eq 137 ] && fail "cap $cap MiB: no end within a minute"$'\n'"$(tail -20 <<<"$out")"
  lacks "$out" "blas_thread_init" "cap $cap MiB"
  if [ "$end" = completes ]; then
    [ "$rc" -eq 0 ] || fail "cap $cap MiB: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
    has "$out" " (The program has completed without error.)" "cap $cap MiB"
  else
    [ "$rc" -eq 1 ] || fail "cap $cap MiB: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
    has "$out" " (E-Insufficient memory)" "cap $cap MiB"
    has "$out" "  %% The BLAS library's work buffer of 128 MiB does not fit under the limit on the" "cap $cap MiB"
    has "$out" " (The program terminated with an error.)" "cap $cap MiB"
  fi
done
# found_by_name CAP: a run under a cap of CAP MiB (none: uncapped) found by
# its name while it waits half-way, then completed.
found_by_name() {
  local limit=true
  [ "$1" = none ] || limit="ulimit -v $(($1 * 1024))"
  python3 "$midway" then 8192 "$work/out.txt" bash -c "$limit && exec ./tiny -cmf r.cmf" -- bash -c '
    echo "comm $(cat "/proc/$MIDWAY_PID/comm")"
    ps -C tiny -o pid= | grep -qw "$MIDWAY_PID" && echo "ps finds it"
    pgrep -x tiny | grep -qxF "$MIDWAY_PID" && echo "pgrep finds it"' >/dev/null; rc=$?
  [ "$rc" -eq 0 ] || fail "found by name, cap $1: exit status $rc"$'\n'"$(tail -n 20 "$work/out.txt")"
  local found
  found="$(cat "$work/out.txt.other")"
  has "$found" "comm tiny" "cap $1: the name"
  has "$found" "ps finds it" "cap $1: ps -C"
  has "$found" "pgrep finds it" "cap $1: pgrep"
}
found_by_name none
found_by_name 1000
exit 0
