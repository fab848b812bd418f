#!/bin/bash
# Wrong names in the tiny model's closure, swap, shock and subtotal
# statements, a name with an argument list as one without: a misspelt
# variable ("pp(...)"), on either side of a swap, a wrong element ("fod"), a
# wrong set ("RGE"), arguments that do not fit the variable. Each run stops
# at the statement with the full report: the statement shown, a "?" under
# the wrong word, "%% Semantic error in Command file statement number N
# near character number C." (N counted from the Command file's statements,
# C from the statement's text), then the explanation and a status line of its
# own; a misspelt variable is told what it is told without arguments
# ("'pp' is not one of the variables (linear or levels).", "(E-Unknown
# variable)").
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written

not_variable() { echo "  '$1' is not one of the variables (linear or levels)."; }
unknown="E-Unknown variable"
recovery="E-Unexpected input in non-recovery mode"
# The cases: name | the wrong statement | the word the "?" stands under | a
# line of the explanation | the status text.
cases=(
  "shock|shock pp(\"food\") = 10 ;|pp|$(not_variable pp)|$unknown"
  "exogenous|exogenous q(REG) ;|q|$(not_variable q)|$unknown"
  "swapright|swap p(\"mfg\") = xx(\"mfg\",\"north\") ;|xx|$(not_variable xx)|$unknown"
  "subtotal|subtotal pp(\"food\") = food ;|pp|$(not_variable pp)|$unknown"
  "element|shock p(\"fod\") = 10 ;|p|   This is not an element of the required set 'COM'.|$recovery"
  "set|shock x(COM,RGE) = uniform 1 ;|RGE|  Unknown set name 'RGE'.|E-Error reading set arguments"
  "count|shock x(COM) = uniform 1 ;|x|  Expected 2 arguments for variable 'x', but found 1.|$recovery"
  "subset|shock x(REG,COM) = uniform 1 ;|x|   This is not a subset of the required set 'COM'.|$recovery"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statement word line status <<<"$case"
  tiny_cmf "$name" "method = johansen ;" "exogenous p ; rest endogenous ; shock p(\"food\") = 10 ; $statement"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  # The statement's number and the word's place in it, from the file's text.
  before="$(tr '\n' ' ' <"$name.cmf")"
  before="${before%%"$statement"*}"
  number=$(( $(tr -cd ';' <<<"$before" | wc -c) + 1 ))
  head="${statement%%"$word"[(),; ]*}"
  place=$(( ${#head} + 1 ))
  marker="  $(printf '%*s' $((place - 1)) '')?"
  grep -qxF -A1 -- "  $statement" <<<"$out" || fail "$name: the statement is not shown"$'\n'"$out"
  [ "$(grep -xF -A1 -- "  $statement" <<<"$out" | sed -n 2p)" = "$marker" ] ||
    fail "$name: no '?' at character $place"$'\n'"$out"
  has "$out" "  %% Semantic error in Command file statement number $number near" "$name"
  has "$out" "       character number $place." "$name"
  grep -qxF -- "$line" <<<"$out" || fail "$name: no line '$line'"$'\n'"$out"
  [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " ($status)" ] ||
    fail "$name: the run does not end with the status line ($status)"
done
exit 0
