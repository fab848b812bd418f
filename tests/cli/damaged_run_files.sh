#!/bin/bash
# Damaged or foreign run files (the Equations, SLC, LU, Environment and
# Solution files of an earlier run) end the run as user errors (exit status
# 1) naming the file, never as internal program errors: empty files, an
# Equations file without one of its headers, an LU file or a data file given
# for another kind of file, counts that no file can have (also in the first
# header, which the opening of the file reads).
source "$(dirname "$0")/lib/common.bash"
damage="$(cd "$(dirname "$0")" && pwd)/lib/har_damage.py"
cd "$work" || exit 1
tiny_as_written
# The run files of a good run: e.eq4, e.slc, e.lu4, e.en4, e.sl4.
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
sed 's/^save LU file e ;/save environment file e ;/; s/^equations file = e ;//; s/= e ;/= env ;/; s/e_/env_/' e.cmf > env.cmf
out="$(./tiny -cmf env.cmf </dev/null 2>&1)" || fail "the environment run failed"$'\n'"$out"
[ -f e.en4 ] || fail "no Environment file"

# The ways of reading each kind of file: a closure from it, or the run
# started from it (the others of the good run beside it).
closure_from() { echo "take closure from $1 file $2 ;"; }
started_from() {  # EQ SLC [LU], on one line
  local tail="exogenous p ; rest endogenous ;"
  [ -n "${3:-}" ] && tail="use LU file $3 ;"
  echo "use equations file $1 ; use SLC file $2 ; postsim = no ; $tail"
}
# The cases: name | damaged file | kind in the message | how made | statements.
cases=(
  "empty Environment file|bad.en4|an Environment file|e.en4 empty|$(closure_from environment bad)"
  "empty LU file|bad.lu4|an LU file|e.lu4 empty|$(started_from e e bad)"
  "empty Solution file|bad.sl4|a Solution file|e.sl4 empty|$(closure_from solution bad)"
  "empty SLC file|bad.slc|an SLC file|e.slc empty|$(started_from e bad)"
  "Equations file without NONZ|bad.eq4|an Equations file|e.eq4 drop:NONZ|$(started_from bad e)"
  "Equations file without CPTR|bad.eq4|an Equations file|e.eq4 drop:CPTR|$(started_from bad e)"
  "Equations file without VARS|bad.eq4|an Equations file|e.eq4 drop:VARS|$(started_from bad e)"
  "LU file as Equations file|bad.eq4|an Equations file|e.lu4|$(started_from bad e)"
  "data file as Environment file|bad.en4|an Environment file|tiny.har|$(closure_from environment bad)"
  # The count of the first header's data record, which the opening reads.
  "write-type count in an Environment file|bad.en4|an Environment file|e.en4 byte:125:255|$(closure_from environment bad)"
  "write-type count in an LU file|bad.lu4|an LU file|e.lu4 byte:125:255|$(started_from e e bad)"
)
for v in -5 2000000000; do
  for h in VNCP OREX; do
    cases+=("$h = $v in an Environment file|bad.en4|an Environment file|e.en4 int:$h:1:$v|$(closure_from environment bad)")
    cases+=("$h = $v in an LU file|bad.lu4|an LU file|e.lu4 int:$h:1:$v|$(started_from e e bad)")
    cases+=("$h = $v in a Solution file|bad.sl4|a Solution file|e.sl4 int:$h:1:$v|$(closure_from solution bad)")
  done
  cases+=("set size $v in an SLC file|bad.slc|an SLC file|e.slc int:SSZ :1:$v|$(started_from e bad)")
done
# run STATEMENTS: a Johansen simulation with them; out and rc.
run() {
  printf '%s\n' "method = johansen ;" "file basedata = tiny.har ;" "updated file basedata = r_upd.har ;" \
    "file summary = r_summary.har ;" "solution file = r ;" "$1" 'shock p("food") = 10 ;' \
    "verbal description = A rise in the price of food ;" > r.cmf
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
}
for c in "${cases[@]}"; do
  IFS='|' read -r name file kind how statements <<<"$c"
  read -r from action <<<"$how"
  if [ -n "$action" ]; then
    python3 "$damage" "$from" "$file" "$action" || fail "$name: no damaged file"
  else
    cp "$from" "$file"
  fi
  run "$statements"
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  lacks "$out" "Please notify the suppliers" "$name"
  has "$out" "  %% The file \"$file\" cannot be read as $kind: it is damaged, or it is not one." "$name"
  rm -f "$file"
done

exit 0
