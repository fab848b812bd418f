#!/bin/bash
# Complementarity simulations of the quota test model (tests/models/quota):
# import demand QL = A PL^-SIGMA in two regions, the volume held below the
# quota 10 by a complementarity with the price gap GAP = PWL - PL (minus the
# quota rent). A shock to the demand shifter a has a closed form: with
# A' = A (1 + a/100), the quota does not bind when A' PWL^-SIGMA <= 10 (state
# 2: QL = A' PWL^-SIGMA, PL = PWL, GAP = 0), else it binds (state 3: QL = 10,
# PL = (A'/10)^(1/SIGMA), GAP = PWL - PL). Each run is checked against it:
# its updated data, the states of its summaries, and where the approximate
# run's Euler steps are redone, the fraction of the first step at which a
# state changes (from the approximate run's own Euler path, computed apart),
# the length of that step redone (the standard step cut just past the
# change) and the number of redone steps.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
quota_model

# run NAME SHOCKS [STATEMENTS]: the simulation with the user's Gragg 2-4-6
# and extrapolation (or the method and steps in run_method, when set), its
# output and updated data.
run() {
  cat > "$1.cmf" <<CMF
file basedata = base.har ;
updated file basedata = $1_upd.har ;
solution file = $1 ;
${run_method:-method = gragg ;
steps = 2 4 6 ;}
exogenous pw a ;
rest endogenous ;
$2
${3:-}
verbal description = Import demand shifted ;
CMF
  # shellcheck disable=SC2086 # the words of run_words, when set, one by one
  ./quota -cmf "$1.cmf" ${run_words:-} </dev/null >"$1.out" 2>&1; local rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$(tail -30 "$1.out")"
  for h in QL PL PWL GAP; do
    "$bin/har_values" "$1_upd.har" $h | grep -E '^-?[0-9]' > "$1.$h" || fail "$1: no updated $h"
  done
  # The complementarity's information on a kept SLC file.
  if [ -f "$1.slc" ]; then
    "$bin/har_values" "$1.slc" C001 | grep -E '^-?[0-9]' > "$1.C001" || fail "$1: no C001"
    "$bin/har_values" "$1.slc" C001 --labels | grep -E '^(REG|\$CPINFO|long):' > "$1.C001.labels" || fail "$1: no labels"
  fi
}

