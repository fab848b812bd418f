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

The extrapolation of two or three calculations (the values at an infinite
number of steps of the line or parabola through the calculations' results,
in the step count for Euler and its square for Gragg) and the classification
of three results by how they converge (figures agreeing, convergence code)
are written here from their definitions, in single precision where the
program works in single precision.

Used as: tiny_oracle.py COMMAND ARGS (see main)."""
import json
import re
import sys
from fractions import Fraction

import struct


def f32(x):
    """x rounded to single precision. A sum, difference, product or quotient
    of two single-precision values rounded so is the single-precision
    operation's result (double precision holds it exactly enough)."""
    return struct.unpack("f", struct.pack("f", float(x)))[0]


MACHF = 6  # significant figures of single precision the program counts
KEEP_THREE_POINT = False  # debug option 194: no replacement by the code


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


def change(vout, s):
    """The change of VOUT over a pass (the product update) from the pass's
    results s (p, x, t)."""
    return [vout[k] * (s[k % NCOM] + s[NCOM + k]) / 100.0 for k in range(len(vout))]


def component(name):
    """The index among all components (p, x, t) of a component written as
    in a Command file, p("food"), x("mfg","south") or t("north")."""
    m = re.fullmatch(r'([pxt])\((.*)\)', name.replace('"', "").replace(" ", ""))
    if not m:
        sys.exit(f"unknown component {name}")
    args = m.group(2).split(",")
    coms, regs = ["food", "mfg", "svc"], ["north", "south"]
    if m.group(1) == "p":
        return coms.index(args[0])
    if m.group(1) == "x":
        return NCOM + regs.index(args[1]) * NCOM + coms.index(args[0])
    return NCOM + NCOM * NREG + regs.index(args[0])


def closure_solution(vout, elas, exo):
    """The solution of one pass in any closure: exo maps the exogenous
    components (indices among p, x, t) to their changes in the pass; the
    endogenous ones solve the linearised equations, by Gaussian elimination
    in exact rational arithmetic, so that a change that is zero comes out
    zero and every other one correctly rounded."""
    ncomp = NCOM + NCOM * NREG + NREG
    a = [[0.0] * ncomp for _ in range(NCOM * NREG + NREG)]
    for r in range(NREG):
        for c in range(NCOM):
            k = r * NCOM + c  # E_x(c,r): x(c,r) - ELAS(c) p(c) = 0
            a[k][NCOM + k], a[k][c] = 1.0, -elas[c]
        e = NCOM * NREG + r  # E_t(r): TOT(r) t(r) - SUM(c, VOUT(c,r) (p(c) + x(c,r))) = 0
        a[e][NCOM + NCOM * NREG + r] = sum(vout[r * NCOM + c] for c in range(NCOM))
        for c in range(NCOM):
            a[e][c] -= vout[r * NCOM + c]
            a[e][NCOM + r * NCOM + c] -= vout[r * NCOM + c]
    endo = [i for i in range(ncomp) if i not in exo]
    n = len(a)
    if len(endo) != n:
        sys.exit(f"FAIL: the closure has {len(endo)} endogenous components, not {n}")
    q = [[Fraction(v) for v in row] for row in a]
    m = [[row[j] for j in endo] + [-sum(row[i] * Fraction(v) for i, v in exo.items())] for row in q]
    for col in range(n):
        piv = next((i for i in range(col, n) if m[i][col] != 0), None)
        if piv is None:
            sys.exit("FAIL: the closure leaves the equations singular")
        m[col], m[piv] = m[piv], m[col]
        for i in range(col + 1, n):
            f = m[i][col] / m[col][col]
            m[i] = [u - f * w for u, w in zip(m[i], m[col])]
    y = [Fraction(0)] * n
    for i in range(n - 1, -1, -1):
        y[i] = (m[i][n] - sum(m[i][j] * y[j] for j in range(i + 1, n))) / m[i][i]
    s = [0.0] * ncomp
    for i, v in exo.items():
        s[i] = v
    for i, v in zip(endo, y):
        s[i] = float(v)
    return s


