"""Integrability audit of trov's equations, row by row, on the end states
of a two-part path.

For each data base (mkdb's seeds) and each pair of shocks (A, B; CASES,
run WORKERS at a time), trov runs Gragg 2-4-6 extrapolated under the
standard closure: AB applies both
from the base; A applies A from the base and B applies B from A's updated
data. The two end states then differ by d, per condensed variable component
the log gap of the two paths' results (100 ln((1 + ab/100) / ((1 + a/100)
(1 + b/100))) for a percentage change, ab - a - b for a change). A row that
is the derivative of a levels equation which both end states satisfy has
A_i . d of second order in d: against the sum of its terms' sizes,
sum_j |A_ij d_j|, the ratio |A_i . d| / sum_j |A_ij d_j| is of the order of
d itself (1e-5 for gaps of 1e-3 points). A row of no levels equation, or of
one that a run's start redefines, shows a ratio of order 1.

A_i is the checker's own assembly of the condensed system (system.System:
the transcript's compiled entries and the checked library-built groups) on
each end state's data, the base with the runs' updated files laid over it;
an equation's ratio is the larger of the two end states', over its rows.
The results are those of a single-precision solve, good to about NOISE
(1e-5) of their size, the bound the program's Johansen solve meets against
a double-precision one: a row's rounding budget is n_i = sum_j |A_ij| NOISE
(|ab_j| + |a_j| + |b_j|), its ratio (|A_i . d| - n_i) / sum_j |A_ij d_j|
(0 when the budget covers the sum), and a row whose terms do not stand
above the budget (sum_j |A_ij d_j| <= n_i) is not judged.

On the path-independence check's runs (PATH_CASE) the audit also finds the
variables that the flagged equations move off path independence: to second
order the other rows hold A_i . d = 0, so the path gap is the solution of A x
= r, r the flagged rows' A_i . d (implied_gaps); a price, quantity or value
whose implied gap exceeds the check's bound is listed, with the equations
behind it, in the table's last section, which tests/cli/trov_path_check.py
reads for the variables it leaves out.

    python3 audit.py --table OUT.md                  # the audit, its table written
    python3 audit.py --check integrability.md        # recomputed against the committed table

Tools from the environment, as the checker's tests take them: MKDB,
HAR_VALUES, TROV_PROG and TROV_AUX (the Auxiliary files less .axs/.axt).
--check fails (exit 1) when an equation above FLAG has no reason in
REASONS, or one's ratio crosses FLAG against the committed table by more
than a factor of MARGIN (flagged there and now below FLAG/MARGIN, or not
flagged there and now above FLAG*MARGIN), and likewise for the path
check's left-out variables (implied_gaps) against PATH_BOUND.
"""

import argparse
import math
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import scipy.sparse.linalg

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import checker  # noqa: E402
import closure  # noqa: E402
import solution  # noqa: E402
import source  # noqa: E402
import system  # noqa: E402
from test_checker import CORE, EXTENSION, TOOLS, checked  # noqa: E402

EXAMPLES = os.path.normpath(os.path.join(HERE, "..", "..", "examples", "trov"))
PATH_CHECK = os.path.normpath(os.path.join(HERE, "..", "cli", "trov_path_check.py"))
TROV = os.environ.get("TROV_PROG")
TROV_AUX = os.environ.get("TROV_AUX")

SEEDS = ("1", "2")


def spread(n, low, high, stride=7):
    """n values from low to high in a shuffled order (k stride mod n, a
    permutation when n and stride are coprime), each component of a shock
    its own size: a uniform shock moves every share alike and leaves a
    Divisia index's weights where they were."""
    values = ["%.2f" % (low + (high - low) * ((k * stride) % n) / (n - 1)) for k in range(n)]
    # twenty to a line: a Command file's line holds at most 500 characters
    return "\n  ".join(" ".join(values[k:k + 20]) for k in range(0, n, 20))