# check NAME SHOCK-NORTH SHOCK-SOUTH SUBINTERVALS: the run against the closed
# form and the approximate run against its Euler path.
check() {
  python3 - "$tests/models/quota/quota_data.json" "$@" <<'PY' || exit 1
import json, re, sys
data = {a["header"]: [float(v) for v in a["values"]] for a in json.load(open(sys.argv[1]))["arrays"]}
name, shocks, nsint = sys.argv[2], [float(sys.argv[3]), float(sys.argv[4])], int(sys.argv[5])
U, N = 10.0, 12  # the quota; Euler steps of the approximate run (2 + 4 + 6)
sig, q0, p0, pw0, g0 = data["SIGM"], data["QL"], data["PL"], data["PWL"], data["GAP"]
out = open(f"{name}.out").read()
read = lambda h: [float(v) for v in open(f"{name}.{h}").read().split()]  # noqa: E731


def fail(msg):
    sys.exit(f"FAIL: {name}: {msg}")


def state(q, g):
    return 3 if q - g > U else 2


# The closed form.
want, pre, post = {"QL": [], "PL": [], "PWL": [], "GAP": []}, [], []
for r in range(2):
    a = q0[r] * p0[r] ** sig[r] * (1 + shocks[r] / 100)
    free = a * pw0[r] ** -sig[r]
    q, p = (free, pw0[r]) if free <= U else (U, (a / U) ** (1 / sig[r]))
    for h, v in (("QL", q), ("PL", p), ("PWL", pw0[r]), ("GAP", pw0[r] - p)):
        want[h].append(v)
    pre.append(state(q0[r], g0[r]))
    post.append(2 if free <= U else 3)
# Single-precision results of an extrapolated Gragg run: a few units in the
# sixth figure of the larger of the value and 1.
for h, w in want.items():
    for r, (g, v) in enumerate(zip(read(h), w)):
        if abs(g - v) > 1e-6 * max(1.0, abs(v)):
            fail(f"updated {h}({r + 1}) is {g}, the closed form {v}")

# The states over the whole simulation, as its last summary counts them.
summary = out[out.rfind("Summary of state changes over whole simulation:"):]
words = " ".join(summary.split())
count = lambda i, j: sum(1 for r in range(2) if (pre[r], post[r]) == (i, j))  # noqa: E731
if pre == post:
    if "[Are no state changes.]" not in words:
        fail("the summary shows state changes")
    expect = f"[Total numbers in pre- and post-sim states 2 and 3 are {post.count(2)} and {post.count(3)} respectively.]"
else:
    expect = (f"[Are {count(2, 3)} changing from state 2 to state 3, and {count(3, 2)} changing from state 3 to state 2.]"
              f" [Are {count(2, 2)} remaining unchanged in state 2, and {count(3, 3)} remaining unchanged in state 3.]"
              f" [Total numbers in post-sim states 2 and 3 are {post.count(2)} and {post.count(3)} respectively.]")
if expect not in words:
    fail(f"summary {words[:400]!r}, expected {expect!r}")

# The information of each component at the end: states, levels of the
# variable, the expression and the bound before and after the simulation.
import os
if os.path.exists(f"{name}.C001"):
    got = read("C001")
    blocks = [pre, post, q0, want["QL"], g0, want["GAP"], [U, U], [U, U]]
    flat = [v for b in blocks for v in b]
    if len(got) != len(flat) or any(abs(g - v) > 1e-6 * max(1.0, abs(v)) for g, v in zip(got, flat)):
        fail(f"CPINFO {got}, expected {flat}")
    labels = open(f"{name}.C001.labels").read().split("\n")
    if labels[:3] != ["long: Complementarity QUOTA", "REG: north south",
                      "$CPINFO: STATE-PRE STATE-POST VAR-PRE VAR-POST EXP-PRE EXP-POST UB-PRE UB-POST"]:
        fail(f"CPINFO labels {labels}")

# The approximate run of the first subinterval along its Euler path: the
# shock's share of each standard step, the volume held in state 3, the gap
# in state 2, the percentage-change and change updates. The first step in
# which a state changes is redone, cut just past the change.
if nsint == 1:
    q, p, g = list(q0), list(p0), list(g0)
    found = None
    for k in range(N):
        t, h = k / N, 1.0 / N
        nq, np_, ng = list(q), list(p), list(g)
        for r in range(2):
            share = shocks[r] * h * 100 / (100 + t * shocks[r])
            if state(q[r], g[r]) == 2:
                dq, dp = share, 0.0
            else:
                dq, dp = 0.0, share / sig[r]
            nq[r], np_[r], ng[r] = q[r] * (1 + dq / 100), p[r] * (1 + dp / 100), g[r] - p[r] * dp / 100
            vpre, vpst = q[r] - g[r], nq[r] - ng[r]
            s0, s1 = state(q[r], g[r]), state(nq[r], ng[r])
            if s0 != s1 and found is None:
                frac = -(vpre - U) / ((vpst - U) - (vpre - U)) if s1 == 3 else \
                    1.00001 * (vpre - U) / ((vpre - U) - (vpst - U))
                found = (k, r, s0, s1, frac)
        if found:
            break
        q, p, g = nq, np_, ng
    changes = re.findall(r"State change from (\d) to (\d) during this step\.\s+Occurs after (\S+) part of the step", out)
    redos = out.count("(Redoing this step to change state more gradually.)")
    if found is None:
        if changes or redos:
            fail(f"the approximate run changed states {changes}; its Euler path does not")
    else:
        k, r, s0, s1, frac = found
        # One redone step for each region that changes state (their changes
        # fall in different steps); the first is followed here.
        movers = sum(1 for r in range(2) if pre[r] != post[r])
        if len(changes) != 2 * movers or redos != movers:
            fail(f"expected {movers} redone steps, got changes {changes} and {redos} redos")
        got = float(changes[0][2])
        if (int(changes[0][0]), int(changes[0][1])) != (s0, s1) or abs(got - frac) > 1e-4:
            fail(f"first change {changes[0]}, expected {s0} to {s1} after {frac}")
        # The redone step: the standard step cut to the fraction of the
        # change plus 1.0E-4 (not below the minimum factor 0.005).
        done = re.search(r"Have completed (\S+) of the approximate run so far\.\s+Will have done (\S+) by the end", out)
        if not done:
            fail("no report of the redone step")
        cut = max(got + 1e-4, 0.005)
        if abs(float(done.group(1)) - k / N) > 1e-6 or abs(float(done.group(2)) - (k + cut) / N) > 1e-6:
            fail(f"redone step {done.groups()}, expected {k / N} and {(k + cut) / N}")
        # The redone step ends just past the change, and is accepted.
        again = float(changes[1][2])
        if (int(changes[1][0]), int(changes[1][1])) != (s0, s1) or not 0.999 < again <= 1.0:
            fail(f"redone step's change {changes[1]}")
PY
}

