"""dbcheck: does a data base of trov balance?

    python3 dbcheck.py DUMP.json VOCABULARY.json
    python3 dbcheck.py --relative 1e-5 DUMP.json VOCABULARY.json   # updated data

DUMP.json holds the headers of the data files as `mkdb --dump` prints them
(read through the program's Header Array reader); the vocabulary says which
header holds which coefficient or set. Every identity that balance needs is
checked on its own, from the accounting of the model's formulas: each failure
is one line naming the identity and the elements where it breaks. Exit status
0 when all hold, 1 otherwise.

Sets that the data do not hold are made here as the vocabulary says the model
makes them: a union or difference of two sets, or the elements of a set where
an integer coefficient is positive (the sluggish endowments); the sets the
model lists itself have the vocabulary's elements.

Flows are whole numbers below 2**20, so every sum here is exact in double
precision and the identities are compared for equality. The tax bands below
are the design of our data base (rates times their bases, rounded to whole
numbers, hence the allowance of 1).

The updated data of a simulation (--relative TOL) are no longer whole numbers
nor multiples of 1/1024, and the taxes leave their design bands: there every
identity holds within TOL of the larger of its two sides (a share sum within
TOL of 1), and the rules of the design (whole flows, share grid, tax bands)
are not checked. The signs, ranges and orderings the model's formulas need
are checked as for a base.
"""

import json
import re
import sys

import numpy as np

# Design bands of the implied taxes: (lowest, highest) rate on the base.
BANDS = {
    "purchase tax": (0.0, 0.16),
    "endowment purchase tax": (0.0, 0.16),
    "output tax": (-0.05, 0.12),
    "income tax": (0.0, 0.31),
    "export tax": (-0.05, 0.09),
    "import tax": (0.0, 0.21),
}
FLOW_LIMIT = 2 ** 20
SHARE_UNIT = 1024


class Base:
    def __init__(self, dump, vocab):
        self.dump, self.vocab = dump, vocab
        self.names = {}
        self.where = {row["coef"]: (row["file"], row["header"]) for row in vocab["coefficients"]}
        self.rank = {row["coef"]: len(row["args"]) for row in vocab["coefficients"]}
        self.args = {row["coef"]: row["args"] for row in vocab["coefficients"]}
        for row in vocab["sets"]:
            if "file" in row:
                h = dump.get(row["file"], {}).get(row["header"])
                if h is not None:
                    self.names[row["set"]] = list(h["values"])
            elif "listed" in row:  # the model lists them itself
                self.names[row["set"]] = list(row["listed"])
        for row in vocab["sets"]:  # in set order: a made set follows the sets it is made from
            made = row.get("made")
            if made is None:
                continue
            if "union" in made:
                a, c = (self.names.get(n, []) for n in made["union"])
                self.names[row["set"]] = a + [e for e in c if e not in a]
            elif "difference" in made:
                a, c = (self.names.get(n, []) for n in made["difference"])
                self.names[row["set"]] = [e for e in a if e not in c]
            elif "positive" in made:
                flags = self.c(made["positive"])
                self.names[row["set"]] = [e for e, f in zip(self.names.get(made["within"], []), flags) if f > 0]

    def c(self, n):
        f, h = self.where[n]
        x = self.dump[f][h]
        a = np.array(x["values"], dtype=float)
        # The file may give a header more dimensions than its arguments, of size 1.
        dims = list(x["dims"])[: self.rank[n]]
        return a.reshape(dims, order="F")

    def pos(self, small, big):
        """Positions of the elements of set `small` in set `big`."""
        return [self.names[big].index(e) for e in self.names[small]]


def bounds(text):
    """The bounds of a range restriction: [(operator, number)]."""
    return [(op, float(num)) for op, num in re.findall(r"(GE|GT|LE|LT)([^GL]+)", text)]


HOLDS = {"GE": np.greater_equal, "GT": np.greater, "LE": np.less_equal, "LT": np.less}


def label(b, sets, idx):
    return "(" + ",".join(b.names[s][i] for s, i in zip(sets, idx)) + ")"


