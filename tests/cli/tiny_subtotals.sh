#!/bin/bash
# Subtotals of the tiny model: rises of 10 per cent in the price of food and
# of 5 per cent in the price of manufactures, with one "subtotal" statement
# for each. The Solution file holds the total (CUMS) and one subtotal per
# statement ("001S", "002S"); in a one-step Johansen simulation each subtotal
# is the solution of the linear equations with only its own shock, computed
# here (tiny_oracle.py); in the multi-step runs (Euler steps, and
# extrapolated Euler calculations over two subintervals, where each
# subtotal compounds over the subintervals) the total is the oracle's
# recurrence and the subtotals add up to it.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
data="$tests/models/tiny/tiny_data.json"
cd "$work" || exit 1
tiny_as_written

# run NAME METHOD-STATEMENTS: the simulation with the two shocks and the two
# subtotals; NAME.cums, NAME.s1 and NAME.s2 hold the results.
run() {
  cat > "$1.cmf" <<EOF
KoramelLU = no ;
NRP = yes ;
$2
file basedata = tiny.har ;
updated file basedata = $1_upd.har ;
file summary = $1_summary.har ;
solution file = $1 ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
shock p("mfg") = 5 ;
subtotal p("food") = the price of food ;
subtotal p("mfg") = the price of manufactures ;
verbal description = Two price rises ;
EOF
  out="$(./tiny -cmf "$1.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$out"
  has "$out" " (Number of subtotal columns is 2.)" "$1"
  has "$out" " Subtotal 2 written to Solution file." "$1"
  "$bin/har_values" "$1.sl4" CUMS | grep -E '^-?[0-9]' > "$1.cums" || fail "$1: no CUMS"
  "$bin/har_values" "$1.sl4" 001S | grep -E '^-?[0-9]' > "$1.s1" || fail "$1: no subtotal 1"
  "$bin/har_values" "$1.sl4" 002S | grep -E '^-?[0-9]' > "$1.s2" || fail "$1: no subtotal 2"
  # Two subtotals, the 8 endogenous components (x and t) retained.
  [ "$("$bin/har_values" "$1.sl4" STLS | grep -E '^-?[0-9]' | tr '\n' ' ')" = "2 8 " ] || fail "$1: STLS"
}

run johansen "method = johansen ;"
python3 "$oracle" subtotals "$data" johansen 10 5 johansen.cums johansen.s1 johansen.s2 || exit 1
# Each subtotal's component list holds its own shock: p("food") is
# component 1 of the exogenous p, p("mfg") component 2.
[ "$("$bin/har_values" johansen.sl4 001L | grep -E '^-?[0-9]' | tr '\n' ' ')" = "1 " ] || fail "list of subtotal 1"
[ "$("$bin/har_values" johansen.sl4 002L | grep -E '^-?[0-9]' | tr '\n' ' ')" = "2 " ] || fail "list of subtotal 2"

run euler3 "method = euler ; steps = 3 ;"
python3 "$oracle" subtotals "$data" euler 10 5 euler3.cums euler3.s1 euler3.s2 3 || exit 1

run subint "method = euler ; steps = 2 4 ; subintervals = 2 ;"
python3 "$oracle" subtotals "$data" subintervals 10 5 subint.cums subint.s1 subint.s2 2 2 4 || exit 1
exit 0
