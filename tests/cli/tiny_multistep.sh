#!/bin/bash
# Multi-step simulations of the tiny model: with a supply elasticity of -0.5
# for food, x(food,r) = -0.5 * p(food), and p(food) raised by 100 per cent.
# Johansen gives -50; Euler with 2 and 4 steps -37.5 and -32.96875; Gragg
# with 2 and 4 steps -29.6875 and -29.391741 (the levels answer is
# 2^-0.5 - 1, -29.289322 per cent). Every result of each run (x and the total
# value t, which depends on the data updated pass by pass) and the updated
# VOUT are compared with the recurrences computed apart from the program
# (tiny_oracle.py): the shares of the shock per pass, the data updated as the
# method updates it, the pass results combined as the method combines them.
# Three subintervals of Euler calculations of 2 and 4 steps, extrapolated:
# each subinterval's shares start from the fraction done before it (1/3, 2/3)
# and the data it left, and the three results compound. With three
# calculations the accuracy summaries end with the accuracy faces. Reusing
# the pivots of the first pass, and the program's own LU path, give the same
# results as a fresh decomposition at every pass. Debug option 1 lists each
# pass's solution on the Extrapolation Accuracy file.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
cd "$work" || exit 1
tiny_as_written -0.5

# run NAME METHOD-STATEMENTS [LU-STATEMENTS]: a simulation with the Solution
# file NAME.sl4; by default the classic LU path, a fresh decomposition a pass.
run() {
  local lu="${3-KoramelLU = no ; NRP = yes ;}"
  cat > "$1.cmf" <<EOF
$lu
$2
file basedata = tiny.har ;
updated file basedata = $1_upd.har ;
file summary = $1_summary.har ;
solution file = $1 ;
exogenous p ;
rest endogenous ;
shock p("food") = 100 ;
verbal description = Doubling the price of food ;
EOF
  out="$(./tiny -cmf "$1.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$out"
  "$bin/har_values" "$1.sl4" CUMS | grep -E '^-?[0-9]' > "$1.cums" || fail "$1: no CUMS"
  "$bin/har_values" "$1_upd.har" VOUT | grep -E '^-?[0-9]' > "$1.vout" || fail "$1: no updated VOUT"
}

# The figures that matter: x(food,north) and x(food,south), components 1 and 4.
check_food() {
  local got
  got="$(sed -n '1p;4p' "$1.cums" | tr '\n' ' ')"
  python3 - "$got" "$2" "$1" <<'PY' || exit 1
import sys
got = [float(v) for v in sys.argv[1].split()]
want = float(sys.argv[2])
for g in got:
    if abs(g - want) > 2e-5 * abs(want):
        sys.exit(f"FAIL: {sys.argv[3]}: x(food) = {got}, expected {want}")
PY
}

run johansen "method = johansen ;"
check_food johansen -50
python3 "$oracle" results data.json euler 1 100 johansen.cums johansen.vout || exit 1
for n in 2 4; do
  run "euler$n" "method = euler ; steps = $n ;"
  run "gragg$n" "method = gragg ; steps = $n ;"
  python3 "$oracle" results data.json euler "$n" 100 "euler$n.cums" "euler$n.vout" || exit 1
  python3 "$oracle" results data.json gragg "$n" 100 "gragg$n.cums" "gragg$n.vout" || exit 1
done
run subint "method = euler ; steps = 2 4 ; subintervals = 3 ;"
for k in 1 2 3; do has "$out" "  +++>  Beginning subinterval number $k." "subintervals"; done
lacks "$out" "Beginning subinterval number 4" "subintervals"
python3 "$oracle" subintervals data.json 3 2 4 100 subint.cums subint.vout || exit 1
# The accuracy faces are given with three calculations, not with two.
lacks "$out" 'Variable accuracy "face" number is' "two calculations"
run three "method = gragg ; steps = 2 4 6 ;"
has "$out" '  Variable accuracy "face" number is ' "three calculations"
has "$out" '  Data accuracy "face" number is ' "three calculations"
check_food euler2 -37.5
check_food euler4 -32.96875
check_food gragg2 -29.6875
check_food gragg4 -29.391741

# Pivots reused from pass to pass (classic path), and the own LU path.
same() {
  python3 - "$1" "$2" <<'PY' || exit 1
import sys
a = [float(v) for v in open(sys.argv[1])]
b = [float(v) for v in open(sys.argv[2])]
# Single-precision solves of the same systems: agreement to a few units of
# the last place of the largest result.
tol = 64 * 2.0**-24 * max(abs(v) for v in a)
if len(a) != len(b) or any(abs(x - y) > tol for x, y in zip(a, b)):
    sys.exit(f"FAIL: {sys.argv[1]} {a} and {sys.argv[2]} {b} differ")
PY
}
# Debug option 1: each pass's solution (FULSOL) and the calculation's
# running result (MSTSOL) on the Extrapolation Accuracy file; x(food,north)
# there is ELAS times the pass's share of the shock, and the running result
# the Euler recurrence of those.
run xac "method = euler ; steps = 2 4 ;
extrapolation accuracy file = yes ;
debug options = 1 ;"
[ -f xac.xac ] || fail "debug 1: no Extrapolation Accuracy file"
python3 - "$(dirname "$oracle")" xac.xac <<'PY' || exit 1
import re, sys
sys.path.insert(0, sys.argv[1])
import tiny_oracle as o
lines = open(sys.argv[2]).read().split("\n")
got = {}  # (kstep, nstep, section) -> x(food,north)
head = section = None
for i, l in enumerate(lines):
    m = re.match(r"\s*------> KSTEP =\s*(\d+) NSTEP =\s*(\d+)", l)
    if m:
        head = (int(m.group(1)), int(m.group(2)))
    elif l.strip() in ("FULSOL", "MSTSOL"):
        section = l.strip()
    elif l.strip() == "--> variable 'x'" and head and section:
        got[head + (section,)] = float(lines[i + 1].split()[0])
        section = None if section == "FULSOL" else section
for n in (2, 4):
    total = 0.0
    for k in range(1, n + 1):
        x = -0.5 * o.share(100.0, k, n)
        total = x if k == 1 else total + x + total * x / 100.0
        for what, want in (("FULSOL", x), ("MSTSOL", total)):
            if (k, n, what) not in got:
                sys.exit(f"FAIL: debug 1: no {what} of pass {k} of {n}")
            if abs(got[(k, n, what)] - want) > 1e-5 * max(1.0, abs(want)):
                sys.exit(f"FAIL: debug 1: {what} of pass {k} of {n} is {got[(k, n, what)]}, expected {want}")
PY

# A second calculation starts its reuse again from the first pass's pivots
# (whose count the step handed back on the first pass).
run two "method = euler ; steps = 2 4 ;"
run tworeuse "method = euler ; steps = 2 4 ;" "KoramelLU = no ;"
[ "$(grep -c "  (Calculating the LU decomposition reusing pivots.)" <<<"$out")" -eq 4 ] ||
  fail "two calculations with reuse: not every later pass reused the pivots"
same two.cums tworeuse.cums
same two.vout tworeuse.vout
for m in euler gragg; do
  run "${m}4reuse" "method = $m ; steps = 4 ;" "KoramelLU = no ;"
  has "$out" "  (Calculating the LU decomposition reusing pivots.)" "$m with reuse"
  run "${m}4own" "method = $m ; steps = 4 ;" ""
  for v in reuse own; do
    same "${m}4.cums" "${m}4$v.cums"
    same "${m}4.vout" "${m}4$v.vout"
  done
done
exit 0