# A shock too small to reach the quota in the north, which the south, at
# its quota, keeps: no state changes, and the north as without the quota.
run small "shock a = uniform 10 ;"
check small 10 10 1
lacks "$(cat small.out)" "State change from" "small shock"

# The north crosses the quota part way through the shock.
run cross "shock a = uniform 45 ;" "slc file = yes ;"
[ -f cross.C001 ] || fail "cross: no complementarity information on the SLC file"
check cross 45 45 1
has "$(cat cross.out)" "===> Beginning approximate complementarity run (12-step Euler)." "cross"
has "$(cat cross.out)" "===> Beginning accurate complementarity calculation." "cross"

# The same with a subtotal (the approximate solution becomes the first
# subtotal): the redone step takes its subtotal columns back from the copies
# of the step, and the results are those of the closed form again.
run crosssub "shock a = uniform 45 ;" 'subtotal a("north") = north demand ;'
has "$(cat crosssub.out)" "(Approximate solution will be first subtotal.)" "crosssub"
check crosssub 45 45 1

# solution NAME COUNT: the cumulative solution and the COUNT subtotals on the
# Solution file (NAME.cums, NAME.s1, ...): the retained endogenous components
# q, p and e of the north and the south.
solution() {
  "$bin/har_values" "$1.sl4" CUMS | grep -E '^-?[0-9]' > "$1.cums" || fail "$1: no CUMS"
  [ "$2" -eq 0 ] || [ "$("$bin/har_values" "$1.sl4" STLS | grep -E '^-?[0-9]' | tr '\n' ' ')" = "$2 6 " ] ||
    fail "$1: STLS"
  local k
  for k in $(seq 1 "$2"); do
    "$bin/har_values" "$1.sl4" "$(printf '%03dS' "$k")" | grep -E '^-?[0-9]' > "$1.s$k" || fail "$1: no subtotal $k"
  done
}

# Subtotals computed on the approximate run: on the Solution file beside the
# accurate run's cumulative solution, the approximate run's own cumulative
# solution (subtotal 1) and the north's demand shift (subtotal 2), which in
# that run moves everything the north moves and nothing in the south. The
# approximate run is its Euler path, computed apart: steps of 1/12 of the
# shock, the step in which the north reaches its quota redone to the
# fraction of the change plus 1.0E-4 (the fraction from single-precision
# levels), the steps after it of 1/12 again, the last cut to end the shock.
solution crosssub 2
# Two subintervals: each approximate run starts from the values its
# subinterval starts with (after the first, the accurate run's); a subtotal
# of the second compounds with that of the first over the first's
# cumulative solution, x1 + x2 + T1 x2 / 100 for a percentage change, x1 + x2
# for a change. The north stays below its quota in the first (A to 1.225
# A0: its volume 9.8) and reaches it in the second.
run crosssub2 "shock a = uniform 45 ;" 'subtotal a("north") = north demand ;
subintervals = 2 ;'
check crosssub2 45 45 2
solution crosssub2 2
# The same under automatic accuracy, which keeps both halves (the PNS and
# ENS work files then roll with the accuracy test's verdict).
run crossauto "shock a = uniform 45 ;" 'subtotal a("north") = north demand ;
automatic accuracy = yes ;'
check crossauto 45 45 2
solution crossauto 2
python3 - "$tests/models/quota/quota_data.json" <<'PY' || exit 1
import json, struct, sys
data = {a["header"]: [float(v) for v in a["values"]] for a in json.load(open(sys.argv[1]))["arrays"]}
U, N, shock = 10.0, 12, 45.0
f32 = lambda x: struct.unpack("f", struct.pack("f", x))[0]  # noqa: E731
sig, q0, p0, pw0, g0 = data["SIGM"], data["QL"], data["PL"], data["PWL"], data["GAP"]
state = lambda q, g: 3 if q - g > U else 2  # noqa: E731
read = lambda f: [float(v) for v in open(f).read().split()]  # noqa: E731


def step(vals, t, h):
    # One Euler step of the shock's share h from the fraction t done.
    out = []
    for r, (q, p, g) in enumerate(vals):
        share = shock * h * 100 / (100 + t * shock)
        dq, dp = (share, 0.0) if state(q, g) == 2 else (0.0, share / sig[r])
        out.append((q * (1 + dq / 100), p * (1 + dp / 100), g - p * dp / 100))
    return out