# The pairs of shocks (A, B), each set run on every seed: the example's (a
# tariff cut, then technology and land); taxes and the private share of
# spending by region, then people and capital by region;
# export taxes by good and source, then technology by sector; endowments by
# endowment and region, then technology by sector and region and export taxes
# by route. The sizes are mkdb's (5 regions, 6 traded goods, 7 produced
# goods, 8 endowments).
SHOCK_SETS = {
    "example": (["shock tm_i = uniform -5 ;"],
                ["shock avareg = uniform 1 ;", 'shock qo("land",REGIONS) = uniform 2 ;']),
    "taxes": (["shock to(TRADED,REGIONS) = uniform -2 ;", "shock tfd = uniform 1 ;",
               "shock dppriv = %s ;" % spread(5, -2, 2, 2)],
              ["shock pop = %s ;" % spread(5, -1, 3, 2), 'shock qo("capital",REGIONS) = %s ;' % spread(5, -2, 2, 3)]),
    "exports": (["shock tx(TRADED,REGIONS) = %s ;" % spread(6 * 5, -3, 3)],
                ["shock aosec = %s ;" % spread(7, -0.5, 2, 3)]),
    "endowments": (["shock qo(ENDOWMENTS,REGIONS) = %s ;" % spread(8 * 5, -1, 3, 11)],
                   ["shock aoall = %s ;" % spread(7 * 5, -1, 2, 8),
                    "shock txs = %s ;" % spread(6 * 5 * 5, -2, 2, 31)]),
}
CASES = [(seed, shocks) for seed in SEEDS for shocks in SHOCK_SETS]
# The cases run this many at a time (CTest gives the check as many cores).
WORKERS = 2
STEPS = "2 4 6"
FLAG = 1e-2
MARGIN = 3.0
NOISE = 1e-5
# The path-independence check's runs (tests/cli/trov_path_independence.sh:
# seed 2, the example's shocks) and its bound on a result's path gap.
PATH_CASE = ("2", "example")
PATH_BOUND = 1e-3

# Why an equation's rows are not the derivative of a levels equation that
# both end states satisfy. The runs restart the model's initial formulas
# (those the data files do not hold): QFE_L, the endowments' quantities by
# sector, is formed from their values VFM on every run's first pass and
# updated by quantities only, so each run measures an endowment's
# quantities in its own start's prices, and the weights of every sum of
# those quantities (QSHR and its sums QSHRMAGR, QSHRMNAGR) restart there.
MOBILE = ("the mobile endowments' block: the composite price at the groups' quantity shares (QSHRMAGR, "
          "QSHRMNAGR, sums of QFE_L) is the derivative of a levels index within a run, whose quantities each "
          "run's start measures anew in that start's prices")
DIVISIA = ("a Divisia index: its weights are each step's data (value shares), the index an integral along "
           "the path")
DIVISIA_CORE = DIVISIA + "; it is in the core, not only a report: %s"
WELFARE = ("the equivalent variation and its parts: valued at the prices and income of the run's start "
           "(initial formulas) and summed along the path")
POVERTY = ("a part of a poverty count's change: the count's change split at each step's data, an integral "
           "along the path")
