#!/bin/bash
# The automated homogeneity simulation ("homogeneity simulation = real|nominal
# ;") needs the check of its results, which the program does not have yet: a
# run that asks for one stops before it simulates, with exit status 1 and the
# message that it is not available, and leaves no Solution file; it neither
# makes its shocks nor ends "without error" having checked nothing. (The
# nominal kind shocks the tiny model's prices, the real kind finds nothing
# to shock in its closure.)
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written

for kind in nominal real; do
  tiny_cmf "$kind" "method = gragg ; steps = 2 4 6 ; homogeneity simulation = $kind ;" "exogenous p ; rest endogenous ;"
  out="$(./tiny -cmf "$kind.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$kind: exit status $rc, expected 1"$'\n'"$out"
  has "$out" " (E-The homogeneity simulation is not available in this program)" "$kind"
  lacks "$out" "Shocks are for your automated homogeneity simulation." "$kind"
  lacks "$out" "(Beginning a simulation.)" "$kind"
  [ -e "$kind.sl4" ] && fail "$kind: a Solution file was made"
done
exit 0