def share(w, kstep, nstep, ksint=1, nsint=1, span=None):
    """The share of a percentage-change shock w in pass kstep of nstep steps
    of subinterval ksint of nsint: an equal levels change of the whole
    simulation's nstep * nsint steps, as a percentage of the level before
    the pass. span: (done, length), the fractions of the whole simulation
    done before the subinterval and its length, in place of ksint/nsint."""
    done, length = span if span else ((ksint - 1) / nsint, 1.0 / nsint)
    return w * 100.0 * length / nstep / (100.0 + w * (done + (kstep - 1) * length / nstep))


def simulate(vout0, elas, shocks, method, nstep, ksint=1, nsint=1, span=None):
    """Results (p, x, t; all components) and VOUT after the calculation.
    shocks: the total percentage change of p per commodity, or a mapping of
    the exogenous components of another closure (indices among p, x, t) to
    their total percentage changes."""
    n = NCOM * NREG
    npass = nstep + 1 if method == "gragg" else nstep
    cur, prev = list(vout0), list(vout0)
    total = lstsol = None
    for k in range(1, npass + 1):
        if isinstance(shocks, dict):
            s = closure_solution(cur, elas, {i: share(w, k, nstep, ksint, nsint, span) for i, w in shocks.items()})
        else:
            p = [share(w, k, nstep, ksint, nsint, span) for w in shocks]
            x, t = pass_solution(cur, elas, p)
            s = p + x + t
        d = change(cur, s)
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


def step_variable(method, n):
    return float(n) if method == "euler" else float(n) ** 2


def two_point(ma, mb, sa, sb):
    """The value at an infinite step count of the line through (1/ma, sa)
    and (1/mb, sb)."""
    return mb / (mb - ma) * sb - ma / (mb - ma) * sa


def three_point(m, s):
    """The value at 1/m = 0 of the parabola through (1/m_k, s_k) (Lagrange)."""
    x = [1.0 / v for v in m]
    total = 0.0
    for k in range(3):
        w = 1.0
        for j in range(3):
            if j != k:
                w *= (0.0 - x[j]) / (x[k] - x[j])
        total += w * s[k]
    return total


def figures(a, b, p=MACHF):
    """The significant figures (0 to p) on which single-precision a and b agree:
    the largest q with |a - b| < 5 10^-q once the larger scale is brought
    into [1, 10)."""
    a, b = f32(a), f32(b)
    if a == b:
        return p
    c = abs(b) if b != 0 else abs(a)
    d = f32(abs(b - a))
    if d > c:
        return 0
    if d <= f32(0.5) * c * f32(10.0 ** -p):
        return p
    while c >= 10:
        c, d = f32(c / f32(10)), f32(d / f32(10))
    while c < 1:
        c, d = f32(c * f32(10)), f32(d * f32(10))
    for q in range(p, -1, -1):
        if d < f32(5.0 * 10.0 ** -q):
            return q
    return 0


# The three-letter labels of the convergence codes 3 to 18.
LABELS = {3: "XMA", 4: "XRA", 5: "C0", 6: "FC0", 7: "CX", 8: "FCX", 9: "MVC", 10: "MN0", 11: "MC?",
          12: "MD?", 13: "MD!", 14: "OVC", 15: "ON0", 16: "OC?", 17: "OD?", 18: "OD!"}


