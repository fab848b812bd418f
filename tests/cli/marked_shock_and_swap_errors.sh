#!/bin/bash
# A shock statement for a variable none of whose components is exogenous,
# and a swap whose two sides cannot trade (unequal counts, more components
# than the variable has, a component beyond its last), are refused as every
# other wrong statement is: the statement shown with a mark under the
# variable's name, then "%% Semantic error in Command file statement number
# N near" and "character number M.", N the statement's place in the Command
# file and M the name's place in the statement, before the message and the
# status, exit status 1. "statements to shock variable with none exogenous
# are ok = yes ;" lets only the "select from" form of such a shock through.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written

none_ok="statements to shock variable with none exogenous are ok = yes ;"
# The cases: name | statement before the closure | the wrong statement | the
# variable it marks | the status.
cases=(
  "shock|$none_ok|shock x = uniform 1 ;|x|E-Invalid shock statement"
  "swap_counts||swap p(\"food\") = x ;|p|E-Swap failed"
  "swap_too_many||swap p 1 2 3 4 = x 1 2 3 4 ;|p|E-Swap failed"
  "swap_range||swap p 4 = x 1 ;|p|E-Swap failed"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name before statement variable status <<<"$case"
  lines=("method = johansen ;" "file basedata = tiny.har ;" "updated file basedata = <cmf>_upd.har ;"
    "file summary = <cmf>_summary.har ;" "solution file = <cmf> ;")
  [ -n "$before" ] && lines+=("$before")
  lines+=("exogenous p ;" "rest endogenous ;" "$statement")
  number=${#lines[@]}
  lines+=('shock p("food") = 10 ;')
  printf '%s\n' "${lines[@]}" > "$name.cmf"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  has "$out" " ($status)" "$name"
  # The statement, the mark and the two lines of the place.
  shown="$(grep -n -xF "  $statement" <<<"$out" | tail -n 1 | cut -d: -f1)"
  [ -n "$shown" ] || fail "$name: the statement is not shown"$'\n'"$out"
  mark="$(sed -n "$((shown + 1))p" <<<"$out")"
  at="$(awk -v s="$statement" -v v="$variable" 'BEGIN { print index(substr(s, 6), v) + 5 }')"
  [ "$mark" = "$(printf '%*s?' $((at + 1)) '')" ] || fail "$name: the mark '$mark' is not under '$variable'"
  [ "$(sed -n "$((shown + 2))p" <<<"$out")" = "  %% Semantic error in Command file statement number $number near" ] ||
    fail "$name: no statement number $number"$'\n'"$out"
  [ "$(sed -n "$((shown + 3))p" <<<"$out")" = "       character number $at." ] ||
    fail "$name: no character number $at"$'\n'"$out"
done

# The "select from" form under the same setting: told, and nothing shocked.
printf '%s\n' "method = johansen ;" "file basedata = tiny.har ;" "updated file basedata = <cmf>_upd.har ;" \
  "file summary = <cmf>_summary.har ;" "solution file = <cmf> ;" "$none_ok" "exogenous p ;" "rest endogenous ;" \
  "shock x = select from 1 2 3 4 5 6 ;" 'shock p("food") = 10 ;' "verbal description = none shocked ;" > select.cmf
out="$(./tiny -cmf select.cmf </dev/null 2>&1)" || fail "select from: the run failed"$'\n'"$out"
has "$out" " %% For information only. No components of variable 'x" "select from"
has "$out" "  are exogenous, so none will be shocked." "select from"
exit 0
