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
CONTRIBUTIONS = ["evc_pop", "evc_alloc", "evc_tot", "evc_invsav", "evc_endw", "evc_tech"]

# Each part against the parts it splits into: (total, [(part, axes summed)]).
PARTS = [
    ("evc_alloc", [(v, ()) for v in ("evc_qo", "evc_qfe", "evc_qfm", "evc_qfd", "evc_qpm", "evc_qpd",
                                     "evc_qgm", "evc_qgd", "evc_qxs", "evc_qim")]),
    ("evc_qo", [("evc_qo_i", (0,))]), ("evc_qfe", [("evc_qfe_i", (0,))]), ("evc_qfe_i", [("evc_qfe_ij", (1,))]),
    ("evc_qfm", [("evc_qfm_i", (0,))]), ("evc_qfm_i", [("evc_qfm_ij", (1,))]),
    ("evc_qfd", [("evc_qfd_i", (0,))]), ("evc_qfd_i", [("evc_qfd_ij", (1,))]),
    ("evc_qpm", [("evc_qpm_i", (0,))]), ("evc_qpd", [("evc_qpd_i", (0,))]),
    ("evc_qgm", [("evc_qgm_i", (0,))]), ("evc_qgd", [("evc_qgd_i", (0,))]),
    ("evc_qxs", [("evc_qxs_irs", (0, 2))]), ("evc_qim", [("evc_qim_isr", (0, 1))]),
    ("evc_endw", [("evc_endw_i", (0,)), ("evc_kb", ())]),
    ("evc_tech", [(v, ()) for v in ("evc_ao", "evc_afe", "evc_ava", "evc_af", "evc_atm", "evc_ams")]),
    ("evc_ao", [("evc_ao_j", (0,))]), ("evc_afe", [("evc_afe_ij", (0, 1))]), ("evc_ava", [("evc_ava_j", (0,))]),
    ("evc_af", [("evc_af_ij", (0, 1))]), ("evc_atm", [("evc_atm_mirs", (0, 1, 2))]),
    ("evc_ams", [("evc_ams_irs", (0, 1))]),
]

# The shares that sum to 1 over their second argument: earnings by source,
# revenue and quantity by sector.
SHARES = ["EARNSHR", "EREVSHR", "EQSHR"]

# Exogenous variables that relax an identity of the accounts the
# decomposition rests on: the slacks of the sluggish endowments' supply, of
# zero profits and of regional income. A shock to one is a change no
# contribution holds (the welfare change then parts from their sum), so they
# are not shocked here.
SLACKS = {"endwslack", "profitslk", "incslack"}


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
        """Per region, the equivalent variation (EVREG's eqvar) is the sum
        of the contributions. The shocks move the output tax power of the
        capital goods (ato): their sales are their costs (PTAX = 0, VOM =
        VOA), so its change is no revenue (TOUTRATIO) and no contribution,
        and nothing is left out."""
        cgds = [p - 1 for p in self.data.maps[12]]  # the capital goods among every good
        self.assertTrue(np.all(self.coef("PTAX")[cgds] == 0))
        self.assertGreater(np.abs(self.var("ato")[cgds]).max(), 1e-3)  # the shocks reach it
        ev = self.var("eqvar")
        total = sum(self.var(v) for v in CONTRIBUTIONS)
        rel = np.abs(ev - total) / np.abs(ev)
        self.assertLess(rel.max(), BOUND, (ev, total))

    def purchases_technology(self):
        """The farm sectors' purchased-input technology in the technology
        contribution, which no part of its own holds: 0.01 EVSCALFACT(r)
        SUM(f, (VIFA + VDFA)(goods, f, r) apurch(f, r)), from the data."""
        farm = [p - 1 for p in self.data.maps[22]]  # the farm sectors among the produced goods
        purchases = (self.coef("VIFA") + self.coef("VDFA"))[:, farm, :].sum(axis=0)
        return 0.01 * self.coef("EVSCALFACT") * (purchases * self.var("apurch")).sum(axis=0)

    def mobile_gain(self):
        """The mobile endowments' gain in the technology contribution, which
        no part of its own holds either: their users buy (1 + TRANMOBILE)
        mobshift more of them than their owners sell (the groups' supplies
        at their quantity shares), at the market price: 0.01 EVSCALFACT(r)
        SUM(j, VOM(m80(j), r) (1 + TRANMOBILE(j, r)) mobshift(j, r))."""
        mobile = [p - 1 for p in self.data.maps[80]]  # the mobile endowments among every good
        vom = self.coef("VOM")[mobile]
        return 0.01 * self.coef("EVSCALFACT") * (vom * (1 + self.coef("TRANMOBILE")) * self.var("mobshift")).sum(axis=0)

    def test_parts_add_up_to_their_totals(self):
        for total, parts in PARTS:
            with self.subTest(total=total):
                want = self.var(total)
                got = sum(self.var(p).sum(axis=axes) if axes else self.var(p) for p, axes in parts)
                if total == "evc_tech":
                    for term in (self.purchases_technology(), self.mobile_gain()):
                        self.assertGreater(np.abs(term).max(), 1e-3 * np.abs(want).max())
                        got = got + term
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
