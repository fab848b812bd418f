#!/bin/bash
# A subtotal statement that names components no shock statement shocks is
# taken, and warned about, naming the variable: its part of the subtotal is
# zero. In a Johansen run of the tiny model with p("food"), p("mfg") and
# x("svc","north") exogenous and only p("food") shocked, four subtotals:
# p (p("food") is shocked: no warning), x("svc","north") (a variable no
# shock names), p and x (a warning for x alone) and p("mfg") (a variable
# that is shocked, but not in the components named). The subtotals of the
# warnings hold zeros, and p with x is p alone.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
tiny_as_written
tiny_cmf r "method = johansen ;" 'exogenous p("food") p("mfg") x("svc","north") ;
rest endogenous ;
shock p("food") = 10 ;
subtotal p = prices ;
subtotal x("svc","north") = services ;
subtotal p x = prices and services ;
subtotal p("mfg") = the price of manufactures ;'
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "exit status $?"$'\n'"$out"
has "$out" " (Number of subtotal columns is 4.)" "subtotals"
warning() { echo "  %%WARNING. Subtotal number $1 names '$2', but no shock statement shocks"; }
for w in "2 x" "3 x" "4 p"; do
  # shellcheck disable=SC2086
  has "$out" "$(warning $w)" "subtotal $w"
done
has "$out" "   the components of 'x' it sums over: they add nothing to the subtotal." "subtotal 2"
lacks "$out" "$(warning 1 p)" "subtotal 1"
lacks "$out" "$(warning 3 p)" "subtotal 3"
has "$out" "  (There were 3 general warnings.)" "the count of warnings"
for k in 1 2 3 4; do
  "$bin/har_values" r.sl4 "00${k}S" | grep -E '^-?[0-9]' > "s$k" || fail "no subtotal $k"
done
for k in 2 4; do
  awk '$1 + 0 != 0 { exit 1 }' "s$k" || fail "subtotal $k is not zero: $(tr '\n' ' ' < "s$k")"
done
awk '$1 + 0 != 0 { n++ } END { exit n == 0 }' s1 || fail "subtotal 1 is zero"
cmp -s s1 s3 || fail "subtotal 3 differs from subtotal 1"$'\n'"$(paste s1 s3)"
exit 0
