"""trov in balance under every shock of its standard closure
(examples/trov/closure.cmf): each exogenous item of the closure, as the
file names it, shocked alone by uniform 1 on mkdb's bases.

Johansen, one step, on seeds 1 and 2, against the base data and the
results alone:
- Walras' law: the slack of the omitted market, walrasgap, is 0;
- zero profits in values, in every sector and region: the value of output
  at agents' prices moves as the inputs' values do,
      VOA (ps + qo) = sum_i VFA(i) (pf(i) + qf(i)) + sum_e EVFA(e) (pfe(e) + qfe(e)),
  VFA the traded inputs' purchases at agents' prices (domestic and
  imported), EVFA the endowments', VOA the sector's costs, all of the base;
- the equivalent variation eqvar equals the sum of its contributions,
  eqvarsum, in every region.
Each to the single precision of the program's solve (bounds below).

Gragg 2-4-6 on the same seeds: walrasgap is the second-order slack that
the mobile endowments' block explains, the levels gap G of
tests/cli/trov_walras.sh (trov_walras.mobile_gap, its measure, reused).

One run per shock. In Johansen the subtotals of one run would give the
same results, the solution being linear in the shocks, but separate runs
make the check what it says, each shock alone, and they are cheap (a
tenth of a second each, a Gragg run three times that); a Gragg run's
subtotals are not the shock alone at all.

The slacks of the closure (the variables the model labels "slack of ...")
are left out: a slack's shock opens, by design, the condition it slacks
(zero profits, a market, regional income, the investment rule, an
endowment's supply). Every other item is a shock a modeller gives; a
variable added to the closure is in the table at once. Among them mobshift
shifts both sector groups' supplies of a mobile endowment and its
composite price, so that the groups' supplies at their quantity shares add
up to qo + (1 + TRANMOBILE) mobshift (E_PMCOMPM, ENDWAGR_SUPPLY,
ENDWNAGR_SUPPLY): its users buy that much more of it than its owners sell,
a gain the welfare decomposition values at the endowment's market price.

    python3 test_trov_balance.py --build BUILD [--workers N] [-v]   # by hand, against any build folder
    TROV_BUILD=BUILD python3 -m unittest -v test_trov_balance

Tools from the environment otherwise, as the checker's tests take them:
MKDB, HAR_VALUES and TROV_PROG (its Auxiliary files beside it).
TROV_BALANCE_WORKERS: the runs made at a time (default 2).
"""

import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "cli", "lib"))
sys.path.insert(0, os.path.join(ROOT, "tests", "data_base"))
import dbcheck  # noqa: E402
import trov_solution  # noqa: E402
import trov_walras  # noqa: E402

if __name__ == "__main__":
    # By hand: --build BUILD and --workers N, before the tests are defined.
    for option, variable in (("--build", "TROV_BUILD"), ("--workers", "TROV_BALANCE_WORKERS")):
        if option in sys.argv:
            i = sys.argv.index(option)
            os.environ[variable] = os.path.abspath(sys.argv[i + 1]) if option == "--build" else sys.argv[i + 1]
            del sys.argv[i:i + 2]

CLOSURE = os.path.join(ROOT, "examples", "trov", "closure.cmf")
VOCABULARY = os.path.join(ROOT, "models", "trov", "data-vocabulary.json")
DESCRIPTION = os.path.join(ROOT, "models", "trov", "trov.json")
SEEDS = ("1", "2")

# Single precision: the program solves, and stores its results, in float.
# A term of an identity, a coefficient times a result, carries the
# coefficient's rounding and the result's (an ulp each, EPS), and the
# solve leaves a residual of the same order in each row it sums (LU with
# pivoting, backward stable): 4 EPS of the magnitude of the identity's two
# sides. A side's magnitude is its flows (the base's values) times the
# largest percentage change among its results, at least the shock's 1.
EPS = 2.0 ** -23
ROUNDINGS = 4


