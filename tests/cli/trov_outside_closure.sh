#!/bin/bash
# Variables of trov that the closure cannot reach, named in closure, swap,
# shock and subtotal statements on the synthetic data base (mkdb, seed 2) under the standard
# closure (examples/trov/closure.cmf): a variable backsolved for (pfactreal,
# by its equation REALRETURN; the real wage fixed by a swap is the modeller's
# usual case; pgd, by GHHDPRICE), one substituted out (idlepov) and one omitted from the model
# (idlegov1). Each is in the model's tables and the first has results in the
# Solution file, so none may be called unknown: the run stops at the
# statement, marked, with a message whose first line says what the variable
# is and what the statement's kind cannot do with it, what to do, a status
# line of its own and exit status 1, and no file of the run is left but its
# LOG. A name that is no variable at all is still unknown.
# The lists of results to keep choose among the backsolved variables too:
# "cumulatively-retained endogenous pgd ;" keeps pgd's 30 components
# (TRADED x REGIONS, 6 x 5) and no other, with the results of the run
# without the statement; "XAC-retained pgd ;" (Gragg 2-4-6) puts pgd alone
# in the Extrapolation Accuracy file, one line per component.
source "$(dirname "$0")/lib/common.bash"
for tool in mkdb; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
trov_base

# The refusal's first line, whole: the variable, what it is and what a
# statement of the kind cannot do with it.
backsolved() { echo "  %% '${2:-pfactreal}' is backsolved for, so it cannot be $1;"; }
by="    that system's results after each solve, by equation 'REALRETURN'."
to_do="    Leave it out of exogenous, endogenous, swap, shock and subtotal statements"
# The cases: name | the statement after the closure | the status text | two
# lines the terminal text must hold (the first a whole line) | the routine that stops.
cases=(
  "swap|swap qo(UNSKLABOUR,REGIONS) = pfactreal(UNSKLABOUR,REGIONS) ;|E-Variable is backsolved for|$(backsolved swapped)|$by|ENINCF"
  "swapwhole|swap pfactreal = pm ;|E-Variable is backsolved for|$(backsolved swapped)|$to_do|ENINCF"
  "exogenous|exogenous pfactreal 1-2 ;|E-Variable is backsolved for|$(backsolved exogenous)|$by|ENINCF"
  "endogenous|endogenous pgd ;|E-Variable is backsolved for|$(backsolved "declared endogenous" pgd)|    that system's results after each solve, by equation 'GHHDPRICE'.|ENINCF"
  "shock|shock pfactreal = uniform 1 ;|E-Variable is backsolved for|$(backsolved shocked)|$to_do|CMCHSH"
  "shockargs|shock pfactreal(\"unsk\",REGIONS) = uniform 1 ;|E-Variable is backsolved for|$(backsolved shocked)|$by|CMCHSH"
  "subtotal|subtotal tm_i pfactreal = tariffs and real returns ;|E-Variable is backsolved for|$(backsolved "in a subtotal")|$to_do|CMCHSS"
  "subtotalargs|subtotal pfactreal(\"unsk\",REGIONS) = real wages ;|E-Variable is backsolved for|$(backsolved "in a subtotal")|$by|CMCHSS"
  "substituted|exogenous idlepov ;|E-Variable is substituted out|  %% 'idlepov' is substituted out of the model, so it cannot be exogenous;|$to_do|ENINCF"
  "omitted|endogenous idlegov1 ;|E-Variable is omitted from the model|  %% 'idlegov1' is omitted from the model, so it cannot be declared endogenous;|$to_do|ENINCF"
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
  if [ "$name" = unknown ]; then has "$out" "$line1" "$name"
  else grep -qxF -- "$line1" <<<"$out" || fail "$name: no whole line '$line1'"; fi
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

# The lists of results to keep. The cases: name | method and steps | the
# statement | what to check (cums: the Solution file; xac: the Extrapolation
# Accuracy file).
kept=(
  "all|method = johansen ;||"
  "cumulative|method = johansen ;|cumulatively-retained endogenous pgd ;|cums"
  "accuracy|method = gragg ; steps = 2 4 6 ; extrapolation accuracy file = yes ;|XAC-retained pgd ;|xac"
)
for case in "${kept[@]}"; do
  IFS='|' read -r name method statement check <<<"$case"
  {
    trov_files
    echo "verbal description = results to keep ; solution file = <cmf> ; log file = <cmf>.log ; $method"
    echo "$closure"
    echo "$shocks"
    echo "$statement"
  } > "$name.cmf"
  out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 25 <<<"$out")"
  case "$check" in
    cums)
      python3 - "$tools/har_values" "$tests/cli/lib" <<'PY' || fail "$name: the retained results are not pgd's"
import sys
sys.path.insert(0, sys.argv[2])
from trov_solution import Solution
tool = sys.argv[1]
kept = Solution(tool, "cumulative.sl4")
full = Solution(tool, "all.sl4")
h = kept.h
counts = dict(zip(kept.names, (int(v) for v in h["CMND"]["values"])))
assert {n: c for n, c in counts.items() if c} == {"pgd": 30}, {n: c for n, c in counts.items() if c}
assert kept["pgd"] == full["pgd"] and None not in kept["pgd"], (kept["pgd"], full["pgd"])
PY
      ;;
    xac)
      vars="$(grep -E '^ *--> +Variable ' accuracy.xac | awk '{sub(/\(.*/, "", $3); print $3}' | paste -sd' ')"
      [ "$vars" = pgd ] || fail "$name: the Extrapolation Accuracy file holds '$vars', not pgd alone"
      [ "$(grep -c '^ pgd("' accuracy.xac)" -eq 30 ] || fail "$name: not 30 lines of pgd's components"
      ;;
  esac
done
exit 0