def classify(method, steps, sols, percentage):
    """Convergence code, figures and levels figures of three single-precision
    results of calculations with the given step counts."""
    s = [f32(v) for v in sols]
    m = [step_variable(method, n) for n in steps]
    xs = [f32(two_point(m[0], m[1], float(s[0]), float(s[1]))),
          f32(two_point(m[1], m[2], float(s[1]), float(s[2]))),
          f32(two_point(m[0], m[2], float(s[0]), float(s[2])))]
    pairs = lambda v: min(figures(v[0], v[1]), figures(v[1], v[2]), figures(v[2], v[0]))  # noqa: E731
    nfig = pairs(xs)
    # Levels figures of a percentage change: those of 100 + result, halved.
    lnfig = pairs([f32(f32(0.5) * x + f32(50)) for x in xs]) if percentage else nfig
    if nfig >= MACHF:
        return 3, nfig, lnfig
    if all(abs(v) <= f32(10.0 ** (-MACHF - 2)) for v in s):
        return 5, -1, MACHF
    if all(abs(v) <= f32(10.0 ** (1 - MACHF)) for v in s):
        return 6, -1, MACHF
    d1, d2 = f32(s[1] - s[0]), f32(s[2] - s[1])
    # The ratio d2/d1 when the error falls as 1/m.
    e = f32((m[2] - m[1]) * m[0] / (m[2] * (m[1] - m[0])))
    lo7, hi7, lo8, hi8 = (f32(f32(k * e / n) * d1) for k, n in ((2, 3), (4, 3), (2, 5), (8, 5)))
    if d1 < 0:
        lo7, hi7, lo8, hi8 = hi7, lo7, hi8, lo8
    code = None
    if d1 != 0 and lo7 <= d2 <= hi7:
        code = 7
    elif d1 != 0 and lo8 <= d2 <= hi8:
        code = 8
    if code is not None:
        return (11 if nfig == 0 else code), nfig, lnfig
    monotone = (d1 > 0 and d2 >= 0) or (d1 < 0 and d2 <= 0) or d1 == 0
    nfig = figures(s[1], s[2])
    if nfig >= MACHF - 1 and figures(s[0], s[1]) >= MACHF - 1:
        code = 9
    elif all(abs(v) <= f32(1e-4) for v in s):
        code, lnfig = 10, max(lnfig, 5)
    elif abs(d1) > abs(d2):
        code = 11
    elif abs(d2) <= 2 * abs(d1):
        code = 12
    else:
        code = 13
    return (code if monotone else code + 5), nfig, lnfig


def extrapolate(method, steps, sols):
    """The extrapolated value of two or three results; with three, a result
    whose convergence is doubtful is replaced as its code says (the average
    of close or near-zero results, else the last result)."""
    m = [step_variable(method, n) for n in steps]
    if len(steps) == 2:
        return two_point(m[0], m[1], sols[0], sols[1])
    value = three_point(m, sols)
    if KEEP_THREE_POINT:
        return value
    code, _, _ = classify(method, steps, sols, False)
    if code in (9, 10, 14, 15):
        value = sum(sols) / 3.0
    elif code in (11, 16, 12, 13, 17, 18):
        value = sols[2]
    return value


def calculations(vout0, elas, shocks, method, steps, span=None):
    """Each calculation's results and updated VOUT (single precision, as the
    program stores them), the extrapolated results and the extrapolated
    updated VOUT; span as for share."""
    runs = [simulate(vout0, elas, shocks, method, n, span=span) for n in steps]
    res = [[float(f32(v)) for v in r] for r, _ in runs]
    upd = [[float(f32(v)) for v in u] for _, u in runs]
    ext = [extrapolate(method, steps, [r[i] for r in res]) for i in range(len(res[0]))]
    vout = [extrapolate(method, steps, [u[i] for u in upd]) for i in range(len(upd[0]))]
    return res, ext, vout


def widened(x):
    """A single-precision constant as the program widens it to double."""
    return float(f32(x))