def tools():
    build = os.environ.get("TROV_BUILD")
    if build:
        return {"MKDB": os.path.join(build, "tests", "mkdb"), "HAR_VALUES": os.path.join(build, "tests", "har_values"),
                "TROV_PROG": os.path.join(build, "trov")}
    return {k: os.environ.get(k) for k in ("MKDB", "HAR_VALUES", "TROV_PROG")}


def closure_text():
    """The standard closure's statements, from "exogenous" to "rest endogenous ;"."""
    with open(CLOSURE) as f:
        text = f.read()
    m = re.search(r"^exogenous\b.*?^rest endogenous ;", text, re.S | re.M)
    if not m:
        raise ValueError("no closure in " + CLOSURE)
    return m.group(0)


def exogenous_items():
    """The items of the closure's exogenous statement as it names them:
    a variable whole, or with its argument list (sets and quoted elements)."""
    body = re.sub(r"!.*", "", closure_text()).split(";")[0]
    items = re.findall(r'[A-Za-z_][A-Za-z0-9_]*(?:\([^)]*\))?', body)
    if items[0] != "exogenous":
        raise ValueError("the closure does not start with its exogenous statement")
    return items[1:]


def slacks():
    """The model's slacks, by their labels in the description."""
    with open(DESCRIPTION) as f:
        return {v["name"] for v in json.load(f)["variables"] if v["label"].startswith("slack of")}


def shocks():
    """The table of shocks: every exogenous item of the closure but the
    slacks."""
    out = [item for item in exogenous_items() if item.split("(")[0] not in slacks()]
    if len(set(out)) != len(out):
        raise ValueError("an item twice in the closure")
    return out


class Base:
    """A seed's data base in a folder of its own, and its flows."""

    def __init__(self, folder, seed, t):
        self.folder, self.seed = folder, seed
        os.makedirs(folder)
        subprocess.run([t["MKDB"], "--seed", seed, VOCABULARY, folder], check=True, capture_output=True)
        dump = os.path.join(folder, "base.json")
        subprocess.run([t["MKDB"], "--dump", "--json", dump, VOCABULARY, folder], check=True, capture_output=True)
        with open(dump) as f:
            self.dump = json.load(f)
        with open(VOCABULARY) as f:
            self.vocab = json.load(f)
        b = dbcheck.Base(self.dump, self.vocab)
        self.names = b.names
        self.R, self.T, self.E, self.P = (len(b.names[n]) for n in (1, 2, 6, 7))
        self.produced = b.pos(7, 9)                         # the sectors in the set of every good
        self.VFA = b.c(19) + b.c(20)                        # traded inputs (TRADED, PRODUCED, REGIONS)
        self.EVFA = b.c(18)                                 # endowments (ENDOWMENTS, PRODUCED, REGIONS)
        self.VOA = self.VFA.sum(axis=0) + self.EVFA.sum(axis=0)   # a sector's output: its costs
        spend = (b.c(13) + b.c(15) + b.c(9) + b.c(11)).sum(axis=0)   # private and government purchases
        self.INCOME = spend + b.c(8)                        # income: spending and saving
        self.GLOBINV = float(trov_walras.flows(self.dump, self.vocab)[1].sum())   # world net investment

    def command_file(self, folder, name, shock, method):
        steps = "1" if method == "johansen" else "2 4 6"
        lines = ["verbal description = trov balance, %s ;" % shock]
        lines += ["file %s = %s.har ;" % (f, f.lower()) for f in ("SETS", "DATA", "PARM", "POVD")]
        lines += ["updated file %s = %s-%s.upd ;" % (f, name, f.lower()) for f in ("DATA", "PARM", "POVD")]
        lines += ["solution file = %s ;" % name, "log file = %s.log ;" % name, "method = %s ;" % method,
                  "steps = %s ;" % steps, closure_text(), "shock %s = uniform 1 ;" % shock]
        with open(os.path.join(folder, name + ".cmf"), "w") as f:
            f.write("\n".join(lines) + "\n")

    def run(self, t, k, shock, method):
        """The run of one shock: its Solution file read back, or the run's
        last lines. Each run has a folder of its own, with a copy of the
        base: runs side by side in one folder share the names of their
        temporary LOG files (krxx1.log, ...)."""
        name = "%s%02d" % (method[0], k)
        folder = os.path.join(self.folder, name)
        os.makedirs(folder)
        for f in ("sets", "data", "parm", "povd"):
            shutil.copy(os.path.join(self.folder, f + ".har"), folder)
        self.command_file(folder, name, shock, method)
        try:
            r = subprocess.run([t["TROV_PROG"], "-cmf", name + ".cmf"], cwd=folder, capture_output=True, text=True,
                               stdin=subprocess.DEVNULL)
            if r.returncode != 0:
                return None, "exit status %d: %s" % (r.returncode, " / ".join(r.stdout.strip().splitlines()[-3:]))
            return trov_solution.Solution(t["HAR_VALUES"], os.path.join(folder, name + ".sl4")), None
        finally:
            shutil.rmtree(folder)

    def arrays(self, s, name, dims):
        return np.asarray(s[name], dtype=float).reshape(dims, order="F")


