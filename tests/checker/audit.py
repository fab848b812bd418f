"""Integrability audit of trov's equations, row by row, on the end states
of a two-part path.

For each data base (mkdb's seeds) and each pair of shocks (A, B), trov
runs Gragg 2-4-6 extrapolated under the standard closure: AB applies both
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

    python3 audit.py --table OUT.md                  # the audit, its table written
    python3 audit.py --check integrability.md        # recomputed against the committed table

Tools from the environment, as the checker's tests take them: MKDB,
HAR_VALUES, TROV_PROG and TROV_AUX (the Auxiliary files less .axs/.axt).
--check fails (exit 1) when an equation above FLAG has no reason in
REASONS, or one's ratio crosses FLAG against the committed table by more
than a factor of MARGIN (flagged there and now below FLAG/MARGIN, or not
flagged there and now above FLAG*MARGIN).
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import checker  # noqa: E402
import solution  # noqa: E402
import source  # noqa: E402
import system  # noqa: E402
from test_checker import CORE, EXTENSION, TOOLS, checked  # noqa: E402

EXAMPLES = os.path.normpath(os.path.join(HERE, "..", "..", "examples", "trov"))
PATH_CHECK = os.path.normpath(os.path.join(HERE, "..", "cli", "trov_path_check.py"))
TROV = os.environ.get("TROV_PROG")
TROV_AUX = os.environ.get("TROV_AUX")

SEEDS = ("1", "2")
# The pairs of shocks: the example's (a tariff cut, then technology and
# land), and taxes then people and capital.
SHOCK_SETS = {
    "example": (["shock v00115 = uniform -5 ;"],
                ["shock avareg = uniform 1 ;", 'shock qo("land",S01) = uniform 2 ;']),
    "taxes": (["shock to(S02,S01) = uniform -2 ;", "shock tfd = uniform 1 ;"],
              ["shock pop = uniform 1 ;", 'shock qo("capital",S01) = uniform -1 ;']),
}
FLAG = 1e-2
MARGIN = 3.0
NOISE = 1e-5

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
REASONS = {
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
    "PRICGDS": DIVISIA_CORE % "the price of global capital goods (v00045), the supply of saving's price",
    "SAVEPRICE": DIVISIA_CORE % "the price of saving psave, which prices the regions' saving",
    "GLOBALINV": DIVISIA_CORE % "the quantity of global investment (globalcgds), the supply of saving",
    "PRIMFACTPRWLD": DIVISIA_CORE % "the world price index of primary factors (v00161), the numeraire",
    "c1_rEQ": "the terms of trade's decomposition (world price effect): " + DIVISIA,
    "c2_rEQ": "the terms of trade's decomposition (export price effect): " + DIVISIA,
    "c3_rEQ": "the terms of trade's decomposition (import price effect): " + DIVISIA,
}
for _name in ("PRIMFACTPR", "REGSUPRICE", "REGDEMPRICE", "PGDP_r", "QGDP_r", "PREGEX_r", "PWLDEX_i", "PWLDEX",
              "PREGIM_s", "PWLDIM_i", "PWLDOUT", "PWLDUSE", "QREGEX_r", "QREGIM_s", "QWLDIM_i", "QWLDEX_i",
              "QWLDEX", "QWLDOUT", "QWLDOUTU", "IMPPRICE1_MARG", "IMPPRICE1_NMRG", "WRLDPRICEi", "WRLDPRICE"):
    REASONS[_name] = DIVISIA
for _name in ("E_pm2_unsklab", "E_pm2_sklab", "E_pmagr2_unsklab", "E_pmagr2_sklab", "E_pmnagr2_unsklab",
              "E_pmnagr2_sklab"):
    REASONS[_name] = DIVISIA + " (the price of a stratum's earnings source at the shares sUT, sUS, sSS of EVFA)"
for _name in ("PRIVDMNDSEV", "PRIVATEUEV", "UTILELASPRIVEV", "UTILITELASTICEV", "INCOME_EQUIV", "EVREG",
              "EV_DECOMPOSITION", "CNT_EV_cgdsr"):
    REASONS[_name] = WELFARE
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
    lines += ["solution file = run ;", "log file = run.log ;", "method = gragg ;", "steps = 2 4 6 ;", closure]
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


def audit(work):
    ck = checked(source.merge([source.read(p) for p in CORE + EXTENSION]))
    columns, table = [], {}
    for seed in SEEDS:
        for shocks, (sa, sb) in SHOCK_SETS.items():
            col = "seed %s, %s" % (seed, shocks)
            columns.append(col)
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
            for e in per_state[0]:
                vals = [st[e][0] for st in per_state if st[e][0] is not None]
                table.setdefault(e, {})[col] = max(vals) if vals else None
            above = sum(1 for e in table if (table[e][col] or 0) > FLAG)
            print("%s: %d equations above %g" % (col, above, FLAG), file=sys.stderr)
    return ck, columns, table


def reason(name, ck):
    if name in REASONS:
        return REASONS[name]
    if name.startswith("CONT_EV_"):
        return WELFARE
    return ""


def write_table(path, columns, table, ck):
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
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return flagged


def committed_flags(path):
    """The flagged equations of a committed table (those with a reason)."""
    out = []
    with open(path) as f:
        for line in f:
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) > 2 and cells[-1] and not cells[0].startswith("---") and cells[0] != "equation" \
                    and re.match(r"^[A-Za-z_][A-Za-z0-9_]*$", cells[0]):
                out.append(cells[0])
    return out


def main(argv):
    p = argparse.ArgumentParser()
    p.add_argument("--table")
    p.add_argument("--check")
    p.add_argument("--keep", action="store_true")
    args = p.parse_args(argv)
    if not (TOOLS["MKDB"] and TOOLS["HAR_VALUES"] and TROV and TROV_AUX):
        print("needs MKDB, HAR_VALUES, TROV_PROG and TROV_AUX", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp()
    try:
        ck, columns, table = audit(work)
        out = args.table or os.path.join(work, "integrability.md")
        flagged = write_table(out, columns, table, ck)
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
