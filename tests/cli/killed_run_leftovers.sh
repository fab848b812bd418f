#!/bin/bash
# A run killed outright (SIGKILL) cannot put back the files it was writing:
# the earlier contents it had moved aside stay beside them under temporary
# names (".<name>.trov-" and six characters). The next run of the same names
# says so, naming each such file and the file it belongs to, and leaves them
# as they are; it completes with its own results. The Extrapolation Accuracy
# file is a companion of the Solution file, named after it by the run itself.
# (The killed run is held
# half-way, its files open, by lib/signal_midway.py.)
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
cat > r.cmf <<'EOF2'
method = gragg ;
steps = 2 4 6 ;
extrapolation accuracy file = yes ;
file basedata = tiny.har ;
updated file basedata = r_upd.har ;
file summary = r_summary.har ;
solution file = r ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"
lacks "$out" "left by an earlier run" "the first run"

python3 "$midway" KILL 8192 "$work/killed.txt" ./tiny -cmf r.cmf; rc=$?
[ "$rc" -eq 137 ] || fail "killed run: exit status $rc"
left=(.*.trov-??????)
[ -e "${left[0]}" ] || fail "killed run: no temporaries left: $(ls -A | tr '\n' ' ')"
[ -e "$(echo .r.xac.trov-??????)" ] || fail "killed run: no temporary of the companion r.xac: $(ls -A | tr '\n' ' ')"
sums="$(md5sum "${left[@]}")"

out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "the next run: exit status $rc"$'\n'"$out"
for f in "${left[@]}"; do
  # The file it belongs to: its name between the leading dot and ".trov-".
  owner="${f#.}"
  owner="${owner%.trov-??????}"
  has "$out" "  %% A file left by an earlier run that was killed: '$f'" "the next run"
  has "$out" "   beside '$owner': it holds what that file held before that run, or what the run had" "$f"
done
has "$out" " (The program has completed without error.)" "the next run"
[ "$(md5sum "${left[@]}")" = "$sums" ] || fail "the next run changed or removed the temporaries"
exit 0