def approximate(start, t0, length):
    # The approximate run of the subinterval [t0, t0 + length] from start:
    # its results (percentage changes of q and p, changes of e) and its
    # redone steps.
    vals, done, h, redoing, redos = list(start), 0.0, 1.0 / N, False, 0
    while done < 1.0:
        new = step(vals, t0 + length * done, length * h)
        frac = 1.0
        for (q, p, g), (nq, np_, ng) in zip(vals, new):
            if state(q, g) != state(nq, ng):
                vpre, vpst = q - g - U, nq - ng - U
                frac = min(frac, -vpre / (vpst - vpre) if vpst > 0 else 1.00001 * vpre / (vpre - vpst))
        if not redoing and frac < 0.999:
            h, redoing, redos = h * max(f32(frac + 1e-4), 0.005), True, redos + 1
            continue
        vals, done, h, redoing = new, done + h, 1.0 / N, False
        h = min(h, 1.0 - done)
    return changes(start, vals), redos


def changes(start, end):
    return [100 * (end[r][0] / start[r][0] - 1) for r in range(2)] + \
        [100 * (end[r][1] / start[r][1] - 1) for r in range(2)] + [end[r][2] - start[r][2] for r in range(2)]


def closed_form(t):
    # The solution of the levels when the demand shift has reached t of the
    # shock.
    out = []
    for r in range(2):
        a = q0[r] * p0[r] ** sig[r] * (1 + t * shock / 100)
        free = a * pw0[r] ** -sig[r]  # the world price stays
        q, p = (free, pw0[r]) if free <= U else (U, (a / U) ** (1 / sig[r]))
        out.append((q, p, pw0[r] - p))
    return out


def compound(x1, t1, x2):
    return [x1[i] + x2[i] + (t1[i] * x2[i] / 100 if i < 4 else 0.0) for i in range(6)]


def north(x):
    return [v if i % 2 == 0 else 0.0 for i, v in enumerate(x)]


start = [(q0[r], p0[r], g0[r]) for r in range(2)]
one, redos1 = approximate(start, 0.0, 1.0)
x1, redos21 = approximate(start, 0.0, 0.5)
half = closed_form(0.5)
x2, redos22 = approximate(half, 0.5, 0.5)
sub2 = compound(x1, changes(start, half), x2)
cases = [("crosssub", "cums", changes(start, closed_form(1.0)), 1e-6), ("crosssub", "s1", one, 2e-5),
         ("crosssub", "s2", north(one), 2e-5), ("crosssub2", "cums", changes(start, closed_form(1.0)), 5e-6),
         ("crosssub2", "s1", sub2, 2e-5), ("crosssub2", "s2", north(sub2), 2e-5),
         ("crossauto", "cums", changes(start, closed_form(1.0)), 5e-6), ("crossauto", "s1", sub2, 2e-5),
         ("crossauto", "s2", north(sub2), 2e-5)]
if (redos1, redos21, redos22) != (1, 0, 1):
    sys.exit(f"FAIL: crosssub: the Euler paths redo {redos1}, {redos21} and {redos22} steps")
# A state change fixed by single-precision levels (6E-7 of the quota) moves
# the redone step, and with it the approximate results, by parts in 1E-5 of
# their size at most; the accurate ones are good to the sixth figure (in
# two subintervals, each subinterval's single-precision result carries the
# rounding of its dozen passes times the weights of the extrapolation, a
# few parts in 1E-6).
for name, what, want, tol in cases:
    got = read(f"{name}.{what}")
    if len(got) != 6 or any(abs(g - w) > tol * max(1.0, abs(w)) for g, w in zip(got, want)):
        sys.exit(f"FAIL: {name}: {what} {got}, expected {want}")
PY

# Subtotals computed on the accurate run, over its closure: the north's
# volume is held at the quota there (its shock of 25 per cent the quota's
# own), so the subtotals of the demand shift and of that shock divide the
# north's results between them. The accurate run's path is linear in both
# shocks, A(t) = A0 (1 + 0.45 t) and Q(t) = Q0 (1 + 0.25 t), with the price
# P(t) = P0 ((1 + 0.45 t) / (1 + 0.25 t))^(1/SIGMA); the subtotal of a shock
# to p adds its share of each step's percentage change at the level reached,
# 100/SIGMA times the integral of P(t)/P0 d ln A (or -d ln Q), which for
# SIGMA = 2 has a closed form; e, the change of the gap PWL - PL, moves by
# -PL/100 times p, so its subtotals are -P0/100 times those of p.
run accsub "shock a = uniform 45 ;" 'subtotal a("north") = north demand ;
subtotal q("north") = the quota ;
complementarity subtotals = accurate ;'
check accsub 45 45 1
has "$(cat accsub.out)" "(Subtotals will be calculated on accurate run.)" "accsub"
lacks "$(cat accsub.out)" "(Approximate solution will be first subtotal.)" "accsub"
has "$(cat accsub.out)" " (Number of subtotal columns is 2.)" "accsub"
solution accsub 2
# Two subintervals: the north stays below its quota in the first (its
# volume follows the demand shift, 22.5 per cent, and the price stays), and
# reaches it in the second, where Q runs from 9.8 to 10 while A runs on to
# 1.45 A0; the demand shift's subtotal of p is that integral over the second
# half alone, of its q the first half's 22.5; so also under automatic
# accuracy, which keeps the two halves.
run accsub2 "shock a = uniform 45 ;" 'subtotal a("north") = north demand ;
complementarity subtotals = accurate ;
subintervals = 2 ;'
check accsub2 45 45 2
solution accsub2 1
run accauto "shock a = uniform 45 ;" 'subtotal a("north") = north demand ;
complementarity subtotals = accurate ;
automatic accuracy = yes ;'
check accauto 45 45 2
solution accauto 1
for f in crossauto accauto; do
  has "$(cat $f.out)" " +++>  Beginning subinterval number 2." "$f"
  lacks "$(cat $f.out)" "Beginning subinterval number 3." "$f"
  lacks "$(cat $f.out)" "Redoing subinterval" "$f"
