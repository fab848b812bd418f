#!/bin/bash
# The two runs that compare ways of factorising and end there, on trov's
# synthetic base (mkdb, seed 2) with the example's Command file: the
# factorisation tuning test ("KRLUOptimize = yes ;") and the comparison of
# the older path's six LU alternatives (debug option 177 with
# "KoramelLU = no ;"). Neither simulates: the tuning test makes the five
# filter tries and the five depth tries at its first factorisation, each
# with its four lines, and prints one recommendation; the comparison
# decomposes the first step's left-hand side six times and prints the six
# times. Both end with exit status 0 and write no results, so the files of an
# earlier run of the same names (Solution, SLC, Extrapolation Accuracy and the
# three updated data files) keep their contents byte for byte, the files
# the run made (work files and the rest) are gone, and its last lines list
# them; the LOG holds what the terminal showed. Without an earlier run it
# leaves only its LOG.
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
[ -x "$tools/mkdb" ] || fail "no mkdb at $tools/mkdb"
mkdir "$work/base" && cd "$work/base" || exit 1
"$tools/mkdb" --seed 2 "$vocab" . >/dev/null || fail "mkdb failed"
sed -e '/^xpostsim (begin)/,/^xpostsim (end)/d' "$tests/../examples/trov/gragg.cmf" >t.cmf || fail "no example"

# count OUTPUT LINE: how many lines of OUTPUT begin with LINE.
count() { grep -c -F -- "$2" <<<"$1"; }
# count_whole OUTPUT LINE: how many lines of OUTPUT are LINE.
count_whole() { grep -c -x -F -- "$2" <<<"$1"; }
check_tries() {
  local out="$1" what="$2" n
  [ "$(count "$out" " Testing KRLUEpsColFilter value of ")" -eq 5 ] || fail "$what: not 5 filter tries"
  [ "$(count "$out" " Testing KRLUSearchDepth value of ")" -eq 5 ] || fail "$what: not 5 depth tries"
  for line in "    Analysis time      =  " "    Factorisation time =  " "    Total Time         =  " \
    "    Min MMNZ           =  "; do
    n="$(count "$out" "$line")"
    [ "$n" -eq 10 ] || fail "$what: '$line' $n times, not 10"
  done
  grep -qE '^ +KRLUSearchDepth  = (32|64|128|256|512);$' <<<"$out" || fail "$what: no depth recommended"
  grep -qE '^ +KRLUEpsColFilter = (0\.005|0\.01|0\.02|0\.05|0\.1);$' <<<"$out" || fail "$what: no filter recommended"
  grep -qE '^ +start with mmnz  = [0-9]+; ! or larger$' <<<"$out" || fail "$what: no storage recommended"
  lacks "$out" "(Calculating the LU decomposition.)" "$what: a simulation"
  has "$out" " (The program has completed without error.)" "$what"
}
# Each alternative announced once, one decomposition each and no other (the
# run ends in its first step), and the six times.
check_alternatives() {
  local out="$1" what="$2" n line
  for line in "LHS using MA48" "transpose of LHS using MA48" "LHS using MA28" "transpose of LHS using MA28" \
    "LHS using MA48 and Markowitz pivots" "transpose of LHS using MA48 and Markowitz pivots"; do
    n="$(count_whole "$out" "  ---> LU decomposing $line")"
    [ "$n" -eq 1 ] || fail "$what: '$line' announced $n times, not once"
  done
  n="$(count "$out" "  (Calculating the LU decomposition.)")"
  [ "$n" -eq 6 ] || fail "$what: $n decompositions, not 6"
  n="$(grep -c -E '^  CPU for LU decomp .* was +[0-9]+\.[0-9]{2} seconds,$' <<<"$out")"
  [ "$n" -eq 6 ] || fail "$what: $n times compared, not 6"
  has "$out" " (The program has completed without error.)" "$what"
}

# The cases: name | Command-file lines added | check of the terminal and of the
# LOG | the files the run lists as removed when alone.
cases=(
  "tuning|KRLUOptimize = yes ;|check_tries|t.upd t-parm.upd t-povd.upd t.sl4 t.slc t.cdk t.e2k t.swk"
  "alternatives|KoramelLU = no ;\ndebug options = 177 ;|check_alternatives|t.upd t-parm.upd t-povd.upd t.sl4 t.slc t.xac t.cdk t.e2k t.swk t.dwk t.pwk t.exs"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name lines check removed <<<"$row"
  mkdir "$work/$name" && cd "$work/$name" || exit 1
  cp "$work/base/"* . || exit 1
  printf '%b\n' "$lines" >>t.cmf
  base="$(files .)"

  # Alone: nothing but the LOG is left.
  out="$("$trov" -cmf t.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name alone: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  "$check" "$out" "$name alone"
  has "$out" " (The run writes no results, so its files were not written. Files it would" "$name alone"
  for f in $removed; do has "$out" "   $f  (removed)" "$name alone"; done
  [ -s t.log ] || fail "$name alone: no LOG"
  "$check" "$(cat t.log)" "$name: the LOG"
  [ "$(files .)" = "${base}t.log " ] || fail "$name alone: files left: $(files .)"

  # Over the files of an earlier run of the same names: they stay as they were.
  rm t.log
  for f in t.upd t-parm.upd t-povd.upd t.sl4 t.slc t.xac; do echo "an earlier run's $f" >"$f"; done
  before="$(snapshot)"
  out="$("$trov" -cmf t.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name over earlier files: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  "$check" "$out" "$name over earlier files"
  for f in t.upd t-parm.upd t-povd.upd t.sl4 t.slc t.xac; do
    has "$out" "   $f  (left as it was)" "$name over earlier files"
  done
  rm t.log
  unchanged "$before" "$name over earlier files"
done
exit 0
