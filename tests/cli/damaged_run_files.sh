#!/bin/bash
# Damaged or foreign run files (the Equations, SLC, LU, Environment and
# Solution files of an earlier run) end the run as user errors (exit status
# 1) naming the file before the status, never as internal program errors:
# empty files, an Equations file without one of its headers or with a row
# number no equation has, an LU file, an Equations file, an Environment file
# or a data file given for another kind of file, counts that no file can
# have (also in the first header, which the opening of the file reads), a
# closure's list of components out of order (which no run writes, and which
# would be read as another closure than the one saved; so also in the base
# Solution file of a policy closure analysis, which its own line names). An
# Equations file that reads but whose left-hand side has lost a row is named
# after the row it lost. An
# LU file of other equations (its left-hand side has another number of
# nonzeros) is refused naming the file and both numbers. After each case
# every file of the folder is as it was (the run's LOG aside): no result
# changed, no lock, journal or work file left.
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
# The run files of a closure that lists some components of p and x:
# part.lu4, part.sl4 and part.en4. Their lists "OREL" (p: 1 3, x: 2) and
# "ORNL" (p: 2, x: 1 3 4 5 6) hold entries.
some='exogenous p("food") p("svc") x("mfg","north") ;'
sed "s/^exogenous p ;/$some/; s/= e ;/= part ;/; s/ file e ;/ file part ;/; s/e_/part_/" e.cmf > part.cmf
sed "s/^exogenous p ;/$some/; s/= env ;/= partenv ;/; s/ file e ;/ file part ;/; s/env_/partenv_/" env.cmf > partenv.cmf
for r in part partenv; do
  out="$(./tiny -cmf $r.cmf </dev/null 2>&1)" || fail "the run $r failed"$'\n'"$out"
done
[ -f part.lu4 ] && [ -f part.sl4 ] && [ -f part.en4 ] || fail "no run files of the closure with some components"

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
  # A row number beyond the equations in the column's entries.
  "row out of range in an Equations file|bad.eq4|an Equations file|e.eq4 int:RPOS:1:1000|$(started_from bad e)"
  "Environment file as SLC file|bad.slc|an SLC file|e.en4|$(started_from e bad)"
  "Equations file as LU file|bad.lu4|an LU file|e.eq4|$(started_from e e bad)"
  # A list of components out of order: one entry made the one before it
  # (p: 1 1) or the one after it (x: 1 4 4 5 6).
  "OREL out of order in an Environment file|bad.en4|an Environment file|part.en4 int:OREL:2:1|$(closure_from environment bad)"
  "ORNL out of order in an Environment file|bad.en4|an Environment file|part.en4 int:ORNL:3:4|$(closure_from environment bad)"
  "ORNL out of order in an LU file|bad.lu4|an LU file|part.lu4 int:ORNL:3:4|$(closure_from LU bad)"
  "OREL out of order in a Solution file|bad.sl4|a Solution file|part.sl4 int:OREL:2:1|$(closure_from solution bad)"
)
for v in -5 2000000000; do
  for h in VNCP OREX; do
    cases+=("$h = $v in an Environment file|bad.en4|an Environment file|e.en4 int:$h:1:$v|$(closure_from environment bad)")
    cases+=("$h = $v in an LU file|bad.lu4|an LU file|e.lu4 int:$h:1:$v|$(started_from e e bad)")
    cases+=("$h = $v in a Solution file|bad.sl4|a Solution file|e.sl4 int:$h:1:$v|$(closure_from solution bad)")
  done
  cases+=("set size $v in an SLC file|bad.slc|an SLC file|e.slc int:SSZ :1:$v|$(started_from e bad)")