def automatic_accuracy(vout0, elas, shocks, method, steps, accfig, accpc, minsil, minsfl, nsint0):
    """A simulation with automatic accuracy (the solution criterion: the
    levels figures of the results) as its rules define it: each subinterval
    attempt is extrapolated from three calculations; the percentage of
    results whose levels figures reach accfig decides. An accepted
    subinterval's results compound with the earlier ones and its data are
    where the next one starts, and the next is longer by the surplus; a
    rejected one is redone shorter from the same start, or at the minimum
    length stops the run ("s") or is accepted anyway ("c"). Returns the
    attempts, the results, the updated VOUT and whether the run stopped.
    An attempt: its subinterval, its percentage or None when no verdict is
    printed, and the change of length said: ("reduce", from, to),
    ("increase", from, to), ("last", length) or None."""
    done, length = 0.0, 1.0 / nsint0
    vout, total, attempts, ksint = list(vout0), None, [], 1
    while True:
        res, ext, vout1 = calculations(vout, elas, shocks, method, steps, (done, length))
        # The levels figures of every endogenous result.
        figs = [classify(method, steps, [r[i] for r in res], True)[2] for i in range(NCOM, len(ext))]
        counted = [f for f in figs if 0 <= f <= MACHF]
        pcok = f32(f32(sum(1 for f in counted if f >= accfig) * 100) / f32(len(counted))) if counted else 100.0
        entry = length
        attempt = {"ksint": ksint, "pcok": pcok, "change": None}
        attempts.append(attempt)
        if pcok >= accpc:
            g = f32(1 + f32(f32(pcok - accpc) / 100))
            length = min(float(g), 2.0) * length
            if accpc == 100:
                length *= widened(1.02)
        elif entry <= minsil:
            if minsfl == "s":
                return attempts, total, vout, True
            attempt["pcok"] = None
        else:
            length = max(length / 2.5, float(f32(pcok / accpc)) * length / 1.5)
            length = max(length, minsil)
            attempt["change"] = ("reduce", entry, length)
            continue
        ext = [float(f32(v)) for v in ext]
        total = ext if total is None else [float(f32((x + e) + e * x / 100.0)) for x, e in zip(ext, total)]
        vout = [float(f32(v)) for v in vout1]
        done += entry
        if done >= 1.0:
            return attempts, total, vout, False
        if done + length > 1.0:
            length = 1.0 - done
            attempt["change"] = ("last", length)
        elif length > entry:
            attempt["change"] = ("increase", entry, length)
        ksint += 1


def check_attempts(out_path, attempts):
    """The terminal text of a run with automatic accuracy: its verdict on
    each subinterval attempt in order, with the percentage, and the lengths
    where a subinterval is shortened, where the next one is longer and where
    the next is the last."""
    text = open(out_path).read()
    verdicts = re.findall(r"Accuracy for subinterval (\d+) (is sufficient|not sufficient) - accuracy was "
                          r"([-0-9.E+]+) percent", text)
    said = [a for a in attempts if a["pcok"] is not None]
    if len(verdicts) != len(said):
        sys.exit(f"FAIL: {len(verdicts)} verdicts on subintervals, expected {len(said)}: {verdicts} / {said}")
    for (k, verdict, pc), a in zip(verdicts, said):
        if int(k) != a["ksint"] or abs(float(pc) - a["pcok"]) > 1e-4:
            sys.exit(f"FAIL: verdict 'subinterval {k} {verdict} {pc}', expected subinterval {a['ksint']}, "
                     f"{a['pcok']} percent")
    number = r"([-0-9.E+]+)"
    found = {
        "reduce": re.findall(r"Reducing subinterval length from " + number + " to " + number + r"\.", text),
        "increase": re.findall(r"Increasing subinterval length from " + number + " to " + number + r"\.", text),
        "last": re.findall(r"Subinterval length set at " + number + r" \(hopefully the last", text),
    }
    for kind, lines in found.items():
        want = [a["change"][1:] for a in attempts if a["change"] and a["change"][0] == kind]
        got = [[float(v) for v in (line if isinstance(line, tuple) else (line,))] for line in lines]
        if len(got) != len(want):
            sys.exit(f"FAIL: {len(got)} lines on lengths ({kind}), expected {len(want)}: {got} / {want}")
        for g, w in zip(got, want):
            close(g, list(w), f"the lengths ({kind})", rel=1e-6, absolute=0)


