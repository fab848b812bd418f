#!/bin/bash
# One run at a time writes a file, whatever the names of the other files of
# the two runs: a run whose Solution file is its own but whose updated data
# file, or LOG file, another run is writing at that moment stops at once,
# saying which file, and writes nothing but its temporary LOG; the first
# completes with its own results, and its LOG holds its own run.
# (lib/signal_midway.py holds the first run in a write to a full pipe while
# the second runs.)
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
bin="$(dirname "$trov")/tests"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
# cmf NAME UPDATED SHOCK: NAME.cmf, its Solution file NAME, its updated data
# file UPDATED, the price of food raised by SHOCK per cent.
cmf() {
  cat > "$1.cmf" <<EOF2
method = euler ;
steps = 2 ;
file basedata = tiny.har ;
updated file basedata = $2 ;
file summary = $1_summary.har ;
solution file = $1 ;
exogenous p ;
rest endogenous ;
shock p("food") = $3 ;
verbal description = A rise in the price of food ;
EOF2
}
# results FILE HEADER: the values at HEADER of FILE, in one line.
results() { "$bin/har_values" "$1" "${2:-CUMS}" | grep -E '^-?[0-9]' | tr '\n' ' '; }
cmf a shared_upd.har 10
cmf b shared_upd.har 20
cmf c c_upd.har 20
out="$(./tiny -cmf a.cmf </dev/null 2>&1)" || fail "the run alone failed"$'\n'"$out"
alone="$(results a.sl4)"
upd="$(results shared_upd.har VOUT)"
rm -f krxx1.log
listed="$(ls -A)"

# Each case: the first run's command, the second run's, and the file named.
cases=(
  "./tiny -cmf a.cmf|./tiny -cmf b.cmf|the file 'shared_upd.har'"
  "./tiny -cmf a.cmf -log one.log|./tiny -cmf c.cmf -log one.log|the LOG file 'one.log'"
)
for c in "${cases[@]}"; do
  IFS='|' read -r first second file <<<"$c"
  rm -f one.log c.sl4
  other="$(python3 "$midway" then 8192 "$work/first.txt" $first -- $second)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$file: first run: exit status $rc"$'\n'"$(cat "$work/first.txt")"
  out="$(cat "$work/first.txt.other")"
  [ "$other" = "other 1" ] || fail "$file: second run: $other"$'\n'"$out"
  has "$out" "  %% Another run is writing $file" "$file: second run"
  has "$out" " (E-Another run is writing these files)" "$file: second run"
  lacks "$out" "(removed)" "$file: second run"
  has "$(cat "$work/first.txt")" " (The program has completed without error.)" "$file: first run"
  [ "$(results a.sl4)" = "$alone" ] || fail "$file: first run: results $(results a.sl4), alone $alone"
  [ "$(results shared_upd.har VOUT)" = "$upd" ] || fail "$file: the updated data file is not the first run's"
  [ -e b.sl4 ] && fail "$file: the second run wrote its Solution file"
  [ -e c.sl4 ] && fail "$file: the second run wrote its Solution file"
  if [ -e one.log ]; then
    has "$(cat one.log)" "a.cmf" "$file: the LOG"
    lacks "$(cat one.log)" "c.cmf" "$file: the LOG"
    rm one.log
  fi
  rm -f krxx1.log
  [ "$(ls -A)" = "$listed" ] || fail "$file: files left: $(ls -A | tr '\n' ' ')"
done
exit 0
