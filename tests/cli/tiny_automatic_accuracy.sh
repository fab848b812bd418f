#!/bin/bash
# Automatic accuracy on the tiny model (x(food,r) = -0.5 p(food), p(food)
# raised by 100 per cent), Gragg with 2, 4 and 6 steps, 6 figures asked of
# every result's level (the solution criterion, 100 per cent). The first
# half of the simulation is not accurate enough: it is redone shorter, and
# the run then goes on with longer subintervals to the end. The verdicts,
# percentages and lengths the run prints, its results and updated data are
# checked against the same rules applied to the calculations computed apart
# (tiny_oracle.py), and the results against the levels solution of the
# model; the Extrapolation Accuracy file holds each subinterval once. With
# the minimum subinterval length at one half the first subinterval cannot be
# shortened: "minimum subinterval fails = stop ;"
# ends the run with an error, "continue" accepts it and goes on.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
cd "$work" || exit 1
tiny_as_written -0.5

# run NAME [STATEMENTS]: the run, its terminal text in NAME.out.
run() {
  cat > "$1.cmf" <<CMF
file basedata = tiny.har ;
updated file basedata = $1_upd.har ;
file summary = $1_summary.har ;
solution file = $1 ;
method = gragg ;
steps = 2 4 6 ;
automatic accuracy = yes ;
accuracy figures = 6 ;
accuracy percent = 100 ;
accuracy criterion = solution ;
exogenous p ;
rest endogenous ;
shock p("food") = 100 ;
verbal description = Doubling the price of food ;
${2:-}
CMF
  ./tiny -cmf "$1.cmf" </dev/null > "$1.out" 2>&1; rc=$?
  out="$(cat "$1.out")"
}
results() {
  "$bin/har_values" "$1.sl4" CUMS | grep -E '^-?[0-9]' > "$1.cums" || fail "$1: no CUMS"
  "$bin/har_values" "$1_upd.har" VOUT | grep -E '^-?[0-9]' > "$1.vout" || fail "$1: no updated VOUT"
}

run redo "extrapolation accuracy file = yes ;"
[ "$rc" -eq 0 ] || fail "redo: exit status $rc"$'\n'"$out"
has "$out" "  +++>  Redoing subinterval number 1." "redo"
has "$out" "  (Now have completed the whole simulation.)" "redo"
lacks "$out" "Redoing subinterval number 2." "redo"
results redo
python3 "$oracle" automatic data.json gragg 2,4,6 100 6 100 1e-6 s 2 redo.out redo.cums redo.vout || exit 1
# The log of automatic accuracy: one line per accepted subinterval.
[ "$(grep -c '^ Subinterval [0-9]*\. Completed ' redo.aal)" -eq "$(grep -c 'is sufficient - accuracy was' redo.out)" ] ||
  fail "redo: the automatic-accuracy log does not have a line per accepted subinterval"
grep -q '^ Subinterval [0-9]*\. Completed 100.0000 percent\. ' redo.aal || fail "redo: the log does not end at 100 percent"
# The Extrapolation Accuracy file keeps the redone subinterval once, after
# the note that it was redone.
[ "$(grep -c 'EXTRAPOLATION RESULTS for SUBINTERVAL number 1\.$' redo.xac)" -eq 1 ] ||
  fail "redo: subinterval 1 is not in the Extrapolation Accuracy file once"
grep -q '^ \[Next subinterval was redone. Subinterval length reduced to 0.2000000.\]' redo.xac ||
  fail "redo: no note of the redo in the Extrapolation Accuracy file"

run stop "minimum subinterval length = 0.5 ;
minimum subinterval fails = stop ;"
[ "$rc" -eq 1 ] || fail "stop: exit status $rc"$'\n'"$out"
has "$out" "  %% Stopping since this subinterval not ok yet it has" "stop"
has "$out" " (E-Insufficient accuracy)" "stop"
lacks "$out" "Redoing subinterval" "stop"
[ "$(python3 "$oracle" automatic data.json gragg 2,4,6 100 6 100 0.5 s 2 stop.out)" = stopped ] ||
  fail "stop: the rules do not stop this run"

run continue "minimum subinterval length = 0.5 ;
minimum subinterval fails = continue ;"
[ "$rc" -eq 0 ] || fail "continue: exit status $rc"$'\n'"$out"
has "$out" "  Accepting these results (even though this interval not really successful)" "continue"
has "$out" "  [Keeping subinterval length at 0.5000000 (minimum allowed).]" "continue"
lacks "$out" "Redoing subinterval" "continue"
results continue
python3 "$oracle" automatic data.json gragg 2,4,6 100 6 100 0.5 c 2 continue.out continue.cums continue.vout ||
  exit 1
exit 0
