#!/bin/bash
# One run at a time writes the files named after a Solution file: a second
# run of the same Command file while the first is half-way stops at once,
# saying why, and leaves nothing, not even its temporary LOG; the first completes
# with its own results.
# The lock is the operating system's (lib/signal_midway.py holds the first
# run in a write to a full pipe while the second runs): a run killed outright
# leaves its lock file behind, and the next run is not blocked by it.
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
bin="$(dirname "$trov")/tests"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
cat > r.cmf <<'EOF2'
method = euler ;
steps = 2 ;
file basedata = tiny.har ;
updated file basedata = r_upd.har ;
file summary = r_summary.har ;
solution file = r ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
results() { "$bin/har_values" r.sl4 CUMS | grep -E '^-?[0-9]' | tr '\n' ' '; }
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the run alone failed"$'\n'"$out"
alone="$(results)"
listed="$(ls -A)"

other="$(python3 "$midway" then 8192 "$work/first.txt" ./tiny -cmf r.cmf -- ./tiny -cmf r.cmf)"; rc=$?
[ "$rc" -eq 0 ] || fail "first run: exit status $rc"$'\n'"$(cat "$work/first.txt")"
second="$(cat "$work/first.txt.other")"
[ "$other" = "other 1" ] || fail "second run: $other"$'\n'"$second"
has "$second" "  %% Another run is writing the files named after the Solution file 'r.sl4'" "second run"
has "$second" " (E-Another run is writing these files)" "second run"
lacks "$second" "(removed)" "second run"
has "$(cat "$work/first.txt")" " (The program has completed without error.)" "first run"
[ "$(results)" = "$alone" ] || fail "first run: results $(results), alone $alone"
# The second run's temporary LOG goes: its terminal said why it stopped.
[ -e krxx1.log ] && fail "second run: the temporary LOG left"
[ "$(ls -A)" = "$listed" ] || fail "files left: $(ls -A | tr '\n' ' ')"

# A run killed outright: its lock file stays, and blocks nothing.
python3 "$midway" KILL 8192 "$work/killed.txt" ./tiny -cmf r.cmf; rc=$?
[ "$rc" -eq 137 ] || fail "killed run: exit status $rc"
[ -f r.sl4.lock ] || fail "killed run: no lock file left"
out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "after the killed run: exit status $rc"$'\n'"$out"
[ -e r.sl4.lock ] && fail "after the killed run: lock file left"
[ "$(results)" = "$alone" ] || fail "after the killed run: results $(results)"
exit 0
