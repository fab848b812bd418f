#!/bin/bash
# A run of the tiny model goes through the whole set-up (options, Command
# file, Auxiliary files, model tables, what the run does) in its order; the
# command-line words that override the Command file are reported, and
# refused combinations stop the run. The simulations are run by the tiny
# model's program ("tiny"); the run that does not simulate, and the words
# refused at the start, by the program without its statement blocks ("trov",
# a copy of trov_bare).
source "$(dirname "$0")/lib/common.bash"
writer="$(dirname "$trov")/tests/aux_writer"
[ -x "$writer" ] || fail "no Auxiliary-file writer at $writer"
cp "$bare" "$work/trov" && cp "$(dirname "$trov")/tests/tiny_prog" "$work/tiny" && cd "$work" || exit 1
(cat "$tests/models/tiny/sim.cmf"; echo "verbal description = A rise in the price of food ;") > sim.cmf
"$writer" "$tests/models/tiny/tiny.json" trov || fail "writer failed"
"$writer" "$tests/models/tiny/tiny.json" tiny || fail "writer failed"
"$writer" --data "$tests/models/tiny/tiny_data.json" tiny.har || fail "data writer failed"

# ---- the set-up in its order, to a clean end ----------------------------------------
out="$(./tiny -cmf sim.cmf -nrp </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "set-up: exit status $rc"$'\n'"$out"
order=(" Auxiliary Table File was created by QORVA at 15:22:05 on 12-JUL-2021"
       "[Will not reuse pivots (command line)]"
       " [This QG-program was created by QORVA at 15:22:05 on 12-JUL-2021.]"
       "When QORVA was run, KRDIR="
       " This program was written by the KORAMEL program QORVA "
       " This run of the QORVA-generated program"
       "     o can carry out multi-step simulations")
at=0
for line in "${order[@]}"; do
  n="$(grep -nF -- "$line" <<<"$out" | head -1 | cut -d: -f1)"
  [ -n "$n" ] || fail "set-up: no line '$line'"$'\n'"$out"
  [ "$n" -gt "$at" ] || fail "set-up: '$line' out of order"
  at="$n"
done
# The report closes with a line of 50 "+".
plus=" $(printf '+%.0s' {1..50})"
n="$(grep -nx -- "$plus" <<<"$out" | tail -1 | cut -d: -f1)"
[ -n "$n" ] && [ "$n" -gt "$at" ] || fail "set-up: no closing line after the report"
has "$out" "  (The program has completed without error.)" "set-up"

# The LOG file holds the same lines.
out="$(./tiny -cmf sim.cmf -lon run.log </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "log: exit status $rc"
log="$(cat run.log)"
has "$log" " This program was written by the KORAMEL program QORVA " "log"
has "$log" "     o can carry out multi-step simulations" "log"
has "$log" "  (The program has completed without error.)" "log"

# ---- no simulation from the command line ------------------------------------------------
out="$(./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "nosim: exit status $rc"
has "$out" "[Not doing a simulation (command line)]" "nosim"
lacks "$out" "     o can carry out multi-step simulations" "nosim"

# ---- the command line wins over the Command file: MA28 and the transpose --------------
out="$(./tiny -cmf sim.cmf -m28 -tr </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "m28 tr: exit status $rc"
has "$out" "[Will use MA28 (command line)]" "m28 tr"
has "$out" "(E-Cannot LU decomp tranpose if using MA28)" "m28 tr"

# ---- a parameter of the command line is put into the Command file -----------------------
sed 's/^steps = .*/steps = <p1> ;/' sim.cmf > param.cmf
out="$(./tiny -cmf param.cmf -p1=2 -newcmf=new.cmf </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "parameter: exit status $rc"$'\n'"$out"
has "$out" " steps = 2 ;" "parameter"
grep -qx "steps = 2 ;" new.cmf || fail "parameter: the new Command file lacks the value"

# ---- refused words --------------------------------------------------------------------
out="$(./trov -cmf sim.cmf -NOSIM </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "upper case: exit status $rc"
has "$out" "(E-Unexpected option on command line: NOSIM)" "upper case"
out="$(./trov -nosim </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "no cmf: exit status $rc"
has "$out" "(E-Options on command line allowed only if also have \"-cmf\")" "no cmf"
exit 0
