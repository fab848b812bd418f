#!/bin/bash
# Counts are checked before anything is sized from them: a header of an
# Equations or LU file that claims more entries than the file can hold
# (50 million nonzeros in a file of a few kilobytes) is refused as a user
# error naming the file, while the run stays within a few megabytes, and a
# step count past the bound (steps times subintervals at most 1000000) is
# refused, the bound stated.
source "$(dirname "$0")/lib/common.bash"
damage="$(cd "$(dirname "$0")" && pwd)/lib/har_damage.py"
cd "$work" || exit 1
tiny_as_written
# The run files of a good run: e.eq4, e.slc, e.lu4.
cat > e.cmf <<'EOF2'
method = johansen ;
file basedata = tiny.har ;
updated file basedata = e_upd.har ;
file summary = e_summary.har ;
solution file = e ;
equations file = e ;
SLC file = yes ;
save LU file e ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
out="$(./tiny -cmf e.cmf </dev/null 2>&1)" || fail "the good run failed"$'\n'"$out"

started_from() {  # EQ SLC [LU], on one line
  local tail="exogenous p ; rest endogenous ;"
  [ -n "${3:-}" ] && tail="use LU file $3 ;"
  echo "use equations file $1 ; use SLC file $2 ; postsim = no ; $tail"
}
# run STATEMENTS: the Command file r.cmf of a Johansen simulation with them.
run() {
  printf '%s\n' "method = johansen ;" "file basedata = tiny.har ;" "updated file basedata = r_upd.har ;" \
    "file summary = r_summary.har ;" "solution file = r ;" "$1" 'shock p("food") = 10 ;' \
    "verbal description = A rise in the price of food ;" > r.cmf
}

# Counts larger than the file: refused before they size anything.
peak() { if [ -x /usr/bin/time ]; then /usr/bin/time -o "$work/peak" -f %M "$@"; else rm -f "$work/peak"; "$@"; fi; }
for c in "e.eq4|NONZ|50000000|$(started_from bad e)" "e.lu4|MA48|200000000|$(started_from e e bad)"; do
  IFS='|' read -r from header count statements <<<"$c"
  file="bad.${from#e.}"
  # An Equations file without the checksum of its contents (as an earlier
  # release saved it), which would refuse it before its counts are read.
  python3 "$damage" "$from" "$file" "dim:$header:$count" $([ "$from" = e.eq4 ] && echo drop:XXSU drop:XXDI drop:XXSF) ||
    fail "$header: no damaged file"
  run "$statements"
  out="$(peak ./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$header = $count: exit status $rc"$'\n'"$out"
  has "$out" "  %% Header \"$header\" of file \"$file\" claims $count entries, more than the file's" "$header = $count"
  if [ -f "$work/peak" ] && [ -z "${ASAN_OPTIONS:-}" ]; then
    [ "$(tail -n 1 "$work/peak")" -lt 200000 ] || fail "$header = $count: peak memory $(tail -n 1 "$work/peak") kB"
  fi
  rm -f "$file"
done

# A step count past the bound.
printf '%s\n' "method = euler ;" "steps = 2147483647 ;" "file basedata = tiny.har ;" "updated file basedata = r_upd.har ;" \
  "file summary = r_summary.har ;" "solution file = r ;" "exogenous p ;" "rest endogenous ;" 'shock p("food") = 10 ;' \
  "verbal description = A rise in the price of food ;" > r.cmf
out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "steps: exit status $rc"$'\n'"$out"
has "$out" "    at most 1000000 steps in all the subintervals together." "steps"
has "$out" " (E-Too many steps)" "steps"
exit 0
