"""Walras' law in a shocked run of trov, for trov_walras.sh.

The model omits one market: WALRAS sets the slack walrasgap to the difference
of the percentage changes of the supply of global saving (vinvsup, WALRAS_S:
the value of global investment, its world price pinvwld and quantity
globalcgds) and of its demand (vsavdem, WALRAS_D: the regions' saving SAVE at
psave + qsaving). Both flows are GLOBINV in the base (world saving equals
world net investment), so the slack's change in value is GLOBINV * walrasgap /
100: it must be 0 to within 1e-5 of the flows, |walrasgap| <= 1e-3.

The run's own definitions are checked alongside: vinvsup and vsavdem equal
their right-hand sides computed from the Solution file (pinvwld + globalcgds,
and the SAVE-weighted psave + qsaving with the base's SAVE), and the updated
data balance in levels as the base does: world saving (SAVE) equals world
net investment (the capital goods' costs less depreciation) to within 1e-5
of either, the Johansen run's updates being linear in its results.

    trov_walras.py SOLUTION BASE_DUMP UPDATED_DUMP VOCABULARY HAR_VALUES

A multi-step run is not held to a zero slack: E_PMMOBILE makes the change of
a mobile endowment's value (pm + qo) the groups' changes at their quantity
shares (QSHRMAGR, QSHRMNAGR), the model's own weights, while the value its
users pay moves at their revenue shares; the two shares part as the
groups' prices part, so the levels identity PM*QO = PMAGR*QAGR +
PMNAGR*QNAGR opens by second-order amounts. The regions' income counts the
endowments at PM*QO, the firms' costs at what they pay, so world saving
less world net investment is that gap, G (PM*QO less the payments: on the
synthetic data bases negative, some 2e-5 to 4e-5 of world saving for the
shocks of trov_walras.sh), and the slack records it:

    trov_walras.py --multistep SOLUTION BASE_DUMP UPDATED_DUMP VOCABULARY HAR_VALUES

computes G from the run's results and the base data alone (each mobile
endowment's base value VOM, the sum of its purchases VFM, compounded by pm
and qo; the purchases of each sector compounded by its group's price and
its demand qfe), and asserts:
- the updated data's world saving less world net investment is G, to the
  single precision of the flows (4e-7 of them) and the second-order part
  of the path (the income counts each step's change of an endowment's value
  at the step's payments: at most |G| times the largest log change of a
  mobile endowment's value);
- the slack is what G implies. Along the path WALRAS_D measures the change
  of world saving against the world net investment GLOBINV of each step
  (vsavdem = 100 dSAVE / GLOBINV), vinvsup is the change of GLOBINV, so
  walrasgap compounds 1 - dG / GLOBINV: ln(1 + walrasgap/100) = -G / GLOBINV(t)
  at some point t of the path (the mean-value theorem, G growing in one
  direction), GLOBINV(t) between its values at the start and the end. The
  slack must lie in that interval, widened by 1e-5 of the larger of vinvsup
  and vsavdem, the accuracy of the single-precision solution.
"""
import json
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "data_base"))
import dbcheck  # noqa: E402
import trov_solution  # noqa: E402


def flows(dump, vocab):
    """World saving and world net investment of a data base."""
    b = dbcheck.Base(dump, vocab)
    P = len(b.names[7])
    VDFA, VIFA, EVFA = b.c(19), b.c(20), b.c(18)
    cost = VDFA.sum(axis=0) + VIFA.sum(axis=0) + EVFA.sum(axis=0)   # (P, R)
    cg = b.pos(5, 7)
    reginv = cost[cg].sum(axis=0)
    SAVE, VDEP = b.c(8), b.c(24)
    assert cost.shape[0] == P
    return SAVE, reginv - VDEP


# The results the gap is computed from, named in one place.
NAMES = {"price": "pm", "supply": "qo", "farm price": "pmagr", "other price": "pmnagr", "demand": "qfe",
         "supply of saving": "vinvsup", "demand for saving": "vsavdem", "slack": "walrasgap"}


def mobile_gap(s, base, vocab):
    """G, the mobile endowments' value at PM*QO less what their users pay,
    in levels after the run, from the results and the base data, with the
    users' payments."""
    b = dbcheck.Base(base, vocab)
    VFM = b.c(21)                                   # (endowment, sector, region)
    E, P = len(b.names[6]), len(b.names[7])
    R = VFM.shape[2]
    mob = b.pos(25, 6)                              # mobile endowments in set 6
    goods = b.pos(25, 9)                            # ... and in set 9 (every good)
    farm, other = b.pos(12, 7), b.pos(13, 7)

    def res(name, dims):
        return np.asarray(s[NAMES[name]], dtype=float).reshape(dims, order="F") / 100.0

    N9 = len(b.names[9])
    pm, qo = res("price", (N9, R)), res("supply", (N9, R))
    pma, pmn = res("farm price", (len(mob), R)), res("other price", (len(mob), R))
    qfe = res("demand", (E, P, R))
    income = paid = 0.0
    moved = 0.0
    for a, (e, g) in enumerate(zip(mob, goods)):
        vom = VFM[e].sum(axis=0)                    # (region)
        income += float((vom * (1 + pm[g]) * (1 + qo[g])).sum())
        moved = max(moved, float(np.max(np.abs(np.log1p(pm[g]) + np.log1p(qo[g])))))
        for group, price in ((farm, pma[a]), (other, pmn[a])):
            paid += float((VFM[e][group] * (1 + price)[np.newaxis, :] * (1 + qfe[e][group])).sum())
    return income - paid, paid, moved