ROUTES = " (over the destinations at the routes' shares, which part once export taxes differ by route or by good)"
REASONS = {
    "VWLDOUT": "the world's output at world prices: VOW is a formula (exports at world prices and domestic "
               "sales at PW_PM, the ratio of world to market export prices summed over destinations), whose "
               "change in the data is not pxw + qo, the change this row gives it (3 per cent on tx's first "
               "three components moves good 1's VOW in region 1 by -57.9 through the updates, by 48.9 "
               "through pxw + qo, one linear solve): the row is no derivative of VWOW = SUM(r, VOW)",
    "PRICEINDEXREG": DIVISIA_CORE % ("the price index of income p, at the step's income shares XSHRPRIV, "
                                     "XSHRGOV, XSHRSAVE, deflates regional utility (UTILITY)"),
    "DPARAV": "the average shift of the distribution parameters at the step's income shares XSHRPRIV, "
              "XSHRGOV, XSHRSAVE: " + DIVISIA,
    "DPARAVEV": "the EV twin of DPARAV, at the EV income shares XSHRPRIVEV, XSHRGOVEV, XSHRSAVEEV: " + DIVISIA,
    "UTILITELASTIC": "the change of the utility elasticity UTILELAS at the step's private share of income "
                     "XSHRPRIV and the distribution parameters' average shift (DPARAV, itself at the step's "
                     "shares): an integral along the path",
    "E_PMMOBILE": "the mobile endowments' block: the value of an endowment (pm + qo) is the groups' values at "
                  "their quantity shares QSHRMAGR, QSHRMNAGR (the model's own weights, which its compiled "
                  "E_PMCOMPM reads too; no coefficient of the model is a group's revenue share), so the "
                  "identity PM*QO = PMAGR*QAGR + PMNAGR*QNAGR holds to first order only (the Walras slack "
                  "of a multi-step run)",
    "E_PMCOMPM": MOBILE,
    "ENDWS_CPRICE": "the sluggish endowments' composite price, the sectors' prices at the quantity shares QSHR "
                    "(compiled): within a run the derivative of a levels index, but each run's start "
                    "measures the quantities (QFE_L) anew in its sector prices, which differ by sector",
    "PRODCOMPP": "the strata's price index weights the private purchases by VPAP, their value at the run's "
                 "start (an initial formula that no update carries): a Divisia index restarting with each run",
    "PRIVATEU": "private utility per head through the utility elasticity of expenditure (UELASPRIV, the "
                "step's data): an integral along the path",
    "UTILITY": "regional utility from income per head through 1/UTILELAS (the step's data) and the "
               "distribution parameters at UTILPRIV, UTILGOV, UTILSAVE (initial formulas): an integral along "
               "the path",
    "PHHLDINDEX": DIVISIA_CORE % "the private price index deflates private utility (PRIVATEU)",
    "PRICGDS": DIVISIA_CORE % "the price of global capital goods (pinvwld), the supply of saving's price",
    "SAVEPRICE": DIVISIA_CORE % "the price of saving psave, which prices the regions' saving",
    "GLOBALINV": DIVISIA_CORE % "the quantity of global investment (globalcgds), the supply of saving",
    "PRIMFACTPRWLD": DIVISIA_CORE % "the world price index of primary factors (pendwwld), the numeraire",
    "c1_rEQ": "the terms of trade's decomposition (world price effect): " + DIVISIA,
    "c2_rEQ": "the terms of trade's decomposition (export price effect): " + DIVISIA,
    "c3_rEQ": "the terms of trade's decomposition (import price effect): " + DIVISIA,
}
for _name in ("PRIMFACTPR", "REGSUPRICE", "REGDEMPRICE", "PGDP_r", "QGDP_r", "PREGEX_r", "PWLDEX_i", "PWLDEX",
              "PREGIM_s", "PWLDIM_i", "PWLDOUT", "PWLDUSE", "QREGEX_r", "QREGIM_s", "QWLDIM_i", "QWLDEX_i",
              "QWLDEX", "QWLDOUT", "QWLDOUTU", "IMPPRICE1_MARG", "IMPPRICE1_NMRG", "WRLDPRICEi", "WRLDPRICE"):
    REASONS[_name] = DIVISIA
for _name in ("PREGEX_ir_MARG", "PREGEX_ir_NMRG", "QREGEX_ir_MARG", "QREGEX_ir_NMRG", "EXPPRICE_MARG",
              "EXPPRICE_NMRG"):
    REASONS[_name] = DIVISIA + ROUTES
for _name in ("E_pm2_unsklab", "E_pm2_sklab", "E_pmagr2_unsklab", "E_pmagr2_sklab", "E_pmnagr2_unsklab",
              "E_pmnagr2_sklab"):
    REASONS[_name] = DIVISIA + " (the price of a stratum's earnings source at the shares sUT, sUS, sSS of EVFA)"
