#!/bin/bash
# A shock statement with a component list of 160000 numbers is read in time
# proportional to its length: the run gets to the check of the list (which
# finds the number 1 given twice) within a minute, where reading it once
# cost time in the square of its length (some minutes). The bound of a
# minute is far from both: the run takes a fraction of a second.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
{ printf '%s\n' "method = johansen ;" "file basedata = tiny.har ;" "updated file basedata = r_upd.har ;" \
    "file summary = r_summary.har ;" "solution file = r ;" "exogenous p ;" "rest endogenous ;" "shock p"
  yes 1 | head -n 160000 | xargs -n 100
  printf '%s\n' "= 10 ;" "verbal description = A rise in the price of food ;"
} > r.cmf
out="$(timeout 60 ./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -ne 124 ] || fail "the run did not read its Command file within a minute"
[ "$rc" -eq 1 ] || fail "exit status $rc"$'\n'"$(tail -20 <<<"$out")"
has "$out" "  Number 1 is duplicated." "the component list"
exit 0
