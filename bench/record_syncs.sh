#!/bin/bash
# The cost of the run's record and of its synced end, side by side: the tiny
# test model's Gragg run (2 4 6 steps, its Extrapolation Accuracy file) and
# trov's example (examples/trov/gragg.cmf on build/example/trov's base), each
# run by two builds in turn, PAIRS pairs (10 by default), the other build
# ("old") first in each pair, each build in a folder of its own under DIR
# (old/, new/: names of one length) and over its own run before's results,
# as a user's runs go. For each: the median wall of the runs (from date
# +%s.%N around each), min/median/max of the ratios new over old of the
# pairs, and the fsync and fdatasync calls of one more run of each under
# strace -f -c. A benchmark, not a test.
#   bash bench/record_syncs.sh BUILD OTHER_BUILD DIR
# BUILD, OTHER_BUILD: build folders (trov, trov.axs, trov.axt,
# example/trov's base, tests/tiny_prog, tests/aux_writer), each program
# with its own Auxiliary files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
new="$(cd "$1" && pwd)"; old="$(cd "$2" && pwd)"; dir="$3"
pairs="${PAIRS:-10}"
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"
tiny_cmf='method = gragg ;
steps = 2 4 6 ;
extrapolation accuracy file = yes ;
log file = r.log ;
file basedata = tiny.har ;
updated file basedata = r_upd.har ;
file summary = r_summary.har ;
solution file = r ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A simulation of the tiny model ;'
# setup WHO BUILD: the folders of WHO's runs.
setup() {
  local t="$dir/$1/tiny" e="$dir/$1/exam" b="$2"
  rm -rf "${dir:?}/$1"; mkdir -p "$t" "$e"
  cp "$b/tests/tiny_prog" "$t/tiny"
  (cd "$t" && "$b/tests/aux_writer" "$root/tests/models/tiny/tiny.json" tiny >/dev/null &&
     "$b/tests/aux_writer" --data "$root/tests/models/tiny/tiny_data.json" tiny.har >/dev/null)
  echo "$tiny_cmf" > "$t/r.cmf"
  cp "$b/trov" "$b/trov.axs" "$b/trov.axt" "$e/"
  cp "$new/example/trov/"{sets,data,parm,povd}.har "$e/"
  cp "$root/examples/trov/gragg.cmf" "$e/"
}
setup old "$old"
setup new "$new"
# wall WHO KIND: one run, its wall in seconds.
wall() {
  local t0 t1
  cd "$dir/$1/$2"
  t0="$(date +%s.%N)"
  if [ "$2" = tiny ]; then ./tiny -cmf r.cmf </dev/null >out.txt 2>&1; else ./trov -cmf gragg.cmf </dev/null >out.txt 2>&1; fi ||
    { echo "$1 $2 failed: see $dir/$1/$2/out.txt" >&2; exit 1; }
  t1="$(date +%s.%N)"
  python3 -c "print($t1 - $t0)"
}
syncs() {
  cd "$dir/$1/$2"
  local prog=(./tiny -cmf r.cmf); [ "$2" = tiny ] || prog=(./trov -cmf gragg.cmf)
  strace -f -c -o strace.txt -e trace=fsync,fdatasync "${prog[@]}" </dev/null >/dev/null 2>&1
  awk '$NF == "fsync" || $NF == "fdatasync" { n[$NF] = $4 } END { printf "%d fdatasync, %d fsync", n["fdatasync"], n["fsync"] }' strace.txt
}
for kind in tiny exam; do
  wall old "$kind" >/dev/null; wall new "$kind" >/dev/null  # over results of their own from here on
  : > "$dir/$kind.txt"
  for k in $(seq 1 "$pairs"); do echo "$(wall old "$kind") $(wall new "$kind")" >> "$dir/$kind.txt"; done
  python3 - "$dir/$kind.txt" "$kind" "$(syncs old "$kind")" "$(syncs new "$kind")" <<'PY'
import statistics, sys
rows = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if l.strip()]
old = [r[0] for r in rows]; new = [r[1] for r in rows]
ratio = sorted(n / o for o, n in rows)
print(f"{sys.argv[2]}: {len(rows)} pairs; wall old median {statistics.median(old):.3f} s, new {statistics.median(new):.3f} s; "
      f"new/old min {ratio[0]:.3f} median {statistics.median(ratio):.3f} max {ratio[-1]:.3f}; "
      f"syncs old {sys.argv[3]}, new {sys.argv[4]}")
PY
done