def multistep(argv):
    sl, base_path, upd_path, vocab_path, tool = argv[1:6]
    vocab = json.load(open(vocab_path))
    base = json.load(open(base_path))
    s = trov_solution.Solution(tool, sl)
    fails = []
    gap, paid, moved = mobile_gap(s, base, vocab)
    save0, netinv0 = flows(base, vocab)
    save1, netinv1 = flows(json.load(open(upd_path)), vocab)
    ws, wi = float(save1.sum()), float(netinv1.sum())
    drift = ws - wi
    # The regions' income takes each step's change of an endowment's value
    # at the step's data (the users' payments), PM*QO compounds it at its
    # own level: the two part by the gap times the change, at most |G| times
    # the largest log change of a mobile endowment's value. Beside it, the
    # rounding of the single-precision data.
    tol = 4e-7 * ws + abs(gap) * moved
    if not abs(drift - gap) <= tol:
        fails.append(f"updated data: world saving less net investment {drift:.7g}, the mobile endowments' "
                     f"gap {gap:.7g} (bound {tol:.3g})")
    sup, dem, slack = (s[NAMES[v]][0] for v in ("supply of saving", "demand for saving", "slack"))
    gi0 = float(netinv0.sum())
    gi1 = gi0 * (1 + sup / 100)
    ends = sorted(100 * np.expm1(-gap / g) for g in (gi0, gi1))
    widen = 1e-5 * max(abs(sup), abs(dem))
    if not ends[0] - widen <= slack <= ends[1] + widen:
        fails.append(f"slack walrasgap = {slack:.7g} per cent, the gap implies {ends[0]:.7g} to {ends[1]:.7g} "
                     f"(widened by {widen:.2g})")
    # The gap is the model's, not rounding's: well beyond the flows' precision.
    if not abs(gap) > 10 * 4e-7 * ws:
        fails.append(f"the gap {gap:.3g} is no larger than rounding ({4e-7 * ws:.3g}): the run does not show it")
    if fails:
        print("\n".join("FAIL: " + f for f in fails))
        return 1
    print(f"slack {slack:.5g} per cent (the gap implies {ends[0]:.5g} to {ends[1]:.5g}); mobile endowments' gap "
          f"{gap:.6g} ({gap / paid:.3g} of their value, {gap / ws:.3g} of world saving), updated world saving less "
          f"net investment {drift:.6g} (bound {tol:.2g})")
    return 0


def main(argv):
    if argv[1] == "--multistep":
        return multistep(argv[1:])
    sl, base_path, upd_path, vocab_path, tool = argv[1:6]
    vocab = json.load(open(vocab_path))
    s = trov_solution.Solution(tool, sl)
    fails = []
    sup, dem, slack = (s[v][0] for v in ("vinvsup", "vsavdem", "walrasgap"))
    if not abs(slack) <= 1e-3:
        fails.append(f"Walras slack walrasgap = {slack:.6g} per cent, beyond 1e-5 of the flows (supply {sup:.6g}, "
                     f"demand {dem:.6g} per cent)")
    # The two sides as their equations define them.
    want_sup = s["pinvwld"][0] + s["globalcgds"][0]
    if not abs(sup - want_sup) <= 1e-5 * max(1.0, abs(want_sup)):
        fails.append(f"vinvsup {sup:.7g}, its price and quantity give {want_sup:.7g}")
    save0, netinv0 = flows(json.load(open(base_path)), vocab)
    r = np.asarray(s["psave"]) + np.asarray(s["qsaving"])
    want_dem = float((save0 * r).sum() / save0.sum())
    if not abs(dem - want_dem) <= 1e-5 * max(1.0, abs(want_dem)):
        fails.append(f"vsavdem {dem:.7g}, the regions' saving gives {want_dem:.7g}")
    if abs(save0.sum() - netinv0.sum()) > 1e-9 * save0.sum():
        fails.append(f"base: world saving {save0.sum()} and net investment {netinv0.sum()} differ")
    save1, netinv1 = flows(json.load(open(upd_path)), vocab)
    ws, wi = float(save1.sum()), float(netinv1.sum())
    if not abs(ws - wi) <= 1e-5 * max(ws, wi):
        fails.append(f"updated data: world saving {ws:.8g}, world net investment {wi:.8g}")
    if fails:
        print("\n".join("FAIL: " + f for f in fails))
        return 1
    print(f"slack {slack:.3g} per cent of supply {sup:.6g} and demand {dem:.6g}; updated world saving {ws:.8g}, "
          f"net investment {wi:.8g}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
