"""trov's independent solve under its standard closure (examples/trov/
closure.cmf) on the synthetic data base, for random shocks to the closure's
exogenous variables: the welfare decomposition adds up to each region's
equivalent variation, its parts to their totals, and the poverty data's
shares, updated by the transcript's updates from that solve, still sum to 1.

The identities hold exactly in the linear system; the solve's rounding is
far below the bound of 1e-6 relative."""

import os
import sys
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import closure  # noqa: E402
import source  # noqa: E402
import system  # noqa: E402
from test_checker import CORE, EXTENSION, TOOLS, checked, synthetic_base  # noqa: E402

CLOSURE = os.path.normpath(os.path.join(HERE, "..", "..", "examples", "trov", "closure.cmf"))
BOUND = 1e-6

# The contributions of a region's welfare change (EV_DECOMPOSITION's parts):
# population, allocative effects of taxes, terms of trade, investment and
# saving prices, endowments, technology.
CONTRIBUTIONS = ["v00210", "v00234", "v00236", "v00237", "v00238", "v00240"]

# Each part against the parts it splits into: (total, [(part, axes summed)]).
PARTS = [
    ("v00234", [(v, ()) for v in ("v00211", "v00213", "v00216", "v00219", "v00222", "v00224", "v00226", "v00228",
                                  "v00230", "v00232")]),
    ("v00211", [("v00212", (0,))]), ("v00213", [("v00214", (0,))]), ("v00214", [("v00215", (1,))]),
    ("v00216", [("v00217", (0,))]), ("v00217", [("v00218", (1,))]),
    ("v00219", [("v00220", (0,))]), ("v00220", [("v00221", (1,))]),
    ("v00222", [("v00223", (0,))]), ("v00224", [("v00225", (0,))]),
    ("v00226", [("v00227", (0,))]), ("v00228", [("v00229", (0,))]),
    ("v00230", [("v00231", (0, 2))]), ("v00232", [("v00233", (0, 1))]),
    ("v00238", [("v00239", (0,)), ("v00253", ())]),
    ("v00240", [(v, ()) for v in ("v00241", "v00243", "v00245", "v00247", "v00249", "v00251")]),
    ("v00241", [("v00242", (0,))]), ("v00243", [("v00244", (0, 1))]), ("v00245", [("v00246", (0,))]),
    ("v00247", [("v00248", (0, 1))]), ("v00249", [("v00250", (0, 1, 2))]), ("v00251", [("v00252", (0, 1))]),
]

# The shares that sum to 1 over their second argument: earnings by source,
# revenue and quantity by sector.
SHARES = ["EARNSHR", "EREVSHR", "EQSHR"]

# Exogenous variables that relax an identity of the accounts the
# decomposition rests on: the slacks of the sluggish endowments' supply, of
# zero profits and of regional income, and the shift of the mobile
# endowments' composite price. A shock to one is a change no contribution
# holds (the welfare change then parts from their sum), so they are not
# shocked here.
SLACKS = {"endwslack", "v00102", "v00136", "v00151"}


@unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
class StandardClosureSolveTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        ck = checked(source.merge([source.read(p) for p in CORE + EXTENSION]))
        cls.m, cls.data = ck.m, synthetic_base(ck)
        sys_ = system.System(ck, cls.data)
        exogenous = closure.CommandClosure(CLOSURE).exogenous(sys_)
        rng = np.random.default_rng(54)
        shocks = [(name, system.Components([k]), float(rng.normal()))
                  for name, comps in exogenous if name not in SLACKS for k in comps]
        cls.sol = sys_.solve(exogenous, shocks)
        cls.changes = sys_.changes(cls.sol)

    def var(self, name):
        return np.asarray(self.sol[name], dtype=float)

    def coef(self, name):
        return np.asarray(self.data.array(self.m.tm, name), dtype=float)

    def test_contributions_add_up_to_the_welfare_change(self):
        """Per region, the equivalent variation (EVREG's v00205) is the sum
        of the contributions, less the one change they leave out: the
        output-tax revenue on capital goods at their price. Capital goods are
        bought at their supply price ps (PRCGOODS), not at the market price
        pm that the output tax sets apart from it, so the revenue change
        -VOA ato (TOUTRATIO) reaches income but no contribution; with the
        base's zero tax on capital goods (PTAX = 0) it is the whole gap."""
        cgds = [p - 1 for p in self.data.maps[12]]  # the capital goods among every good
        self.assertTrue(np.all(self.coef("PTAX")[cgds] == 0))
        left_out = -0.01 * self.coef("EVSCALFACT") * (self.coef("VOA")[cgds] * self.var("ato")[cgds]).sum(axis=0)
        ev = self.var("v00205")
        total = sum(self.var(v) for v in CONTRIBUTIONS)
        self.assertTrue(np.all(np.abs(left_out) > 1e-3 * np.abs(ev)))  # the shocks reach it
        rel = np.abs(ev - total - left_out) / np.abs(ev)
        self.assertLess(rel.max(), BOUND, (ev, total, left_out))

    def test_parts_add_up_to_their_totals(self):
        for total, parts in PARTS:
            with self.subTest(total=total):
                want = self.var(total)
                got = sum(self.var(p).sum(axis=axes) if axes else self.var(p) for p, axes in parts)
                self.assertEqual(got.shape, want.shape)
                self.assertLess(np.abs(got - want).max(), BOUND * np.abs(want).max())

    def test_updated_shares_sum_to_one(self):
        for name in SHARES:
            with self.subTest(share=name):
                base = self.coef(name)
                change = np.asarray(self.changes[name], dtype=float)
                self.assertLess(np.abs(base.sum(axis=1) - 1).max(), BOUND)
                self.assertGreater(np.abs(change).max(), 1e-3)  # the solve moves them
                self.assertLess(np.abs((base + change).sum(axis=1) - 1).max(), BOUND)


if __name__ == "__main__":
    unittest.main()
