#!/bin/bash
# Newton's method on the Newton test model (tests/models/newton): the levels
# equations XL(c) = X0(c) * PL(c)^ELAS(c), linearised as x - ELAS p = 0 with
# the equation's error ERR (in per cent) as the coefficient of the Newton
# variable $del_Newton. p rises by 40 per cent in two Euler steps; each step
# adds the Newton correction to its shocks and is followed by correction
# steps (2 after each step and 4 more after the last by default; 1 and 2 with
# the statements), each solving x = -ERR on the data as the step left them.
# The results and the updated levels are checked against that recurrence
# computed apart (the shares of the shock, the error of every pass, the
# percentage-change updates, the pass results combined as Euler combines
# them) and against the levels solution x = 100 ((1.4)^ELAS - 1), which
# Newton's method reaches and plain Euler steps do not.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
newton_model

# run NAME METHOD-STATEMENTS: the simulation, its results and updated levels.
run() {
  cat > "$1.cmf" <<CMF
file basedata = base.har ;
updated file basedata = $1_upd.har ;
solution file = $1 ;
$2
exogenous p \$del_Newton ;
rest endogenous ;
shock p = uniform 40 ;
verbal description = Prices up by 40 per cent ;
CMF
  out="$(./newton -cmf "$1.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$out"
  for h in CUMS; do "$bin/har_values" "$1.sl4" $h | grep -E '^-?[0-9]' > "$1.cums" || fail "$1: no CUMS"; done
  for h in XL PL; do "$bin/har_values" "$1_upd.har" $h | grep -E '^-?[0-9]' > "$1.$h" || fail "$1: no updated $h"; done
}

# check NAME STEPS CORRECTIONS EXTRA ADD: the run against the recurrence
# (ADD: the Newton correction added to each Euler step's shocks, 1 or 0),
# and against the levels solution to 6 figures (0 CORRECTIONS: plain Euler,
# which must miss it at 4).
check() {
  python3 - "$tests/models/newton/newton_data.json" "$@" <<'PY' || exit 1
import json, math, sys
data = {a["header"]: [float(v) for v in a["values"]] for a in json.load(open(sys.argv[1]))["arrays"]}
name, nstep, ncorr, extra, add = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6] == "1"
x0, elas, xl, pl = data["X0"], data["ELAS"], list(data["XL"]), list(data["PL"])
w, n = 40.0, len(x0)
err = lambda: [100.0 * math.log(xl[c] / (x0[c] * pl[c] ** elas[c])) for c in range(n)]  # noqa: E731
total = None


def solve(p, with_error):
    """One pass: x = ELAS p - ERR (when the Newton shock is given), then the
    percentage-change updates, and the pass folded into the Euler total."""
    global total
    e = err() if with_error else [0.0] * n
    x = [elas[c] * p[c] - e[c] for c in range(n)]
    for c in range(n):
        xl[c] *= 1 + x[c] / 100.0
        pl[c] *= 1 + p[c] / 100.0
    s = p + x
    total = list(s) if total is None else [(t + v) + v * t / 100.0 for t, v in zip(total, s)]


for k in range(1, nstep + 1):
    share = w * 100.0 / ((k - 1) * w + nstep * 100.0)
    solve([share] * n, add and ncorr > 0)
    for _ in range(ncorr + (extra if k == nstep else 0)):
        solve([0.0] * n, True)


def close(got, want, what, rel=2e-6):
    for g, v in zip(got, want):
        if abs(g - v) > rel * max(abs(v), 1.0):
            sys.exit(f"FAIL: {name}: {what} {got}, expected {want}")


read = lambda f: [float(v) for v in open(f).read().split()]  # noqa: E731
close(read(f"{name}.cums"), total[n:], "results")
close(read(f"{name}.XL"), xl, "updated XL")
close(read(f"{name}.PL"), pl, "updated PL")
exact = [100.0 * ((1 + w / 100.0) ** e - 1.0) for e in elas]
figures = lambda a, b: -math.log10(abs(a - b) / abs(b)) if a != b else 99  # noqa: E731
agree = min(figures(100 + g, 100 + e) for g, e in zip(read(f"{name}.cums"), exact))
if ncorr > 0 and agree < 6:
    sys.exit(f"FAIL: {name}: results agree with the levels solution {exact} to {agree:.1f} figures only")
if ncorr == 0 and agree >= 4:
    sys.exit(f"FAIL: {name}: plain Euler steps agree with the levels solution to {agree:.1f} figures")
PY
}

run newton "method = newton ;
steps = 2 ;"
has "$out" "  --->  Beginning pass number 1 of 2-pass calculation. [This is actual Euler step number 1.]" "newton"
has "$out" "  --->  Beginning Newton correction step number 2 after 1 Euler steps." "newton"
lacks "$out" "Beginning Newton correction step number 3 after 1 Euler steps." "newton"
# The second Euler step is the last: 2 + 4 corrections follow it.
has "$out" "  --->  Beginning pass number 4 of 4-pass calculation. [This is actual Euler step number 2.]" "newton"
has "$out" "  --->  Beginning Newton correction step number 6 after 2 Euler steps." "newton"
has "$out" "  [After Newton correction number 6 after 2 Euler steps.]" "newton"
lacks "$out" "Beginning Newton correction step number 7" "newton"
has "$out" "  Newton error terms (based on initial data)." "newton"
check newton 2 2 4 1

run fewer "method = newton ;
steps = 2 ;
newton shock = no ;
newton steps-per-euler = 1 ;
newton extra-steps-at-end = 2 ;"
has "$out" "  --->  Beginning Newton correction step number 3 after 2 Euler steps." "fewer"
lacks "$out" "Beginning Newton correction step number 2 after 1 Euler steps." "fewer"
check fewer 2 1 2 0

run euler "method = euler ;
steps = 2 ;"
lacks "$out" "Beginning Newton correction" "euler"
check euler 2 0 0 0

# What Newton's method cannot be combined with is the modeller's mistake: a
# user error (exit status 1) with a line that says what to do and a status
# line of its own, refused before the preliminary pass; no file of the run
# is left but its Command file.
# The cases: name | statements | status text | a line the terminal text must hold.
cases=(
  "subtotals|method = newton ; steps = 2 ; subtotal p = all prices ;|E-Subtotals and Newton's method not compatible|  %% Subtotals cannot be computed in a run that uses Newton's method"
  "extrapolated|method = newton ; steps = 2 4 6 ;|E-Newton's method and nmstsl > 1|  %% For Newton's method, only one number  after steps is allowed, not 3."
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements status line <<<"$case"
  cat > "$name.cmf" <<CMF
file basedata = base.har ;
updated file basedata = ${name}_upd.har ;
solution file = $name ;
$statements
exogenous p \$del_Newton ;
rest endogenous ;
shock p = uniform 40 ;
verbal description = Prices up by 40 per cent ;
CMF
  out="$(./newton -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 25 <<<"$out")"
  has "$out" "$line" "$name"
  [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " ($status)" ] ||
    fail "$name: the run does not end with the status line ($status)"$'\n'"$(tail -n 25 <<<"$out")"
  lacks "$out" "Please notify the suppliers" "$name"
  lacks "$out" "Beginning the preliminary pass" "$name"
  left="$(ls "$name".* "$name"_* 2>/dev/null | grep -vxF "$name.cmf" | tr '\n' ' ')"
  [ -z "$left" ] || fail "$name: files left behind: $left"
done
exit 0
