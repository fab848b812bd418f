#!/bin/bash
# The post-sim job of the tiny model, whose post-sim part computes PTOT(r),
# the total of VOUT after the simulation, and PT(r) = t(r), the simulation's
# result for the total value of output, and writes both to the summary file.
# After the final results the job runs three passes (the reads and formulas
# on the updated data, the post-sim sets, the post-sim statements) in their
# order, then the run ends as before. PTOT and PT are compared with the
# oracle (tiny_oracle.py): the sum of the updated VOUT and the cumulative
# result of t (not the last step's), for Johansen and Euler runs. The
# summary file keeps what the first pass wrote. The Solution file gets its
# sets in post-sim pass 3 (its top part had left them for the job); the UDC
# file holds the updated VOUT and the post-sim coefficients. With "postsim =
# no ;" or the command-line word -nps no job runs and the post-sim
# coefficients are not written. Debug option 161 adds an extra pass to
# each calculation for a temporary UDC file of its coefficient values.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
data="$tests/models/tiny/tiny_data.json"
cd "$work" || exit 1
tiny_as_written

values() { "$bin/har_values" "$1" "$2" 2>/dev/null | grep -E '^-?[0-9]'; }
# run NAME METHOD-STATEMENTS [EXTRA-STATEMENTS [WORDS]]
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
verbal description = A rise in the price of food ;
${3:-}
EOF
  # shellcheck disable=SC2086
  out="$(./tiny -cmf "$1.cmf" ${4:-} </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$out"
}
# in_order NAME LINE...: the lines come in this order in what the run said.
in_order() {
  local what="$1" at=0 line n
  shift
  for line in "$@"; do
    n="$(grep -nF -- "$line" <<<"$out" | awk -F: -v at="$at" '$1 > at {print $1; exit}')"
    [ -n "$n" ] || fail "$what: no line '$line' after line $at"$'\n'"$out"
    at="$n"
  done
}

for m in "johansen 1" "euler 3"; do
  set -- $m
  run "$1" "method = $1 ; steps = $2 ;"
  in_order "$1" " (Final cumulative solution written to Solution file.)" \
    " ---> Starting the Post-sim Job" \
    "  --->  Beginning pass number 1 of 3-pass calculation." \
    " [On this pass, do all reads and formulas, starting from the updated data." \
    "  --->  Beginning pass number 2 of 3-pass calculation." \
    " [On this pass, do all sets, subsets and mappings defined in the PostSim part of the QVT file.]" \
    "  --->  Beginning pass number 3 of 3-pass calculation." \
    " [On this pass, carry out all actions (reads, formulas, writes etc) in the PostSim part of the QVT file.]" \
    "  Formula for 'PTOT'" " Writing PTOT(REG)" " Writing PT(REG)" \
    " [Finished the Post-sim Job.]" \
    " Maximum residual ratio across whole simulation is" \
    " (The program has completed without error.)"
  # The post-sim job adds no subinterval of its own to the messages.
  lacks "$out" "Beginning subinterval number" "$1"
  values "$1_summary.har" PTOT > "$1.ptot" || fail "$1: no PTOT"
  values "$1_summary.har" PT > "$1.pt" || fail "$1: no PT"
  python3 "$oracle" postsim "$data" "$1" "$2" 10 "$1.ptot" "$1.pt" || exit 1
  # The summary file keeps TOT of the first pass: the totals of the data.
  [ "$(values "$1_summary.har" TOT | tr '\n' ' ')" = "60 75 " ] || fail "$1: TOT on the summary file"
  # The sets on the Solution file, from post-sim pass 3.
  [ "$(values "$1.sl4" "SSZ " | tr '\n' ' ')" = "3 2 2 " ] || fail "$1: set sizes on the Solution file"
done

# The UDC file: the updated VOUT (coefficient 1) and the post-sim
# coefficients PTOT and PT (6 and 7).
run udc "method = euler ; steps = 3 ;" "UDC file = yes ;"
has "$out" " (Writing post-simulation values of all Coefficients to UDC file.)" "UDC file"
cmp -s <(values udc.udc 0001) <(values udc_upd.har VOUT) || fail "UDC file: VOUT is not the updated VOUT"
cmp -s <(values udc.udc 0006) euler.ptot || fail "UDC file: PTOT"
cmp -s <(values udc.udc 0007) euler.pt || fail "UDC file: PT"

# Debug option 161 with a UDC file: after the last pass of each calculation
# (not the closing one) an extra pass writes the coefficient values of that
# calculation's solution to a temporary UDC file (".uc5", ".uc6"): the VOUT
# of Euler calculations of 2 and 4 steps. The results stay those of the run
# without it.
run extra "method = euler ; steps = 2 4 ;" "UDC file = yes ;" -deb=161
[ "$(grep -cF " [Doing extra pass to get updated coefficient values" <<<"$out")" -eq 2 ] ||
  fail "debug 161: not one extra pass per calculation"$'\n'"$out"
has "$out" "  --->  Beginning pass number 3 of 2-pass calculation." "debug 161"
has "$out" "  --->  Beginning pass number 5 of 4-pass calculation." "debug 161"
values extra.uc5 0001 > extra.uc5.txt || fail "debug 161: no .uc5 file"
values extra.uc6 0001 > extra.uc6.txt || fail "debug 161: no .uc6 file"
python3 - "$(dirname "$oracle")" "$data" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
import tiny_oracle as o
vout, elas = o.load_data(sys.argv[2])
for suffix, n in (("uc5", 2), ("uc6", 4)):
    _, want = o.simulate(vout, elas, [10.0, 0.0, 0.0], "euler", n)
    o.close(o.read_values(f"extra.{suffix}.txt"), want, f"VOUT on the .{suffix} file ({n} steps)")
PY
run plain "method = euler ; steps = 2 4 ;" "UDC file = yes ;"
cmp -s <(values extra.sl4 CUMS) <(values plain.sl4 CUMS) || fail "debug 161: results differ"
[ -e plain.uc5 ] && fail "no debug 161: a temporary UDC file"
# Without a UDC file the extra pass ends after its reads and formulas too:
# it adds no step to the calculation.
run extra_only "method = euler ; steps = 2 4 ;" "" -deb=161
has "$out" " [Doing extra pass to get updated coefficient values" "debug 161 without UDC file"
lacks "$out" "(Beginning simulation for pass number 3 of a 2-pass simulation.)" "debug 161 without UDC file"
cmp -s <(values extra_only.sl4 CUMS) <(values plain.sl4 CUMS) || fail "debug 161 without UDC file: results differ"

# No post-sim job.
run nopost "method = euler ; steps = 3 ;" "postsim = no ;"
lacks "$out" "Post-sim Job" "postsim = no"
values nopost_summary.har PTOT >/dev/null && fail "postsim = no: PTOT written"
run nps "method = euler ; steps = 3 ;" "" -nps
has "$out" "[Postsim processing suppressed (from command line)]" "-nps"
lacks "$out" "Post-sim Job" "-nps"
# Without the job the top part of the Solution file holds the sets.
[ "$(values nps.sl4 "SSZ " | tr '\n' ' ')" = "3 2 2 " ] || fail "-nps: set sizes on the Solution file"
cmp -s <(values nps.sl4 CUMS) <(values euler.sl4 CUMS) || fail "-nps: results differ"
exit 0
