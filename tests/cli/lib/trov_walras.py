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


def main(argv):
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
