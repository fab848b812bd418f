#!/bin/bash
# The closure-analysis runs of the tiny model, "simulation = analyse-closure ;"
# and "simulation = policy-closure-analyse ;": without a shock statement the
# run puts in one zero shock, on the first exogenous component of the first
# variable with one, and ends as such a run ends: the user error, with the
# Solution file of the closure (ANCL, zero results) and the SLC file kept,
# its other files (work files, data files, summary) undone.
# The policy analysis recodes the shocks against the base file (333: shocked
# in both). A shock statement is taken as it is, and an ordinary run without
# one still stops. A closure that does not solve (one exogenous component
# short) is what the analysis is for: its errors are reported, the message
# names the statement of the Command file, and the run goes on to the same
# end, with the same two files kept.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"
values() { "$bin/har_values" "$1" "$2" 2>/dev/null | grep -v '^ ' | paste -sd' '; }

zero=" [No shock statements so put in one shock of zero.]"
ends="E-Solution contains closure and zero endogenous values"
going_on=" %% Since you have \"simulation = analyse-closure ;\" in your Command file,"
eight="0 0 0 0 0 0 0 0"
# The cases: name, statements, the status text of the stop, whether the zero
# shock is put in, whether the closure is short, and for a closure-analysis
# file its SHCK, SHCL, SHOC and CUMS (one zero per endogenous component).
cases=(
  "whole|simulation = analyse-closure ; exogenous p ; rest endogenous ;|$ends|y|n|1 0 0|1|0|$eight"
  "parts|simulation = analyse-closure ; exogenous p(\"mfg\") p(\"svc\") x(\"food\",\"north\") ; rest endogenous ;|$ends|y|n|1 0 0|2|0|$eight"
  "shocked|simulation = analyse-closure ; exogenous p ; rest endogenous ; shock p(\"svc\") = 5 ;|$ends|n|n|1 0 0|3|5|$eight"
  "short|simulation = analyse-closure ; exogenous p(\"mfg\") p(\"svc\") ; rest endogenous ;|$ends|y|y|1 0 0|2|0|$eight 0"
  "policy|simulation = policy-closure-analyse ; base analyse-closure file = whole ; exogenous p ; rest endogenous ;|$ends|y|n|1 0 0|1|333|$eight"
  "ordinary|exogenous p ; rest endogenous ;|E-No shock statements|n|n||||"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements status put short shck shcl shoc cums <<<"$case"
  tiny_cmf "$name" "method = johansen ;" "$statements"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  has "$out" " ($status)" "$name"
  if [ "$put" = y ]; then has "$out" "$zero" "$name"; else lacks "$out" "$zero" "$name"; fi
  if [ "$short" = y ]; then
    has "$out" "    (You require 1 more exogenous.)" "$name"
    has "$out" "$going_on" "$name"
  else
    lacks "$out" "$going_on" "$name"
  fi
  lacks "$out" "closure-only" "$name"
  [ -n "$shoc" ] || continue
  [ -s "$name.slc" ] || fail "$name: no SLC file"
  # Only those two: the run's other files are undone as after any error.
  for f in "$name.pwk" "$name.swk" "${name}_upd.har" "${name}_summary.har"; do
    [ ! -e "$f" ] || fail "$name: $f left behind"
  done
  [ "$(values "$name.sl4" ANCL)" = y ] || fail "$name: no ANCL on the Solution file"
  [ "$(values "$name.sl4" CUMS)" = "$cums" ] || fail "$name: CUMS $(values "$name.sl4" CUMS)"
  for h in SHCK:"$shck" SHCL:"$shcl" SHOC:"$shoc"; do
    [ "$(values "$name.sl4" "${h%%:*}")" = "${h#*:}" ] ||
      fail "$name: ${h%%:*} is '$(values "$name.sl4" "${h%%:*}")', expected '${h#*:}'"
  done
done
exit 0
