"""The tiny model's simulations computed apart from the program, for the
whole-program checks: the solution of its linearised equations in one step
(Johansen), the Euler and Gragg calculations as their recurrences define
them (shares of the shock per pass, the data updated pass by pass, the pass
results combined), and the checks of a Solution file's headers.

The model (tests/models/tiny/tiny.json), in percentage changes:
  E_x(c,r): x(c,r) = ELAS(c) * p(c)
  E_t(r):   TOT(r) * t(r) = SUM(c, COM, VOUT(c,r) * (p(c) + x(c,r)))
  UPDATE VOUT(c,r) by p(c) + x(c,r) (a product update), TOT = SUM(c, VOUT).
p is exogenous; components are taken first index fastest.

Used as: tiny_oracle.py COMMAND ARGS (see main)."""
import json
import sys


def load_data(path):
    d = {a["header"]: a for a in json.load(open(path))["arrays"]}
    return [float(v) for v in d["VOUT"]["values"]], [float(v) for v in d["ELAS"]["values"]]


NCOM, NREG = 3, 2


def pass_solution(vout, elas, p):
    """The solution of one pass for the price changes p (per commodity):
    x (first index fastest) and t, on the data vout."""
    x = [elas[c] * p[c] for r in range(NREG) for c in range(NCOM)]
    t = []
    for r in range(NREG):
        tot = sum(vout[r * NCOM + c] for c in range(NCOM))
        t.append(sum(vout[r * NCOM + c] * (p[c] + x[r * NCOM + c]) for c in range(NCOM)) / tot)
    return x, t


def change(vout, elas, p):
    """The change of VOUT over a pass (the product update)."""
    x, _ = pass_solution(vout, elas, p)
    return [vout[k] * (p[k % NCOM] + x[k]) / 100.0 for k in range(len(vout))]


def share(w, kstep, nstep, ksint=1, nsint=1):
    """The share of a percentage-change shock w in pass kstep of nstep steps
    of subinterval ksint of nsint: an equal levels change of the whole
    simulation's nstep * nsint steps, as a percentage of the level before
    the pass."""
    return w * 100.0 / (((ksint - 1) * nstep + kstep - 1) * w + nstep * 100.0 * nsint)


def simulate(vout0, elas, shocks, method, nstep, ksint=1, nsint=1):
    """Results (p, x, t; all components) and VOUT after the calculation.
    shocks: the total percentage change of p per commodity."""
    n = NCOM * NREG
    npass = nstep + 1 if method == "gragg" else nstep
    cur, prev = list(vout0), list(vout0)
    total = lstsol = None
    for k in range(1, npass + 1):
        p = [share(w, k, nstep, ksint, nsint) for w in shocks]
        x, t = pass_solution(cur, elas, p)
        s = p + x + t
        d = change(cur, elas, p)
        if k == 1:
            total, lstsol = list(s), [0.0] * len(s)
            new = [cur[i] + d[i] for i in range(n)]
        elif method == "euler":
            total = [(total[i] + s[i]) + s[i] * total[i] / 100.0 for i in range(len(s))]
            new = [cur[i] + d[i] for i in range(n)]
        elif k <= nstep:  # Gragg's leapfrog passes
            old = list(total)
            total = [(lstsol[i] + 2 * s[i]) + 2 * s[i] * total[i] / 100.0 for i in range(len(s))]
            lstsol = old
            new = [prev[i] + 2 * d[i] for i in range(n)]
        else:  # Gragg's closing pass
            total = [0.5 * (lstsol[i] + total[i] + s[i] + s[i] * total[i] / 100.0) for i in range(len(s))]
            new = [0.5 * (prev[i] + cur[i] + d[i]) for i in range(n)]
        prev, cur = cur, new
    return total, cur


