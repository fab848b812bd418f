#!/bin/bash
# trov's one-step Johansen simulation (examples/trov/johansen.cmf: a cut of
# import tariffs, a technology gain and more land, under the standard
# closure) on the synthetic data bases that mkdb writes for seeds 1, 2, 3
# and 5: each run ends with exit status 0; its left-hand side has no empty
# row or column and the LU finds no singularity; the largest residual ratio
# is below 1e-5; and the Solution file, read back, holds every condensed and
# backsolved variable, the closure and the shocks of the Command file, and
# results that equal the equation checker's independent double-precision
# solve of the same system (trov_solution_check.py); the table of its main
# results that it writes in the post-sim job holds the Solution file's
# results (lib/results_table.py). First, every Command
# file of examples/trov that states a closure states exactly that of
# examples/trov/closure.cmf.
source "$(dirname "$0")/lib/common.bash"
examples="$tests/../examples/trov"
vocab="$tests/../models/trov/data-vocabulary.json"
python="${TROV_NUMPY_PYTHON:-python3}"
check="$tests/cli/trov_solution_check.py"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done

# The closures of the example's Command files.
cmfs=("$examples/johansen.cmf" "$examples/gragg.cmf" "$examples/gragg-servants.cmf")
for f in "$examples"/*.cmf; do
  case " ${cmfs[*]} " in *" $f "*) continue ;; esac
  [ "$(basename "$f")" = closure.cmf ] && continue
  grep -qiE '^[[:space:]]*(exogenous|endogenous|rest[[:space:]])' "$f" && cmfs+=("$f")
done
report="$("$python" "$check" closure "$examples/closure.cmf" "${cmfs[@]}")" || fail "closures:"$'\n'"$report"

# Seeds 1, 3 and 5 take one regime of the investment rule, seed 2 the other.
for seed in 1 2 3 5; do
  mkdir -p "$work/seed$seed" && cd "$work/seed$seed" || exit 1
  "$tools/mkdb" --seed "$seed" "$vocab" . >/dev/null || fail "seed $seed: mkdb failed"
  "$tools/mkdb" --dump --json dump.json "$vocab" . >/dev/null || fail "seed $seed: mkdb --dump failed"
  cp "$examples/johansen.cmf" . || fail "no johansen.cmf"
  out="$("$trov" -cmf johansen.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "seed $seed: exit status $rc"$'\n'"$(tail -n 40 <<<"$out")"
  [ -s johansen.log ] || fail "seed $seed: no LOG"
  log="$(cat johansen.log)"
  has "$log" "  (The program has completed without error.)" "seed $seed, LOG"
  has "$log" " (Final cumulative solution written to Solution file.)" "seed $seed, LOG"
  # The check of the left-hand side for empty rows and columns ran and found none.
  has "$log" "  (Total number of endogenous variables is " "seed $seed, LOG"
  for line in " %% SERIOUS PROBLEM." "The LHS Matrix must be singular because" \
              "Found numerical singularity in model." "Left-hand-side matrix is STRUCTURALLY singular." \
              "Left-hand-side matrix is NUMERICALLY singular."; do
    lacks "$log" "$line" "seed $seed, LOG"
  done
  ratio="$(sed -n 's/^ *Maximum residual ratio across whole simulation is *//p' johansen.log)"
  [ -n "$ratio" ] || fail "seed $seed, LOG: no maximum residual ratio"
  awk -v r="$ratio" 'BEGIN { exit !(r + 0 >= 0 && r + 0 < 1e-5) }' || fail "seed $seed: maximum residual ratio $ratio, not below 1e-5"

  [ -s johansen.sl4 ] || fail "seed $seed: no Solution file"
  "$tools/har_values" --json sol.json johansen.sl4 >/dev/null || fail "seed $seed: Solution file unreadable"
  report="$("$python" "$check" johansen sol.json dump.json johansen.cmf)" || fail "seed $seed, results:"$'\n'"$report"
  echo "seed $seed: maximum residual ratio $ratio; $report"
  report="$("$python" "$tests/cli/lib/results_table.py" sol.json dump.json johansen-results.csv)" ||
    fail "seed $seed, the table of results:"$'\n'"$report"
  echo "seed $seed: $report"
done
exit 0
