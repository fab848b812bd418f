#!/bin/bash
# The small example of examples/small (test equipment): a Gragg 2-4-6
# simulation of the tiny test model on its base data, run by that model's
# program with its Auxiliary files, ends without error and leaves its
# Solution file, updated data, Extrapolation Accuracy file and LOG with the
# accuracy summary. Its results are checked against the extrapolation of the
# three calculations computed apart (tiny_oracle.py).
source "$(dirname "$0")/lib/common.bash"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
for tool in tiny_prog aux_writer har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
mkdir -p "$work/example" && cd "$work/example" || exit 1
cp "$tools/tiny_prog" small || fail "cannot copy the tiny model's program"
"$tools/aux_writer" "$tests/models/tiny/tiny.json" small >/dev/null || fail "writer failed"
example_files
out="$(./small -cmf run.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "example: exit status $rc"$'\n'"$out"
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
"$tools/har_values" run.sl4 CUMS | grep -E '^-?[0-9]' > run.cums || fail "example: no CUMS"
"$tools/har_values" run.upd VOUT | grep -E '^-?[0-9]' > run.vout || fail "example: no updated VOUT"
python3 "$oracle" extrapolation "$tests/models/tiny/tiny_data.json" gragg 2,4,6 10 run.cums run.vout run.xac || exit 1
exit 0