def johansen_faults(base, s):
    """The measures a one-step run breaks: [(measure, value, bound, where)]."""
    out = []
    R, T, E, P = base.R, base.T, base.E, base.P
    # Walras' law. The slack is the change of the world's income less its
    # spending and saving, in per cent of world net investment: each side
    # counts the world's income (sum INCOME / GLOBINV of the slack's unit),
    # at the scale of the run's changes, the larger of saving's supply and
    # demand, at least the shock's 1.
    gap, sup, dem = (s[v][0] for v in ("walrasgap", "vinvsup", "vsavdem"))
    side = float(base.INCOME.sum()) / base.GLOBINV * max(1.0, abs(sup), abs(dem))
    bound = ROUNDINGS * EPS * 2 * side
    if not abs(gap) <= bound:
        out.append(("walrasgap", gap, bound, "supply %.4g, demand %.4g" % (sup, dem)))
    # Zero profits in values, sector by sector.
    every = len(base.names[9])
    ps = base.arrays(s, "ps", (every, R))[base.produced]
    qo = base.arrays(s, "qo", (every, R))[base.produced]
    pf, qf = base.arrays(s, "pf", (T, P, R)), base.arrays(s, "qf", (T, P, R))
    pfe, qfe = base.arrays(s, "pfe", (E, P, R)), base.arrays(s, "qfe", (E, P, R))
    output = base.VOA * (ps + qo)
    costs = (base.VFA * (pf + qf)).sum(axis=0) + (base.EVFA * (pfe + qfe)).sum(axis=0)
    largest = np.max([np.abs(x).max(axis=0) for x in (pf, qf, pfe, qfe)] + [np.abs(ps), np.abs(qo)], axis=0)
    bound = ROUNDINGS * EPS * 2 * base.VOA * np.maximum(1.0, largest)
    off = np.abs(output - costs) > bound
    if off.any():
        j, r = np.unravel_index(np.argmax(np.abs(output - costs) / base.VOA), off.shape)
        broken = sorted({base.names[7][x] for x in np.nonzero(off)[0]})
        out.append(("zero profits", float(output[j, r] - costs[j, r]), float(bound[j, r]),
                    "%d of %d sectors and regions, sectors %s; worst %s:%s, %.3g of its output" %
                    (off.sum(), off.size, ",".join(broken), base.names[7][j], base.names[1][r],
                     (output[j, r] - costs[j, r]) / base.VOA[j, r])))
    # The equivalent variation and its decomposition: the one values the
    # region's income, the other its gross flows (output, purchases and
    # spending at the base's values, the taxes' bases among them), per per
    # cent a hundredth of INCOME + sum_j VOA(j); each moves by at most the
    # larger of the two in per cent of income, at least 1.
    ev, evs = np.asarray(s["eqvar"]), np.asarray(s["eqvarsum"])
    unit = base.INCOME / 100
    side = (base.INCOME + base.VOA.sum(axis=0)) / 100
    bound = ROUNDINGS * EPS * 2 * side * np.maximum(1.0, np.maximum(np.abs(ev), np.abs(evs)) / unit)
    off = np.abs(ev - evs) > bound
    if off.any():
        r = int(np.argmax(np.abs(ev - evs) / unit))
        out.append(("eqvar - eqvarsum", float(ev[r] - evs[r]), float(bound[r]),
                    "regions %s; worst %s: eqvar %.6g, eqvarsum %.6g" %
                    (",".join(base.names[1][x] for x in np.nonzero(off)[0]), base.names[1][r], ev[r], evs[r])))
    return out