for _name in ("PRIVDMNDSEV", "PRIVATEUEV", "UTILELASPRIVEV", "UTILITELASTICEV", "INCOME_EQUIV", "EVREG",
              "EV_DECOMPOSITION", "CNT_EV_cgdsr"):
    REASONS[_name] = WELFARE
# The decomposition's own path property (the model's form, docs/model.md's
# note on EV_DECOMPOSITION): it parts from eqvar within one run too.
REASONS["EV_DECOMPOSITION"] = WELFARE + (
    "; besides, each step's parts are scaled by EVSCALFACT, which the model's formula sets to 1 at every "
    "step, and its population term is valued at INCOME: a step's eqvarsum is the change of real income per "
    "head at the step's INCOME, where eqvar (EVREG) values it at INCOMEEV UTILELASEV / UTILELAS, so the two "
    "agree on the base (Johansen) and part along a path (the example, Gragg 2-4-6: eqvarsum 1.1 to 1.4 per "
    "cent below eqvar)")
for _name in ("CNTEarn", "CNTCOL", "RHCEarn", "RHCCOL", "BYSTRAT", "BYEINGS"):
    REASONS[_name] = POVERTY


def run(folder, name, start, shocks):
    """A Gragg 2-4-6 run in folder/name from the data in START; its data at
    the end (START with the updated files laid over it) in folder/name/end."""
    d = os.path.join(folder, name)
    for sub in ("upd", "end"):
        os.makedirs(os.path.join(d, sub), exist_ok=True)
    shutil.copy(os.path.join(folder, "base", "sets.har"), d)
    with open(os.path.join(EXAMPLES, "closure.cmf")) as f:
        closure = f.read()
    lines = ["verbal description = trov integrability audit: run %s ;" % name, "file SETS = sets.har ;"]
    lines += ["file %s = %s/%s.har ;" % (f.upper(), start, f) for f in ("data", "parm", "povd")]
    lines += ["updated file %s = upd/%s.har ;" % (f.upper(), f) for f in ("data", "parm", "povd")]
    lines += ["solution file = run ;", "log file = run.log ;", "method = gragg ;", "steps = %s ;" % STEPS, closure]
    lines += shocks
    with open(os.path.join(d, "run.cmf"), "w") as f:
        f.write("\n".join(lines) + "\n")
    r = subprocess.run([TROV, "-cmf", "run.cmf"], cwd=d, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if r.returncode != 0:
        raise RuntimeError("run %s: exit status %d\n%s" % (name, r.returncode, r.stdout[-3000:]))
    for f in ("data", "parm", "povd"):
        subprocess.run([sys.executable, PATH_CHECK, "overlay", os.path.join(d, start, f + ".har"),
                        os.path.join(d, "upd", f + ".har"), os.path.join(d, "end", f + ".har")],
                       check=True, capture_output=True)
    shutil.copy(os.path.join(d, "sets.har"), os.path.join(d, "end"))
    return solution.Solution(TOOLS["HAR_VALUES"], os.path.join(d, "run.sl4"))


def end_data(ck, folder):
    dump = os.path.join(folder, "dump.json")
    subprocess.run([TOOLS["MKDB"], "--dump", "--json", dump, checker.VOCABULARY, folder], check=True,
                   capture_output=True)
    return checker.base_data(ck, dump)


def result(sol, name, k):
    r = sol.results.get(name, {}).get(k)
    if r is None:
        r = sol.shocks.get(name, {}).get(k, 0.0)
    return r


def gaps(ck, layout, ab, a, b):
    """d and the rounding scale of each column."""
    d, scale = np.zeros(layout.ncols), np.zeros(layout.ncols)
    m = ck.m
    for v in m.condensed_vars():
        name = m.canon(m.vars[v].get("name") or m.vars[v]["storage"])
        c0, n = layout.cols[v]
        kind = m.attrs[v]["type"]
        for k in range(1, n + 1):
            x, y, z = result(ab, name, k), result(a, name, k), result(b, name, k)
            if kind == "p":
                d[c0 + k - 1] = 100.0 * (math.log1p(x / 100.0) - math.log1p(y / 100.0) - math.log1p(z / 100.0))
            else:
                d[c0 + k - 1] = x - y - z
            scale[c0 + k - 1] = abs(x) + abs(y) + abs(z)
    return d, scale


def ratios(sys_, d, scale):
    """Per condensed equation: (its largest judged ratio, judged rows, rows)."""
    A = sys_.sparse_matrix()
    absA = abs(A)
    num = np.abs(A @ d)
    den = absA @ np.abs(d)
    noise = absA @ (NOISE * scale)
    out = {}
    for e in sys_.m.condensed_eqs():
        r0, n = sys_.layout.rows[e["number"]]
        judged = [i for i in range(r0, r0 + n) if den[i] > noise[i]]
        worst = max((max(0.0, num[i] - noise[i]) / den[i] for i in judged), default=None)
        out[e["name"]] = (worst, len(judged), n)
    return out


def implied_gaps(ck, sys_, d, flagged, exogenous):
    """The path gap of every variable that the flagged equations' rows imply:
    the rows of every other equation hold A_i . d to second order, so d is,
    to that order, the solution of A x = r with r the flagged rows' A_i . d
    (0 elsewhere) under the closure (the shocks are the same on both paths,
    an exogenous component's gap 0), the backsolved variables by their
    backsolves. Per variable: its implied gaps (components in order) and,
    per flagged equation, the gaps its rows alone imply."""
    A = sys_.sparse_matrix().tocsc()
    exo, _ = sys_.shock_vector(exogenous, [])
    exo_set = set(exo)
    endo = [c for c in range(sys_.layout.ncols) if c not in exo_set]
    lu = scipy.sparse.linalg.splu(A[:, endo].tocsc(), permc_spec="MMD_ATA")
    r = A @ d

    def variables(rhs):
        full = np.zeros(sys_.layout.ncols)
        full[endo] = lu.solve(rhs)
        values = {}
        for v, (c0, n) in sys_.layout.cols.items():
            name = ck.m.canon(ck.m.vars[v].get("name") or ck.m.vars[v]["storage"])
            values[name] = full[c0:c0 + n].copy()
        out = sys_.backsolve({k: x.reshape(numeric_shape(ck, sys_, k), order="F") for k, x in values.items()})
        return {k: np.asarray(x, dtype=float).flatten(order="F") for k, x in out.items()}
    each = {}
    for e in flagged:
        rows = [x for x in sys_.m.condensed_eqs() if x["name"] == e][0]
        r0, n = sys_.layout.rows[rows["number"]]
        rhs = np.zeros(sys_.layout.nrows)
        rhs[r0:r0 + n] = r[r0:r0 + n]
        each[e] = variables(rhs)
    total = {k: sum(each[e][k] for e in each) for k in next(iter(each.values()))} if each else {}
    return total, each


def numeric_shape(ck, sys_, name):
    import numeric
    return numeric.var_shape(ck.m, sys_.data, name) or ()


def left_out(ck, total, each, ab, bound=PATH_BOUND):
    """The variables (prices, quantities and values of the Solution file)
    whose implied gap exceeds the path check's bound in some component:
    {name: (largest implied gap, the flagged equations whose rows alone
    imply more than half the bound there, largest first)}."""
    out = {}
    for name, comps in ab.results.items():
        if name not in total:
            continue
        vpq = ck.m.attrs[ck.m.var_number(name)].get("vpq")
        if vpq not in ("p", "q", "v"):
            continue
        worst = None
        for k, x in comps.items():
            g = abs(total[name][k - 1])
            if g > bound * max(1.0, abs(x)) and (worst is None or g > worst[0]):
                worst = (g, k)
        if worst is None:
            continue
        k = worst[1]
        by = sorted(((abs(each[e][name][k - 1]), e) for e in each), reverse=True)
        out[name] = (worst[0], [e for g, e in by if g > 0.5 * bound * max(1.0, abs(comps[k]))] or [by[0][1]])
    return out


def case(ck, work, seed, shocks):
    """One case: its column's name, each equation's ratio (the larger of the
    two end states'), and on the path check's case its left-out variables
    at the bound and at the bound shifted by MARGIN either way."""
    sa, sb = SHOCK_SETS[shocks]
    col = "seed %s, %s" % (seed, shocks)
    folder = os.path.join(work, "s%s-%s" % (seed, shocks))
    base = os.path.join(folder, "base")
    os.makedirs(base)
    subprocess.run([TOOLS["MKDB"], "--seed", seed, checker.VOCABULARY, base], check=True, capture_output=True)
    for name in ("AB", "A"):
        os.makedirs(os.path.join(folder, name, "start"))
        for f in ("data", "parm", "povd"):
            shutil.copy(os.path.join(base, f + ".har"), os.path.join(folder, name, "start"))
    ab = run(folder, "AB", "start", sa + sb)
    a = run(folder, "A", "start", sa)
    shutil.copytree(os.path.join(folder, "A", "end"), os.path.join(folder, "B", "start"))
    b = run(folder, "B", "start", sb)
    per_state = []
    for end in ("AB", "B"):
        s = system.System(ck, end_data(ck, os.path.join(folder, end, "end")))
        d, scale = gaps(ck, s.layout, ab, a, b)
        per_state.append(ratios(s, d, scale))
        if end == "AB":
            at_ab = (s, d)
    column = {}
    for e in per_state[0]:
        vals = [st[e][0] for st in per_state if st[e][0] is not None]
        column[e] = max(vals) if vals else None
    path = None
    if (seed, shocks) == PATH_CASE:
        s, d = at_ab
        flagged = [e for e in column if (column[e] or 0) > FLAG]
        cmf = os.path.join(folder, "AB", "run.cmf")
        total, each = implied_gaps(ck, s, d, flagged, closure.CommandClosure(cmf).exogenous(s))
        path = {bound: left_out(ck, total, each, ab, bound)
                for bound in (PATH_BOUND, PATH_BOUND / MARGIN, PATH_BOUND * MARGIN)}
    above = sum(1 for e in column if (column[e] or 0) > FLAG)
    print("%s: %d equations above %g" % (col, above, FLAG), file=sys.stderr, flush=True)
    return col, column, path


_CHECKER = None


def _case(args):
    return case(_CHECKER, *args)


def audit(work, workers=WORKERS):
    """Every case, WORKERS at a time (forked processes that share the
    checked sources): the columns in CASES' order, the table {equation:
    {column: ratio}} and the path check's left-out variables."""
    global _CHECKER
    _CHECKER = ck = checked(source.merge([source.read(p) for p in CORE + EXTENSION]))
    jobs = [(work, seed, shocks) for seed, shocks in CASES]
    if workers > 1:
        with multiprocessing.get_context("fork").Pool(workers) as pool:
            results = pool.map(_case, jobs, chunksize=1)
    else:
        results = [_case(j) for j in jobs]
    columns, table, path = [], {}, {}
    for col, column, p in results:
        columns.append(col)
        for e, x in column.items():
            table.setdefault(e, {})[col] = x
        if p is not None:
            path = p
    return ck, columns, table, path


def reason(name, ck):
    if name in REASONS:
        return REASONS[name]
    if name.startswith("CONT_EV_"):
        return WELFARE
    return ""


def write_table(path, columns, table, ck, left=None):
    def fmt(x):
        return "-" if x is None else "%.2g" % x
    lines = ["# trov's integrability audit", "",
             "The row test of audit.py: per equation the largest ratio |A_i . d| / sum_j |A_ij d_j| over its "
             "judged rows, on the end states of the two paths (A then B against A and B together), Gragg "
             "2-4-6; \"-\" where no row stands above the results' rounding. The equations above %g with their "
             "reasons first, then every other." % FLAG, "",
             "| equation | " + " | ".join(columns) + " | reason |",
             "|---|" + "---|" * len(columns) + "---|"]
    names = list(table)
    flagged = [e for e in names if any((table[e][c] or 0) > FLAG for c in columns)]
    for e in flagged + [e for e in names if e not in flagged]:
        lines.append("| %s | %s | %s |" % (e, " | ".join(fmt(table[e][c]) for c in columns),
                                           reason(e, ck) if e in flagged else ""))
    if left is not None:
        lines += ["", "## The path check's left-out variables",
                  "",
                  "The prices, quantities and values whose path gap, as the flagged equations' rows imply it "
                  "on the path check's runs (seed %s, %s shocks; audit.py, implied_gaps), exceeds its bound "
                  "(%g of a result, at least 1e-3 of a point) in some component: tests/cli/trov_path_check.py "
                  "leaves them out. With each, its largest implied gap and the flagged equations whose rows "
                  "alone imply half the bound or more there." % (PATH_CASE[0], PATH_CASE[1], PATH_BOUND), "",
                  "| variable | implied gap | equations |", "|---|---|---|"]
        for name in sorted(left, key=lambda n: -left[n][0]):
            lines.append("| %s | %.2g | %s |" % (name, left[name][0], ", ".join(left[name][1])))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return flagged


def committed_flags(path):
    """The flagged equations of a committed table (those with a reason)."""
    out = []
    with open(path) as f:
        for line in f:
            if line.startswith("## "):
                break  # the path check's section
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) > 2 and cells[-1] and not cells[0].startswith("---") and cells[0] != "equation" \
                    and re.match(r"^[A-Za-z_][A-Za-z0-9_]*$", cells[0]):
                out.append(cells[0])
    return out


