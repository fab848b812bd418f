#!/bin/bash
# A long Command file is read and checked in time that grows with its length
# alone: 200,000 repeated statements are refused, and a file of 100,000 shock
# statements is read through, each within a bound on the processor time that
# a check comparing every statement with the earlier ones cannot meet (it
# needs minutes for files of this length; reading them takes about a second).
# Processor time, not elapsed time, so that a busy machine does not count.
source "$(dirname "$0")/lib/common.bash"
start_up_program
cd "$work" && example_files || exit 1
bound_ms=10000
# The sanitizers slow every step by a few times; a quadratic check still needs
# many minutes more than this.
[ -n "${ASAN_OPTIONS:-}" ] && bound_ms=40000

# The tiny model's program, which takes the repeated statement on to the
# settings of the simulation, where it is refused.
tiny_as_written

# run_timed PROGRAM CMF [WORDS]: runs PROGRAM on CMF, leaving its terminal
# text in $out, its exit status in $rc and the processor time it took (user
# and system, in milliseconds) in $ms.
run_timed() {
  local TIMEFORMAT='%3U %3S'
  { time "$1" -cmf "$2" ${3:-} </dev/null >run.out 2>&1; } 2>run.time
  rc=$?
  out="$(cat run.out)"
  ms=$(awk '{ printf "%d", ($1 + $2) * 1000 }' run.time)
}

# ---- the same statement 200,000 times: refused as a repeat -------------------------
n=200000
{ echo "auxiliary files = tiny ;"; yes "steps = 2 4 6 ;" | head -n "$n"; } > repeated.cmf
run_timed ./tiny repeated.cmf
[ "$rc" -eq 1 ] || fail "repeated statements: exit status $rc"
has "$out" '  %% Only one "steps = ... ;" statement is allowed in a Command file.' "repeated statements"
[ "$ms" -lt "$bound_ms" ] || fail "repeated statements: $ms ms of processor time for $n statements"

# ---- 100,000 shock statements: read, checked and counted ---------------------------
# (The run does not simulate, -nosim: reading the file is what is timed.)
n=100000
{ grep -v '^!' run.cmf; yes 'shock p("food") = 10 ;' | head -n "$((n - 1))"; } > shocks.cmf
run_timed "$trov" shocks.cmf -nosim
[ "$rc" -eq 0 ] || fail "shock statements: exit status $rc"
has "$out" "  (Finished reading the command file.)" "shock statements"
[ "$ms" -lt "$bound_ms" ] || fail "shock statements: $ms ms of processor time for $n statements"
exit 0
