#!/bin/bash
# Runs of the tiny model that reuse the Equations file of an earlier run
# whose Equations file and Solution file have different names ("equations
# file = eqs ;", "solution file = saved ;"): that run writes its SLC file
# beside its Solution file (saved.slc). The user guide's recipe ("use
# equations file eqs ; use SLC file saved ;", and "postsim = no ;" for a
# model whose post-sim part writes files, as the tiny model's does) gives
# the saving run's results. The mistakes a modeller makes on the way are
# user errors, exit status 1, with a message that says what to do and a
# status line of their own: "use equations file" alone (it looks for
# eqs.slc), a "use SLC file" that names no file, the post-sim part left in,
# and subtotals asked of a run that reuses the Equations file (no internal
# program error).
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
tiny_as_written

# run NAME STATEMENTS: a rise of 10 per cent in the price of food and of 5
# per cent in that of manufactures, its new files named after NAME; its
# terminal text in $out, its exit status in $rc.
run() {
  tiny_cmf "$1" "method = johansen ;
$2" "exogenous p ;
rest endogenous ;
shock p(\"food\") = 10 ;
shock p(\"mfg\") = 5 ;"
  out="$(./tiny -cmf "$1.cmf" </dev/null 2>&1)"; rc=$?
}
run saved "equations file = eqs ;"
[ "$rc" -eq 0 ] || fail "saved: exit status $rc"$'\n'"$out"
[ -s eqs.eq4 ] && [ -s saved.slc ] && [ ! -e eqs.slc ] || fail "saved: left $(files .)"

add=$'    that run\'s Solution file: add "use SLC file <its Solution file> ;"'
postsim='    [Put "postsim = no ;" in your Command file to leave the postsim part out.]'
subtotals='  %% Subtotals cannot be computed in a run that uses an Equations file'
# The cases: name | statements | status text (blank: the run completes) |
# a line the terminal text must hold.
cases=(
  "alone|use equations file eqs ; postsim = no ;|E-Could not open existing SLC file|$add"
  "noslc|use equations file eqs ; use SLC file eqs ; postsim = no ;|E-Could not open existing SLC file|$add"
  "withpostsim|use equations file eqs ; use SLC file saved ;|E-Using Eq,SLC not allowed with postsim writes to files|$postsim"
  "subtotals|use equations file eqs ; use SLC file saved ; postsim = no ; subtotal p(\"food\") = food ;|E-Subtotals and reusing old Eq file not compatible|$subtotals"
  "recipe|use equations file eqs ; use SLC file saved ; postsim = no ;||  (The program has completed without error.)"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements status line <<<"$case"
  run "$name" "$statements"
  has "$out" "$line" "$name"
  lacks "$out" "non-recovery" "$name"
  lacks "$out" "internal program error" "$name"
  if [ -z "$status" ]; then
    [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
    # The saving run's results.
    [ "$("$bin/har_values" "$name.sl4" CUMS | grep -v '^ ')" = "$("$bin/har_values" saved.sl4 CUMS | grep -v '^ ')" ] ||
      fail "$name: results differ from the saving run's"
    continue
  fi
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 25 <<<"$out")"
  [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " ($status)" ] ||
    fail "$name: the run does not end with the status line ($status)"$'\n'"$(tail -n 25 <<<"$out")"
  [ ! -e "$name.sl4" ] || fail "$name: a Solution file left behind"
  # The open that failed is named before what to do. (A missing file is
  # looked for a few times, a second apart, before the open fails.)
  if [ "$name" = alone ]; then
    grep -A8 -F "  %% UNABLE TO OPEN FILE 'eqs.slc'." <<<"$out" | grep -qF "$add" ||
      fail "alone: the failed open is not followed by what to do"$'\n'"$out"
  fi
done
exit 0
