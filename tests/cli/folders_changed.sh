#!/bin/bash
# A folder of the run that is removed or renamed while the run is under way
# (lib/signal_midway.py holds the run half-way meanwhile, asleep in a write
# to its full terminal output, just before it opens the new Solution file it
# holds in "out" again): the output folder (the Solution file, the updated
# data and the summary written in "out") or the folder the run works in. A
# run that can no longer reach its files ends with exit status 1, not as an
# internal program error, naming the folder that is gone; one whose folder
# was only renamed goes on through it and completes, its files taking their
# names in the folder as it is now named. The output folder emptied but left
# (the moment of a removal of the folder at which its files are gone and it
# still stands): the run's new files wait there with no names yet, so none
# is lost, and the run completes.
# The same after a good run of the same names ("earlier"): then a removed or
# renamed output folder ends with exit status 1, the folder named, and the
# earlier results are either under their names in the folder as it is now
# named, or under a hidden name that the last lines give for each (oracle:
# their checksums after the good run); no other hidden file is left
# unnamed. No case leaves a lock file behind, wherever its folder is now,
# and none changes an input.
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
mkdir "$work/bin" && cd "$work/bin" || exit 1
tiny_as_written

# Each case: what is done to which folder, the exit status, the line said,
# and whether a good run went first.
cases=(
  "rm -rf out|1|  The folder 'out' of that file is not there: it was removed or renamed|"
  "find out -mindepth 1 -delete|0| (The program has completed without error.)|"
  "mv out out2|1|  The folder 'out' of that file is not there: it was removed or renamed|"
  "rm -rf ../run|1|  The folder this run works in, '$work/run', is no longer there: it was removed during the run.|"
  "mv ../run ../run2|0| (The program has completed without error.)|"
  "mv out out2|1|  The folder 'out' of that file is not there: it was removed or renamed|earlier"
  "mv ../run ../run2|0| (The program has completed without error.)|earlier"
)
results="out/r.sl4 out/r.slc out/r_upd.har out/r_summary.har"
for c in "${cases[@]}"; do
  IFS='|' read -r change status line earlier <<<"$c"
  rm -rf "$work/run" "$work/run2"
  mkdir -p "$work/run/out" && cd "$work/run" || exit 1
  cp ../bin/tiny.har .
  cat > r.cmf <<'EOF2'
method = gragg ;
steps = 2 4 6 ;
file basedata = tiny.har ;
updated file basedata = out/r_upd.har ;
file summary = out/r_summary.har ;
solution file = out/r ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
  inputs="$(md5sum tiny.har r.cmf)"
  declare -A before=()
  if [ -n "$earlier" ]; then
    ../bin/tiny -cmf r.cmf >/dev/null 2>&1 || fail "$change: the good run failed"
    for f in $results; do before[$f]="$(md5sum < "$f")"; done
  fi
  python3 "$midway" then 8192 "$work/out.txt" ../bin/tiny -cmf r.cmf -- sh -c "$change" >/dev/null; rc=$?
  out="$(cat "$work/out.txt")"
  [ "$rc" -eq "$status" ] || fail "$change: exit status $rc"$'\n'"$out"
  has "$out" "$line" "$change"
  lacks "$out" "internal program error" "$change"
  left="$(find "$work" -name '*.lock')"
  [ -z "$left" ] || fail "$change: lock files left: $left"
  if [ "$rc" -eq 0 ]; then
    where=run; [ -d "$work/run2" ] && where=run2
    for f in $results; do [ -f "$work/$where/$f" ] || fail "$change: no $f in $where"; done
    before=()
  fi
  for f in "${!before[@]}"; do
    # Under its name in the folder as it is now, or under the hidden name given.
    now="$(ls -d "$work"/run*/out*/"${f#out/}" 2>/dev/null | head -1)"
    [ -n "$now" ] && [ "$(md5sum < "$now")" = "${before[$f]}" ] && continue
    kept="$(grep -A1 -F "    $f  (NOT put back: " <<<"$out" | sed -n "s/^ *what it held before this run \(is\|was put\) in '\(.*\)'$/\2/p")"
    [ -n "$kept" ] || fail "$change: $f neither back nor named"$'\n'"$out"
    now="$(ls -d "$work"/run*/out*/"$(basename "$kept")" 2>/dev/null | head -1)"
    [ -n "$now" ] && [ "$(md5sum < "$now")" = "${before[$f]}" ] || fail "$change: $f: '$kept' does not hold its earlier contents"
  done
  for f in $(find "$work" -name '.*.trov-*'); do
    has "$out" "$(basename "$f")'" "$change: $f left and not named"
  done
  cd "$work" || exit 1
  for d in run run2; do
    [ -f "$d/tiny.har" ] || continue
    [ "$(cd "$d" && md5sum tiny.har r.cmf)" = "$inputs" ] || fail "$change: inputs changed"
  done
done
exit 0
