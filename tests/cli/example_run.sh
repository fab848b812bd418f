#!/bin/bash
# The shipped example as scripts/run-example.sh runs it (with the programs of
# this build, in a scratch directory): a Gragg 2-4-6 simulation of the small
# test model that ends without error and leaves its Solution file, updated
# data, Extrapolation Accuracy file and LOG with the accuracy summary. Its
# results are checked against the extrapolation of the three calculations
# computed apart (tiny_oracle.py).
source "$(dirname "$0")/lib/common.bash"
build="$(cd "$(dirname "$trov")" && pwd)"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
out="$(bash "$tests/../scripts/run-example.sh" --built "$build" --in "$work/example" 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "example: exit status $rc"$'\n'"$out"
cd "$work/example" || exit 1
for f in run.sl4 run.upd run.xac run.log; do
  [ -s "$f" ] || fail "example: no $f"
done
log="$(cat run.log)"
has "$log" "  (Extrapolating from 2, 4 and 6-step solutions.)" "LOG"
has "$log" "        SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree" "LOG"
has "$log" "  NEXT SUMMARY IS FOR ALL UPDATED DATA" "LOG"
has "$log" '  Variable accuracy "face" number is ' "LOG"
has "$log" '  Data accuracy "face" number is ' "LOG"
has "$log" "  (The program has completed without error.)" "LOG"
"$build/tests/har_values" run.sl4 CUMS | grep -E '^-?[0-9]' > run.cums || fail "example: no CUMS"
"$build/tests/har_values" run.upd VOUT | grep -E '^-?[0-9]' > run.vout || fail "example: no updated VOUT"
python3 "$oracle" extrapolation "$tests/models/tiny/tiny_data.json" gragg 2,4,6 10 run.cums run.vout run.xac || exit 1
exit 0
