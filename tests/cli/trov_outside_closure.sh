#!/bin/bash
# Variables of trov that the closure cannot reach, named in closure, shock
# and subtotal statements on the synthetic data base (mkdb, seed 2) under the standard
# closure (examples/trov/closure.cmf): a variable backsolved for (pfactreal,
# by its equation REALRETURN; the real wage fixed by a swap is the modeller's
# usual case), one substituted out (idlepov) and one omitted from the model
# (idlegov1). Each is in the model's tables and the first has results in the
# Solution file, so none may be called unknown: the run stops at the
# statement, marked, with a message that says what the variable is and what
# to do, a status line of its own and exit status 1, and no file of the run
# is left but its LOG. A name that is no variable at all is still unknown.
source "$(dirname "$0")/lib/common.bash"
for tool in mkdb; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
trov_base

backsolved="  %% 'pfactreal' is backsolved for, so it cannot be exogenous; it is"
by="    that system's results after each solve, by equation 'REALRETURN'."
to_do="    Leave it out of exogenous, endogenous, swap, shock and subtotal statements"
# The cases: name | the statement after the closure | the status text | two
# lines the terminal text must hold | the routine that stops.
cases=(
  "swap|swap qo(UNSKLABOUR,REGIONS) = pfactreal(UNSKLABOUR,REGIONS) ;|E-Variable is backsolved for|$backsolved|$by|ENINCF"
  "swapwhole|swap pfactreal = pm ;|E-Variable is backsolved for|$backsolved|$to_do|ENINCF"
  "exogenous|exogenous pfactreal 1-2 ;|E-Variable is backsolved for|$backsolved|$by|ENINCF"
  "shock|shock pfactreal = uniform 1 ;|E-Variable is backsolved for|$backsolved|$to_do|CMCHSH"
  "shockargs|shock pfactreal(\"unsk\",REGIONS) = uniform 1 ;|E-Variable is backsolved for|$backsolved|$by|CMCHSH"
  "subtotal|subtotal tm_i pfactreal = tariffs and real returns ;|E-Variable is backsolved for|$backsolved|$to_do|CMCHSS"
  "subtotalargs|subtotal pfactreal(\"unsk\",REGIONS) = real wages ;|E-Variable is backsolved for|$backsolved|$by|CMCHSS"
  "substituted|exogenous idlepov ;|E-Variable is substituted out|  %% 'idlepov' is substituted out of the model, so it cannot be exogenous;|$to_do|ENINCF"
  "omitted|endogenous idlegov1 ;|E-Variable is omitted from the model|  %% 'idlegov1' is omitted from the model (no equation holds it), so it|$to_do|ENINCF"
  "unknown|exogenous nosuchvar ;|E-Unknown variable| 'nosuchvar' is not one of the variables (linear or levels).|  %% Semantic error in Command file statement number|CMGVCL"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statement status line1 line2 routine <<<"$case"
  {
    trov_files
    echo "solution file = <cmf> ; log file = <cmf>.log ; method = johansen ;"
    echo "$closure"
    echo "$statement"
    echo "$shocks"
  } > "$name.cmf"
  out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 25 <<<"$out")"
  has "$out" "$line1" "$name"
  has "$out" "$line2" "$name"
  has "$out" " (ERROR RETURN FROM ROUTINE:$routine)" "$name"
  [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " ($status)" ] ||
    fail "$name: the run does not end with the status line ($status)"
  lacks "$out" "non-recovery" "$name"
  [ "$name" = unknown ] || lacks "$out" "Unknown variable" "$name"
  # The statement is shown, the variable marked under it.
  has "$out" "  ${statement%% =*}" "$name"
  left="$(ls "$name".* "$name"-* 2>/dev/null | grep -vxE "$name\.(cmf|log)" | tr '\n' ' ')"
  [ -z "$left" ] || fail "$name: files left behind: $left"
done
exit 0