def committed_left_out(path):
    """The variables of the committed table's path-check section."""
    out, section = [], False
    with open(path) as f:
        for line in f:
            if line.startswith("## "):
                section = True
            elif section and line.startswith("| ") and not line.startswith("| variable"):
                out.append(line.strip().strip("|").split("|")[0].strip())
    return out


def main(argv):
    p = argparse.ArgumentParser()
    p.add_argument("--table")
    p.add_argument("--check")
    p.add_argument("--keep", action="store_true")
    p.add_argument("--workers", type=int, default=WORKERS)
    args = p.parse_args(argv)
    if not (TOOLS["MKDB"] and TOOLS["HAR_VALUES"] and TROV and TROV_AUX):
        print("needs MKDB, HAR_VALUES, TROV_PROG and TROV_AUX", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp()
    try:
        ck, columns, table, left = audit(work, args.workers)
        out = args.table or os.path.join(work, "integrability.md")
        flagged = write_table(out, columns, table, ck, left[PATH_BOUND])
        with open(out) as f:
            print(f.read())
        fails = ["%s: above %g with no reason" % (e, FLAG) for e in flagged if not reason(e, ck)]
        fails += ["%s: a reason for no equation" % e for e in REASONS if e not in table]
        if args.check:
            # The committed flags stand unless a ratio moves across FLAG by
            # more than a factor of MARGIN (rounding moves ratios near FLAG).
            want = set(committed_flags(args.check))
            for e in table:
                now = max([x for x in table[e].values() if x is not None], default=0.0)
                if e in want and now < FLAG / MARGIN:
                    fails.append("%s: flagged in the committed table, now at most %.2g" % (e, now))
                elif e not in want and now > FLAG * MARGIN:
                    fails.append("%s: not flagged in the committed table, now %.2g" % (e, now))
            # The path check's left-out variables, with the same margin.
            want = set(committed_left_out(args.check))
            for n in sorted(want - set(left[PATH_BOUND / MARGIN])):
                fails.append("%s: left out in the committed table, its implied gap now below %g" % (n, PATH_BOUND / MARGIN))
            for n in sorted(set(left[PATH_BOUND * MARGIN]) - want):
                fails.append("%s: not left out in the committed table, its implied gap now above %g" % (n, PATH_BOUND * MARGIN))
        for f in fails:
            print("FAIL: " + f)
        return 1 if fails else 0
    finally:
        if not args.keep:
            shutil.rmtree(work)
        else:
            print("work folder " + work, file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
