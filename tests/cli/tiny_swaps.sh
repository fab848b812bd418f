#!/bin/bash
# Extrapolated simulations of the tiny model in closures where a variable is
# only partly exogenous: a swap of a price for the output of one region, or
# a closure given by components. The Extrapolation Accuracy file then
# reports a list of single components, which must reach the end of every
# subinterval whole. Each case (Gragg 2-4-6, Gragg 2-4, Euler 2-4-6, and a
# servant computing one calculation) is checked against its calculations'
# recurrences extrapolated (tiny_oracle.py, a dense solve of the linearised
# equations in the closure per pass), the report of each component in the
# Extrapolation Accuracy file, and the closed form of the levels model: the
# price of a commodity whose output is exogenous moves by the output's
# change to the power 1 / ELAS, the other region's output with it.
source "$(dirname "$0")/lib/common.bash"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
cd "$work" || exit 1
tiny_as_written

# The cases: name, method, steps, closure and shock statements, the
# exogenous components with their shocks, the figures the levels of the
# results must agree to with the closed form, and more statements.
swap_svc='exogenous p ; rest endogenous ; swap p("svc") = x("svc","south") ; shock p("food") = 50 ; shock x("svc","south") = 20 ;'
swap_svc_exo='p("food")=50;p("mfg")=0;x("svc","south")=20'
cases=(
  "gragg246|gragg|2,4,6|$swap_svc|$swap_svc_exo|6|"
  "gragg24|gragg|2,4|exogenous p ; rest endogenous ; swap p(\"mfg\") = x(\"mfg\",\"south\") ; shock p(\"food\") = 10 ;|p(\"food\")=10;x(\"mfg\",\"south\")=0;p(\"svc\")=0|6|"
  "euler246|euler|2,4,6|exogenous p(\"food\") p(\"mfg\") x(\"svc\",\"north\") ; rest endogenous ; shock p(\"food\") = 30 ; shock x(\"svc\",\"north\") = -20 ;|p(\"food\")=30;p(\"mfg\")=0;x(\"svc\",\"north\")=-20|4|"
  "servant|gragg|2,4,6|$swap_svc|$swap_svc_exo|6|servants = 1 ;"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name method steps closure exo accfig more <<<"$case"
  tiny_cmf "$name" "method = $method ; steps = ${steps//,/ } ; extrapolation accuracy file = yes ; $more" "$closure"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
  has "$out" "  (The program has completed without error.)" "$name"
  [ -s "$name.xac" ] || fail "$name: no Extrapolation Accuracy file"
  "$(dirname "$trov")/tests/har_values" "$name.sl4" CUMS | grep -E '^-?[0-9]' > "$name.cums" || fail "$name: no CUMS"
  "$(dirname "$trov")/tests/har_values" "${name}_upd.har" VOUT | grep -E '^-?[0-9]' > "$name.vout" ||
    fail "$name: no updated VOUT"
  python3 "$oracle" closure "$tests/models/tiny/tiny_data.json" "$method" "$steps" "$exo" "$accfig" \
    "$name.cums" "$name.vout" "$name.xac" || fail "$name: results"
done
exit 0