def levels_solution(elas, vout0, exo):
    """The solution of the levels model (X(c,r) = P(c)^ELAS(c), the value of
    output VOUT(c,r) P(c) X(c,r), TOT(r) its sum over the commodities) as
    percentage changes of all components (p, x, t), for a closure whose
    exogenous components (exo: index among p, x, t to its percentage change)
    are, per commodity, its price or the output of one region."""
    ratio = lambda v: 1.0 + v / 100.0  # noqa: E731
    price = []
    for c in range(NCOM):
        given = [i for i in exo if i == c or (NCOM <= i < NCOM + NCOM * NREG and (i - NCOM) % NCOM == c)]
        if len(given) != 1:
            sys.exit(f"FAIL: no levels solution for commodity {c + 1} with exogenous {given}")
        price.append(ratio(exo[c]) if given[0] == c else ratio(exo[given[0]]) ** (1.0 / elas[c]))
    out = [price[c] ** elas[c] for r in range(NREG) for c in range(NCOM)]
    t = []
    for r in range(NREG):
        old = sum(vout0[r * NCOM + c] for c in range(NCOM))
        new = sum(vout0[r * NCOM + c] * price[c] * out[r * NCOM + c] for c in range(NCOM))
        t.append(new / old)
    return [100.0 * (v - 1.0) for v in price + out + t]


def check_levels(got, want, accfig, what):
    """The levels of results (100 plus each percentage change) agree with
    those of the levels solution to accfig figures."""
    for i, (g, e) in enumerate(zip(got, want)):
        if figures(100.0 + g, 100.0 + e) < accfig:
            sys.exit(f"FAIL: {what}: result {i + 1} = {g}: its level agrees with the levels solution {e} to fewer "
                     f"than {accfig} figures")


def levels(elas, vout0, w, cums, accfig):
    """The results of a simulation (x, then t) against the solution of the
    levels model with p exogenous and p(food) raised by w per cent:
    x(food,r) = 100 ((1 + w/100)^ELAS(food) - 1) and t(r) from the new
    values of output."""
    check_levels(cums, levels_solution(elas, vout0, {0: w, 1: 0.0, 2: 0.0})[NCOM:], accfig, "CUMS")


def xac_components(path):
    """The component lines of the cumulative results in an Extrapolation
    Accuracy file: per line the numbers and the code, figures and levels
    figures when given."""
    lines, within = [], False
    for line in open(path):
        if "EXTRAPOLATION RESULTS" in line:
            within = True
        elif "SUMMARY OF CONVERGENCE" in line:
            within = False
        if not within or "-->  Variable" in line or not line.strip():
            continue
        body = line[26:] if line.startswith(" ") and not line[1:2].isspace() else line
        fields = body.split()
        try:
            numbers = [float(v) for v in fields[:4] if re.fullmatch(r"-?[0-9.]+(E[-+][0-9]+)?", v)]
        except ValueError:
            continue
        if not numbers:
            continue
        rest = fields[len(numbers):]
        lines.append((numbers, rest))
    return lines