def check(dump, vocab, relative=None):
    """The identities broken, one line each; relative: the tolerance of
    updated data (None: a base, compared exactly, its design rules too)."""
    out = []
    b = Base(dump, vocab)

    def differ(x, y):
        """Where the two sides of an identity differ (element by element)."""
        x, y = np.asarray(x, dtype=float), np.asarray(y, dtype=float)
        if relative is None:
            return x != y
        return np.abs(x - y) > relative * np.maximum(np.abs(x), np.abs(y))
    N = {s: len(v) for s, v in b.names.items()}

    def fail(identity, text):
        out.append("%s: %s" % (identity, text))

    # Sets: none empty, the size rules, elements unique, subsets inside.
    for s in sorted(N):
        if N[s] == 0:
            fail("empty set", "set %d" % s)
        if len(set(b.names[s])) != N[s]:
            fail("repeated element", "set %d" % s)
    if N.get(8) != N.get(2, 0) + N.get(6, 0):
        fail("size of demanded goods", "set 8 has %s elements, sets 2 and 6 %s and %s" % (N.get(8), N.get(2), N.get(6)))
    if N.get(7) != N.get(2, 0) + N.get(5, 0):
        fail("size of produced goods", "set 7 has %s elements, sets 2 and 5 %s and %s" % (N.get(7), N.get(2), N.get(5)))
    # Sets 36 and 37 have the fixed extents of the coefficients over them;
    # set 27 holds the two sector groups whose supplies of each mobile
    # endowment the model ties; set 49 the ten income kinds, one for each
    # real poverty-income equation.
    for s, n in ((36, 3), (37, 2), (27, 2), (49, 10)):
        if N.get(s) != n:
            fail("fixed set size", "set %d has %s elements, not %d" % (s, N.get(s), n))
    for small, big in ((3, 2), (2, 7), (5, 7), (2, 8), (6, 8), (12, 7), (13, 7), (16, 2), (17, 2), (18, 12),
                       (19, 12), (20, 2), (21, 2), (26, 6), (36, 6), (37, 6), (34, 1), (32, 31),
                       (36, 25), (37, 25), (26, 25)):
        missing = [e for e in b.names.get(small, []) if e not in b.names.get(big, [])]
        if missing:
            fail("subset", "set %d element %s not in set %d" % (small, ",".join(missing), big))
    # Sets that split another between them: every element in exactly one.
    for whole, parts in ((7, (12, 13)), (2, (16, 17)), (12, (18, 19)), (2, (20, 21)), (6, (24, 25))):
        count = {e: sum(b.names.get(p, []).count(e) for p in parts) for e in b.names.get(whole, [])}
        bad = [e for e, k in count.items() if k != 1]
        if bad:
            fail("partition", "set %d element %s not in exactly one of sets %d and %d" % ((whole, ",".join(bad)) + parts))
    if N.get(34, 0) >= N.get(1, 0):
        fail("regions with household tables", "set 34 is not a proper part of set 1")
    if out:
        return out  # the arrays below are indexed by these sets

    R, T, P, E = N[1], N[2], N[7], N[6]
    tr_in_prod, cg_in_prod = b.pos(2, 7), b.pos(5, 7)
    marg = b.pos(3, 2)

    flows = {n: b.c(n) for n in list(range(8, 30)) + [83, 90]}
    for n, a in (flows.items() if relative is None else ()):
        f, h = b.where[n]
        bad = np.argwhere((a != np.round(a)) | (np.abs(a) >= FLOW_LIMIT))
        for idx in bad:
            fail("whole flow below 2^20", "%s %s" % (h.strip(), tuple(int(i) for i in idx)))
    VDGA, VDGM, VIGA, VIGM, VDPA, VDPM, VIPA, VIPM = (flows[n] for n in range(9, 17))
    EVOA, EVFA, VDFA, VIFA, VFM, VIFM, VDFM, VDEP = (flows[n] for n in range(17, 25))
    VIMS, VIWS, VXWD, VXMD, VST = (flows[n] for n in range(25, 30))
    SAVE, VKB, VTMFSD = flows[8], flows[83], flows[90]

    # Free flows positive.
    for n in (10, 12, 14, 16, 21, 22, 23, 28, 29, 90, 24, 83):
        a = flows[n]
        for idx in np.argwhere(a <= 0):
            fail("positive flow", "%s %s" % (b.where[n][1].strip(), tuple(int(i) for i in idx)))

    # Import supply by source equals import use by agent, in each region.
    supply = VIMS.sum(axis=1)
    use = VIFM.sum(axis=1) + VIPM + VIGM
    for i in range(T):
        for s in range(R):
            if differ(supply[i, s], use[i, s]):
                fail("import supply equals import use", "%s supply %g, use %g" % (label(b, (2, 1), (i, s)), supply[i, s], use[i, s]))

    # Margin services supplied equal those used in transport, world-wide.
    for m in range(N[3]):
        sup, used = VST[m].sum(), VTMFSD[m].sum()
        if differ(sup, used):
            fail("margin supply equals margin use", "(%s) supplied %g, used %g" % (b.names[3][m], sup, used))

    # Imports at world prices: exports at world prices plus their margins.
    cif = VXWD + VTMFSD.sum(axis=0)
    for idx in np.argwhere(differ(cif, VIWS)):
        i, r, s = idx
        fail("exports at world prices plus margins", "%s exports and margins %g, imports at world prices %g"
             % (label(b, (2, 1, 1), idx), cif[i, r, s], VIWS[i, r, s]))

    # Sales and output of each good and sector.
    VFA = np.zeros((N[8], P, R))                             # purchases of the demanded goods
    VFA[b.pos(6, 8)] = EVFA
    VFA[b.pos(2, 8)] += VDFA + VIFA
    VOA_prod = VFA.sum(axis=0)                               # (P, R): costs of each sector
    VDM = VDFM.sum(axis=1) + VDPM + VDGM
    sales = VDM + VXMD.sum(axis=2)
    for k, i in enumerate(marg):
        sales[i] += VST[k]
    ptax = np.zeros((P, R))
    for i, j in enumerate(tr_in_prod):
        ptax[j] = sales[i] - VOA_prod[j]
    VOM_endw = VFM.sum(axis=1)
    reginv = np.zeros(R)
    for j in cg_in_prod:
        reginv += VOA_prod[j]

    def band(identity, taxes, base_, sets):
        if relative is not None:
            return
        lo, hi = BANDS[identity]
        bad = (taxes < lo * base_ - 1) | (taxes > hi * base_ + 1)
        for idx in np.argwhere(bad):
            t, v = taxes[tuple(idx)], base_[tuple(idx)]
            fail(identity, "%s tax %g on %g, outside %g to %g of it" % (label(b, sets, idx), t, v, lo, hi))

    for agents, market, sets in ((VDFA, VDFM, (2, 7, 1)), (VIFA, VIFM, (2, 7, 1)), (VDPA, VDPM, (2, 1)),
                                 (VIPA, VIPM, (2, 1)), (VDGA, VDGM, (2, 1)), (VIGA, VIGM, (2, 1))):
        band("purchase tax", agents - market, market, sets)
    band("endowment purchase tax", EVFA - VFM, VFM, (6, 7, 1))
    tr = ptax[tr_in_prod]
    band("output tax", tr, VOA_prod[tr_in_prod], (2, 1))
    band("income tax", VOM_endw - EVOA, VOM_endw, (6, 1))
    band("export tax", VXWD - VXMD, VXMD, (2, 1, 1))
    band("import tax", VIMS - VIWS, VIWS, (2, 1, 1))

    # Regional income from factor payments and tax revenue equals
    # expenditure plus saving.
    fy = VOM_endw.sum(axis=0) - VDEP
    tgc = (VDGA - VDGM + VIGA - VIGM).sum(axis=0)
    tpc = (VDPA - VDPM + VIPA - VIPM).sum(axis=0)
    tiu = (VDFA - VDFM + VIFA - VIFM).sum(axis=(0, 1))
    tfu = (EVFA - VFM).sum(axis=(0, 1))
    tout = ptax.sum(axis=0)
    tex = (VXWD - VXMD).sum(axis=(0, 2))
    tim = (VIMS - VIWS).sum(axis=(0, 1))
    income = fy + tgc + tpc + tiu + tfu + tout + tex + tim
    spend = (VDPA + VIPA).sum(axis=0) + (VDGA + VIGA).sum(axis=0) + SAVE
    for r in range(R):
        if differ(income[r], spend[r]):
            fail("regional income equals expenditure plus saving",
                 "(%s) income %g, expenditure and saving %g" % (b.names[1][r], income[r], spend[r]))
        if SAVE[r] <= 0:
            fail("positive saving", "(%s) %g" % (b.names[1][r], SAVE[r]))
        if not 0 < VDEP[r] < reginv[r]:
            fail("depreciation below investment", "(%s) depreciation %g, investment %g" % (b.names[1][r], VDEP[r], reginv[r]))

    # World saving equals world net investment.
    ws, wi = SAVE.sum(), (reginv - VDEP).sum()
    if differ(ws, wi):
        fail("world saving equals world net investment", "saving %g, net investment %g" % (ws, wi))

    # The check of initial values: every coefficient with a required range.
    for row in vocab["coefficients"]:
        if "range" not in row:
            continue
        a = b.c(row["coef"])
        ok = np.ones(a.shape, dtype=bool)
        for op, num in bounds(row["range"]):
            ok &= HOLDS[op](a, num)
        for idx in np.argwhere(~ok):
            fail("range of initial values", "%s %s %g not %s" % (row["header"], label(b, row["args"], idx),
                                                              a[tuple(idx)], row["range"]))

    # Capital income above depreciation: the gross-to-net ratio of the rate
    # of return divides by their difference.
    cap = EVOA[b.pos(26, 6)].sum(axis=0)
    for r in range(R):
        if not cap[r] > VDEP[r]:
            fail("capital income above depreciation", "(%s) capital income %g, depreciation %g" % (b.names[1][r], cap[r], VDEP[r]))

    # Parameters the formulas divide by or take logarithms of.
    slug = b.c(7)
    for k, f in enumerate(slug):
        if f not in (0, 1):
            fail("endowment flag", "(%s) %g" % (b.names[6][k], f))
    for n, what in ((56, "positive elasticity"), (89, "positive elasticity"), (61, "positive elasticity"),
                    (71, "positive elasticity"), (74, "positive elasticity"), (75, "positive elasticity"),
                    (80, "positive elasticity"), (86, "positive elasticity"), (113, "positive elasticity"),
                    (184, "positive price"), (187, "positive subsistence"), (201, "positive count")):
        a = b.c(n)
        for idx in np.argwhere(a <= 0):
            fail(what, "%s %s" % (b.where[n][1].strip(), tuple(int(i) for i in idx)))
    # The transformation elasticities: a supply at one of them falls as the
    # composite price of its endowment rises, so each must be negative for
    # it to rise with its own price.
    for n in (108, 135):
        a = b.c(n)
        for idx in np.argwhere(a >= 0):
            fail("negative transformation elasticity", "%s %s" % (b.where[n][1].strip(), tuple(int(i) for i in idx)))
    subp = b.c(65)
    for idx in np.argwhere((subp <= 0) | (subp >= 1)):
        fail("substitution parameter inside 0 to 1", label(b, (2, 1), idx))

    # Shares: multiples of 1/1024 summing to exactly 1 over their own set.
    for n, axis, sets in ((185, 0, (1,)), (186, 0, (1,)), (200, 1, (33, 30, 34)), (205, 1, (33, 32, 30, 34)),
                          (206, 1, (33, 32, 30, 34))):
        a = b.c(n)
        name = "%s shares" % b.where[n][1].strip()
        if relative is None:
            for idx in np.argwhere(a * SHARE_UNIT != np.round(a * SHARE_UNIT)):
                fail(name + " in 1/1024", str(tuple(int(i) for i in idx)))
        tot = a.sum(axis=axis)
        for idx in np.argwhere(differ(tot, 1.0)):
            fail(name + " sum to 1", "%s sum %r" % (label(b, sets, idx), float(tot[tuple(idx)])))

    # Household consumption above subsistence, every category with a good.
    gamm, qpup = b.c(187), b.c(190)
    preg = b.pos(34, 1)
    for v in range(N[33]):
        for i in range(N[35]):
            for r, rr in enumerate(preg):
                if not qpup[v, i, r] > gamm[i, rr]:
                    fail("consumption above subsistence", label(b, (33, 35, 34), (v, i, r)))
    codes, goods = b.c(182), b.c(183)
    if len(set(codes.tolist())) != len(codes):
        fail("category codes distinct", str(codes.tolist()))
    for k, code in enumerate(codes):
        if not (goods == code).any():
            fail("category with goods", "(%s) code %g" % (b.names[35][k], code))
    # The income elasticity of utility per person divides by
    # X = sum_i (c186 - c185)(i) ln(aQPUP - c187)(i) - (1 + e^c189)^2 / e^c189.
    c185, c186, c189 = b.c(185), b.c(186), b.c(189)
    for v in range(N[33]):
        for r, rr in enumerate(preg):
            if not (qpup[v, :, r] > gamm[:, rr]).all():
                continue  # named above
            e = np.exp(c189[v, r])
            x = ((c186[:, rr] - c185[:, rr]) * np.log(qpup[v, :, r] - gamm[:, rr])).sum() - (1 + e) ** 2 / e
            if not x < 0:
                fail("divisor of the utility elasticity", "%s %g" % (label(b, (33, 34), (v, r)), x))
    return out


def main(argv):
    relative = None
    if len(argv) == 5 and argv[1] == "--relative":
        relative = float(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) != 3:
        print("usage: dbcheck.py [--relative TOL] DUMP.json VOCABULARY.json", file=sys.stderr)
        return 2
    with open(argv[1]) as f:
        dump = json.load(f)
    with open(argv[2]) as f:
        vocab = json.load(f)
    msgs = check(dump, vocab, relative)
    for m in msgs:
        print(m)
    print("%d identities broken" % len(msgs) if msgs else "balanced")
    return 1 if msgs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
