#!/bin/bash
# Simulations of the tiny model on its committed description and data, from
# start to end: a one-step Johansen simulation of a 10 per cent rise in the
# price of food (the Command file with "KoramelLU = no ; NRP = yes ; method =
# johansen ;", the closure, the shock, the verbal description and the
# Solution file name) exits 0 and writes a Solution file whose results are
# the solution of the model's linear equations computed here (tiny_oracle.py,
# written apart from the program), whose lists and levels hold together, and
# the LOG shows the stretches of the run in their order. The same run without
# the "KoramelLU = no" statement takes the program's own LU path, and its
# results are the same closed form.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
cd "$work" || exit 1
tiny_as_written
cat > m1.cmf <<'EOF'
KoramelLU = no ;
NRP = yes ;
method = johansen ;
file basedata = tiny.har ;
updated file basedata = tiny_upd.har ;
file summary = summary.har ;
solution file = m1 ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A 10 per cent rise in the price of food ;
EOF
out="$(./tiny -cmf m1.cmf -lon m1.log </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "M1: exit status $rc"$'\n'"$out"
[ -f m1.sl4 ] || fail "M1: no Solution file"

# The Solution file's headers against the closed form and each other.
mkdir h
for hd in CUMS SHOC VCNI VCSP VNCP OREX ORND SHCK LEVB LEVA; do
  "$bin/har_values" m1.sl4 "$hd" | grep -E '^-?[0-9]' > "h/$hd.txt" || fail "M1: no header $hd"
done
"$bin/har_values" tiny_upd.har VOUT | grep -E '^-?[0-9]' > vout.txt || fail "M1: no updated VOUT"
python3 "$oracle" results "$tests/models/tiny/tiny_data.json" johansen 1 10 h/CUMS.txt vout.txt || exit 1
python3 "$oracle" solution_file h "$tests/models/tiny/tiny.json" || exit 1

# The LOG: the stretches of the run in their order, to the end.
log="$(cat m1.log)"
order=(" --->  Beginning the preliminary pass (aimed at sets and subsets)."
       " ------- MODEL REPORT ------"
       " --->  Beginning pass number 1 of 1-pass calculation."
       " CHOICE OF ECONOMIC ENVIRONMENT"
       "(Completed specifying a closure.)"
       " SHOCKS"
       " Writing TOT(REG)"
       " [Starting QGCSM2W submatrices]"
       " Equation 'E_x'"
       " Equation 'E_t'"
       " VERBAL DESCRIPTION IS AS FOLLOWS:"
       " A 10 per cent rise in the price of food"
       " (Beginning a simulation.)"
       " (Cumulative solution obtained.)"
       " (Beginning the backsolve after pass 1 of this 1-pass calculation.)"
       " (Beginning the update after pass 1 of this 1-pass calculation.)"
       " (Final cumulative solution written to Solution file.)"
       " ---> Starting the Post-sim Job"
       " [On this pass, do all reads and formulas, starting from the updated data."
       " [On this pass, do all sets, subsets and mappings defined in the PostSim part of the QVT file.]"
       " [On this pass, carry out all actions (reads, formulas, writes etc) in the PostSim part of the QVT file.]"
       " [Finished the Post-sim Job.]"
       " Maximum residual ratio across whole simulation is"
       " (The program has completed without error.)")
at=0
for line in "${order[@]}"; do
  n="$(grep -nF -- "$line" <<<"$log" | awk -F: -v at="$at" '$1 > at {print $1; exit}')"
  [ -n "$n" ] || fail "M1 LOG: no line '$line' after line $at"$'\n'"$log"
  at="$n"
done
# One pass of the simulation (the post-sim job has three): no second pass
# of it, no extrapolation.
lacks "$log" "Beginning pass number 2 of 1-pass" "M1 LOG"
lacks "$log" "Beginning the extrapolation" "M1 LOG"

# The program's own LU path.
grep -v '^KoramelLU' m1.cmf | sed 's/^solution file = m1/solution file = own/; s/tiny_upd.har/own_upd.har/' > own.cmf
out="$(./tiny -cmf own.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "own LU path: exit status $rc"$'\n'"$out"
"$bin/har_values" own.sl4 CUMS | grep -E '^-?[0-9]' > own_cums.txt || fail "own LU path: no CUMS"
"$bin/har_values" own_upd.har VOUT | grep -E '^-?[0-9]' > own_vout.txt || fail "own LU path: no updated VOUT"
python3 "$oracle" results "$tests/models/tiny/tiny_data.json" johansen 1 10 own_cums.txt own_vout.txt || exit 1
exit 0