done
# run STATEMENTS: a Johansen simulation with them, its LOG r.log; out and
# rc. Every file of the folder but the LOG is as it was before the run.
run() {
  printf '%s\n' "method = johansen ;" "file basedata = tiny.har ;" "updated file basedata = r_upd.har ;" \
    "file summary = r_summary.har ;" "solution file = r ;" "log file = r.log ;" "$1" 'shock p("food") = 10 ;' \
    "verbal description = A rise in the price of food ;" > r.cmf
  local before
  before="$(snapshot)"
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  rm -f r.log
  unchanged "$before" "$2"
}
# status_named WHAT FILE: the line naming FILE comes before the status line.
status_named() {
  local named status
  named="$(grep -nF -m1 "%% The file \"$2\"" <<<"$out" | cut -d: -f1)"
  status="$(grep -n -m1 '^ (E-' <<<"$out" | cut -d: -f1)"
  [ -n "$named" ] && [ -n "$status" ] && [ "$named" -lt "$status" ] || fail "$1: the file not named before the status"$'\n'"$out"
}
for c in "${cases[@]}"; do
  IFS='|' read -r name file kind how statements <<<"$c"
  read -r from action <<<"$how"
  if [ -n "$action" ]; then
    python3 "$damage" "$from" "$file" "$action" || fail "$name: no damaged file"
  else
    cp "$from" "$file"
  fi
  run "$statements" "$name"
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  lacks "$out" "Please notify the suppliers" "$name"
  has "$out" "  %% The file \"$file\" cannot be read as $kind: it is damaged, or it is not one." "$name"
  status_named "$name" "$file"
  rm -f "$file"
done

# The base of a policy closure analysis, a Solution file read apart from the
# reading of a closure, with its list "OREL" out of order (p: 1 1): the line
# that names it says so.
python3 "$damage" part.sl4 bad.sl4 int:OREL:2:1 || fail "no damaged base file"
name="base of a policy closure analysis out of order"
run "simulation = policy-closure-analyse ; base analyse-closure file = bad ; exogenous p ; rest endogenous ;" "$name"
[ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
lacks "$out" "Please notify the suppliers" "$name"
has "$out" '  %% The file "bad.sl4" is damaged: the components of its list "OREX" are not in increasing order.' "$name"
has "$out" " (E-Components not in increasing order)" "$name"
status_named "$name" bad.sl4
rm -f bad.sl4

# The LU file of a run on other data, whose left-hand side has a zero entry
# where the run's own has none.
tiny_base_with VOUT "[40.0, 0.0, 30.0, 15.0, 25.0, 5.0]" other.har
sed 's/^file basedata = tiny.har ;/file basedata = other.har ;/; s/= e ;/= other ;/; s/ file e ;/ file other ;/; s/e_/other_/' \
  e.cmf > other.cmf
out="$(./tiny -cmf other.cmf </dev/null 2>&1)" || fail "the run on other data failed"$'\n'"$out"
rm -f other.har other.cmf other.sl4 other.slc other.eq4 other_upd.har other_summary.har
[ -f other.lu4 ] || fail "no LU file of other data"
run "$(started_from e e other)" "LU file of other equations"
[ "$rc" -eq 1 ] || fail "LU file of other equations: exit status $rc"$'\n'"$out"
has "$out" "  %% The file \"other.lu4\" is the LU file of other equations: " "LU file of other equations"
has "$out" " (E-LHSNZ mismatch on LU file)" "LU file of other equations"
status_named "LU file of other equations" other.lu4
rm -f other.lu4

# An Equations file that still reads but whose left-hand side has lost a
# row: the first row number of the column of x("food","north") (the 13th
# entry: the three columns of p come first, four entries each) made that of
# the last equation, E_t("south"), so that E_x("food","north") has no entry
# left in an endogenous column (its other is p("food"), exogenous). The row
# is named, then the file, before the status. (The file has lost the
# checksum of its contents too, as one saved by an earlier release, which
# would refuse it before it is read.)
python3 "$damage" e.eq4 bad.eq4 int:RPOS:13:8 drop:XXSU drop:XXDI drop:XXSF || fail "no damaged Equations file"
run "$(started_from bad e)" "Equations file without a row"
[ "$rc" -eq 1 ] || fail "Equations file without a row: exit status $rc"$'\n'"$out"
lacks "$out" "Please notify the suppliers" "Equations file without a row"
grep -A2 -F "The endogenous part of each of the following equations has" <<<"$out" | grep -qxF '    E_x("food","north")' ||
  fail "Equations file without a row: the row not named"$'\n'"$out"
has "$out" '  %% The file "bad.eq4" gave this left-hand side: it is the Equations file' "Equations file without a row"
has "$out" " (E-One row or column of LHS matrix has no entries)" "Equations file without a row"
status_named "Equations file without a row" bad.eq4
rm -f bad.eq4

exit 0
