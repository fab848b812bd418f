#!/bin/bash
# "<cmf>" in the name of an Environment, LU or closure file stands for the
# root of the Command file's name, as in every other file name of the run,
# in the statements that write such a file ("save environment file", "save
# LU file") and in those that read one ("take closure from environment|LU|
# solution file", "use environment file", "modify closure from environment
# file", "use LU file"). The Command files are in a folder below the one
# the runs work in: a.cmf writes sub/a-env.en4 and sub/a-lu.lu4, and each
# reading Command file sub/K.cmf reads its own copies of a's files,
# sub/K-env.en4 and so on. Files named with "<cmf>" as it is written, in the
# folder the runs work in, hold another closure (p("svc") swapped for an
# output): a run that took them would give other results. Each reading run
# gives a's results, and names the file it read.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"
mkdir sub || exit 1

# command_file FILE CLOSURE-STATEMENTS...: a Johansen simulation of a rise of
# 10 per cent in the price of food, its new files named after the Command file.
command_file() {
  local file="$1"
  shift
  printf '%s\n' "method = johansen ;" "file basedata = tiny.har ;" "updated file basedata = <cmf>_upd.har ;" \
    "file summary = <cmf>_summary.har ;" "solution file = <cmf> ;" "$@" 'shock p("food") = 10 ;' \
    "verbal description = A rise in the price of food ;" > "$file"
}
# run NAME CMF: the run of CMF, its results in NAME.cums.
run() {
  out="$(./tiny -cmf "$2" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$out"
  "$bin/har_values" "${2%.cmf}.sl4" CUMS | grep -E '^-?[0-9]' > "$1.cums" || fail "$1: no CUMS"
}
saving=("equations file = <cmf> ;" "SLC file = yes ;" "save environment file <cmf>-env ;" "save LU file <cmf>-lu ;")

# The other closure, its files under the names as written.
command_file other.cmf "save environment file other-env ;" "save LU file other-lu ;" "exogenous p ;" \
  "rest endogenous ;" 'swap p("svc") = x("svc","south") ;'
run other other.cmf
for f in env.en4 lu.lu4; do mv "other-$f" "<cmf>-$f" || fail "no other-$f"; done
mv other.sl4 "<cmf>-sol.sl4" || exit 1

command_file sub/a.cmf "${saving[@]}" "exogenous p ;" "rest endogenous ;"
run a sub/a.cmf
for f in a-env.en4 a-lu.lu4 a.eq4 a.slc a.sl4; do [ -f "sub/$f" ] || fail "saving: no sub/$f"; done
has "$out" " ( Saved Environment file 'sub/a-env.en4'.)" "saving"
has "$out" " ( New LU file is 'sub/a-lu.lu4'.)" "saving"
cmp -s a.cums other.cums && fail "the other closure gives the same results"

# The reading cases: name | statements | a's files copied for it (A-FILE:END,
# a's sub/A-FILE copied to sub/K-END, the first the file read) | the heading
# of the reading.
cases=(
  "take_env|take closure from environment file <cmf>-env ;|a-env.en4:-env.en4|ENVIRONMENT FILE TO BE USED"
  "use_env|use environment file <cmf>-env ;|a-env.en4:-env.en4|ENVIRONMENT FILE TO BE USED"
  "modify_env|modify closure from environment file <cmf>-env ;|a-env.en4:-env.en4|ENVIRONMENT FILE TO BE USED"
  "take_lu|take closure from LU file <cmf>-lu ;|a-lu.lu4:-lu.lu4|LU FILE TO BE USED"
  "take_sol|take closure from solution file <cmf>-sol ;|a.sl4:-sol.sl4|SOLUTION FILE TO BE USED"
  "use_lu|use equations file <cmf>-eq ; use SLC file <cmf>-eq ; postsim = no ; use LU file <cmf>-lu ;|a-lu.lu4:-lu.lu4 a.eq4:-eq.eq4 a.slc:-eq.slc|LU FILE TO BE USED"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements copies heading <<<"$case"
  for c in $copies; do
    cp "sub/${c%%:*}" "sub/$name${c#*:}" || fail "$name: no sub/${c%%:*}"
  done
  command_file "sub/$name.cmf" "$statements"
  run "$name" "sub/$name.cmf"
  first="${copies%% *}"
  has "$out" "$heading" "$name"
  has "$out" "'sub/$name${first#*:}'" "$name: the file read"
  cmp -s a.cums "$name.cums" || fail "$name: results are not those of a's closure"$'\n'"$(paste a.cums "$name.cums")"
done

# Nothing was written under a name with "<cmf>" in it, but the other
# closure's files put there above.
stray="$(find . -name '*<cmf>*' ! -name '<cmf>-env.en4' ! -name '<cmf>-lu.lu4' ! -name '<cmf>-sol.sl4')"
[ -z "$stray" ] || fail "files written under \"<cmf>\" as written: $stray"
exit 0