def check_xac(path, method, steps, res, ext, endo=None):
    """The Extrapolation Accuracy file's line of every endogenous component
    (endo: their indices among p, x, t; by default x, then t): the
    calculations' results, the extrapolated value and, with three
    calculations, the code, figures and levels figures."""
    got = xac_components(path)
    endo = list(range(NCOM, len(ext))) if endo is None else endo
    if len(got) != len(endo):
        sys.exit(f"FAIL: {path}: {len(got)} component lines, expected {len(endo)}")
    for n, ((numbers, rest), i) in enumerate(zip(got, endo), 1):
        want = [r[i] for r in res] + [ext[i]]
        close(numbers, want, f"{path}: component {n}", rel=2e-5, absolute=2e-5)
        if len(steps) == 2:
            if rest:
                sys.exit(f"FAIL: {path}: component {n}: a code with two calculations: {rest}")
            continue
        code, nfig, lnfig = classify(method, steps, [r[i] for r in res], True)
        want_rest = [LABELS[code]] + ([] if nfig < 0 else [str(nfig)]) + [f"L{lnfig}"]
        if rest != want_rest:
            sys.exit(f"FAIL: {path}: component {n}: {rest}, expected {want_rest}")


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

    elif cmd == "extrapolation":
        # extrapolation DATA METHOD STEPS SHOCK_FOOD CUMS_FILE UPDATED_VOUT_FILE XAC_FILE [keep]
        # STEPS: the step counts joined by commas; keep: the run had debug
        # option 194 (the three-point values are kept whatever the code).
        global KEEP_THREE_POINT
        KEEP_THREE_POINT = len(sys.argv) > 9 and sys.argv[9] == "keep"
        vout, elas = load_data(sys.argv[2])
        method, steps, w = sys.argv[3], [int(v) for v in sys.argv[4].split(",")], float(sys.argv[5])
        res, ext, vout1 = calculations(vout, elas, [w, 0.0, 0.0], method, steps)
        what = f"{method} {'-'.join(map(str, steps))}"
        close(read_values(sys.argv[6]), ext[NCOM:], f"CUMS ({what})")
        close(read_values(sys.argv[7]), vout1, f"updated VOUT ({what})")
        check_xac(sys.argv[8], method, steps, res, ext)
    elif cmd == "closure":
        # closure DATA METHOD STEPS EXOGENOUS ACCFIG CUMS_FILE UPDATED_VOUT_FILE XAC_FILE: an
        # extrapolated simulation in another closure. EXOGENOUS: the exogenous
        # components with their shocks, as p("food")=10;x("svc","south")=5
        # (0 for the unshocked ones). The results are those of the
        # calculations' recurrences extrapolated, the Extrapolation Accuracy
        # file their report, and the levels of the results agree with the
        # levels solution to ACCFIG figures.
        vout, elas = load_data(sys.argv[2])
        method, steps = sys.argv[3], [int(v) for v in sys.argv[4].split(",")]
        exo = {component(c.split("=")[0]): float(c.split("=")[1]) for c in sys.argv[5].split(";")}
        endo = [i for i in range(NCOM + NCOM * NREG + NREG) if i not in exo]
        res, ext, vout1 = calculations(vout, elas, exo, method, steps)
        what = f"{method} {'-'.join(map(str, steps))}, exogenous {sys.argv[5]}"
        cums = read_values(sys.argv[7])
        close(cums, [ext[i] for i in endo], f"CUMS ({what})")
        close(read_values(sys.argv[8]), vout1, f"updated VOUT ({what})")
        check_xac(sys.argv[9], method, steps, res, ext, endo)
        exact = levels_solution(elas, vout, exo)
        check_levels(cums, [exact[i] for i in endo], int(sys.argv[6]), f"CUMS ({what})")
    elif cmd == "automatic":
        # automatic DATA METHOD STEPS SHOCK_FOOD ACCFIG ACCPC MINSIL MINSFL NSINT OUT_FILE [CUMS VOUT]:
        # the verdicts in the terminal text OUT_FILE, and without a stop the
        # results and the updated VOUT, and the results against the levels
        # solution when the run met its accuracy in every subinterval. Prints "stopped" when the run is to
        # stop at the minimum length.
        vout, elas = load_data(sys.argv[2])
        method, steps, w = sys.argv[3], [int(v) for v in sys.argv[4].split(",")], float(sys.argv[5])
        accfig, accpc, minsil = int(sys.argv[6]), float(sys.argv[7]), widened(float(sys.argv[8]))
        attempts, total, vout1, stopped = automatic_accuracy(vout, elas, [w, 0.0, 0.0], method, steps, accfig,
                                                             accpc, minsil, sys.argv[9], int(sys.argv[10]))
        check_attempts(sys.argv[11], attempts)
        if stopped:
            print("stopped")
        elif len(sys.argv) > 12:
            cums = read_values(sys.argv[12])
            close(cums, total[NCOM:], "CUMS (automatic accuracy)")
            close(read_values(sys.argv[13]), vout1, "updated VOUT (automatic accuracy)")
            if all(a["pcok"] is not None for a in attempts):
                levels(elas, vout, w, cums, accfig)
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