def simulate_subintervals(vout0, elas, shocks, nsint, steps):
    """Euler calculations of the two step counts in each of nsint equal
    subintervals, extrapolated (Richardson, the error taken as proportional
    to 1/steps: E = m2/(m2 - m1) s2 - m1/(m2 - m1) s1) for the results and
    the updated data, and the subintervals' results compounded."""
    m1, m2 = steps
    a, b = m2 / (m2 - m1), m1 / (m2 - m1)
    vout, total = list(vout0), None
    for k in range(1, nsint + 1):
        r1, v1 = simulate(vout, elas, shocks, "euler", m1, k, nsint)
        r2, v2 = simulate(vout, elas, shocks, "euler", m2, k, nsint)
        ext = [a * y - b * x for x, y in zip(r1, r2)]
        vout = [a * y - b * x for x, y in zip(v1, v2)]
        total = ext if total is None else [(x + e) + e * x / 100.0 for x, e in zip(ext, total)]
    return total, vout


def close(got, want, what, rel=2e-5, absolute=1e-5):
    if len(got) != len(want):
        sys.exit(f"FAIL: {what}: {len(got)} values, expected {len(want)}: {got} / {want}")
    for i, (g, w) in enumerate(zip(got, want)):
        if abs(g - w) > absolute + rel * abs(w):
            sys.exit(f"FAIL: {what}[{i + 1}] = {g}, expected {w} (all: {got} / {want})")


def read_values(path):
    return [float(v) for v in open(path).read().split()]


