"""trov's example (examples/trov/gragg.cmf: Gragg 2-4-6 extrapolated on the
synthetic data base under the standard closure), against computations that
owe nothing to the program:

- every result and every updated coefficient equals that of the checker's
  own multi-step driver (system.Driver: the transcript's formulas,
  backsolves and updates, double precision) for the same method and steps
  within 1e-4 relative (|a - b| <= 1e-4 max(1, |b|)), and so do those of the
  same run with "servants = 2 ;" (gragg-servants.cmf);
- the same run with steps 4-8-12 agrees with it within 1e-3 relative on
  every result (convergence);
- its updated data, over the base's headers that the run leaves unchanged
  (an updated file holds only the coefficients that change), keep every
  accounting identity within 1e-5 relative (dbcheck --relative).

And, with the driver alone, the source of the path dependence through the
endowments' composite prices (RunStartTest): each run forms the quantities
QFE_L anew from the values VFM. And, with the driver alone, why the welfare
decomposition eqvarsum parts from eqvar in a multi-step run
(EquivalentVariationTest): the model's scale EVSCALFACT = 1.

CTest (checker.trov_multistep) runs the first two, RunStartTest and EquivalentVariationTest. The last does not hold
yet and is run by hand (MKDB, HAR_VALUES, TROV_PROG and TROV_AUX set as for
checker.trov_runs): the world's saving and net investment part by about
3e-5 of the flows, the drift of Walras' law that the model's own equations
allow in a multi-step run (the mobile endowments' composite price weights
the sector groups' prices by quantity shares, which part from the revenue
shares after the first step: tests/checker, WalrasTest).

The runs with and without servants agree only within the rounding of their
solves as shipped (each servant orders its first factorisation afresh,
where the single run reuses the pivots of its earlier calculations), and
value for value where a servant factorises as the master does:
tests/cli/trov_servants.sh."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "data_base"))

import checker  # noqa: E402
import closure  # noqa: E402
import dbcheck  # noqa: E402
import solution  # noqa: E402
import source  # noqa: E402
import system  # noqa: E402
from test_checker import CORE, EXTENSION, TOOLS, checked, synthetic_base  # noqa: E402
from test_trov_runs import SEED, TROV, TROV_AUX, prepare, run_example  # noqa: E402

UPDATED = {"DATA": "%s.upd", "PARM": "%s-parm.upd", "POVD": "%s-povd.upd"}


def checked_model():
    """The checked model, its synthetic base, its system and the example's closure text."""
    ck = checked(source.merge([source.read(p) for p in CORE + EXTENSION]))
    data = synthetic_base(ck, SEED)
    with open(os.path.join(HERE, "..", "..", "examples", "trov", "closure.cmf")) as f:
        text = f.read()
    return ck, data, system.System(ck, data), text


def relative_gap(a, b):
    return abs(a - b) / max(1.0, abs(b))


@unittest.skipUnless(TOOLS["MKDB"] and TOOLS["HAR_VALUES"] and TROV and TROV_AUX,
                     "needs mkdb, har_values, trov and its Auxiliary files (MKDB, HAR_VALUES, TROV_PROG, TROV_AUX)")
class GraggRunTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.runs = {}
        # each run in a folder of its own, its Command file named gragg.cmf
        for folder, example, edit in (("g", "gragg", None), ("h", "gragg", ("steps = 2 4 6 ;", "steps = 4 8 12 ;")),
                                      ("v", "gragg-servants", None)):
            d = os.path.join(cls.dir, folder)
            prepare(d)
            cls.runs[folder] = run_example(d, example, edit)[0]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def path(self, folder, name):
        self.assertEqual(self.runs[folder].returncode, 0, self.runs[folder].stdout[-3000:])
        return os.path.join(self.dir, folder, name)

    def updated(self, folder):
        return {f: solution.har_json(TOOLS["HAR_VALUES"], self.path(folder, p % "gragg")) for f, p in UPDATED.items()}

    def test_results_and_data_equal_the_drivers(self):
        ck = checked(source.merge([source.read(p) for p in CORE + EXTENSION]))
        data = synthetic_base(ck, SEED)
        sys_ = system.System(ck, data)
        cc = closure.CommandClosure(self.path("g", "gragg.cmf"))
        drv = system.Driver(ck, checker.make_data_for(ck, data), cc.exogenous(sys_), cc.shock_list(sys_))
        totals, upd, _ = drv.extrapolated(system.read_values(ck.m, data), "gragg", [2, 4, 6])
        with open(checker.VOCABULARY) as f:
            vocab = json.load(f)
        # the run without servants and the run with two
        for folder in ("g", "v"):
            with self.subTest(run=folder):
                sol = solution.Solution(TOOLS["HAR_VALUES"], self.path(folder, "gragg.sl4"))
                worst = max((relative_gap(v, solution.flat(totals[name])[k - 1]), name, k)
                            for name, comps in sol.results.items() for k, v in comps.items())
                self.assertLessEqual(worst[0], 1e-4, worst)
            heads = self.updated(folder)
            for row in vocab["coefficients"]:
                h = heads[row["file"]].get(row["header"])
                c = ck.m.coefs[row["coef"]]
                name = ck.m.canon(c.get("name") or c["storage"])
                if h is None:
                    continue
                with self.subTest(run=folder, coefficient=name):
                    mine = solution.flat(upd[name])
                    gaps = [relative_gap(a, b) for a, b in zip(h["values"], mine)]
                    self.assertEqual(len(h["values"]), len(mine))
                    self.assertLessEqual(max(gaps), 1e-4)

    def test_more_steps_agree(self):
        a = solution.Solution(TOOLS["HAR_VALUES"], self.path("g", "gragg.sl4")).results
        b = solution.Solution(TOOLS["HAR_VALUES"], self.path("h", "gragg.sl4")).results
        self.assertEqual({n: sorted(c) for n, c in a.items()}, {n: sorted(c) for n, c in b.items()})
        worst = max((relative_gap(b[n][k], v), n, k) for n, comps in a.items() for k, v in comps.items())
        self.assertLessEqual(worst[0], 1e-3, worst)

    def test_updated_data_balance(self):
        with tempfile.TemporaryDirectory() as d:
            dump = os.path.join(d, "dump.json")
            subprocess.run([TOOLS["MKDB"], "--dump", "--json", dump, checker.VOCABULARY, os.path.join(self.dir, "g")],
                           check=True, capture_output=True)
            with open(dump) as f:
                base = json.load(f)
        for f, heads in self.updated("g").items():
            for k, v in heads.items():
                if k in base[f]:
                    base[f][k] = v
        with open(checker.VOCABULARY) as f:
            vocab = json.load(f)
        self.assertEqual(dbcheck.check(base, vocab, 1e-5), [])


@unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
class RunStartTest(unittest.TestCase):
    """The source of the path dependence through the endowments' composite
    prices, with the checker's own driver (Gragg, no extrapolation) on the
    synthetic data base: the example's shocks together (AB) against the
    tariff cut (A) and then, from A's updated data, the technology gain and
    more land (B). QFE_L, the endowments' quantities by sector, is an
    initial formula: each run forms it from VFM on its first pass, so run B
    measures the quantities, and the quantity shares that weight the
    sluggish endowments' sector prices (QSHR) and the mobile endowments'
    groups (QSHRMAGR, QSHRMNAGR), in A's end prices. Formed anew, as the
    program does, it leaves gaps that more steps do not reduce (a property
    of the path); carried from A's end, the gaps are the method's own
    error, which falls as 1/n^2 with Gragg's n steps. From 2 to 4 steps a
    path gap keeps more than RATIO of itself and a discretization error
    (a quarter, to leading order) keeps less."""

    STEPS = (2, 4)
    RATIO = 0.6
    VARIABLES = ("qfe", "pmes", "pmcomp", "pm", "pmobile", "y", "walrasgap")

    @classmethod
    def setUpClass(cls):
        cls.ck, cls.data, cls.sys, text = checked_model()
        tariff, tech, land = "tm_i = uniform -5", "avareg = uniform 1", 'qo("land",REGIONS) = uniform 2'
        cls.closures = {}
        with tempfile.TemporaryDirectory() as d:
            for name, shocks in (("AB", (tariff, tech, land)), ("A", (tariff,)), ("B", (tech, land))):
                path = os.path.join(d, name + ".cmf")
                with open(path, "w") as f:
                    f.write(text + "".join("shock %s ;\n" % x for x in shocks))
                cls.closures[name] = closure.CommandClosure(path)
        cls.gaps = {n: cls.path_gaps(n) for n in cls.STEPS}

    @classmethod
    def calculation(cls, name, data0, n):
        cc = cls.closures[name]
        drv = system.Driver(cls.ck, checker.make_data_for(cls.ck, cls.data), cc.exogenous(cls.sys),
                            cc.shock_list(cls.sys))
        return drv.calculation(data0, "gragg", n)

    @classmethod
    def path_gaps(cls, n):
        """{"anew" or "carried": {variable: largest |A then B - AB|}}."""
        v0 = system.read_values(cls.ck.m, cls.data)
        ab, _ = cls.calculation("AB", v0, n)
        a, after_a = cls.calculation("A", v0, n)
        initial = system.initial_coefficients(cls.ck.m)
        out = {}
        for how, keep in (("anew", ()), ("carried", ("QFE_L",))):
            start = {k: v for k, v in after_a.items() if k not in initial or k in keep}
            b, _ = cls.calculation("B", start, n)
            out[how] = {}
            for name in cls.VARIABLES:
                x, y, z = (np.asarray(t[name], dtype=float) for t in (ab, a, b))
                out[how][name] = float(np.max(np.abs(100 * ((1 + y / 100) * (1 + z / 100) - 1) - x)))
        return out

    def test_quantities_formed_anew_make_the_gap(self):
        lo, hi = self.gaps[self.STEPS[0]], self.gaps[self.STEPS[1]]
        for name in self.VARIABLES:
            with self.subTest(variable=name):
                self.assertGreater(hi["anew"][name], self.RATIO * lo["anew"][name], (lo["anew"], hi["anew"]))
                self.assertLess(hi["carried"][name], self.RATIO * lo["carried"][name], (lo["carried"], hi["carried"]))
                self.assertLess(hi["carried"][name], hi["anew"][name])


@unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
class EquivalentVariationTest(unittest.TestCase):
    """Why eqvarsum (EV_DECOMPOSITION) parts from eqvar (EVREG) in a
    multi-step run and not in a Johansen run (docs/model.md, Notes), with the
    driver alone on the synthetic data base: the example's shocks and 2 per
    cent more people, Euler in two steps. A step's eqvar is 0.01 INCOMEEV
    yev, yev - pop = UTILELASEV / UTILELAS (y - pop - p); a step's eqvarsum
    is 0.01 (EVSCALFACT times its parts, INCOME (y - pop - p) at the step's
    data, plus INCOME pop). With the model's EVSCALFACT = 1 and its
    population term at INCOME the second step's eqvarsum values the step's
    change at INCOME where eqvar values it at base prices; with the scale
    INCOMEEV UTILELASEV / (INCOME UTILELAS) and the population term at
    INCOMEEV every step's two agree, up to the accounting identities that a
    step's linear update keeps only to first order: GAP of eqvar, the square
    of a step's largest shock (5 per cent in two steps). The model's form
    falls short by more than three times that in every region (about 0.6
    per cent here, 1.1 to 1.4 per cent in the example's Gragg run)."""

    STEPS = 2
    GAP = 0.025 ** 2

    @classmethod
    def setUpClass(cls):
        cls.ck, cls.data, cls.sys, text = checked_model()
        shocks = ("tm_i = uniform -5", "avareg = uniform 1", 'qo("land",REGIONS) = uniform 2', "pop = uniform 2")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "ev.cmf")
            with open(path, "w") as f:
                f.write(text + "".join("shock %s ;\n" % x for x in shocks))
            cls.closure = closure.CommandClosure(path)
        cls.results = {how: cls.calculation(how) for how in ("model", "base prices")}

    @classmethod
    def calculation(cls, how):
        ck, tm = cls.ck, cls.ck.m.tm
        make = checker.make_data_for(ck, cls.data)

        def make_data(base):
            d = make(base)
            if how == "base prices":
                ev, inc = (np.asarray(d.array(tm, n), dtype=float) for n in ("INCOMEEV", "INCOME"))
                elas_ev, elas = (np.asarray(d.array(tm, n), dtype=float) for n in ("UTILELASEV", "UTILELAS"))
                d.pending.pop("EVSCALFACT", None)
                d.values["EVSCALFACT"] = ev * elas_ev / (inc * elas)
                d.values["C00224"] = np.asarray(d.array(tm, "C00224"), dtype=float) - 0.01 * (ev - inc)
            return d
        drv = system.Driver(ck, make_data, cls.closure.exogenous(cls.sys), cls.closure.shock_list(cls.sys))
        v0 = system.read_values(ck.m, cls.data)
        out = {}
        for n in (1, cls.STEPS):
            totals, _ = drv.calculation(v0, "euler", n)
            out[n] = tuple(np.asarray(totals[v], dtype=float).ravel() for v in ("eqvar", "eqvarsum"))
        return out

    def test_johansen_agrees_and_the_scale_of_base_prices_keeps_the_steps_together(self):
        ev, evs = self.results["model"][1]
        np.testing.assert_allclose(evs, ev, rtol=1e-9)
        ev, evs = self.results["model"][self.STEPS]
        self.assertTrue(np.all(evs < ev * (1 - 3 * self.GAP)), (ev, evs))
        ev, evs = self.results["base prices"][self.STEPS]
        np.testing.assert_allclose(evs, ev, rtol=self.GAP)


if __name__ == "__main__":
    unittest.main()