def gragg_faults(base, s):
    """Walras' law of a Gragg 2-4-6 run: the slack is what the mobile
    endowments' levels gap G implies (trov_walras.py --multistep: the slack
    compounds -G over world net investment along the path, between its
    values at the start and at the end), widened by 1e-5 of the larger of
    saving's supply and demand, the accuracy of the single-precision
    solution, and at least of the shock's 1 (the results' accuracy is
    relative to the run's largest, not to those two: a shock that leaves
    saving alone leaves them at 0)."""
    gap, sup, dem = (s[v][0] for v in ("walrasgap", "vinvsup", "vsavdem"))
    G = trov_walras.mobile_gap(s, base.dump, base.vocab)[0]
    ends = sorted(100 * np.expm1(-G / g) for g in (base.GLOBINV, base.GLOBINV * (1 + sup / 100)))
    widen = 1e-5 * max(1.0, abs(sup), abs(dem))
    if ends[0] - widen <= gap <= ends[1] + widen:
        return []
    return [("walrasgap (Gragg)", gap, max(abs(ends[0]), abs(ends[1])) + widen,
             "G %.4g implies %.4g to %.4g (widened by %.2g)" % (G, ends[0], ends[1], widen))]


def balance(seeds, method, workers):
    """Every shock of the table on each seed: rows (seed, shock, measure,
    value, bound, where) of the measures broken, and the count of runs."""
    t = tools()
    table = shocks()
    check = johansen_faults if method == "johansen" else gragg_faults
    work = tempfile.mkdtemp()
    rows, runs = [], 0
    try:
        for seed in seeds:
            base = Base(os.path.join(work, "seed" + seed), seed, t)

            def one(k):
                s, error = base.run(t, k, table[k], method)
                if s is None:
                    return [("run", None, None, error)]
                return check(base, s)
            with concurrent.futures.ThreadPoolExecutor(workers) as pool:
                for k, faults in enumerate(pool.map(one, range(len(table)))):
                    runs += 1
                    rows += [(seed, table[k]) + f for f in faults]
    finally:
        shutil.rmtree(work)
    return rows, runs


def report(rows):
    """The measures broken, one line each."""
    lines = ["| seed | shock, uniform 1 | measure | value | bound | where |", "|---|---|---|---|---|---|"]
    for seed, shock, measure, value, bound, where in rows:
        v = "-" if value is None else "%.4g" % value
        b = "-" if bound is None else "%.2g" % bound
        lines.append("| %s | %s | %s | %s | %s | %s |" % (seed, shock, measure, v, b, where))
    return "\n".join(lines)


WORKERS = int(os.environ.get("TROV_BALANCE_WORKERS", "2"))
HAVE_TOOLS = all(tools().values())


@unittest.skipUnless(HAVE_TOOLS, "needs mkdb, har_values and trov (TROV_BUILD, or MKDB, HAR_VALUES and TROV_PROG)")
class BalanceTest(unittest.TestCase):
    def check(self, seeds, method):
        rows, runs = balance(seeds, method, WORKERS)
        if rows:
            self.fail("%d of %d %s runs out of balance:\n%s" % (len({r[:2] for r in rows}), runs, method,
                                                                 report(rows)))

    def test_johansen(self):
        self.check(SEEDS, "johansen")

    def test_gragg(self):
        self.check(SEEDS, "gragg")


if __name__ == "__main__":
    if not HAVE_TOOLS:
        print("needs --build BUILD (or MKDB, HAR_VALUES and TROV_PROG)", file=sys.stderr)
        sys.exit(2)
    unittest.main()
