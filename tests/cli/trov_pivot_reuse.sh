#!/bin/bash
# Reuse of the first step's work on the own LU path: trov's example
# simulation (Gragg 2-4-6 under the standard closure, the example's shocks)
# on the synthetic data base factorises 13 times. The first step is analysed
# on its own entries (as a run from its Equations file analyses it, so the
# two give the same results); the second finds the entries that were zero at
# the base and recomputes the blocks once with them and with the positions
# the equations dropped as zero; each of the 11 factorisations after it
# reuses the matching and the block decomposition, and reports how far its
# pivots were reused. With a reuse threshold of 0.01 those steps reuse all
# their pivots; with pivot reuse off ("NRP = yes") nothing is reused.
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
examples="$tests/../examples/trov"
[ -x "$tools/mkdb" ] || fail "no mkdb at $tools/mkdb"
closure="$(sed -n '/^exogenous/,/^rest endogenous ;/p' "$examples/closure.cmf")"
[ -n "$closure" ] || fail "no closure in closure.cmf"
cd "$work" || exit 1
"$tools/mkdb" --seed 2 "$vocab" . >/dev/null || fail "mkdb failed"

# name|statements|matching reused|blocks reused|pivots reused in full (- any)|in part (- any)
cases=(
  'default||12|11|-|-'
  'threshold|KRLUHarwellReuseU = 0.01 ;|12|11|11|0'
  'off|NRP = yes ;|0|0|0|0'
)
for case in "${cases[@]}"; do
  IFS='|' read -r name extra matching blocks full part <<<"$case"
  {
    echo "verbal description = trov pivot reuse, $name ;"
    printf 'file %s = %s.har ;\n' SETS sets DATA data PARM parm POVD povd
    printf 'updated file %s = %s-%s.upd ;\n' DATA "$name" data PARM "$name" parm POVD "$name" povd
    echo "solution file = $name ;"
    echo "log file = $name.log ;"
    echo "method = gragg ;"
    echo "steps = 2 4 6 ;"
    echo "$closure"
    echo "shock tm_i = uniform -5 ;"
    echo "shock aoreg = uniform 1 ;"
    echo 'shock qo("land",REGIONS) = uniform 2 ;'
    echo "$extra"
  } >"$name.cmf"
  out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  count() { grep -cF -- "$1" <<<"$out"; }
  [ "$(count "(Calculating the LU decomposition.)")" -eq 13 ] || fail "$name: not 13 factorisations"
  [ "$(count " Reusing permutations for zero free diagonal")" -eq "$matching" ] || fail "$name: matching reused $(count " Reusing permutations for zero free diagonal") times, not $matching"
  [ "$(count " Reusing strong connect permutations")" -eq "$blocks" ] || fail "$name: blocks reused $(count " Reusing strong connect permutations") times, not $blocks"
  [ "$(count " Failed reusing strong connect permutation")" -eq "$((matching - blocks))" ] ||
    fail "$name: the blocks recomputed $(count " Failed reusing strong connect permutation") times, not $((matching - blocks))"
  nfull="$(count " ReUse of pivots successful")"; npart="$(count " Only part of previous pivots have been reused")"
  [ "$((nfull + npart))" -eq "$blocks" ] || fail "$name: $nfull full and $npart partial reuses of pivots in $blocks steps"
  [ "$full" = - ] || [ "$nfull" -eq "$full" ] || fail "$name: pivots reused in full $nfull times, not $full"
  [ "$part" = - ] || [ "$npart" -eq "$part" ] || fail "$name: pivots reused in part $npart times, not $part"
  # A partial reuse says where and why the saved pivots were refused.
  if [ "$npart" -gt 0 ]; then
    [ "$(count " Failed Reusing pivots in subblock ")" -ge "$npart" ] || fail "$name: a partial reuse without its reason"
  fi
  [ -s "$name.sl4" ] || fail "$name: no Solution file"
done
exit 0