done
python3 - "$tests/models/quota/quota_data.json" <<'PY' || exit 1
import json, math, sys
data = {a["header"]: [float(v) for v in a["values"]] for a in json.load(open(sys.argv[1]))["arrays"]}
sig, q0, p0 = data["SIGM"][0], data["QL"][0], data["PL"][0]
read = lambda f: [float(v) for v in open(f).read().split()]  # noqa: E731
if sig != 2.0 or p0 != 1.0:
    sys.exit("FAIL: the closed forms below are those of SIGMA = 2 and PL = 1 in the north")


def integral(a1, b1, a2, b2, t0, t1):
    # The integral of 1 / sqrt((a1 + b1 t) (a2 + b2 t)) from t0 to t1.
    f = lambda t: 2 / math.sqrt(b1 * b2) * math.log(math.sqrt(b2 * (a1 + b1 * t)) + math.sqrt(b1 * (a2 + b2 * t)))  # noqa: E731
    return f(t1) - f(t0)


al, be = 0.45, 10.0 / q0 - 1
ratio = math.sqrt((1 + al) / (1 + be))
sa = 100 / sig * al * integral(1, al, 1, be, 0, 1)
sq = -100 / sig * (al * integral(1, al, 1, be, 0, 1) - 2 * (ratio - 1))
# The halves: Q from 9.8 to 10 over t in [0.5, 1], Q(t) = 9.6 + 0.4 t.
q_half = q0 * (1 + al / 2)
sa2 = 100 / sig * al * math.sqrt(q0) * integral(1, al, 2 * q_half - 10.0, 2 * (10.0 - q_half), 0.5, 1)
cases = [("accsub", 1, [0, 0, sa, 0, -sa / 100, 0]), ("accsub", 2, [100 * be, 0, sq, 0, -sq / 100, 0]),
         ("accsub2", 1, [100 * al / 2, 0, sa2, 0, -sa2 / 100, 0]),
         ("accauto", 1, [100 * al / 2, 0, sa2, 0, -sa2 / 100, 0])]
for name, k, want in cases:
    got = read(f"{name}.s{k}")
    if len(got) != 6 or any(abs(g - w) > 1e-6 * max(1.0, abs(w)) for g, w in zip(got, want)):
        sys.exit(f"FAIL: {name}: subtotal {k} {got}, expected {want}")
# The two subtotals of the north are all of its shocks: their sum is its
# cumulative solution.
cums, both = read("accsub.cums"), [x + y for x, y in zip(read("accsub.s1"), read("accsub.s2"))]
if any(abs(both[i] - cums[i]) > 1e-6 * max(1.0, abs(cums[i])) for i in (0, 2, 4)):
    sys.exit(f"FAIL: accsub: the subtotals add up to {both}, the north's cumulative solution is {cums}")
PY

# The south leaves its quota as demand falls (the rent goes, then the
# volume falls); the north stays below it.
run back "shock a = uniform -40 ;"
check back -40 -40 1

# Opposite shocks: the north to its quota, the south off it.
run both 'shock a("north") = 45 ;
shock a("south") = -40 ;'
check both 45 -40 1

# Two subintervals, and automatic accuracy: each subinterval its own
# approximate and accurate run, the same closed form at the end.
run subint "shock a = uniform 45 ;" "subintervals = 2 ;"
check subint 45 45 2
has "$(cat subint.out)" "KSINT=2" "two subintervals"
run auto "shock a = uniform 45 ;" "automatic accuracy = yes ;"
check auto 45 45 2