def main():
    cmd = sys.argv[1]
    if cmd == "results":
        # results DATA METHOD NSTEP SHOCK_FOOD CUMS_FILE UPDATED_VOUT_FILE
        vout, elas = load_data(sys.argv[2])
        method, nstep, w = sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
        total, vout1 = simulate(vout, elas, [w, 0.0, 0.0], method, nstep)
        # CUMS holds the endogenous components: x, then t.
        close(read_values(sys.argv[6]), total[NCOM:], f"CUMS ({method}, {nstep} steps)")
        if len(sys.argv) > 7:
            close(read_values(sys.argv[7]), vout1, f"updated VOUT ({method}, {nstep} steps)")
    elif cmd == "subintervals":
        # subintervals DATA NSINT M1 M2 SHOCK_FOOD CUMS_FILE UPDATED_VOUT_FILE
        vout, elas = load_data(sys.argv[2])
        nsint, m1, m2, w = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
        total, vout1 = simulate_subintervals(vout, elas, [w, 0.0, 0.0], nsint, (m1, m2))
        close(read_values(sys.argv[7]), total[NCOM:], f"CUMS ({nsint} subintervals)")
        close(read_values(sys.argv[8]), vout1, f"updated VOUT ({nsint} subintervals)")
    elif cmd == "subtotals":
        # subtotals DATA KIND SHOCK_FOOD SHOCK_MFG CUMS_FILE SUB_FOOD SUB_MFG
        #   [NSTEP | NSINT M1 M2]: the subtotal of each price shock and the
        # total. KIND "johansen": each subtotal is the one-step solution with
        # only its shock. Otherwise the total is the Euler calculation of
        # NSTEP steps ("euler") or the extrapolated Euler calculations of
        # M1 and M2 steps in NSINT subintervals ("subintervals"); in every
        # case the subtotals add up to the total.
        vout, elas = load_data(sys.argv[2])
        kind, wf, wm = sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
        cums, sf, sm = (read_values(f) for f in sys.argv[6:9])
        if kind == "johansen":
            total, _ = simulate(vout, elas, [wf, wm, 0.0], "euler", 1)
            alone_f, _ = simulate(vout, elas, [wf, 0.0, 0.0], "euler", 1)
            alone_m, _ = simulate(vout, elas, [0.0, wm, 0.0], "euler", 1)
            close(sf, alone_f[NCOM:], "subtotal of the food price (Johansen)")
            close(sm, alone_m[NCOM:], "subtotal of the manufactures price (Johansen)")
        elif kind == "euler":
            total, _ = simulate(vout, elas, [wf, wm, 0.0], "euler", int(sys.argv[9]))
        else:
            nsint, m1, m2 = (int(v) for v in sys.argv[9:12])
            total, _ = simulate_subintervals(vout, elas, [wf, wm, 0.0], nsint, (m1, m2))
        close(cums, total[NCOM:], f"CUMS ({kind})")
        close([f + m for f, m in zip(sf, sm)], cums, f"the sum of the subtotals ({kind})")
    elif cmd == "postsim":
        # postsim DATA METHOD NSTEP SHOCK_FOOD PTOT_FILE PT_FILE: the post-sim
        # part's coefficients: PTOT(r) the sum over COM of the updated VOUT,
        # PT(r) the simulation's result for t(r).
        vout, elas = load_data(sys.argv[2])
        method, nstep, w = sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
        total, vout1 = simulate(vout, elas, [w, 0.0, 0.0], method, nstep)
        ptot = [sum(vout1[r * NCOM + c] for c in range(NCOM)) for r in range(NREG)]
        close(read_values(sys.argv[6]), ptot, f"PTOT ({method}, {nstep} steps)")
        close(read_values(sys.argv[7]), total[NCOM + NCOM * NREG:], f"PT ({method}, {nstep} steps)")
    elif cmd == "print":
        # print DATA METHOD NSTEP SHOCK_FOOD: the results, one a line.
        vout, elas = load_data(sys.argv[2])
        total, _ = simulate(vout, elas, [float(sys.argv[5]), 0.0, 0.0], sys.argv[3], int(sys.argv[4]))
        print("\n".join("%.9g" % v for v in total))
    elif cmd == "solution_file":
        # solution_file DIR MODEL: the headers dumped as DIR/<header>.txt;
        # the shock of p("food") is 10 per cent; MODEL the description.
        d = sys.argv[2]
        model = json.load(open(sys.argv[3]))
        h = lambda name: read_values(f"{d}/{name}.txt")  # noqa: E731
        vnci, vncp = [int(v) for v in h("VCNI")], [int(v) for v in h("VNCP")]
        vcsp = [int(v) for v in h("VCSP")]
        running = 1
        for i, n in enumerate(vnci):
            if vcsp[i] != running:
                sys.exit(f"FAIL: VCSP[{i + 1}] = {vcsp[i]}, expected {running}")
            running += n
        orex, ornd, shck = [int(v) for v in h("OREX")], [int(v) for v in h("ORND")], [int(v) for v in h("SHCK")]
        for i in range(len(vncp)):
            if orex[i] + ornd[i] != vncp[i]:
                sys.exit(f"FAIL: variable {i + 1}: OREX {orex[i]} + ORND {ornd[i]} is not VNCP {vncp[i]}")
            if shck[i] > orex[i]:
                sys.exit(f"FAIL: variable {i + 1}: more shocked components than exogenous ones")
        if vncp != [3, 6, 2] or orex != [3, 0, 0] or shck != [1, 0, 0]:
            sys.exit(f"FAIL: lists VNCP {vncp}, OREX {orex}, SHCK {shck}")
        shoc = h("SHOC")
        close(shoc, [10.0], "the shock of p(food)", rel=0, absolute=0)
        # The levels: p's levels value is 1 for every component, t's is TOT;
        # after the simulation LEVB * (1 + result / 100), the shocked
        # component's result being its shock.
        results = [10.0, 0.0, 0.0] + h("CUMS")
        levb, leva = h("LEVB"), h("LEVA")
        lvok = [("levels" in v or "levels_value" in v) for v in model["variables"]]
        first = [sum(vncp[:k]) for k in range(len(vncp))]
        cols = [first[k] + j for k, ok in enumerate(lvok) if ok for j in range(vncp[k])]
        close(leva, [levb[i] * (1.0 + results[c] / 100.0) for i, c in enumerate(cols)], "LEVA")
    else:
        sys.exit(f"unknown command {cmd}")


if __name__ == "__main__":
    main()
