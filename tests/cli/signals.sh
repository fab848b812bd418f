#!/bin/bash
# A run ended by SIGTERM, SIGINT or SIGHUP ends as after an error: exit
# status 1, one line naming the signal, and the files of an earlier run of
# the same names exactly as they were (its Solution, SLC, updated data and
# summary files; the updated data and summary files are data files that the
# run's WRITEs return to), with nothing of its own left behind. The run is
# stopped half-way: its terminal output goes into a pipe of 8 KiB that is
# not read, so it waits in a write at a fixed point of its simulation (its
# files open, its results not yet written) when the signal comes
# (lib/signal_midway.py).
# A signal ignored by whoever starts the program (nohup) stays ignored.
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
cat > r.cmf <<'EOF2'
method = euler ;
steps = 2 ;
file basedata = tiny.har ;
updated file basedata = r_upd.har ;
file summary = r_summary.har ;
solution file = r ;
SLC file = yes ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"
before="$(snapshot)"
for sig in TERM INT HUP; do
  python3 "$midway" "$sig" 8192 "$work/out.txt" ./tiny -cmf r.cmf; rc=$?
  out="$(cat "$work/out.txt")"
  [ "$rc" -eq 1 ] || fail "SIG$sig: exit status $rc"$'\n'"$out"
  has "$out" " (E-Stopped by signal SIG$sig)" "SIG$sig"
  lacks "$out" " (Final cumulative solution written to Solution file.)" "SIG$sig: stopped half-way"
  for f in r.sl4 r.slc r_upd.har r_summary.har; do has "$out" "    $f  (left as it was)" "SIG$sig"; done
  unchanged "$before" "SIG$sig"
done

# Under nohup SIGHUP is ignored: the run completes.
python3 "$midway" HUP 8192 "$work/out.txt" nohup ./tiny -cmf r.cmf; rc=$?
[ "$rc" -eq 0 ] || fail "nohup: exit status $rc"$'\n'"$(cat "$work/out.txt")"
has "$(cat "$work/out.txt")" " (The program has completed without error.)" "nohup"
exit 0