# A redone subinterval: the first accurate run failed on purpose at the end
# of its second calculation (the command line's test word), automatic
# accuracy redoes the subinterval shorter, from 0.5 to 0.3 of the shock. The
# redone approximate run takes the shares of the shock of its own length
# from its first step on (the first step after the solve had the shares of
# a standard subinterval), and the subtotals it computes, held from the
# accurate run that failed before its closing calculation, are all there
# again: the subinterval is redone, the results and updated data those of
# the closed form, and the demand shift's subtotal, in the approximate runs,
# all of the north's results and none of the south's.
run_words="-csiflud=1,2" run redo "shock a = uniform 45 ;" 'automatic accuracy = yes ;
subtotal a("north") = north demand ;'
has "$(cat redo.out)" "[CONTSI,RTSIOK set false after this KMSTSL (command line).]" "redo"
has "$(cat redo.out)" "  Reducing subinterval length from 0.5000000 to 0.3000000." "redo"
has "$(cat redo.out)" " +++>  Redoing subinterval number 1." "redo"
check redo 45 45 3
solution redo 2
python3 - <<'PY' || exit 1
import sys
s1, s2 = ([float(v) for v in open(f).read().split()] for f in ("redo.s1", "redo.s2"))
# (The approximate runs hold the north's volume at its quota, 25 per cent up,
# within the margin of the step redone there.)
if len(s1) != 6 or len(s2) != 6 or any(s2[i] != (s1[i] if i % 2 == 0 else 0.0) for i in range(6)) or \
        abs(s1[0] - 25.0) > 0.01:
    sys.exit(f"FAIL: redo: subtotals {s1} and {s2}")
PY

# Without the accurate run the approximate run is the simulation, which
# must then be the user's one Euler calculation over one subinterval without
# automatic accuracy (here of 12 steps, as long as the approximate run of
# the Gragg runs): its steps are redone where the north reaches its quota,
# which holds it there (within the bound tolerance) to the end.
run_method="method = euler ;
steps = 12 ;" run euleronly "shock a = uniform 45 ;" "complementarity do_acc_run = no ;"
has "$(cat euleronly.out)" "(Will not do accurate run for complementarities.)" "euleronly"
lacks "$(cat euleronly.out)" "===> Beginning accurate complementarity calculation." "euleronly"
python3 - <<'PY' || exit 1
import sys
q = [float(v) for v in open("euleronly.QL").read().split()]
words = " ".join(open("euleronly.out").read().split())
if not all(abs(v - 10.0) <= 10.0 * 2.0e-5 for v in q):
    sys.exit(f"FAIL: euleronly: imports {q} not held at the quota 10")
if "[Are 1 changing from state 2 to state 3, and 0 changing from state 3 to state 2.]" not in words:
    sys.exit("FAIL: euleronly: the north did not reach its quota")
if words.count("(Redoing this step to change state more gradually.)") != 1:
    sys.exit("FAIL: euleronly: expected one redone step")
PY

# attempt NAME CLOSURE SHOCKS [STATEMENTS]: a run that may stop (with the
# method and steps of run_method when set); its exit status in rc, its
# output in out.
attempt() {
  cat > "$1.cmf" <<CMF
file basedata = base.har ;
updated file basedata = $1_upd.har ;
solution file = $1 ;
${run_method:-method = gragg ;
steps = 2 4 6 ;}
$2
rest endogenous ;
$3
${4:-}
verbal description = A run that may stop ;
CMF
  out="$(./quota -cmf "$1.cmf" </dev/null 2>&1)"; rc=$?
}

# Any other run without the accurate run stops before it starts: several
# calculations (the Gragg run, two Euler calculations extrapolated),
# automatic accuracy (which asks for three calculations), or one calculation
# by another method. (More than one subinterval comes only with several
# calculations: one is done over one subinterval.) noacc NAME
# METHOD-AND-STEPS: that run.
noacc() {
  run_method="$2" attempt "noacc$1" "exogenous pw a ;" "shock a = uniform 45 ;" "complementarity do_acc_run = no ;"
  [ "$rc" -ne 0 ] || fail "noacc$1: completed"
  msg="$(python3 -c 'import sys; print(" ".join(sys.stdin.read().split()))' <<<"$out")"
  has "$msg" '"complementarity do_acc_run = no ;" is only allowed if are doing single multi-step Euler solve over one subinterval without automatic accuracy. Since this not the case here, will not continue.' "noacc$1"
  has "$msg" "[TopicID:krd3.16.5.6]" "noacc$1"
  has "$out" "(E-Problem setting up not to do accurate run)" "noacc$1"
  lacks "$out" "Beginning approximate complementarity run" "noacc$1"
}
noacc gragg "method = gragg ;
steps = 2 4 6 ;"
noacc euler2 "method = euler ;
steps = 6 12 ;"
noacc autoacc "method = euler ;
steps = 4 8 12 ;
automatic accuracy = yes ;"
noacc midpoint "method = midpoint ;
steps = 12 ;"

# The approximate run's Euler path misses a state change that the levels
# make: a fall of the north's world price by 10.6 per cent raises its
# imports to 8 / 0.894^2 = 10.0096, above the quota, where the Euler path
# stays at 9.979. The accurate run holds the gap at 0, as the approximate run
# ended, and ends above the quota and in state 3: both findings are
# reported, and the run stops or, when told so, warns and completes.
attempt missed "exogenous pw a ;" 'shock pw("north") = -10.6 ;'
[ "$rc" -ne 0 ] || fail "missed: a run over its quota completed"
has "$out" "(E-Problem with accurate simulation)" "missed"
has "$out" "with the accurate complementarity simulation." "missed"
msg="$(python3 -c 'import sys; print(" ".join(sys.stdin.read().split()))' <<<"$out")"
has "$msg" '%% Complementarity QUOTA: Value of complementarity variable QL("north") after accurate simulation is 10.00956.' "missed"
has "$msg" "This is larger than specified upper bound of 10.00000 (so complementarity simulation has not worked)." "missed"
has "$msg" '%% Complementarity QUOTA("north"): State 3 after accurate simulation is different from state 2 after approx run (so complementarity simulation has not worked).' "missed"
lacks "$msg" 'QUOTA("south"): State' "missed"
# The stop keeps the Solution file, as it says, with the accurate run's
# results on it (the other new files go).
has "$out" "[Keeping Solution file to help you anlayse the problem.]" "missed"
lacks "$out" "missed.sl4  (removed)" "missed"
has "$out" "missed.slc  (removed)" "missed"
[ "$("$bin/har_values" missed.sl4 CUMS | grep -cE '^-?[0-9]')" = 6 ] || fail "missed: no cumulative solution kept"
attempt warned "exogenous pw a ;" 'shock pw("north") = -10.6 ;' "complementarity state/bound_error = warning ;"
[ "$rc" -eq 0 ] || fail "warned: exit status $rc"$'\n'"$out"
has "$out" "%%WARNING. Not stopping despite errors noted earlier" "warned"
lacks "$out" "(E-Problem with accurate simulation)" "warned"

# Without the approximate run the user's own run goes through the quota
# (its state equation switches only between steps): the end of the
# simulation finds the state changed and the volume over the quota, and
# asks for the approximate run.
attempt noapprox "exogenous pw a ;" "shock a = uniform 45 ;" "complementarity do_approx_run = no ;"
[ "$rc" -ne 0 ] || fail "noapprox: completed"
msg="$(python3 -c 'import sys; print(" ".join(sys.stdin.read().split()))' <<<"$out")"
lacks "$msg" "Beginning approximate complementarity run" "noapprox"
has "$msg" '%% Complementarity QUOTA("north"): Post-sim state 3 is different from pre-sim state 2 so complementarity simulation has not worked.' "noapprox"
has "$msg" "This is larger than specified upper bound of 10.00000" "noapprox"
has "$msg" '%% You should remove the statement "complementarity do_approx_run = no ;" from your Command file and then rerun the simulation.' "noapprox"
has "$out" "(E-Need to do approx and accurate runs)" "noapprox"

# Closures that the complementarity cannot work with: its variable
# exogenous in a component the complementarity covers (the north's, whose
# demand shifter takes its place), its dummy variable shocked. The check of
# the first step reports them and stops.
attempt exovar 'exogenous pw q("north") a("south") ;' 'shock q("north") = 1 ;'

[ "$rc" -ne 0 ] || fail "exovar: completed"
msg="$(python3 -c 'import sys; print(" ".join(sys.stdin.read().split()))' <<<"$out")"
has "$msg" "%% Complementarity QUOTA. All components of the variable q relevant to this complementarity must be endogenous. However, 1 such components are exogenous." "exovar"
has "$out" "(E-Problem with closure/shocks and complementarities)" "exovar"
attempt shockdummy "exogenous pw a ;" 'shock a = uniform 5 ;
shock d("south") = 1 ;'
[ "$rc" -ne 0 ] || fail "shockdummy: completed"
msg="$(python3 -c 'import sys; print(" ".join(sys.stdin.read().split()))' <<<"$out")"
has "$msg" "%% Complementarity QUOTA. No components of the complementarity dummy variable d can be shocked. However, 1 components are shocked." "shockdummy"
lacks "$msg" "must be endogenous" "shockdummy"
has "$out" "(E-Problem with closure/shocks and complementarities)" "shockdummy"

# The volume exogenous in both regions leaves the south's state equation
# (which holds the volume at its quota) without an endogenous entry: the
# left-hand side is singular in the first step, and the stop lists the
# states before the step (the north below its quota, 8 - 0 <= 10; the south
# at it, 10 + 0.25 > 10), which make the effective closure.
attempt singular "exogenous pw q ;" "shock q = uniform 1 ;"
[ "$rc" -ne 0 ] || fail "singular: completed"
has "$out" " Complementarity QUOTA(\"north\"): Pre-step state is 2." "singular"
has "$out" " Complementarity QUOTA(\"south\"): Pre-step state is 3." "singular"
has "$out" "** Earlier fatal error because LHS matrix is singular." "singular"

# Servants: the accurate run's second and third calculations done by two
# servants, in the closure and with the shocks the approximate run's states
# call for; the results, the updated data and the subtotals (taken from the
# approximate run, which the master does) those of the runs without
# servants, which do the same arithmetic. Subtotals taken from the accurate
# run cannot be shared out: the run stops before the first subinterval.
run srv "shock a = uniform 45 ;" "servants = 2 ;"
check srv 45 45 1
run srvsub "shock a = uniform 45 ;" 'subtotal a("north") = north demand ;
servants = 2 ;'
solution srvsub 2
for k in 2 3; do
  has "$(cat srv.out)" "  [Servant to do multi-step calculation $k started " "srv"
  has "$(cat srvsub.out)" "  [Servant doing multi-step calculation $k has already finished.]" "srvsub"
done
solution cross 0
for f in srv.QL:cross.QL srv.PL:cross.PL srv.GAP:cross.GAP srvsub.cums:cross.cums srvsub.cums:crosssub.cums \
         srvsub.s1:crosssub.s1 srvsub.s2:crosssub.s2 srvsub.QL:crosssub.QL srvsub.PL:crosssub.PL; do
  cmp -s "${f%%:*}" "${f#*:}" || fail "servants: ${f%%:*} differs from ${f#*:}"
done
attempt srvacc "exogenous pw a ;" "shock a = uniform 45 ;" 'subtotal a("north") = north demand ;
complementarity subtotals = accurate ;
servants = 2 ;'
[ "$rc" -ne 0 ] || fail "srvacc: completed"
msg="$(python3 -c 'import sys; print(" ".join(sys.stdin.read().split()))' <<<"$out")"
has "$msg" "%% Cannot be a master. There are complementarities and subtotals but you are not doing subtotals on the approximate run." "srvacc"
has "$out" "(E-When a master, complement subtots must be done on approx run)" "srvacc"
lacks "$out" "Beginning approximate complementarity run" "srvacc"

# Debug listings of the approximate run (options 131 to 133): the cumulative
# solution and subtotal 1 after each of its steps (a redone step listed again:
# the steps of varying length are those the run reports)
# and once at its end. Subtotal 1 of the approximate run is its own solution,
# so each pair of listings is the same and the comparison finds no position
# that differs; the results are those of the closed form.
run dbg "shock a = uniform 45 ;" 'subtotal a("north") = north demand ;
debug options = 131 132 133 ;'
check dbg 45 45 1
python3 - <<'PY' || exit 1
import re, sys
out = open("dbg.out").read()
num = re.compile(r"^\s*(-?\d+\.\d*(?:[Ee][-+]?\d+)?\s*)+$")
def listings(title):
    # the lines of numbers that follow each title
    lists = []
    for part in out.split(title)[1:]:
        lines = part.split("\n")[1:]
        n = next((i for i, line in enumerate(lines) if not num.match(line)), len(lines))
        lists.append(" ".join(lines[:n]).split())
    return lists
cum, sub = listings("Cumulative solution, after this step."), listings("Subtotal number 1, after this step.")
approx = out.split("Cumulative solution, after approx run.")[0]
steps = len(re.findall(r"\[KSTEPA=\d+, NPASSA=\d+\]", approx))
redone = " ".join(approx.split()).count("(Redoing this step to change state more gradually.)")
if redone < 1 or len(cum) != steps + redone or len(sub) != len(cum):
    sys.exit(f"FAIL: dbg: {len(cum)} and {len(sub)} listings after steps, {redone} redone of {steps}")
if any(not c or c != s for c, s in zip(cum, sub)):
    sys.exit("FAIL: dbg: the cumulative solution and subtotal 1 listed differently after a step")
if out.count("Cumulative solution, after approx run.") != 1 or out.count("Subtotal number 1, after approx run.") != 1:
    sys.exit("FAIL: dbg: the listings after the approximate run")
if "differ in position" in out:
    sys.exit("FAIL: dbg: the cumulative solution and subtotal 1 compared as different")
PY

echo "PASS"
