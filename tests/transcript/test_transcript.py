"""Tests of the transcript: against trov's description, the worked cases of the
routines, the extents on random data, the sympy reading, and the refusals of
malformed transcriptions."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

import transcript as t

MODEL = t.Model.load()
ROUTINES = t.load(MODEL)
BY_NUMBER = {r.number: r for r in ROUTINES}


def fixture(text):
    """Routines read from a transcription text (a file of its own)."""
    with tempfile.NamedTemporaryFile("w", suffix=".tr", delete=False) as f:
        f.write(text)
    try:
        return t.read_file(f.name)
    finally:
        os.unlink(f.name)


def shape(name, sizes):
    return t.Data(sizes).shape(MODEL, name)


def random_data(sizes, maps, names, seed, low=0.5, high=2.0):
    rng = np.random.default_rng(seed)
    # sorted, so that each name gets the same values whatever the hash seed
    values = {n: rng.uniform(low, high, size=shape(n, sizes)) for n in sorted(names)}
    return t.Data(sizes, maps, values)


def operands_of(r):
    import ast
    names = set()
    trees = [x[2] for x in r.terms] + [p.expr for p in r.parts] + [e for e in (r.check, r.member) if e is not None]
    for tree in trees:
        for n in ast.walk(tree):
            if isinstance(n, ast.Call) and isinstance(n.func, ast.Name):
                if n.func.id not in t.BUILTINS and not t.SUBSET_RE.match(n.func.id):
                    names.add(n.func.id)
            elif isinstance(n, ast.Name) and n.id in MODEL.operands:
                names.add(n.id)
    if r.target is not None:
        names.add(r.target[0])
    return names


# Distinct sizes for every set the transcribed routines use, and subset maps
# that are not the identity, so that a slip of set or map shows.
SIZES = {1: 3, 2: 4, 3: 2, 6: 3, 7: 2, 9: 7, 12: 2, 13: 1, 16: 2, 17: 3, 24: 2, 25: 1,
         27: 2, 30: 5, 31: 4, 32: 2, 33: 3, 34: 2, 35: 4, 18: 2, 19: 1, 20: 2, 21: 3, 8: 7, 4: 2, 5: 1, 26: 1,
         36: 3, 37: 2, 49: 4}
MAPS = {13: [2, 4, 5, 7], 16: [6, 1, 3], 17: [3, 6], 39: [4, 1, 3], 35: [2, 4], 1: [1, 2], 14: [6, 2],
        22: [2, 1], 24: [5, 3], 25: [1], 26: [2], 75: [1, 3], 78: [3],
        43: [2, 1], 45: [2, 1], 49: [2], 51: [1], 59: [4, 1, 3], 62: [7, 2, 5], 55: [3, 2], 58: [5, 4],
        7: [5, 6, 7], 8: [1, 2, 3, 4], 76: [5, 7], 79: [7], 2: [2, 3], 15: [4, 5], 12: [1],
        57: [3, 2], 87: [1], 77: [6, 3], 80: [7], 88: [2], 89: [1], 91: [3, 1], 92: [2, 3, 1], 95: [3, 1], 139: [3],
        90: [3, 1], 98: [2], 112: [1], 122: [2], 99: [1], 100: [1], 101: [1], 113: [1], 114: [1], 123: [1],
        105: [4], 108: [6], 111: [4], 118: [7], 121: [2], 126: [5], 125: [2], 127: [4], 128: [1],
        129: [3], 130: [1], 131: [2], 132: [4], 133: [3], 134: [1], 135: [2], 136: [4], 137: [3], 138: [2]}


class DescriptionTest(unittest.TestCase):
    def test_transcriptions_match_the_description(self):
        self.assertEqual(t.coverage(MODEL, ROUTINES), [])
        kinds = {}
        for r in ROUTINES:
            kinds[r.kind] = kinds.get(r.kind, 0) + 1
        self.assertEqual(kinds.get("submatrix"), MODEL.d["totals"]["compiled_submatrices"])
        self.assertEqual(kinds.get("formula") + kinds.get("assertion") + kinds.get("setformula"),
                         MODEL.d["totals"]["formula_routines"])
        self.assertEqual(sorted(r.number for r in ROUTINES if r.kind in ("formula", "assertion", "setformula")),
                         MODEL.d["routines"]["formula"])
        self.assertEqual(kinds.get("backsolve"), MODEL.d["totals"]["backsolve_routines"])
        self.assertEqual(kinds.get("update"), MODEL.d["totals"]["update_routines"])
        self.assertEqual(sorted(r.number for r in ROUTINES if r.kind == "update"), MODEL.d["routines"]["update"])
        self.assertEqual(sorted(r.number for r in ROUTINES if r.kind == "backsolve"),
                         MODEL.d["routines"]["backsolve"])
        # the first equation block's fifteen compiled submatrices
        self.assertEqual(sorted(r.number for r in ROUTINES if r.block == "m00022"),
                         [372, 373, 378, 379, 383, 388, 396, 399, 404, 405, 408, 409, 412, 413, 416])

    def test_missing_extra_and_misnumbered_transcriptions_fail(self):
        def damaged(change):
            rs = t.read_all()
            change(rs)
            return t.coverage(MODEL, rs)

        def renumber(rs, old, new):
            next(r for r in rs if r.number == old).number = new

        def set_head(rs, n, field, value):
            next(r for r in rs if r.number == n).head[field] = value

        cases = [
            ("missing", lambda rs: rs.remove(next(r for r in rs if r.number == 1644)), "backsolve 1644"),
            ("missing update", lambda rs: rs.remove(next(r for r in rs if r.number == 1670)), "update 1670"),
            ("update statements", lambda rs: set_head(rs, 1670, "statement", [198, 199]), "statement [198, 199]"),
            ("update kind", lambda rs: set_head(rs, 1769, "update", "p"), "update 'p'"),
            ("missing submatrix", lambda rs: rs.remove(next(r for r in rs if r.number == 405)), "submatrix 405"),
            ("missing block", lambda rs: [rs.remove(r) for r in [r for r in rs if r.block == "m00055"]],
             "submatrix 1617"),
            ("submatrix's variable renamed", lambda rs: set_head(rs, 563, "variable", "del_taxrexp"),
             "routine 563 has variable 'del_taxrexp' where the description has 'del_taxrout'"),
            ("twice", lambda rs: rs.append(next(r for r in rs if r.number == 1619)), "transcribed twice"),
            ("extra", lambda rs: renumber(rs, 1649, 1700), "not a routine of the description"),
            ("misnumbered", lambda rs: renumber(rs, 373, 374), "not a routine of the description"),
            ("wrong kind", lambda rs: (rs.remove(next(r for r in rs if r.number == 1)), renumber(rs, 1619, 1)),
             "is a formula, not a backsolve"),
            ("missing formula", lambda rs: rs.remove(next(r for r in rs if r.number == 170)), "formula 170"),
            ("missing assertion", lambda rs: rs.remove(next(r for r in rs if r.number == 7)), "assertion 7"),
            ("assertion statement", lambda rs: set_head(rs, 4, "statement", 115), "statement 115"),
            ("set formula's set", lambda rs: set_head(rs, 8, "set", 25), "set 25"),
            ("set formula's subset", lambda rs: set_head(rs, 8, "subset", 78), "subset 78"),
            ("cell", lambda rs: set_head(rs, 383, "cell", [3, 5]), "cell [3, 5]"),
            ("statement", lambda rs: set_head(rs, 1626, "statement", 560), "statement 560"),
            ("equation", lambda rs: set_head(rs, 1648, "equation_no", 3), "equation_no 3"),
            ("variable", lambda rs: set_head(rs, 399, "variable", "yp"), "variable 'yp'"),
        ]
        for label, change, text in cases:
            with self.subTest(label):
                problems = damaged(change)
                self.assertTrue(any(text in p for p in problems), problems)


class WorkedCaseTest(unittest.TestCase):
    """The worked cases of the routines, each against a closed form."""

    def govu_data(self, sizes):
        d = random_data(sizes, MAPS, ["VGA", "GOVEXP", "GMSHR", "c00056"], seed=5)
        return d

    def test_zero_govexp_in_govu_takes_one_and_records_division_1(self):
        d = self.govu_data(SIZES)
        d.values["GOVEXP"][1] = 0.0  # r = 2
        res = t.evaluate(MODEL, BY_NUMBER[372], d)
        vga, gov, gm = d.values["VGA"], d.values["GOVEXP"], d.values["GMSHR"]
        want = {}
        for r in range(3):
            q = 1.0 if r == 1 else -vga[:, r] / gov[r]
            for i in range(4):
                col = MAPS[13][i] + r * SIZES[9]
                want[(r + 1, col)] = (q if r == 1 else q[i]) * (1 - gm[i, r])
        self.assertEqual(res.rows, [1, 2, 3])
        got = {(row, col): v for row, col, v in res.entries}
        self.assertEqual(set(got), set(want))
        for k in want:
            self.assertAlmostEqual(got[k], want[k], places=12)
        self.assertEqual(res.error, {"code": 2, "div": 1, "num": -vga[0, 1], "den": 0.0,
                                     "indices": [("r", 1, 2), ("i", 2, 1)]})

    def test_second_zero_divisor_records_nothing_more(self):
        d = self.govu_data(SIZES)
        d.values["GOVEXP"][1] = 0.0
        d.values["GOVEXP"][2] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[373], d)
        self.assertEqual(res.error["div"], 3)
        self.assertEqual(res.error["indices"], [("r", 1, 2), ("i", 2, 1)])
        row3 = [v for row, col, v in res.entries if row == 3]
        self.assertEqual(row3, list(d.values["GMSHR"][:, 2]))

    def test_one_element_set_merges_both_terms_of_ghhlddom(self):
        sizes = {**SIZES, 2: 1}
        maps = {**MAPS, 13: [5]}
        d = random_data(sizes, maps, ["VGA", "GOVEXP", "GMSHR", "c00056"], seed=9)
        res = t.evaluate(MODEL, BY_NUMBER[378], d)
        c, gm, vga, gov = d.values["c00056"], d.values["GMSHR"], d.values["VGA"], d.values["GOVEXP"]
        self.assertEqual(res.rows, [1, 2, 3])
        for s in range(3):
            first = c[0] - (c[0] - 1) * (1 - gm[0, s])
            second = -vga[0, s] / gov[s] * (1 - gm[0, s])
            entries = [(col, v) for row, col, v in res.entries if row == s + 1]
            self.assertEqual(len(entries), 1)
            self.assertEqual(entries[0][0], 5 + s * SIZES[9])
            self.assertAlmostEqual(entries[0][1], first + second, places=12)

    def test_zero_govexp_in_ghhlddom_records_three_indices(self):
        d = self.govu_data(SIZES)
        d.values["GOVEXP"][2] = 0.0  # s = 3
        res = t.evaluate(MODEL, BY_NUMBER[378], d)
        self.assertEqual(res.error["indices"], [("s", 1, 3), ("i", 2, 1), ("XX01", 2, 1)])
        c, gm = d.values["c00056"], d.values["GMSHR"]
        row = 1 + 2 * SIZES[2]  # i = 1, s = 3: the diagonal entry merges both terms
        got = {col: v for r, col, v in res.entries if r == row}
        self.assertAlmostEqual(got[MAPS[13][0] + 2 * SIZES[9]],
                               c[0] - (c[0] - 1) * (1 - gm[0, 2]) + (1 - gm[0, 2]), places=12)
        self.assertAlmostEqual(got[MAPS[13][1] + 2 * SIZES[9]], 1 - gm[1, 2], places=12)

    def test_empty_sets_give_no_entry(self):
        for label, n, sizes, rows in [
            ("inner set empty: every row handed over empty", 372, {**SIZES, 2: 0}, [1, 2, 3]),
            ("row set empty: no row", 372, {**SIZES, 1: 0}, []),
            ("sum over an empty set is a zero entry, dropped", 396, {**SIZES, 2: 0}, [1, 2, 3]),
            ("subset set empty", 404, {**SIZES, 17: 0}, []),
        ]:
            with self.subTest(label):
                d = random_data(sizes, MAPS, operands_of(BY_NUMBER[n]), seed=1)
                res = t.evaluate(MODEL, BY_NUMBER[n], d)
                self.assertEqual(res.entries, [])
                self.assertEqual(res.rows, rows)
        d = random_data({**SIZES, 2: 0}, MAPS, ["XWCONSHR"], seed=1)
        d.kzc = True
        self.assertEqual(t.evaluate(MODEL, BY_NUMBER[396], d).entries, [(1, 1, 0.0), (2, 2, 0.0), (3, 3, 0.0)])

    def test_constant_entries_go_through_the_subset_map(self):
        d = t.Data(SIZES, MAPS)
        res = t.evaluate(MODEL, BY_NUMBER[404], d)
        self.assertEqual(len(res.entries), SIZES[1] * SIZES[17])
        want = [(i + r * SIZES[17] + 1, MAPS[39][i] + r * SIZES[2], 1.0) for r in range(3) for i in range(3)]
        self.assertEqual(res.entries, want)

    def test_zero_income_gives_no_entry_unless_zeros_are_kept(self):
        d = random_data(SIZES, MAPS, ["INCOME"], seed=3)
        d.values["INCOME"][1] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[388], d)
        self.assertEqual([(r, c) for r, c, v in res.entries], [(1, 1), (3, 3)])
        self.assertEqual(res.rows, [1, 2, 3])
        d.kzc = True
        self.assertEqual(len(t.evaluate(MODEL, BY_NUMBER[388], d).entries), 3)

    def test_pgov_with_zero_govexp_sums_pg(self):
        d = random_data(SIZES, MAPS, ["VGA", "GOVEXP", "pg"], seed=4)
        d.values["GOVEXP"][1] = -0.0
        res = t.evaluate(MODEL, BY_NUMBER[1649], d)
        vga, gov, pg = d.values["VGA"], d.values["GOVEXP"], d.values["pg"]
        want = (vga / np.where(gov == 0, np.nan, gov) * pg).sum(axis=0)
        want[1] = pg[:, 1].sum()
        np.testing.assert_allclose(res.values, want, rtol=1e-13)
        self.assertEqual(res.error, {"code": 2, "div": 1, "num": vga[0, 1], "den": 0.0,
                                     "indices": [("r", 1, 2), ("i", 2, 1)]})
        d = random_data({**SIZES, 2: 0}, MAPS, ["VGA", "GOVEXP", "pg"], seed=4)
        np.testing.assert_array_equal(t.evaluate(MODEL, BY_NUMBER[1649], d).values, np.zeros(3))

    def test_qgm_records_division_1_first(self):
        d = random_data(SIZES, MAPS, operands_of(BY_NUMBER[1644]), seed=6)
        d.values["GOVEXP"][1] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[1644], d)
        self.assertEqual(res.error["div"], 1)
        self.assertEqual(res.error["indices"], [("i", 2, 1), ("s", 1, 2), ("XX01", 2, 1)])
        # closed form of the equation at s = 1 (no zero divisor), written with numpy
        v = d.values
        s = 0
        pm = v["pm"][np.array(MAPS[13]) - 1, s]
        q = -v["VGA"][:, s] / v["GOVEXP"][s]
        a = (q * (1 - v["GMSHR"][:, s]) * pm).sum()
        b = (q * v["GMSHR"][:, s] * v["pim"][:, s]).sum()
        c, gm = v["c00056"], v["GMSHR"][:, s]
        want = -(a + b - (1 - gm) * (c - 1) * pm + (c - gm * (c - 1)) * v["pim"][:, s] - v["pop"][s] - v["ug"][s])
        np.testing.assert_allclose(res.values[:, s], want, rtol=1e-12)

    def test_subset_map_reaches_the_mapped_element(self):
        maps = {**MAPS, 13: [1, 2, 5, 7], 17: [3, 7]}
        d = random_data(SIZES, maps, ["pm", "tfd", "ps", "qo", "c00071", "pva", "aosec", "aoreg", "aoall",
                                      "avasec", "avareg"], seed=8)
        pfd = t.evaluate(MODEL, BY_NUMBER[1636], d).values
        np.testing.assert_allclose(pfd[2], d.values["tfd"][2] + d.values["pm"][4][None, :], rtol=1e-15)
        pgd = t.evaluate(MODEL, BY_NUMBER[1647], d).values
        np.testing.assert_array_equal(pgd[2], d.values["pm"][4])
        base = t.evaluate(MODEL, BY_NUMBER[1638], d).values
        d.values["ps"][6, 0] += 1.0  # element 7 of set 9 is element 2 of set 7
        moved = t.evaluate(MODEL, BY_NUMBER[1638], d).values
        changed = np.argwhere(moved != base).tolist()
        self.assertEqual(changed, [[1, 0]])
        self.assertAlmostEqual(moved[1, 0] - base[1, 0], d.values["c00071"][1, 0], places=12)

    def test_block_order_is_part_of_the_result(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in (1625, 1626, 1627)))
        in_order = random_data(SIZES, MAPS, names, seed=2)
        swapped = random_data(SIZES, MAPS, names, seed=2)
        a = t.run_block(MODEL, [BY_NUMBER[n] for n in (1625, 1626)], in_order)
        b = t.run_block(MODEL, [BY_NUMBER[n] for n in (1626, 1625)], swapped)
        v = in_order.values
        atmfsd = (v["atd"][None, None, None, :] + v["ats"][None, None, :, None]
                  + v["atm"][np.array(MAPS[1]) - 1][:, None, None, None] + v["atf"][None, :, None, None])
        np.testing.assert_allclose(a[0].values, atmfsd, rtol=1e-14)
        ptrans = ((v["pt"][:, None, None, None] - atmfsd) * v["VTFSD_MSH"]).sum(axis=0)
        np.testing.assert_allclose(a[1].values, ptrans, rtol=1e-12)
        self.assertFalse(np.allclose(a[1].values, b[0].values))
        d = random_data({**SIZES, 3: 0}, MAPS, names, seed=2)
        np.testing.assert_array_equal(t.evaluate(MODEL, BY_NUMBER[1626], d).values, np.zeros((4, 3, 3)))


class EquationRowTest(unittest.TestCase):
    """The rows of a whole equation, put together from its compiled
    submatrices, against the equation's entries written out by hand."""

    def rows_of(self, numbers, d):
        got = {}
        for n in numbers:
            r = BY_NUMBER[n]
            for row, col, v in t.evaluate(MODEL, r, d).entries:
                got[(row, r.head["variable"], col)] = v
        return got

    def test_purchdemand(self):
        d = random_data(SIZES, MAPS, ["c00071"], seed=21)
        c = d.values["c00071"]
        c[0, 2] = 1.0  # (m22(j), r) = (1, 3): j = 2, r = 3 loses the four 1 - c entries
        got = self.rows_of([431, 432, 433, 435, 436, 437, 438], d)
        want = {}
        m22, m24, n12, n9, n7 = MAPS[22], MAPS[24], SIZES[12], SIZES[9], SIZES[7]
        for r in range(1, 4):
            for j in range(1, n12 + 1):
                row, K, P, ck = j + n12 * (r - 1), m22[j - 1], m24[j - 1], c[m22[j - 1] - 1, r - 1]
                want[(row, "ps", P + n9 * (r - 1))] = -ck
                want[(row, "qo", P + n9 * (r - 1))] = -1.0
                want[(row, "ppurch", row)] = ck
                if ck != 1.0:
                    for v, col in (("apurch", row), ("aosec", K), ("aoreg", r), ("aoall", K + n7 * (r - 1))):
                        want[(row, v, col)] = 1 - ck
        self.assertEqual(set(got), set(want))
        for k in want:
            self.assertAlmostEqual(got[k], want[k], places=14)
        d.kzc = True
        kept = self.rows_of([435], d)
        self.assertEqual(str(kept[(2 + n12 * 2, "apurch", 2 + n12 * 2)]), "-0.0")

    def test_intdemandnagr(self):
        d = random_data(SIZES, MAPS, ["c00071", "FMSHR"], seed=22)
        c, f = d.values["c00071"], d.values["FMSHR"]
        got = self.rows_of(range(439, 450), d)
        want = {}
        n2, n13, n7, n9 = SIZES[2], SIZES[13], SIZES[7], SIZES[9]
        for r in range(1, 4):
            for j in range(1, n13 + 1):
                J, P = MAPS[25][j - 1], MAPS[26][j - 1]
                cj = c[J - 1, r - 1]
                for k in range(1, n2 + 1):
                    row = k + n2 * ((j - 1) + n13 * (r - 1))
                    fk = f[k - 1, J - 1, r - 1]
                    kjr = k + n2 * ((J - 1) + n7 * (r - 1))
                    want[(row, "pm", MAPS[13][k - 1] + n9 * (r - 1))] = (1 - fk) * cj
                    want[(row, "tfd", kjr)] = (1 - fk) * cj
                    want[(row, "pim", k + n2 * (r - 1))] = fk * cj
                    want[(row, "tfm", kjr)] = fk * cj
                    want[(row, "qf", kjr)] = 1.0
                    want[(row, "ps", P + n9 * (r - 1))] = -cj
                    want[(row, "qo", P + n9 * (r - 1))] = -1.0
                    for v, col in (("afcom", k), ("afsec", J), ("afreg", r), ("afall", kjr)):
                        want[(row, v, col)] = -(cj - 1)
        self.assertEqual(set(got), set(want))
        for k in want:
            self.assertAlmostEqual(got[k], want[k], places=14)


    def test_purchpricelstk(self):
        d = random_data(SIZES, MAPS, ["SPIL", "FMSHR", "C00240"], seed=23)
        spil, f, c240 = d.values["SPIL"], d.values["FMSHR"], d.values["C00240"]
        got = self.rows_of([459, 460, 461, 463, 464, 466, 467, 468], d)
        want = {}
        n18, n2, n7, n9, n12 = SIZES[18], SIZES[2], SIZES[7], SIZES[9], SIZES[12]
        for r in range(1, 4):
            for j in range(1, n18 + 1):
                row, J = j + n18 * (r - 1), MAPS[45][j - 1]
                want[(row, "ppurch", MAPS[43][j - 1] + n12 * (r - 1))] = 1.0
                want[(row, "afsec", J)] = c240[j - 1, r - 1]
                for k in range(1, SIZES[21] + 1):
                    q = MAPS[59][k - 1]
                    w, fk = spil[q - 1, j - 1, r - 1], f[q - 1, J - 1, r - 1]
                    qjr = q + n2 * ((J - 1) + n7 * (r - 1))
                    want[(row, "pm", MAPS[62][k - 1] + n9 * (r - 1))] = -(1 - fk) * w
                    want[(row, "tfd", qjr)] = -(1 - fk) * w
                    want[(row, "pim", q + n2 * (r - 1))] = -w * fk
                    want[(row, "tfm", qjr)] = -w * fk
                    want[(row, "afcom", q)] = w
                    want[(row, "afall", qjr)] = w
        self.assertEqual(set(got), set(want))
        for k in want:
            self.assertAlmostEqual(got[k], want[k], places=14)


    def test_fsdemand_and_fsprice(self):
        d = random_data(SIZES, MAPS, ["c00074", "SFS", "FMSHR"], seed=24)
        e, sfs, f = d.values["c00074"], d.values["SFS"], d.values["FMSHR"]
        got = self.rows_of([491, 492, 493, 495, 496, 498, 499], d)
        want = {}
        n18, n2, n7, n9, n12 = SIZES[18], SIZES[2], SIZES[7], SIZES[9], SIZES[12]
        for r in range(1, 4):
            for j in range(1, n18 + 1):
                row, C, Q = j + n18 * (r - 1), MAPS[45][j - 1], MAPS[43][j - 1]
                want[(row, "ppurch", Q + n12 * (r - 1))] = -e[C - 1, r - 1]
                want[(row, "qpurch", Q + n12 * (r - 1))] = -1.0
                want[(row, "pfs", row)] = e[C - 1, r - 1]
                for k in range(1, SIZES[20] + 1):
                    m55 = MAPS[55][k - 1]
                    w, fk = sfs[k - 1, C - 1, r - 1], f[m55 - 1, C - 1, r - 1]
                    kcr = m55 + n2 * ((C - 1) + n7 * (r - 1))
                    want[(row, "pm", MAPS[58][k - 1] + n9 * (r - 1))] = -(1 - fk) * w
                    want[(row, "tfd", kcr)] = -(1 - fk) * w
                    want[(row, "pim", m55 + n2 * (r - 1))] = -fk * w
                    want[(row, "tfm", kcr)] = -fk * w
        # the two equations share rows numbered alike: keep them apart
        fsd = {k: v for k, v in got.items() if k[1] in ("ppurch", "qpurch", "pfs")}
        self.assertEqual(len(fsd), 3 * n18 * 3)
        self.assertEqual(set(got), set(want))
        for k in want:
            self.assertAlmostEqual(got[k], want[k], places=14)


    def test_tfuratio_merges_terms_by_column(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in (525, 531, 536, 540)))
        d = random_data(SIZES, MAPS, names, seed=25)
        v = d.values
        n6, n7, n9 = SIZES[6], SIZES[7], SIZES[9]
        inv22 = {b: j for j, b in enumerate(MAPS[22], 1)}
        inv25 = {b: j for j, b in enumerate(MAPS[25], 1)}
        for number, sign, shift, c12, c13, c7 in [(525, 1, 0, "C00281", "C00282", "C00283"),
                                                  (540, -1, 1, "C00297", "C00298", "C00299")]:
            got = {(row, col): x for row, col, x in t.evaluate(MODEL, BY_NUMBER[number], d).entries}
            want = {}
            for r in range(1, 4):
                for b in range(1, n7 + 1):
                    for a in range(1, n6 + 1):
                        w = sign * v["ETAX"][a - 1, b - 1, r - 1] * (v["c00080"][b - 1, r - 1] - shift)
                        x = v[c7][a - 1, b - 1, r - 1]
                        if a in MAPS[75]:
                            x += w
                        for inv, c in ((inv22, c12), (inv25, c13)):
                            if b in inv:
                                x += v[c][a - 1, inv[b] - 1, r - 1] + (w if a in MAPS[78] else 0.0)
                        want[(r, a + n6 * ((b - 1) + n7 * (r - 1)))] = x
            with self.subTest(routine=number):
                self.assertEqual(set(got), set(want))
                for k in want:
                    self.assertAlmostEqual(got[k], want[k], places=13)
        aosec = {(row, col): x for row, col, x in t.evaluate(MODEL, BY_NUMBER[531], d).entries}
        for r in range(1, 4):
            for b in range(1, n7 + 1):
                x = v["C00288"][b - 1, r - 1] + v["C00286"][inv22[b] - 1, r - 1] + (
                    v["C00287"][inv25[b] - 1, r - 1] if b in inv25 else 0.0)
                self.assertAlmostEqual(aosec[(r, b)], x, places=13)
        tf = {(row, col): x for row, col, x in t.evaluate(MODEL, BY_NUMBER[536], d).entries}
        # element 3 of set 6 is in set 25 and at position 2 of set 24: both terms read VFA at element 7 of set 8
        self.assertAlmostEqual(tf[(1, 3)], -2 * v["VFA"][6, 0, 0], places=13)
        self.assertAlmostEqual(tf[(1, 1)], -v["VFA"][4, 0, 0], places=13)


def cells(number, d):
    """A submatrix's entries as {(row, column): value}, and its rows."""
    res = t.evaluate(MODEL, BY_NUMBER[number], d)
    got = {(row, col): v for row, col, v in res.entries}
    assert len(got) == len(res.entries)
    return got, res.rows


def block_data(numbers, seed, sizes=None, maps=None):
    names = set().union(*(operands_of(BY_NUMBER[n]) for n in numbers))
    return random_data({**SIZES, **(sizes or {})}, {**MAPS, **(maps or {})}, names, seed=seed)


class SecondBlocksTest(unittest.TestCase):
    """The compiled submatrices of the equation blocks m00027 on, each block
    against its entries written out by hand and the cases its rules single out."""

    def test_m00027_inddom_zeroprofits_and_toutratio(self):
        d = block_data([549, 550, 560, 561, 563, 564, 565, 568, 574, 578], 61)
        v = d.values
        G, F, C82 = v["c00056"], v["c00081"], v["c00082"]
        F[1, 0, 2] = 1.0      # F = 1: the entry is G
        G[3] = 0.0            # G = 0: no entry in the rows of k = 4
        n2, n7, n9 = SIZES[2], SIZES[7], SIZES[9]
        got, rows = cells(549, d)
        self.assertEqual(rows, list(range(1, n2 * n7 * SIZES[1] + 1)))
        want = {}
        for i, j, k in np.ndindex(SIZES[1], n7, n2):
            x = G[k] - (1 - F[k, j, i]) * G[k]
            if x != 0:
                want[(k + 1 + n2 * (j + n7 * i), MAPS[13][k] + n9 * i)] = x
        self.assertEqual(got.keys(), want.keys())
        for key in want:
            self.assertEqual(got[key], want[key])
        self.assertEqual(got[(2 + n2 * (0 + n7 * 2), MAPS[13][1] + n9 * 2)], G[1])
        # TOUTRATIO: a zero c00050 at (SS17(j), i) drops that j from the rows of pm and qo
        v["c00050"][MAPS[17][1] - 1, 0] = 0.0
        for n in (560, 561):
            got, rows = cells(n, d)
            self.assertEqual(rows, [1, 2, 3])
            self.assertEqual(sorted(got), sorted([(i + 1, MAPS[17][j] + n9 * i) for i in range(3) for j in range(n7)
                                                  if (i, j) != (0, 1)]))
            self.assertEqual(got[(2, MAPS[17][0] + n9)], -v["c00050"][MAPS[17][0] - 1, 1])
        got, _ = cells(563, d)
        self.assertEqual(got, {(i + 1, i + 1): v["c00038"][i] * 100.0 for i in range(3)})
        # ZEROPROFITS: the rows of (j, i) reach every k; afcom's columns are k alone
        got, _ = cells(565, d)
        row = 2 + n7 * 1  # j = 2, i = 2
        for k in range(n2):
            self.assertEqual(got[(row, MAPS[13][k] + n9)], -((1 - F[k, 1, 1]) * C82[MAPS[8][k] - 1, 1, 1]))
        got, _ = cells(574, d)
        self.assertEqual({c for _, c in got}, set(range(1, n2 + 1)))
        got, _ = cells(578, d)
        self.assertEqual(got[(row, 3)], C82[MAPS[7][2] - 1, 1, 1])
        got, _ = cells(568, d)
        self.assertEqual(got[(row, 3 + SIZES[6] * (1 + n7))], -C82[MAPS[7][2] - 1, 1, 1])
        # set 7 empty: TOUTRATIO keeps its rows without entries of pm and qo; 563 still delivers, and
        # ato's revenue runs over the traded goods (set 2) alone
        d = block_data([560, 561, 563, 564, 555], 62, sizes={7: 0})
        for n, rows, count in [(560, [1, 2, 3], 0), (561, [1, 2, 3], 0), (564, [1, 2, 3], 3 * SIZES[2]),
                               (563, [1, 2, 3], 3),
                               (555, [], 0)]:
            got, r = cells(n, d)
            self.assertEqual((r, len(got)), (rows, count), n)
        # constant submatrices give every row its entry, also with zero data
        got, rows = cells(556, t.Data(SIZES, MAPS))
        self.assertEqual(len(got), len(rows))
        self.assertEqual(set(got.values()), {1.0})

    def test_m00029_saveprice_merges_the_constant_with_the_quotient(self):
        numbers = [619, 622, 629, 637, 642, 654]
        d = block_data(numbers, 65)
        v = d.values
        v["NETINV"][1] = v["SAVE"][1]  # a zero quotient at s = r = 2: the entry stays -1.0
        got, rows = cells(622, d)
        self.assertEqual(rows, [1, 2, 3])
        g = float(v["GLOBINV"])
        for r in range(3):
            for s_ in range(3):
                q = -(v["NETINV"][s_] - v["SAVE"][s_]) / g
                want = q - 1.0 if r == s_ else q
                if s_ == 1 and r != 1:
                    self.assertNotIn((r + 1, 2), got)
                else:
                    self.assertEqual(got[(r + 1, s_ + 1)], want)
        self.assertEqual(got[(2, 2)], -1.0)
        v["GLOBINV"] = np.array(0.0)
        res = t.evaluate(MODEL, BY_NUMBER[622], d)
        got = {(row, col): x for row, col, x in res.entries}
        self.assertEqual(got, {(r, s_): 0.0 if r == s_ else 1.0 for r in (1, 2, 3) for s_ in (1, 2, 3)})
        self.assertEqual(res.error["indices"], [("r", 1, 1), ("s", 1, 1)])
        res = t.evaluate(MODEL, BY_NUMBER[619], d)
        self.assertEqual((res.rows, res.entries), ([1], [(1, 1, 1.0), (1, 2, 1.0), (1, 3, 1.0)]))
        self.assertEqual(res.error["indices"], [("r", 1, 1)])
        # TEXPRATIO: a row of txs holds |S1| |S2| entries
        got, _ = cells(629, d)
        self.assertEqual(len([k for k in got if k[0] == 2]), SIZES[1] * SIZES[2])
        self.assertEqual(got[(2, 3 + SIZES[2] * (1 + SIZES[1] * 2))], -((-v["VXMD"][2, 1, 2]) - v["XTAXD"][2, 1, 2]))
        # a subset's position gives the column, its own number the coefficient's element
        got, _ = cells(637, d)
        row = 2 + SIZES[2] * 1  # (i, s) = (2, 2)
        self.assertEqual({c: x for (r, c), x in got.items() if r == row},
                         {MAPS[1][k]: v["C00379"][k, 1, 1] for k in range(SIZES[3])})
        got, _ = cells(654, d)
        row = 2 + SIZES[2] * (0 + SIZES[1] * 2)  # (i, r, s) = (2, 1, 3)
        self.assertEqual({c: x for (r, c), x in got.items() if r == row},
                         {MAPS[1][k]: -(v["VTFSD_MSH"][k, 1, 0, 2] * (v["c00089"][1] * v["TRNSHR"][1, 0, 2]))
                          for k in range(SIZES[3])})
        self.assertEqual(set(cells(642, t.Data(SIZES, MAPS))[0].values()), {-1.0})
        d = block_data(numbers, 66, sizes={1: 0})
        self.assertEqual(t.evaluate(MODEL, BY_NUMBER[619], d).rows, [1])
        self.assertEqual(t.evaluate(MODEL, BY_NUMBER[622], d).rows, [])

    def test_m00030_import_tax_transport_and_income_tax(self):
        d = block_data([659, 664, 667, 673, 678, 690, 694], 67)
        v = d.values
        n1, n2, n9 = SIZES[1], SIZES[2], SIZES[9]
        v["MTAX"][1, 2, 0] = 0.0
        got, rows = cells(659, d)
        self.assertEqual(rows, [1, 2, 3])
        want = {(i + 1, MAPS[13][k] + n9 * j): -(v["MTAX"][k, j, i] * v["FOBSHR"][k, j, i])
                for i in range(n1) for j in range(n1) for k in range(n2) if (k, j, i) != (1, 2, 0)}
        self.assertEqual(got, want)
        got, _ = cells(664, d)
        for (row, col) in got:
            self.assertEqual((col - 1) // (n1 * n2), row - 1)  # each row touches its own slice only
        self.assertEqual(cells(673, d)[0], {(k + 1, MAPS[1][k]): v["C00366"][k] for k in range(SIZES[3])})
        self.assertEqual(cells(678, d)[0], {(i + 1, MAPS[14][i] + n9 * j): -v["VTSUPPSHR"][i, j]
                                            for i in range(SIZES[3]) for j in range(n1)})
        self.assertEqual(cells(690, d)[0], {(i + 1, MAPS[16][k] + n9 * i): -v["PTAX"][MAPS[16][k] - 1, i]
                                            for i in range(n1) for k in range(SIZES[6])})
        d = block_data([659, 678, 680, 684], 68, sizes={1: 0})
        self.assertEqual([len(cells(n, d)[1]) for n in (659, 678, 680, 684)], [0, SIZES[3], 0, 0])
        self.assertEqual(len(cells(678, d)[0]), 0)

    def test_m00031_endowment_prices_and_supply(self):
        d = block_data([695, 699, 701, 702, 704, 705, 706, 728, 730], 69)
        v = d.values
        n24, n7, n9 = SIZES[24], SIZES[7], SIZES[9]
        got, rows = cells(695, d)
        self.assertEqual(got, {(j + 1 + n24 * a, MAPS[77][j] + n9 * a): 1.0 for a in range(3) for j in range(n24)})
        v["c00108"][MAPS[75][1] - 1, 2] = 0.0  # j = 2, a = 3
        pmes, pmcomp = cells(702, d)[0], cells(705, d)[0]
        for a, k, j in np.ndindex(3, n7, n24):
            row = j + 1 + n24 * (k + n7 * a)
            if (j, a) == (1, 2):
                self.assertNotIn((row, row), pmes)
                self.assertNotIn((row, j + 1 + n24 * a), pmcomp)
            else:
                self.assertEqual(pmes[(row, row)], v["c00108"][MAPS[75][j] - 1, a])
                self.assertEqual(pmcomp[(row, j + 1 + n24 * a)], -v["c00108"][MAPS[75][j] - 1, a])
        self.assertEqual(len(cells(701, d)[0]), len(cells(704, d)[0]))
        self.assertEqual(len(cells(704, d)[0]), 3 * n7 * n24)
        got = cells(699, d)[0]
        self.assertEqual(got[(2 + n24, 2 + n24 * (1 + n7))], -v["QSHR"][MAPS[75][1] - 1, 1, 1])
        v["INCOME"][0], v["INDTAX"][1], v["INCOME"][1] = 2.5, 1.25, 1.25
        self.assertEqual(cells(730, d)[0][(1, 1)], -250.0)
        self.assertNotIn((2, 2), cells(728, d)[0])
        d.kzc = True
        self.assertEqual(cells(728, d)[0][(2, 2)], 0.0)
        d = block_data([699, 701, 706], 70, sizes={7: 0, 6: 0})
        self.assertEqual([(len(cells(n, d)[1]), len(cells(n, d)[0])) for n in (699, 701, 706)],
                         [(3 * n24, 0), (0, 0), (3, 0)])

    def test_m00032_price_index_and_utility(self):
        d = block_data([754, 755, 758, 759, 760, 763, 774, 777], 71)
        v = d.values
        n9 = SIZES[9]
        v["c00035"][1] = -0.0  # a zero divisor of either sign
        v["c00063"][2, 0] = 1.0  # no pm entry there
        pm, pim = t.evaluate(MODEL, BY_NUMBER[754], d), t.evaluate(MODEL, BY_NUMBER[755], d)
        got = {(r, c): x for r, c, x in pm.entries}
        for r in range(3):
            q = 1.0 if r == 1 else -(v["c00034"][:, r] * v["c00104"][r]) / v["c00035"][r]
            for i in range(SIZES[2]):
                x = (q if r == 1 else q[i]) * (1 - v["c00063"][i, r])
                if x == 0:
                    self.assertNotIn((r + 1, MAPS[13][i] + n9 * r), got)
                else:
                    self.assertEqual(got[(r + 1, MAPS[13][i] + n9 * r)], x)
        self.assertEqual([x for r, c, x in pim.entries if r == 2], list(v["c00063"][:, 1]))
        self.assertEqual((pm.error["div"], pm.error["indices"]), (1, [("r", 1, 2), ("i", 2, 1)]))
        self.assertEqual((pim.error["div"], pim.error["den"]), (3, -0.0))
        v["c00035"][1] = float("nan")
        self.assertIsNone(t.evaluate(MODEL, BY_NUMBER[754], d).error)
        v["c00114"][2] = 0.0
        for n, div in ((758, 1), (759, 3), (763, 5)):
            res = t.evaluate(MODEL, BY_NUMBER[n], d)
            self.assertEqual(res.entries[2], (3, 3, 1.0))
            self.assertEqual((res.error["div"], res.error["indices"]), (div, [("r", 1, 3)]))
        self.assertAlmostEqual(cells(758, d)[0][(1, 1)], -1 / v["c00114"][0], places=15)
        v["c00118"][0], v["c00118"][2] = 1.0, -2.0
        res = t.evaluate(MODEL, BY_NUMBER[760], d)
        self.assertEqual([(r, c) for r, c, _ in res.entries], [(2, 2), (3, 3)])  # ln 1 = 0: no entry
        self.assertAlmostEqual(res.entries[0][2], -(np.log(v["c00118"][1]) * v["c00115"][1]), places=14)
        self.assertEqual(res.error, {"code": 32, "log": 1, "arg": -2.0, "indices": [("r", 1, 3)]})
        # MKTCLTRD_MARG: the qds column of m is SS1(m) in set 2, its qo column SS14(m) in set 9
        self.assertEqual(cells(774, d)[0], {(m + 1 + SIZES[3] * r, MAPS[14][m] + n9 * r): 1.0
                                            for r in range(3) for m in range(SIZES[3])})
        self.assertEqual(cells(777, d)[0], {(m + 1 + SIZES[3] * r, MAPS[1][m] + SIZES[2] * r):
                                            -v["c00124"][MAPS[1][m] - 1, r] for r in range(3) for m in range(SIZES[3])})

    def test_m00033_market_clearing_and_the_twin_equations(self):
        d = block_data([783, 784, 796, 802, 805, 810], 72)
        v = d.values
        n2, n6, n7, n9 = SIZES[2], SIZES[6], SIZES[7], SIZES[9]
        v["c00257"][2, 1] = 0.0  # no term A in row (3, 2): the XX01 = 3 term makes the entry alone
        got, rows = cells(783, d)
        for r in range(3):
            for i in range(n2):
                row = i + 1 + n2 * r
                for x in range(n2):
                    b = -(v["c00034"][x, r] * v["c00130"][i, r]) / v["c00035"][r] * (1 - v["c00063"][x, r])
                    want = b + (v["c00257"][i, r] if x == i else 0.0)
                    self.assertEqual(got[(row, MAPS[13][x] + n9 * r)], want)
                self.assertEqual(len([k for k in got if k[0] == row]), n2)
        v["c00035"][1] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[784], d)
        self.assertEqual((res.error["div"], res.error["indices"]), (3, [("r", 1, 2), ("i", 2, 1), ("XX01", 2, 1)]))
        row = 2 + n2  # (i, r) = (2, 2): the quotient is 1
        got = {c: x for r_, c, x in res.entries if r_ == row}
        self.assertEqual(got[2 + n2], v["c00258"][1, 1] + v["c00063"][1, 1])
        self.assertEqual(got[1 + n2], v["c00063"][0, 1])
        # E_pmagr: pfe and afeall merge their two terms at k = s = SS78(j); afecom at column s
        got = cells(796, d)[0]
        j, r = 0, 2
        row, s_ = j + 1 + SIZES[25] * r, MAPS[78][j]
        c131, c79, c80, c71 = v["c00131"], v["c00079"], v["c00080"], v["c00071"]
        for i in range(SIZES[12]):
            m = MAPS[22][i]
            f = (c80[m - 1, r] - c71[m - 1, r]) * c131[j, m - 1, r]
            for k in range(1, n6 + 1):
                want = -(c79[k - 1, m - 1, r] * f) + (c131[j, m - 1, r] * c80[m - 1, r] if k == s_ else 0.0)
                self.assertEqual(got[(row, k + n6 * (m - 1 + n7 * r))], want)
        self.assertEqual(len([k for k in got if k[0] == row]), SIZES[12] * n6)
        got = cells(802, d)[0]
        self.assertEqual({c: x for (r_, c), x in got.items() if r_ == row},
                         {k: v["c00301"][j, k - 1, r] + (v["c00302"][j, r] if k == s_ else 0.0) for k in range(1, n6 + 1)})
        got = cells(805, d)[0]
        m = MAPS[22][1]
        f = (c80[m - 1, r] - c71[m - 1, r]) * c131[j, m - 1, r]
        self.assertEqual(got[(row, s_ + n6 * (m - 1 + n7 * r))], c79[s_ - 1, m - 1, r] * f - (c80[m - 1, r] - 1.0) * c131[j, m - 1, r])
        # E_pmnagr reads c00132 over set 13 through subset 25
        got = cells(810, d)[0]
        m = MAPS[25][0]
        self.assertEqual(got[(row, s_ + n6 * (m - 1 + n7 * r))],
                         v["c00132"][j, m - 1, r] * c80[m - 1, r]
                         - c79[s_ - 1, m - 1, r] * ((c80[m - 1, r] - c71[m - 1, r]) * v["c00132"][j, m - 1, r]))
        # set 12 empty: afecom still gives its entries, pfe none
        d = block_data([796, 802], 73, sizes={12: 0})
        self.assertEqual((len(cells(796, d)[0]), len(cells(802, d)[0])), (0, 3 * SIZES[25] * n6))

    def test_m00034_endowment_supply_and_market_clearing(self):
        d = block_data([825, 845, 847, 849, 854, 857], 74)
        v = d.values
        n6, n7, n24, n27 = SIZES[6], SIZES[7], SIZES[24], SIZES[27]
        got = cells(825, d)[0]
        self.assertEqual(got[(2, MAPS[88][0] + n27 * 1)], -v["c00133"][0, 1])
        self.assertEqual(got[(2, MAPS[89][0] + n27 * 1)], -v["c00134"][0, 1])
        d.maps[89] = list(d.maps[88])  # subsets 88 and 89 at one position: one merged entry a row
        got = cells(825, d)[0]
        self.assertEqual(len(got), 3 * SIZES[25])
        self.assertEqual(got[(2, MAPS[88][0] + n27 * 1)], -v["c00133"][0, 1] - v["c00134"][0, 1])
        # MKTCLENDWS: the rows k of one (m, r) share the entry of ps; pfe merges at q = SS75(k)
        got = cells(845, d)[0]
        for k in range(n24):
            self.assertEqual(got[(k + 1 + n24 * (1 + n7 * 2), MAPS[17][1] + SIZES[9] * 2)], -v["c00071"][1, 2])
        got = cells(847, d)[0]
        m, r = 1, 0
        dd = v["c00080"][m, r] - v["c00071"][m, r]
        for k in range(n24):
            row = k + 1 + n24 * (m + n7 * r)
            for q in range(1, n6 + 1):
                want = -(v["c00079"][q - 1, m, r] * dd) + (v["c00080"][m, r] if q == MAPS[75][k] else 0.0)
                self.assertEqual(got[(row, q + n6 * (m + n7 * r))], want)
        v["c00071"][0, 1] = 1.0  # m = 1, r = 2: no aosec entry in the rows of (m, r)
        v["c00080"][1, 1] = 1.0  # m = 2, r = 2: the column (SS75(k), m, r) of afeall holds the product alone
        got = cells(849, d)[0]
        self.assertEqual(sorted(row for row, c in got if c == 1), [1, 2, 9, 10])
        got = cells(857, d)[0]
        row = 1 + n24 * (1 + n7 * 1)  # k = 1, m = 2, r = 2
        self.assertEqual(got[(row, MAPS[75][0] + n6 * (1 + n7 * 1))],
                         v["c00079"][MAPS[75][0] - 1, 1, 1] * (1.0 - v["c00071"][1, 1]))

    def test_m00035_regional_prices_and_gdp(self):
        d = block_data([871, 887, 890, 897, 898, 899], 75)
        v = d.values
        n2, n9 = SIZES[2], SIZES[9]
        got = cells(871, d)[0]
        # element 2 of set 9 is element 1 of set 2 and element 2 of set 3: one entry, c00347 - c00029
        self.assertEqual(got[(3, 2 + n9 * 2)], v["c00347"][0, 2] - v["c00029"][1, 2])
        self.assertEqual(got[(3, 6 + n9 * 2)], -v["c00029"][0, 2])
        self.assertEqual(len([k for k in got if k[0] == 3]), 5)
        got = cells(890, d)[0]
        r = 1
        for s_ in range(3):
            for j in range(n2):
                a = j + 1 + n2 * (r + 3 * s_)   # qxs(j, r, s)
                b = j + 1 + n2 * (s_ + 3 * r)   # qxs(j, s, r)
                if s_ == r:
                    self.assertEqual(got[(r + 1, a)], -v["c00027"][j, r, s_] + v["c00026"][j, s_, r])
                else:
                    self.assertEqual((got[(r + 1, a)], got[(r + 1, b)]), (-v["c00027"][j, r, s_], v["c00026"][j, s_, r]))
        got = cells(897, d)[0]
        self.assertEqual(got[(2, 3 + n2)], -(v["c00026"][2, 1, 1] * v["c00101"][2, 1, 1]) + v["c00350"][2, 1])
        got = cells(887, d)[0]
        # column pm(2, r): term 1 (set 3, k = 2), term 2 (set 2, j = 1) and term 3 at s = r all meet
        self.assertEqual(got[(2, 2 + n9)], -v["c00029"][1, 1] + v["c00349"][0, 1] + v["c00026"][0, 1, 1] * v["c00101"][0, 1, 1])
        self.assertEqual({c for r_, c in cells(899, d)[0]}, set(MAPS[1]))

    def test_m00036_gdp_prices_and_export_values(self):
        d = block_data([905, 910, 919, 926, 927, 933], 76)
        v = d.values
        n1, n2, n9 = SIZES[1], SIZES[2], SIZES[9]
        r = 2
        got = cells(910, d)[0]
        for s_ in range(n1):
            for j in range(n2):
                a = j + 1 + n2 * (s_ + n1 * r)  # txs(j, s, r)
                b = j + 1 + n2 * (r + n1 * s_)  # txs(j, r, s)
                p = -(v["c00026"][j, s_, r] * v["c00101"][j, s_, r])
                if s_ == r:
                    self.assertEqual(got[(r + 1, a)], p + v["c00027"][j, r, r])
                else:
                    self.assertEqual((got[(r + 1, a)], got[(r + 1, b)]), (p, v["c00027"][j, r, s_]))
        self.assertEqual(cells(919, d)[0][(1, 2)], -v["c00027"][1, 0, 0] + v["c00026"][1, 0, 0])
        # element 2 of set 9 is element 1 of set 2 and element 2 of set 3; term 3 adds at s = r
        got = cells(905, d)[0]
        self.assertEqual(got[(2, 2 + n9)], v["c00351"][0, 1] - v["c00029"][1, 1] + v["c00026"][0, 1, 1] * v["c00101"][0, 1, 1])
        self.assertEqual(got[(2, 2)], v["c00026"][0, 0, 1] * v["c00101"][0, 0, 1])
        # the twins read P at the row's own element, c00027 at the mapped one
        got = cells(926, d)[0]
        self.assertEqual(got, {(m + 1 + SIZES[3] * r_, MAPS[14][m] + n9 * r_): v["c00352"][m, r_]
                               for r_ in range(n1) for m in range(SIZES[3])})
        got = cells(933, d)[0]
        self.assertEqual(got[(2, MAPS[2][1] + n2 * (0 + n1 * 2))], -v["c00027"][MAPS[2][1] - 1, 0, 2])

    def test_m00037_world_output_use_and_import_values(self):
        d = block_data([947, 960, 961, 966, 971], 77)
        v = d.values
        n1, n2, n9 = SIZES[1], SIZES[2], SIZES[9]
        got = cells(960, d)[0]
        i = 1
        for s_ in range(n1):
            for x in range(n2):
                b = -(v["c00034"][x, s_] * v["c00034"][i, s_]) / v["c00035"][s_] * (1.0 - v["c00063"][x, s_])
                want = b + (v["c00251"][i, s_] if x == i else 0.0)
                self.assertEqual(got[(i + 1, MAPS[13][x] + n9 * s_)], want)
        self.assertEqual(len([k for k in got if k[0] == i + 1]), n1 * n2)
        v["c00035"][2] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[961], d)
        self.assertEqual((res.error["div"], res.error["indices"]), (3, [("i", 2, 1), ("XX01", 2, 1), ("s", 1, 3)]))
        got = {(r_, c): x for r_, c, x in res.entries}
        self.assertEqual(got[(1, 2 + n2 * 2)], v["c00063"][1, 2])
        self.assertEqual(cells(966, d)[0][(3, 3 + n2 * (1 + SIZES[7] * 2))], -v["c00030"][MAPS[8][2] - 1, 1, 2])
        self.assertEqual({c for _, c in cells(947, d)[0]}, set(MAPS[1]))
        self.assertEqual(cells(971, d)[0][(2 + SIZES[3], MAPS[1][1] + n2)], v["c00353"][1, 1])

    def test_m00038_world_prices_and_export_quantities(self):
        d = block_data([974, 976, 1002, 1008], 78)
        v = d.values
        n1, n2, n4 = SIZES[1], SIZES[2], SIZES[4]
        self.assertEqual(cells(974, d)[0], {(i + 1 + n4 * r, MAPS[15][i] + SIZES[9] * r): v["c00354"][i, r]
                                            for r in range(n1) for i in range(n4)})
        got = cells(976, d)[0]
        self.assertEqual(got[(2 + n4, MAPS[2][1] + n2 * (1 + n1 * 2))], v["c00027"][MAPS[2][1] - 1, 1, 2])
        self.assertEqual(cells(1008, d)[0][(1, MAPS[2][0])], -v["c00027"][MAPS[2][0] - 1, 0, 0])
        v["c00081"][1, 0, 2] = 1.0
        got = cells(1002, d)[0]
        self.assertNotIn((2, 2 + n2 * (0 + SIZES[7] * 2)), got)
        self.assertEqual(len(got), n2 * n1 * SIZES[7] - 1)
        d = block_data([999, 1002, 974], 79, sizes={1: 0})
        self.assertEqual([(cells(n, d)[1], len(cells(n, d)[0])) for n in (999, 1002, 974)],
                         [(list(range(1, n2 + 1)), 0), (list(range(1, n2 + 1)), 0), ([], 0)])

    def test_m00039_world_output_and_trade_balance(self):
        d = block_data([1024, 1025, 1031, 1043, 1050], 80)
        v = d.values
        n2 = SIZES[2]
        v["c00035"][1] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[1024], d)
        self.assertEqual((res.error["div"], res.error["indices"]), (1, [("i", 2, 1), ("XX01", 2, 1), ("s", 1, 2)]))
        got = {(r_, c): x for r_, c, x in res.entries}
        n9 = SIZES[9]
        i = 2
        for x in range(n2):
            want = 1.0 * (1 - v["c00063"][x, 1]) + ((1 - v["c00063"][i, 1]) * v["c00034"][i, 1] if x == i else 0.0)
            self.assertEqual(got[(i + 1, MAPS[13][x] + n9)], want)
        self.assertEqual(cells(1031, d)[0][(3, 3)], -v["c00136"][2, 0] / 100)
        v["c00158"][1, 2] = 1.0
        got = cells(1043, d)[0]
        self.assertNotIn((2 + n2 * 2, 3), got)
        self.assertEqual(got[(1 + n2 * 2, 3)], v["c00158"][0, 2] - 1)
        self.assertEqual(cells(1050, d)[0], {(r_ + 1, r_ + 1): v["c00160"][:, r_].sum() for r_ in range(3)})
        d = block_data([1050], 81, sizes={2: 0})
        self.assertEqual(cells(1050, d), ({}, [1, 2, 3]))
        d.kzc = True
        self.assertEqual(cells(1050, d)[0], {(1, 1): 0.0, (2, 2): 0.0, (3, 3): 0.0})

    def test_m00040_income_equivalent_and_the_decomposition(self):
        d = block_data([1074, 1075, 1080], 82)
        v = d.values
        v["c00167"][1] = v["c00167"][2] = 0.0
        pop, yev = t.evaluate(MODEL, BY_NUMBER[1074], d), t.evaluate(MODEL, BY_NUMBER[1080], d)
        self.assertEqual([x for _, _, x in pop.entries], [1.0 / v["c00167"][0], 1.0, 1.0])
        self.assertEqual([x for _, _, x in yev.entries], [-1.0 / v["c00167"][0], 1.0, 1.0])
        self.assertEqual((pop.error["div"], pop.error["num"], pop.error["indices"]), (1, 1.0, [("r", 1, 2)]))
        self.assertEqual((yev.error["div"], yev.error["num"]), (3, -1.0))
        v["c00152"][1] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[1075], d)
        self.assertEqual(res.error, {"code": 32, "log": 1, "arg": 0.0, "indices": [("r", 1, 2)]})
        self.assertEqual(res.entries[1][2], float("inf"))
        # the worked case: sets 1 and 2 of two elements at 1 and 3 of set 9, set 3 of one at 3
        sizes, maps = {1: 2, 2: 2, 3: 1, 9: 4}, {13: [1, 3], 14: [3]}
        d = block_data([1087, 1096, 1119, 1120], 83, sizes=sizes, maps=maps)
        v = d.values
        w = 0.01 * v["c00168"][0]
        res = t.evaluate(MODEL, BY_NUMBER[1087], d)
        row1 = [(c, x) for r_, c, x in res.entries if r_ == 1]
        self.assertEqual([c for c, _ in row1], [1, 3, 5, 7])
        self.assertEqual(row1[1][1], v["c00356"][1, 0] - w * v["c00029"][0, 0] + w * v["c00027"][1, 0, 0])
        self.assertEqual(row1[2][1], w * v["c00027"][0, 1, 0])
        res = t.evaluate(MODEL, BY_NUMBER[1096], d)
        row1 = [(c, x) for r_, c, x in res.entries if r_ == 1]
        self.assertEqual([c for c, _ in row1], [1, 2, 5, 6, 3, 4])
        self.assertEqual(row1[0][1], -(w * v["c00052"][0, 0, 0]) - w * v["c00054"][0, 0, 0])
        res = t.evaluate(MODEL, BY_NUMBER[1120], d)
        got = {(r_, c): x for r_, c, x in res.entries}
        self.assertEqual(got[(1, 1)], 0.0)  # txs(1, 1, 1): the two values cancel exactly
        v["c00357"][0, 0] = 0.0
        row1 = [(c, x) for r_, c, x in t.evaluate(MODEL, BY_NUMBER[1119], d).entries if r_ == 1]
        self.assertEqual([c for c, _ in row1], [2, 1, 3, 4])
        self.assertEqual(row1[1][1], -(w * v["c00027"][0, 0, 0]))

    def test_m00041_welfare_contributions_of_output_and_endowments(self):
        sizes = {1: 2, 6: 3, 7: 2}
        d = block_data([1131, 1132, 1153, 1160], 84, sizes=sizes, maps={16: [6, 1, 3], 17: [3, 6]})
        v = d.values
        res = t.evaluate(MODEL, BY_NUMBER[1153], d)
        row5 = [c for r_, c, _ in res.entries if r_ == 5]  # (e, r) = (2, 2)
        self.assertEqual(row5, [8, 11, 7, 9, 10, 12])
        got = {(r_, c): x for r_, c, x in res.entries}
        e, j, r = 1, 0, 1
        x = (v["c00048"][e, j, r] * 0.01) * v["c00168"][r]
        self.assertEqual(got[(5, 8)], x * v["c00080"][j, r] - x * (v["c00080"][j, r] - v["c00071"][j, r]) * v["c00079"][e, j, r])
        qo, pop = cells(1131, d)[0], cells(1132, d)[0]
        for r in (1, 2):
            self.assertAlmostEqual(pop[(r, r)], -sum(x for (r_, c), x in qo.items() if r_ == r), places=12)
        v["c00331"][1, 1, 0] = 0.0  # afecom(2) in row (2, 1): the second term comes last
        self.assertEqual([c for r_, c, _ in t.evaluate(MODEL, BY_NUMBER[1160], d).entries if r_ == 2], [1, 3, 2])

    def test_m00042_welfare_contributions_of_intermediate_use(self):
        sizes = {1: 2, 6: 3, 7: 2}
        d = block_data([1167, 1174, 1177], 85, sizes=sizes, maps={17: [3, 6]})
        d.kzc = True
        for n, order in ((1167, [8, 7, 9]), (1177, [7, 8, 9]), (1174, [1, 2, 3])):
            self.assertEqual([c for r_, c, _ in t.evaluate(MODEL, BY_NUMBER[n], d).entries if r_ == 8], order, n)
        v = d.values
        i, j, r = 1, 0, 1
        x = (v["c00048"][i, j, r] * 0.01) * v["c00168"][r]
        tt = (v["c00080"][j, r] - v["c00071"][j, r]) * x
        self.assertEqual(cells(1177, d)[0][(8, 8)], v["c00079"][i, j, r] * tt - (v["c00080"][j, r] - 1) * x)
        d = block_data([1193, 1194, 1195, 1196, 1197, 1198], 86)
        got = {n: cells(n, d)[0] for n in (1193, 1194, 1195, 1196, 1197, 1198)}
        n2, n7, n9 = SIZES[2], SIZES[7], SIZES[9]
        for r, j, i in np.ndindex(3, n7, n2):
            row = i + 1 + n2 * (j + n7 * r)
            self.assertEqual(got[1193][(row, MAPS[13][i] + n9 * r)], got[1197][(row, row)])
            self.assertEqual(got[1194][(row, i + 1 + n2 * r)], got[1198][(row, row)])
            self.assertEqual(got[1195][(row, r + 1)], -got[1196][(row, row)])
            self.assertAlmostEqual(got[1198][(row, row)], -got[1197][(row, row)], places=6)

    def test_m00043_welfare_contributions_of_final_demand(self):
        d = block_data([1200, 1201, 1221, 1222, 1227], 87)
        v = d.values
        for qfd, pop in ((1200, 1201), (1221, 1222)):
            a, b = cells(qfd, d)[0], cells(pop, d)[0]
            for r in (1, 2, 3):
                self.assertAlmostEqual(b[(r, r)], -sum(x for (r_, c), x in a.items() if r_ == r), places=12)
        v["c00168"][1] = 0.0
        self.assertEqual({r_ for r_, c in cells(1200, d)[0]}, {1, 3})
        self.assertEqual({r_ for r_, c in cells(1227, d)[0]}, {1, 2, 3})  # c00226 does not read c00168
        d = block_data([1201, 1227], 88, sizes={2: 0})
        self.assertEqual((cells(1201, d), cells(1227, d)), (({}, [1, 2, 3]), ({}, [1, 2, 3])))

    def test_m00044_government_and_trade_contributions(self):
        d = block_data([1232, 1233, 1234, 1238, 1244, 1263], 89)
        v = d.values
        n2, n9 = SIZES[2], SIZES[9]
        v["c00035"][2] = 0.0
        v["c00056"][1] = 1.0  # piece a of pm is zero in the rows of i = 2
        res = t.evaluate(MODEL, BY_NUMBER[1232], d)
        self.assertEqual((res.error["div"], res.error["indices"]), (1, [("r", 1, 3), ("i", 2, 1), ("XX01", 2, 1)]))
        row = [(c, x) for r_, c, x in res.entries if r_ == 2]  # (i, r) = (2, 1)
        w = (v["c00040"][1, 0] * 0.01) * v["c00168"][0]
        self.assertEqual([c for c, _ in row], [MAPS[13][k] for k in range(n2)])
        self.assertEqual(row[1][1], -(v["c00034"][1, 0] * w) / v["c00035"][0] * (1.0 - v["c00063"][1, 0]))
        row = {c: x for r_, c, x in res.entries if r_ == 1 + 2 * n2}  # (i, r) = (1, 3): quotients 1
        w = (v["c00040"][0, 2] * 0.01) * v["c00168"][2]
        self.assertEqual(row[MAPS[13][1] + 2 * n9], 1.0 - v["c00063"][1, 2])
        self.assertEqual(row[MAPS[13][0] + 2 * n9],
                         -(((v["c00056"][0] - 1.0) * w) * (1.0 - v["c00063"][0, 2])) + (1.0 - v["c00063"][0, 2]))
        self.assertEqual(cells(1234, d)[0], {})
        d.kzc = True
        self.assertTrue(all(x == 0 for x in cells(1234, d)[0].values()))
        d.kzc = False
        got = cells(1238, d)[0]
        self.assertAlmostEqual(got[(2, 2)], ((v["c00039"][:, 1] * 0.01) * v["c00168"][1]).sum(), places=12)
        got = cells(1263, d)[0]
        f = v["c00168"][1] * 0.01
        self.assertEqual(got[(2, 1 + n2 * (1 + 3 * 1))], -(f * v["c00052"][0, 1, 1]) - f * v["c00054"][0, 1, 1])
        d = block_data([1238], 90, sizes={2: 0})
        d.kzc = True
        self.assertEqual([str(x) for x in cells(1238, d)[0].values()], ["-0.0"] * 3)

    def test_m00045_all_effects(self):
        d = block_data([1283, 1295, 1297, 1302, 1311], 91)
        v = d.values
        n9 = SIZES[9]
        # qo of CONT_EV_alleffir_E: element 1 of set 6 and element 2 of set 7 both sit at 6 in set 9
        got = cells(1283, d)[0]
        f = v["c00168"][0] * 0.01
        self.assertEqual(got[(1, 6)], -(v["c00050"][5, 0] * f) - v["c00048"][0, 1, 0] * f)
        self.assertEqual(got[(1, 3)], -(v["c00048"][0, 0, 0] * f))
        self.assertEqual(set(cells(1295, d)[0].values()), {1.0})
        self.assertEqual({c for r_, c in cells(1295, d)[0] if r_ == 2}, {MAPS[7][1]})
        got = cells(1302, d)[0]
        n2 = SIZES[2]
        f = v["c00168"][2] * 0.01
        self.assertEqual(got[(1 + n2 * 2, 1 + n2 * (2 + 3 * 2))], -(f * v["c00052"][0, 2, 2]) - f * v["c00054"][0, 2, 2])
        self.assertEqual(len(cells(1311, d)[0]), n2 * 3)
        v["c00035"][0] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[1297], d)
        self.assertEqual((res.error["div"], res.error["indices"]), (1, [("r", 1, 1), ("i", 2, 1), ("XX01", 2, 1)]))

    def test_m00046_totals_capital_goods_and_endowments(self):
        d = block_data([1312, 1314, 1320, 1324, 1343], 92)
        v = d.values
        n2, n9 = SIZES[2], SIZES[9]
        got = cells(1314, d)[0]
        for r in range(3):
            for i in range(n2):
                self.assertEqual(got[(r + 1, i + 1 + n2 * (r + 3 * r))], 0.0)  # txs(i, r, r): the two terms cancel
        got = cells(1312, d)[0]
        f = v["c00168"][1] * 0.01
        # element 2 of set 9: element 1 of set 2 and element 2 of set 3; piece c at s = r adds
        self.assertEqual(got[(2, 2 + n9)], v["c00358"][0, 1] - v["c00029"][1, 1] * f + v["c00027"][0, 1, 1] * f)
        f = v["c00168"][0] * 0.01
        self.assertEqual(cells(1320, d)[0][(1, 1)], -((v["c00008"][0] - v["c00058"][0]) * f))
        s31 = -v["c00031"][np.array(MAPS[16]) - 1, 0].sum()
        self.assertAlmostEqual(cells(1324, d)[0][(1, 1)], -((s31 + v["c00024"][0]) * f), places=12)
        self.assertEqual(cells(1343, d)[0], {(r + 1, MAPS[1][m]): v["c00371"][m, r] for r in range(3) for m in range(SIZES[3])})

    def test_m00047_technology_contributions(self):
        d = block_data([1352, 1353, 1354, 1361, 1364, 1377, 1380], 93)
        a, b, c = (cells(n, d)[0] for n in (1352, 1353, 1354))
        for (row, col), x in c.items():
            self.assertEqual(col, row)  # aoall is diagonal in CONT_EV_tech_aoir
            j, r = (row - 1) % SIZES[7], (row - 1) // SIZES[7]
            self.assertEqual((a[(row, j + 1)], b[(row, r + 1)]), (x, x))
        v = d.values
        f = v["c00168"][1] * 0.01
        row = 2 + SIZES[6] * (0 + SIZES[7] * 1)
        self.assertEqual(cells(1364, d)[0][(row, row)], -(f * v["c00030"][MAPS[7][1] - 1, 0, 1]))
        self.assertEqual(cells(1361, d)[0][(row, 2)], cells(1364, d)[0][(row, row)])
        row = 2 + SIZES[2] * (1 + SIZES[7] * 1)
        self.assertEqual(cells(1380, d)[0][(row, row)], -(f * (v["c00020"][1, 1, 1] + v["c00019"][1, 1, 1])))

    def test_m00048_technology_terms_and_trade_prices(self):
        d = block_data([1387, 1388, 1389, 1390, 1392, 1394, 1396, 1397, 1399, 1401, 1407], 94)
        v = d.values
        v["c00090"][1, 2, 0, 1] = 0.0  # (a, b, p, q) = (2, 3, 1, 2): all four routines drop that row
        got = [cells(n, d)[0] for n in (1387, 1388, 1389, 1390)]
        rows = [sorted(r for r, _ in g) for g in got]
        self.assertTrue(rows[0] == rows[1] == rows[2] == rows[3])
        n1, n2, n3 = SIZES[1], SIZES[2], SIZES[3]
        dropped = 2 + n3 * (2 + n2 * (0 + n1 * 1))
        self.assertNotIn(dropped, rows[0])
        self.assertEqual(len(rows[0]), n3 * n2 * n1 * n1 - 1)
        row = 1 + n3 * (1 + n2 * (2 + n1 * 1))  # (a, b, p, q) = (1, 2, 3, 2)
        w = -((v["c00168"][1] * 0.01) * v["c00090"][0, 1, 2, 1])
        self.assertEqual((got[0][(row, MAPS[1][0])], got[1][(row, 2)], got[2][(row, 3)], got[3][(row, 2)]), (w,) * 4)
        # CONT_EV_tech_amsr weights with EVSCALFACT at q, CONT_EV_tech_amsirs at p
        col = 2 + n2 * (0 + n1 * 2)  # ams(2, 1, 3)
        self.assertEqual(cells(1392, d)[0][(3, col)], -((v["c00168"][2] * 0.01) * v["c00025"][1, 0, 2]))
        self.assertEqual(cells(1394, d)[0][(col, col)], -((v["c00168"][0] * 0.01) * v["c00025"][1, 0, 2]))
        kb, pop = cells(1396, d)[0], cells(1397, d)[0]
        self.assertEqual({k: -x for k, x in kb.items()}, pop)
        # EXPPRICE_MARG: row (j, i) holds C00361 at pm(SS14(j), i) and SX_IRS at txs(SS1(j), i, k)
        j, i = 1, 2
        row = j + 1 + n3 * i
        self.assertEqual(cells(1399, d)[0][(row, MAPS[14][j] + SIZES[9] * i)], v["C00361"][j, i])
        got = cells(1401, d)[0]
        self.assertEqual({c: x for (r_, c), x in got.items() if r_ == row},
                         {MAPS[1][j] + n2 * (i + n1 * k): v["c00175"][MAPS[1][j] - 1, i, k] for k in range(n1)})
        got = cells(1407, d)[0]
        self.assertEqual({c: x for (r_, c), x in got.items() if r_ == row},
                         {MAPS[14][j] + SIZES[9] * k: -v["c00177"][MAPS[1][j] - 1, k, i] for k in range(n1)})

    def test_m00049_preference_updates_and_codes(self):
        d = block_data([1420, 1433, 1435, 1438, 1442], 95)
        v = d.values
        v["c00187"] *= 0.2
        v["c00183"] = np.array([5, 7, 5, 2])
        v["c00182"] = np.array([5, 9, 7, 2])
        got = cells(1438, d)[0]
        n35, n2 = SIZES[35], SIZES[2]
        row = 1 + n35 * 1  # (j, d) = (1, 2): codes 5 match goods 1 and 3
        self.assertEqual({c: x for (r_, c), x in got.items() if r_ == row},
                         {1 + n35 * (0 + n2 * 1): -v["c00036"][0, 1], 1 + n35 * (2 + n2 * 1): -v["c00036"][2, 1]})
        self.assertFalse(any(r_ == 2 + n35 for r_, c in got))  # code 9 matches nothing
        # E_aEPSINUP against the formula written out
        r91 = np.array(MAPS[91]) - 1
        res = t.evaluate(MODEL, BY_NUMBER[1433], d)
        self.assertIsNone(res.error)
        got = {(r_, c): x for r_, c, x in res.entries}
        vv, r = 1, 0
        A, B, C = (v[n][:, r91[r]] for n in ("c00185", "c00186", "c00187"))
        Q = v["c00190"][vv, :, r]
        S = (np.log(Q - C) * (B - A)).sum()
        e = np.exp(v["c00189"][vv, r])
        T = S - (e + 1.0) * (e + 1.0) / e
        row = vv + 1 + SIZES[33] * r
        for i in range(n35):
            want = (B[i] - A[i]) * (1.0 / (T * T)) / (Q[i] - C[i]) * Q[i]
            self.assertAlmostEqual(got[(row, vv + 1 + SIZES[33] * (i + n35 * r))] / want, 1.0, places=12)
        # aPRIVATEUUP: Q = C gives the entry Q and records division 1
        v["c00190"][0, 1, 1] = v["c00187"][1, r91[1]]
        res = t.evaluate(MODEL, BY_NUMBER[1435], d)
        col = 1 + SIZES[33] * (1 + n35 * 1)
        self.assertEqual({c: x for r_, c, x in res.entries}[col], v["c00190"][0, 1, 1])
        self.assertEqual((res.error["div"], res.error["num"], res.error["indices"]),
                         (1, v["c00191"][0, 1, 1], [("r", 34, 2), ("v", 33, 1), ("i", 35, 2)]))
        res = t.evaluate(MODEL, BY_NUMBER[1433], d)
        self.assertEqual((res.error["code"], res.error["indices"]),
                         (32, [("r", 34, 2), ("v", 33, 1), ("i", 35, 1), ("SS01", 35, 2)]))
        # an exponential that underflows makes division 1 take 1
        d.values["c00190"][0, 1, 1] += 1.0
        d.values["c00189"][2, 0] = -1000.0
        res = t.evaluate(MODEL, BY_NUMBER[1433], d)
        self.assertEqual((res.error["code"], res.error["div"], res.error["indices"]),
                         (2, 1, [("r", 34, 1), ("v", 33, 3), ("i", 35, 1)]))
        got = cells(1442, d)[0]
        self.assertEqual({c for r_, c in got if r_ == 1}, {k + 1 + n35 * r91[0] for k in range(n35)})

    def test_m00050_poverty_shares_and_earnings(self):
        d = block_data([1450, 1452, 1459, 1466, 1467, 1470], 96, maps={100: [1], 99: [1], 101: [1]})
        v = d.values
        n33, n27, n30 = SIZES[33], SIZES[27], SIZES[30]
        r91 = np.array(MAPS[91]) - 1
        got = cells(1450, d)[0]
        c, k = 1, 1
        row = 1 + n33 * (c + n27 * (0 + n30 * k))
        col = c + 1 + n27 * (0 + SIZES[25] * r91[k])
        # the three AHSEC elements coincide: one entry (-s1) - s2 - s3
        self.assertEqual(got[(row, col)], (-v["c00203"][c, 0, r91[k]]) - v["c00203"][c, 1, r91[k]] - v["c00203"][c, 2, r91[k]])
        self.assertEqual(len([r_ for r_, _ in got if r_ == row]), 1)
        v["c00203"][c, 0, r91[k]] = 0.0  # no first term: the second appends, the third merges
        res = t.evaluate(MODEL, BY_NUMBER[1450], d)
        self.assertEqual([x for r_, _, x in res.entries if r_ == row],
                         [(-v["c00203"][c, 1, r91[k]]) - v["c00203"][c, 2, r91[k]]])
        got = cells(1459, d)[0]
        self.assertEqual(got[(2, 2 + n33 * (MAPS[90][0] - 1))], 1.0)
        cc = v["c00181"]
        got = cells(1470, d)[0]
        row = 1 + n33 * (0 + n27 * (1 + SIZES[32] * (0 + n30 * 1)))  # (i, s, c, j, k) = (1, 1, 2, 1, 2)
        self.assertEqual(got[(row, 1 + n33 * (1 + SIZES[32] * (0 + n30 * 1)))], -cc[1, r91[1]])
        self.assertEqual(cells(1467, d)[0][(row, 1 + n33 * (MAPS[90][1] - 1 + SIZES[31] * (0 + n30 * 1)))], cc[1, r91[1]])
        d = block_data([1466, 1472], 97, sizes={27: 0})
        self.assertEqual((cells(1466, d)[1], len(cells(1472, d)[1])), ([], n33 * SIZES[32] * n30 * SIZES[34]))

    def test_m00051_factor_price_indices_and_earnings_links(self):
        d = block_data([1486, 1488, 1492, 1504, 1505], 98)
        v = d.values
        n9 = SIZES[9]
        res = t.evaluate(MODEL, BY_NUMBER[1486], d)
        row2 = [(c, x) for r_, c, x in res.entries if r_ == 2]
        # subsets 105 and 111 give the same element of set 9: the third term merges into the first
        self.assertEqual(row2, [(4 + n9, -v["c00207"][0, 1] - v["c00207"][2, 1]), (6 + n9, -v["c00207"][1, 1])])
        v["c00207"][0, 1] = 0.0
        row2 = [(c, x) for r_, c, x in t.evaluate(MODEL, BY_NUMBER[1486], d).entries if r_ == 2]
        self.assertEqual(row2, [(6 + n9, -v["c00207"][1, 1]), (4 + n9, -v["c00207"][2, 1])])
        got = cells(1492, d)[0]
        self.assertEqual(got[(3, 1 + SIZES[25] * 2)],
                         -v["c00203"][MAPS[88][0] - 1, 0, 2] - v["c00203"][MAPS[88][0] - 1, 1, 2] - v["c00203"][MAPS[88][0] - 1, 2, 2])
        r91 = np.array(MAPS[91]) - 1
        got = cells(1504, d)[0]
        self.assertEqual({c for _, c in got}, {MAPS[126][0] + n9 * r for r in r91})
        self.assertEqual(len(got), SIZES[33] * SIZES[30] * SIZES[34])
        got = cells(1505, d)[0]
        self.assertEqual(got[(2, 2 + SIZES[33] * (MAPS[125][0] - 1))], 1.0)

    def test_m00052_m00053_earnings_real_incomes_and_links(self):
        d = block_data([1510, 1512, 1520, 1525, 1527, 1531, 1564, 1567, 1568], 99)
        v = d.values
        n33, n30, n34 = SIZES[33], SIZES[30], SIZES[34]
        r91 = np.array(MAPS[91])
        got = cells(1510, d)[0]
        self.assertEqual({c for _, c in got}, set(r91))
        self.assertEqual(len(got), n33 * n30 * n34)
        row = 2 + n33 * (1 + n30 * 1)  # (i, j, k) = (2, 2, 2)
        col = 2 + n33 * (MAPS[88][0] - 1 + SIZES[27] * (MAPS[98][0] - 1 + SIZES[32] * (1 + n30 * 1)))
        self.assertEqual(cells(1512, d)[0][(row, col)], 1.0)
        self.assertEqual(cells(1520, d)[0][(row, MAPS[123][0] + SIZES[25] * (r91[1] - 1))], -1.0)
        v["c00209"] = np.array(2.0)
        got = cells(1525, d)[0]
        self.assertEqual(set(got.values()), {-2.0})
        self.assertEqual({c for _, c in got}, {MAPS[126][0] + SIZES[9] * (r - 1) for r in r91})
        v["c00209"] = np.array(0.0)
        self.assertEqual(cells(1531, d)[0], {})
        d.kzc = True
        self.assertEqual(len(cells(1531, d)[0]), n33 * n34)
        d.kzc = False
        self.assertEqual(cells(1527, d)[0][(3, 3 + n33 * (MAPS[130][0] - 1))], 1.0)
        # POVCHNG_STRATA: the weight c210 * (STRATHCOUNT / 100) for every f, column povinc(i, f, k)
        got = cells(1564, d)[0]
        i, j, k = 1, 2, 1
        row = i + 1 + n33 * (j + n30 * k)
        self.assertEqual({c: x for (r_, c), x in got.items() if r_ == row},
                         {i + 1 + n33 * (f + SIZES[49] * k): v["c00210"][i, f, j, k] * (v["c00201"][i, k, j] / 100.0)
                          for f in range(SIZES[49])})
        self.assertEqual(cells(1568, d)[0], {(k + 1, MAPS[130][0] + SIZES[49] * k): 1.0 for k in range(n34)})
        self.assertEqual(cells(1567, d)[0], {(k + 1, MAPS[126][0] + SIZES[9] * (r91[k] - 1)): -1.0 for k in range(n34)})

    def test_m00054_m00055_strata_counts_and_households(self):
        d = block_data([1571, 1586, 1587, 1590, 1592, 1600, 1603, 1613, 1616, 1617], 100)
        v = d.values
        n33, n30, n34, n49 = SIZES[33], SIZES[30], SIZES[34], SIZES[49]
        r91 = np.array(MAPS[91])
        self.assertEqual(cells(1571, d)[0], {(r + 1, MAPS[112][0] + SIZES[32] * (r91[r] - 1)): -1.0 for r in range(n34)})
        self.assertEqual(cells(1586, d)[0], {(r + 1, MAPS[139][0] + n49 * r): 1.0 for r in range(n34)})
        i, k, r = 1, 2, 1
        row = i + 1 + n33 * (k + n30 * r)
        g = v["c00201"][i, r, k] / 100.0
        y = cells(1587, d)[0]
        self.assertAlmostEqual(y[(row, r91[r])], -((v["c00210"][i, :, k, r] * g).sum() - g * v["c00212"][i, k, r]), places=12)
        self.assertAlmostEqual(cells(1592, d)[0][(row, r91[r])], -(v["c00210"][i, :, k, r] * g).sum(), places=12)
        got = cells(1590, d)[0]
        self.assertEqual({c: x for (r_, c), x in got.items() if r_ == row},
                         {f + 1 + n49 * r: v["c00210"][i, f, k, r] * g for f in range(n49)})
        # the households: h = REGHCOUNT / 100
        h = v["c00202"][i, r] / 100.0
        row2 = i + 1 + n33 * r
        want = -(sum(v["c00211"][i, kk, r] * h * v["c00210"][i, :, kk, r].sum() for kk in range(n30)) - h * v["c00214"][i, r])
        self.assertAlmostEqual(cells(1600, d)[0][(row2, r91[r])], want, places=12)
        got = cells(1603, d)[0]
        for f in range(n49):
            self.assertAlmostEqual(got[(row2, f + 1 + n49 * r)],
                                   -sum(v["c00211"][i, kk, r] * -h * v["c00210"][i, f, kk, r] for kk in range(n30)), places=12)
        self.assertAlmostEqual(cells(1613, d)[0][(row, r91[r])], v["c00210"][i, :, k, r].sum() * (-h * v["c00211"][i, k, r]),
                               places=12)
        f = 2
        row3 = i + 1 + n33 * (f + n49 * r)
        a, b = cells(1616, d)[0], cells(1617, d)[0]
        self.assertEqual(a[(row3, r91[r])], -b[(row3, f + 1 + n49 * r)])
        # set 49 empty: CNTEarn's y sum is 0, dropped; C_STRATA's y keeps g * TOTPOVELAST
        d = block_data([1587, 1592, 1600], 101, sizes={49: 0})
        self.assertEqual(cells(1592, d)[0], {})
        v = d.values
        g = v["c00201"][0, 0, 0] / 100.0
        self.assertAlmostEqual(cells(1587, d)[0][(1, r91[0])], g * v["c00212"][0, 0, 0], places=12)
        h = v["c00202"][0, 0] / 100.0
        self.assertAlmostEqual(cells(1600, d)[0][(1, r91[0])], h * v["c00214"][0, 0], places=12)

    def test_m00028_capital_and_global_investment(self):
        numbers = [585, 589, 595, 605] + list(range(608, 613)) + list(range(614, 619))
        sizes = {26: 2, 5: 1}
        d = block_data(numbers, 63, sizes=sizes, maps={87: [2, 4]})
        v = d.values
        n9 = SIZES[9]
        c31 = v["c00031"]
        k87 = np.array([2, 4]) - 1
        got, rows = cells(585, d)
        for r in range(3):
            for h in range(2):
                self.assertAlmostEqual(got[(r + 1, k87[h] + 1 + n9 * r)], -c31[k87[h], r] / c31[k87, r].sum(), places=14)
        c31[k87, 1] = 0.0  # S(2) = 0: every entry of row 2 is 1, the first (r, h) recorded
        res = t.evaluate(MODEL, BY_NUMBER[585], d)
        self.assertEqual([x for row, _, x in res.entries if row == 2], [1.0, 1.0])
        self.assertEqual((res.error["div"], res.error["indices"]), (1, [("r", 1, 2), ("h", 26, 1)]))
        got, rows = cells(605, d)
        self.assertEqual(rows, list(range(1, 7)))
        self.assertEqual(got, {(h + 1 + 2 * r, k87[h] + 1 + n9 * r): 1.0 for r in range(3) for h in range(2)})
        # GLOBALINV: one row; a zero c00059 gives 1 in every entry and division numbers 1, 3, 5
        v["c00059"] = np.array(0.0)
        for n, div in ((614, 1), (616, 3), (617, 5)):
            res = t.evaluate(MODEL, BY_NUMBER[n], d)
            self.assertEqual((res.rows, [x for _, _, x in res.entries]), ([1], [1.0, 1.0, 1.0]))
            self.assertEqual((res.error["div"], res.error["indices"]), (div, [("r", 1, 1)]))
        # c00087 = 1 empties 608, 609, 611, 616, 618; c00087 = 0 empties 610, 612, 614, 615, 617
        v["c00059"] = np.array(2.0)
        for value, empty in ((1.0, {608, 609, 611, 616, 618}), (0.0, {610, 612, 614, 615, 617})):
            v["c00087"] = np.array(value)
            for n in range(608, 619):
                if n == 613:
                    continue
                with self.subTest(c00087=value, routine=n):
                    got, rows = cells(n, d)
                    self.assertEqual(len(got) == 0, n in empty)
                    self.assertEqual(rows, [1] if n >= 614 else [1, 2, 3])
        v["c00087"] = np.array(3.0)
        got, _ = cells(611, d)
        self.assertEqual(got[(2, 2)], (1 - 3.0) * v["c00057"][1] / v["c00058"][1])
        self.assertEqual(cells(609, d)[0], {(r, 1): 2.0 for r in (1, 2, 3)})
        self.assertEqual(cells(618, d)[0], {(1, 1): -2.0})
        # set 1 empty: the one-row routines still deliver their row
        d = block_data(numbers, 64, sizes={1: 0, **sizes}, maps={87: [2, 4]})
        for n, rows, count in [(585, [], 0), (614, [1], 0), (616, [1], 0), (617, [1], 0), (615, [1], 1), (618, [1], 1)]:
            got, r = cells(n, d)
            self.assertEqual((r, len(got)), (rows, count), n)


class UpdateTest(unittest.TestCase):
    def test_percentage_changes_of_minus_100_and_0_give_minus_c(self):
        d = random_data(SIZES, MAPS, operands_of(BY_NUMBER[1658]), seed=12)
        d.values["pgd"][2, 1] = -100.0
        d.values["qgd"][2, 1] = 0.0
        u = t.evaluate(MODEL, BY_NUMBER[1658], d).values
        self.assertEqual(u[2, 1], -d.values["VDGA"][2, 1])
        v = d.values
        np.testing.assert_allclose(u, (v["pgd"] / 100 + v["qgd"] / 100) * v["VDGA"], rtol=1e-15)

    def test_vfm_parts(self):
        d = random_data(SIZES, MAPS, operands_of(BY_NUMBER[1670]), seed=13)
        v = d.values
        res = t.evaluate(MODEL, BY_NUMBER[1670], d)
        u = res.values
        # element 2 of set 6 lies in neither set 24 nor set 25: no change
        np.testing.assert_array_equal(u[1], np.zeros((2, 3)))
        # element 3 of set 6 lies in set 24 (position 2) and set 25: the last statement stands
        want3 = (v["qfe"][2] / 100 + v["pmes"][1] / 100) * v["VFM"][2]
        np.testing.assert_allclose(u[2], want3, rtol=1e-15)
        # element 1 of set 6 lies in set 24 only (position 1)
        want1 = (v["qfe"][0] / 100 + v["pmes"][0] / 100) * v["VFM"][0]
        np.testing.assert_allclose(u[0], want1, rtol=1e-15)
        # statements 198 and 199 alone: drop the third and see their parts
        r = BY_NUMBER[1670]
        two = t.Routine(r.kind, r.number, r.path, r.line)
        two.target, two.parts = r.target, r.parts[:2]
        u2 = t.evaluate(MODEL, two, d).values
        np.testing.assert_allclose(u2[2, 1], (v["qfe"][2, 1] / 100 + v["pmagr"][0] / 100) * v["VFM"][2, 1], rtol=1e-15)
        np.testing.assert_allclose(u2[2, 0], (v["qfe"][2, 0] / 100 + v["pmnagr"][0] / 100) * v["VFM"][2, 0], rtol=1e-15)
        self.assertEqual(np.count_nonzero(u2), 2 * SIZES[1])

    def test_change_updates(self):
        d = random_data(SIZES, MAPS, operands_of(BY_NUMBER[1769]) | {"VERNUM"}, seed=14)
        v = d.values
        np.testing.assert_allclose(t.evaluate(MODEL, BY_NUMBER[1769], d).values,
                                   (v["qsaving"] - v["pop"]) / 100 * v["UTILSAVE"], rtol=1e-15)
        self.assertEqual(float(t.evaluate(MODEL, BY_NUMBER[1650], d).values), 0.0)


FORMULAS = """block m00004
formula 901 VOA 31 statement 260
  loops (all,r,S1) (all,i,S2)
  VOA(SS13(i),r) = VDM(i,r) * 2

formula 902 VGA 34 statement 270
  loops (all,r,S1) (all,i,S2)
  VGA(i,r) = VDGA(i,r) / VDGM(i,r)
  div 1 [0/0:Z] [x/0:E4] i r

formula 903 VGA 34 statement 270
  loops (all,r,S1) (all,i,S2)
  where VDGM(i,r) > 1
  VGA(i,r) = VDGA(i,r)
"""


class FormulaTest(unittest.TestCase):
    def test_value_flows(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in (9, 10, 12, 15, 31)))
        d = random_data(SIZES, MAPS, names, seed=31)
        v = d.values
        vfa = t.run_block(MODEL, [BY_NUMBER[9], BY_NUMBER[10]], d)[1].values
        np.testing.assert_array_equal(vfa[np.array(MAPS[7]) - 1], v["EVFA"])
        np.testing.assert_allclose(vfa[np.array(MAPS[8]) - 1], v["VDFA"] + v["VIFA"], rtol=1e-15)
        d.values["VFA"] = vfa
        voa = t.evaluate(MODEL, BY_NUMBER[12], d).values
        rows = np.array(MAPS[17]) - 1
        np.testing.assert_allclose(voa[rows], vfa.sum(axis=0), rtol=1e-14)
        others = np.setdiff1d(np.arange(SIZES[9]), rows)
        np.testing.assert_array_equal(voa[others], v["VOA"][others])
        vom = t.evaluate(MODEL, BY_NUMBER[15], d).values
        m1 = np.array(MAPS[1]) - 1
        want = v["VXMD"][m1].sum(axis=2) + v["VDM"][m1] + v["VST"]
        np.testing.assert_allclose(vom[np.array(MAPS[14]) - 1], want, rtol=1e-14)
        tiu = t.evaluate(MODEL, BY_NUMBER[31], d).values
        np.testing.assert_allclose(tiu, (v["DFTAX"] + v["IFTAX"]).sum(axis=(0, 1)), rtol=1e-14)

    def test_gdp_and_the_overlapping_writes_of_vxw(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in (112, 113, 119)))
        d = random_data(SIZES, MAPS, names, seed=35)
        v = d.values
        gdp = t.evaluate(MODEL, BY_NUMBER[119], d).values
        want = (v["VST"].sum(axis=0) + v["VXWD"].sum(axis=(0, 2)) + v["VOA"][np.array(MAPS[12]) - 1].sum(axis=0)
                + v["VPA"].sum(axis=0) + v["VGA"].sum(axis=0) - v["VIWS"].sum(axis=(0, 1)))
        np.testing.assert_allclose(gdp, want, rtol=1e-13)
        before = v["VXW"].copy()
        vxw = t.run_block(MODEL, [BY_NUMBER[112], BY_NUMBER[113]], d)[1].values
        # set 3 sits at elements 1, 2 of set 2 and set 4 at elements 2, 3: element 2 takes statement 712
        np.testing.assert_allclose(vxw[0], v["VXWD"][0].sum(axis=1) + v["VST"][0], rtol=1e-14)
        np.testing.assert_allclose(vxw[1:3], v["VXWD"][1:3].sum(axis=2), rtol=1e-14)
        np.testing.assert_array_equal(vxw[3], before[3])

    def test_zero_over_zero_without_a_default_is_an_error(self):
        d = random_data(SIZES, MAPS, operands_of(BY_NUMBER[157]), seed=36)
        d.zdzval = 0.5
        v = d.values
        v["VST"][1, 2] = 0.0
        v["VXWD"][MAPS[1][1] - 1, 2, :] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[157], d)
        self.assertEqual(res.values[1, 2], 1.0)
        self.assertEqual(res.nzdz, 0)
        self.assertEqual(res.error, {"code": 2, "div": 1, "num": 0.0, "den": 0.0,
                                     "indices": [("m", 3, 2), ("r", 1, 3)]})

    def test_condensation_formulas(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in range(186, 211)))
        d = random_data(SIZES, MAPS, names, seed=37)
        v = d.values
        res = {n: t.evaluate(MODEL, BY_NUMBER[n], d) for n in range(186, 211)}
        # the same quantity written two ways
        np.testing.assert_allclose(res[204].values, res[205].values, rtol=1e-14)
        np.testing.assert_allclose(res[206].values, res[207].values, rtol=1e-14)
        # the region's taxes: C00224 is C00230 less the endowment values, VDEP and INCOME, scaled
        scale = v["EVSCALFACT"] * 0.01
        k = -v["VOA"][np.array(MAPS[16]) - 1].sum(axis=0)
        np.testing.assert_allclose(res[194].values, res[200].values - (k + v["VDEP"]) * scale - v["INCOME"] * 0.01,
                                   rtol=1e-12)
        u = (-v["PTAX"].sum(axis=0) - v["ETAX"].sum(axis=(0, 1)) - v["IFTAX"].sum(axis=(0, 1))
             - v["DFTAX"].sum(axis=(0, 1)) - v["IPTAX"].sum(axis=0) - v["DPTAX"].sum(axis=0) - v["DGTAX"].sum(axis=0)
             - v["XTAXD"].sum(axis=(0, 2)) - v["MTAX"].sum(axis=(0, 1)))
        np.testing.assert_allclose(res[200].values, -u * scale, rtol=1e-12)
        # C00218 = VGA - GOVEXP-weighted share of the region's government purchases
        want = v["VGA"] - v["VGA"].sum(axis=0)[None, :] * v["VGA"] / v["GOVEXP"][None, :]
        np.testing.assert_allclose(res[188].values, want, rtol=1e-12)
        v["GOVEXP"][2] = 0.0
        err = t.evaluate(MODEL, BY_NUMBER[187], d).error
        self.assertEqual((err["code"], err["indices"]), (2, [("i", 2, 1), ("r", 1, 3), ("XX01", 2, 1)]))

    def test_second_condensation_block_relations(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in range(211, 236)))
        d = random_data(SIZES, MAPS, names, seed=38)
        v = d.values
        c = {n + 30: t.evaluate(MODEL, BY_NUMBER[n], d).values for n in range(211, 236)}
        np.testing.assert_allclose(c[244], c[242].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[244], c[243].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[247], c[250], rtol=1e-12)
        np.testing.assert_allclose(c[245], c[248], rtol=1e-12)
        np.testing.assert_allclose(c[253] - c[251], -(1 - v["GMSHR"]) * v["VGA"], rtol=1e-12, atol=1e-12)
        vfa = v["VFA"][np.array(MAPS[8]) - 1]
        np.testing.assert_allclose(c[242], -vfa.sum(axis=1) * v["EVSCALFACT"] * 0.01, rtol=1e-12)
        # the difference cancels C00222 (of order 1): allow for its rounding
        np.testing.assert_allclose(c[259] - v["C00222"], c[261], rtol=1e-12, atol=1e-14)

    def test_third_condensation_block_relations(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in range(236, 261)))
        d = random_data(SIZES, MAPS, names, seed=39)
        v = d.values
        c = {n + 30: t.evaluate(MODEL, BY_NUMBER[n], d).values for n in range(236, 261)}
        np.testing.assert_allclose(c[271], c[270].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[271], c[269].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[274], c[271], rtol=1e-12)
        np.testing.assert_allclose(c[289], c[286].sum(axis=0) + c[287].sum(axis=0) + c[288].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[290], -(c[281].sum(axis=1) + c[282].sum(axis=1) + c[283].sum(axis=1)),
                                   rtol=1e-12)
        np.testing.assert_allclose(c[284].sum(axis=0), c[278].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[267], v["SVA"].sum(axis=0), rtol=1e-12)

    def test_fourth_condensation_block_relations(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in range(261, 286)))
        d = random_data(SIZES, MAPS, names, seed=40)
        v = d.values
        c = {n + 30: t.evaluate(MODEL, BY_NUMBER[n], d).values for n in range(261, 286)}
        np.testing.assert_allclose(c[296], c[293].sum(axis=0) + c[294].sum(axis=0) + c[295].sum(axis=0), rtol=1e-12)
        m = v["EVSCALFACT"] * 0.01
        voa = v["VOA"][np.array(MAPS[17]) - 1]
        np.testing.assert_allclose(c[312] - v["C00234"], (c[311] + voa * m).sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[314] - v["C00236"], (c[313] + v["VVA"] * m).sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[309] * v["c00071"], c[308], rtol=1e-12)

    def test_fifth_condensation_block_relations(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in range(286, 311)))
        d = random_data(SIZES, MAPS, names, seed=41)
        v = d.values
        c = {n + 30: t.evaluate(MODEL, BY_NUMBER[n], d).values for n in range(286, 311)}
        np.testing.assert_allclose(c[316] - v["c00270"], c[337], rtol=1e-12)
        np.testing.assert_allclose(c[317] - v["c00271"], c[337].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[338], c[337].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[326], c[337], rtol=1e-12)
        np.testing.assert_allclose(c[335], c[334].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[324], c[323].sum(axis=0), rtol=1e-12)
        np.testing.assert_allclose(c[322], -c[320].sum(axis=0), rtol=1e-12)
        f = v["c00168"] * 0.01
        np.testing.assert_allclose(c[339], c[318] + v["c00030"][np.array(MAPS[7]) - 1] * f, rtol=1e-12)

    def test_sixth_condensation_block_relations(self):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in range(311, 336)))
        d = random_data(SIZES, MAPS, names, seed=42)
        v = d.values
        c = {n + 30: t.evaluate(MODEL, BY_NUMBER[n], d).values for n in range(311, 336)}
        np.testing.assert_array_equal(c[347], -c[350])
        np.testing.assert_array_equal(c[348], c[350])
        np.testing.assert_allclose(c[352], -c[353] - v["c00029"], rtol=1e-12)
        np.testing.assert_allclose(c[361], -c[362] - v["c00176"], rtol=1e-12)
        np.testing.assert_allclose(c[354], -c[355], rtol=1e-12)
        np.testing.assert_allclose(c[357], c[350] * (v["c00168"] * 0.01)[None, :], rtol=1e-12)
        np.testing.assert_allclose(c[353], v["c00027"][np.array(MAPS[1]) - 1].sum(axis=2), rtol=1e-12)
        np.testing.assert_allclose(c[365], -v["c00088"].sum(axis=1), rtol=1e-12)

    def test_zero_rules_of_the_share_formulas(self):
        d = random_data(SIZES, MAPS, operands_of(BY_NUMBER[45]), seed=32)
        d.zdzval = 0.5
        v = d.values
        v["VIGA"][1, 0] = v["VGA"][1, 0] = 0.0  # zero over zero: the default
        v["VGA"][2, 1] = 0.0                      # nonzero over zero: 1.0, error 4
        res = t.evaluate(MODEL, BY_NUMBER[45], d)
        want = v["VIGA"] / np.where(v["VGA"] == 0, 1.0, v["VGA"])
        want[1, 0] = 0.5
        want[2, 1] = 1.0
        np.testing.assert_allclose(res.values, want, rtol=1e-15)
        self.assertEqual((res.nzdz, res.error), (1, {"code": 4, "div": 1, "num": v["VIGA"][2, 1], "den": 0.0,
                                                     "indices": [("i", 2, 3), ("s", 1, 2)]}))
        # a zero first sum of EY: the reciprocal is taken as 1.0 and the element is still computed
        d = random_data(SIZES, MAPS, operands_of(BY_NUMBER[50]), seed=33)
        v = d.values
        v["c00061"][:, 1] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[50], d)
        c, a = v["CONSHR"][:, 1], v["ALPHA"][:, 1]
        want = (1.0 * (0.0 + (1 - a) * 0.0) + a) - (c * a).sum()
        np.testing.assert_allclose(res.values[:, 1], want, rtol=1e-14)
        self.assertEqual((res.error["code"], res.error["indices"]), (4, [("i", 2, 1), ("r", 1, 2)]))
        self.assertEqual(res.nzdz, 0)

    def test_sva_takes_the_default_where_vva_is_zero(self):
        d = random_data(SIZES, MAPS, {"VFA", "VVA", "SVA", "SVADEFAULT"}, seed=34)
        v = d.values
        v["VVA"][1, 2] = 0.0
        kept = v["SVA"][:, 1, 2].copy()
        first = t.run_block(MODEL, [BY_NUMBER[60]], d)[0]
        self.assertIsNone(first.error)
        self.assertEqual(len(first.written), SIZES[6] * (SIZES[7] * SIZES[1] - 1))
        np.testing.assert_array_equal(first.values[:, 1, 2], kept)
        second = t.evaluate(MODEL, BY_NUMBER[61], d).values
        np.testing.assert_array_equal(second[:, 1, 2], v["SVADEFAULT"])
        vfa = v["VFA"][np.array(MAPS[7]) - 1]
        want = vfa / np.where(v["VVA"] == 0, 1.0, v["VVA"])[None]
        want[:, 1, 2] = v["SVADEFAULT"]
        np.testing.assert_allclose(second, want, rtol=1e-15)


class SetFormulaTest(unittest.TestCase):
    """Set-size formulas, the size assertions and the set formula."""

    def test_set_sizes_and_their_assertions(self):
        routines = [BY_NUMBER[n] for n in range(1, 8)]
        for label, sizes, failed in [
            ("sizes that fit", {2: 10, 6: 2, 8: 12, 5: 1, 7: 11}, ([], [])),
            ("set 6 one too large", {2: 10, 6: 3, 8: 12, 5: 1, 7: 11}, ([()], [])),
            ("set 7 one too small", {2: 10, 6: 2, 8: 12, 5: 1, 7: 10}, ([], [()])),
            ("every set empty", {2: 0, 6: 0, 8: 0, 5: 0, 7: 0}, ([], [])),
        ]:
            with self.subTest(label):
                d = t.Data(sizes)
                res = t.run_block(MODEL, routines, d)
                for n, name, s in [(1, "SIZE_TRAD", 2), (2, "SIZE_ENDW", 6), (3, "SIZE_DEMD", 8),
                                   (5, "SIZE_CGDS", 5), (6, "SIZE_PROD", 7)]:
                    self.assertEqual(float(res[n - 1].values), float(sizes[s]), name)
                    self.assertEqual(float(d.values[name]), float(sizes[s]))
                self.assertEqual((res[3].failed, res[6].failed), failed)

    def test_assertions_compare_single_precision_values(self):
        one_up = float(np.nextafter(np.float32(1), np.float32(2)))
        for label, trad, endw, demd, holds in [
            ("1 + 2^-24 rounds to 1 in single precision", 1.0, 2.0 ** -24, 1.0, True),
            ("the last bit of single precision differs", 1.0, 0.0, one_up, False),
            ("a NaN fails", float("nan"), 0.0, 1.0, False),
        ]:
            with self.subTest(label):
                d = t.Data({}, values={"SIZE_TRAD": np.array(trad), "SIZE_ENDW": np.array(endw),
                                       "SIZE_DEMD": np.array(demd)})
                self.assertEqual(t.evaluate(MODEL, BY_NUMBER[4], d).failed, [] if holds else [()])

    def test_set_formula_gives_the_set_and_its_map(self):
        d = t.Data({6: 5, 25: 0, 1: 2, 7: 2}, MAPS,
                   random_data({6: 5, 1: 2, 7: 2, 24: 5}, MAPS, ["VFM", "qfe", "pmes"], seed=3).values)
        d.values["c00007"] = np.array([3, 0, -1, 7, 1])
        res = t.run_block(MODEL, [BY_NUMBER[8], BY_NUMBER[1670]], d)
        self.assertEqual((res[0].flags, res[0].members), ([1, 0, 0, 1, 1], [1, 4, 5]))
        self.assertEqual((d.sizes[24], d.maps[75]), (3, [1, 4, 5]))
        # the update over the new set changes the rows of its members only
        u = res[1].values
        self.assertEqual(sorted({int(e[0]) for e in np.argwhere(u != 0)}), [0, 3, 4])
        v = d.values
        np.testing.assert_allclose(u[3], (v["qfe"][3] / 100 + v["pmes"][1] / 100) * v["VFM"][3], rtol=1e-15)
        d.values["c00007"] = np.array([0, 0, -4, 0, -1])
        res = t.run_block(MODEL, [BY_NUMBER[8], BY_NUMBER[1670]], d)
        self.assertEqual((res[0].members, d.sizes[24]), ([], 0))
        self.assertFalse(np.any(res[1].values))


class PovertyFormulaTest(unittest.TestCase):
    """The formulas of blocks m00011 to m00013 against closed forms."""

    def data(self, numbers, seed, sizes=None, maps=None):
        names = set().union(*(operands_of(BY_NUMBER[n]) for n in numbers))
        return random_data({**SIZES, **(sizes or {})}, {**MAPS, **(maps or {})}, names, seed=seed)

    def test_vpap_sums_the_goods_whose_code_matches(self):
        d = self.data([173], 51)
        d.values["c00182"] = np.array([1, 2, 9, 2])
        d.values["c00183"] = np.array([2, 1, 2, 5])
        vpa = d.values["VPA"]
        got = t.evaluate(MODEL, BY_NUMBER[173], d).values
        np.testing.assert_allclose(got, [vpa[1], vpa[0] + vpa[2], 0 * vpa[0], vpa[0] + vpa[2]], rtol=1e-15)

    def test_own_price_elasticities_leave_out_the_diagonal(self):
        d = self.data([164, 166, 168, 169, 170], 52)
        d.values["c00187"] *= 0.2
        res = t.run_block(MODEL, [BY_NUMBER[n] for n in (164, 166, 168, 169, 170)], d)
        v = d.values
        ape0, ape, apeii, ab = res[2].values, res[4].values, res[3].values, v["aABSHAREUP"]
        for vv, i, r in np.ndindex(SIZES[33], SIZES[35], SIZES[34]):
            s = sum(ape0[vv, i, k, r] * ab[vv, k, r] for k in range(SIZES[35]) if k != i)
            self.assertAlmostEqual(apeii[vv, i, r], -s / ab[vv, i, r], places=12)
            self.assertEqual(ape[vv, i, i, r], apeii[vv, i, r])
        off = ~np.eye(SIZES[35], dtype=bool)[None, :, :, None].repeat(SIZES[33], 0).repeat(SIZES[34], 3)
        np.testing.assert_array_equal(ape[off], ape0[off])
        # the first share formula: aPHIUP approaches c00185 as e^c00189 goes to 0
        r91 = np.array(MAPS[91]) - 1
        e = np.exp(v["c00189"])[:, None, :]
        phi = (v["c00185"][:, r91][None] + v["c00186"][:, r91][None] * e) / (e + 1)
        np.testing.assert_allclose(res[0].values, phi, rtol=1e-14)

    def test_one_element_set_35_and_a_zero_share(self):
        d = self.data([169], 53, sizes={35: 1})
        d.values["aABSHAREUP"][1, 0, 1] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[169], d)
        want = np.zeros((SIZES[33], 1, SIZES[34]))
        want[1, 0, 1] = 1.0
        np.testing.assert_array_equal(res.values, want)
        self.assertEqual(res.error, {"code": 2, "div": 1, "num": -0.0, "den": 0.0,
                                     "indices": [("v", 33, 2), ("i", 35, 1), ("r", 34, 2)]})

    def test_zero_sum_in_the_average_share_takes_one(self):
        d = self.data([166], 54)
        d.values["aQPUP"][1, :, 0] = 0.0
        res = t.evaluate(MODEL, BY_NUMBER[166], d)
        np.testing.assert_array_equal(res.values[1, :, 0], d.values["aPHIUP"][1, :, 0] + 1.0)
        self.assertEqual((res.error["code"], res.error["div"], res.error["indices"]),
                         (2, 1, [("v", 33, 2), ("i", 35, 1), ("r", 34, 1)]))

    def test_logarithm_error_replaces_a_division_record(self):
        d = self.data([165], 55)
        v = d.values
        v["c00187"] *= 0.2
        v["c00189"][0, 0] = -1000.0  # e^-1000 underflows: (1 + E)^2 / E takes 1
        r91 = np.array(MAPS[91]) - 1
        s = ((v["c00186"] - v["c00185"])[:, r91[0]] * np.log(v["aQPUP"][0, :, 0] - v["c00187"][:, r91[0]])).sum()
        first = t.evaluate(MODEL, BY_NUMBER[165], d)
        self.assertAlmostEqual(first.values[0, 0], 1 / (s - 1), places=12)
        self.assertEqual((first.error["code"], first.error["div"], first.error["indices"]),
                         (2, 1, [("v", 33, 1), ("r", 34, 1)]))
        v["aQPUP"][1, 2, 0] = v["c00187"][2, r91[0]]  # a zero argument at v = 2, r = 1, i = 3
        res = t.evaluate(MODEL, BY_NUMBER[165], d)
        self.assertEqual(res.error, {"code": 32, "log": 1, "arg": 0.0,
                                     "indices": [("v", 33, 2), ("r", 34, 1), ("i", 35, 3)]})

    def test_shares_of_the_factor_groups_fill_one_element_of_set_27(self):
        numbers = (175, 176, 177, 178)
        d = self.data(numbers, 56)
        before = d.values["sUS"].copy()
        res = t.run_block(MODEL, [BY_NUMBER[n] for n in numbers], d)
        evfa = d.values["EVFA"]
        for k, (out, sub, sectors, pos) in enumerate([(0, 92, 22, 2), (1, 92, 25, 1), (2, 95, 22, 2), (3, 95, 25, 1)]):
            rows = evfa[np.array(MAPS[sub]) - 1][:, np.array(MAPS[sectors]) - 1].sum(axis=1)
            want = rows / rows.sum(axis=0)
            np.testing.assert_allclose(res[out].values[pos - 1], want, rtol=1e-14)
        # sUS: element 2 of set 27 from statement 1132, element 1 from 1133; nothing else of set 27
        self.assertEqual({e[0] for e in res[0].written} | {e[0] for e in res[1].written}, {1, 2})
        np.testing.assert_array_equal(res[0].values[0], before[0])

    def test_poverty_shares_and_elasticities(self):
        numbers = (181, 182, 183, 184, 185)
        d = self.data(numbers, 57)
        v = d.values
        v["REGHCOUNT"][1, 0] = 0.0
        res = t.run_block(MODEL, [BY_NUMBER[n] for n in numbers], d)
        pov = res[0].values
        np.testing.assert_array_equal(pov[1, :, 0], np.ones(SIZES[30]))
        self.assertEqual(res[0].error["indices"], [("v", 33, 2), ("k", 30, 1), ("r", 34, 1)])
        tot = v["c00210"].sum(axis=1)
        np.testing.assert_allclose(res[1].values, tot, rtol=1e-14)
        np.testing.assert_allclose(res[2].values, tot - v["c00210"][:, MAPS[139][0] - 1], rtol=1e-14)
        np.testing.assert_allclose(res[3].values, (pov * tot).sum(axis=1), rtol=1e-14)
        # set 49 of one element, the one left out: TAXPOVELAST is 0
        d = self.data(numbers, 58, sizes={49: 1}, maps={139: [1]})
        res = t.run_block(MODEL, [BY_NUMBER[n] for n in numbers], d)
        np.testing.assert_array_equal(res[2].values, np.zeros_like(res[2].values))
        np.testing.assert_array_equal(res[4].values, np.zeros_like(res[4].values))


class LastCondensationTest(unittest.TestCase):
    """The formulas C00366 to C00401 against the relations between them."""

    def test_mirrors_and_pairs(self):
        numbers = range(336, 372)
        d = random_data(SIZES, MAPS, set().union(*(operands_of(BY_NUMBER[n]) for n in numbers)), seed=59)
        c = {n + 30: r.values for n, r in zip(numbers, t.run_block(MODEL, [BY_NUMBER[n] for n in numbers], d))}
        v = d.values
        np.testing.assert_array_equal(c[396], -c[391])
        np.testing.assert_array_equal(c[399], -c[394])
        np.testing.assert_array_equal(c[397], -c[392])
        np.testing.assert_array_equal(c[393], c[392])
        np.testing.assert_array_equal(c[400], -c[398])
        for a, b in ((371, 375), (372, 376), (373, 377), (374, 378)):
            np.testing.assert_allclose(c[a], c[b], rtol=1e-13)
        np.testing.assert_allclose(c[370], (v["c00099"] * v["c00102"][None]).sum(axis=0), rtol=1e-14)
        np.testing.assert_allclose(c[380], (v["c00088"] * c[370]).sum(axis=1), rtol=1e-14)
        np.testing.assert_allclose(c[391], (v["c00026"] * c[370]).sum(axis=(0, 1)), rtol=1e-14)
        np.testing.assert_allclose(c[366], v["c00096"].sum(axis=(1, 2, 3)), rtol=1e-14)
        np.testing.assert_allclose(c[369], v["c00096"].sum(axis=(1, 2)), rtol=1e-14)

    def test_worked_cases(self):
        d = t.Data({1: 1, 2: 2}, values={"c00170": np.array([[1.5], [2.0]]), "c00174": np.array([[0.5], [0.5]])})
        self.assertEqual(t.evaluate(MODEL, BY_NUMBER[371], d).values.tolist(), [2.5])
        d.values["c00170"] = np.array([[1.5], [0.5]])
        d.values["c00174"] = np.array([[0.5], [1.5]])
        self.assertEqual(str(t.evaluate(MODEL, BY_NUMBER[371], d).values[0]), "-0.0")
        d = t.Data({1: 3, 2: 1}, values={"c00025": np.array([[[2.0 ** 24] * 3, [1.0] * 3, [1.0] * 3]])})
        self.assertEqual(t.evaluate(MODEL, BY_NUMBER[352], d).values[0, 0], -(2.0 ** 24 + 2))
        # set 2 empty: C00385 is -0.0 (a minus before an empty sum)
        d = t.Data({1: 2, 2: 0})
        self.assertEqual([str(x) for x in t.evaluate(MODEL, BY_NUMBER[355], d).values.flatten()], ["-0.0"] * 4)


class FormulaRuleTest(unittest.TestCase):
    """The rules that formulas add (stand-in formulas over real coefficients)."""

    def setUp(self):
        self.f = {r.number: r for r in t.check(MODEL, fixture(FORMULAS))}

    def test_write_through_a_subset_map_leaves_the_other_elements(self):
        d = random_data(SIZES, MAPS, ["VOA", "VDM"], seed=7)
        res = t.evaluate(MODEL, self.f[901], d)
        rows = np.array(MAPS[13]) - 1
        others = np.setdiff1d(np.arange(SIZES[9]), rows)
        np.testing.assert_array_equal(res.values[others], d.values["VOA"][others])
        np.testing.assert_array_equal(res.values[rows], 2 * d.values["VDM"])
        self.assertEqual(len(res.written), SIZES[1] * SIZES[2])

    def test_zero_rules(self):
        d = random_data(SIZES, MAPS, ["VGA", "VDGA", "VDGM"], seed=7)
        d.zdzval = 0.25
        d.values["VDGA"][1, 0] = 0.0
        d.values["VDGM"][1, 0] = 0.0   # zero over zero: the default
        d.values["VDGM"][3, 2] = 0.0   # nonzero over zero: error 4, 1.0
        d.values["VDGA"][0, 2] = 0.0
        d.values["VDGM"][0, 2] = 0.0   # zero over zero again, after the error
        res = t.evaluate(MODEL, self.f[902], d)
        self.assertEqual(res.values[1, 0], 0.25)
        self.assertEqual(res.values[0, 2], 0.25)
        self.assertEqual(res.values[3, 2], 1.0)
        self.assertEqual(res.nzdz, 2)
        self.assertEqual(res.error, {"code": 4, "div": 1, "num": d.values["VDGA"][3, 2], "den": 0.0,
                                     "indices": [("i", 2, 4), ("r", 1, 3)]})

    def test_partial_write_keeps_the_elements_where_the_condition_fails(self):
        d = random_data(SIZES, MAPS, ["VGA", "VDGA", "VDGM"], seed=11)
        res = t.evaluate(MODEL, self.f[903], d)
        keep = d.values["VDGM"] <= 1
        np.testing.assert_array_equal(res.values[keep], d.values["VGA"][keep])
        np.testing.assert_array_equal(res.values[~keep], d.values["VDGA"][~keep])


# Routines whose subsets need other sizes than the common ones (set 2 lies in
# set 7 through subset 3), and values that keep a routine clear of its own
# error cases (the logarithm's argument positive).
EXTENT_SIZES = {179: ({7: 5}, {3: [2, 5, 1, 4]})}
EXTENT_VALUES = {165: lambda v: v["c00187"].__imul__(0.2), 1433: lambda v: v["c00187"].__imul__(0.2)}


class ExtentTest(unittest.TestCase):
    """On random positive data over distinct set sizes, every routine writes
    exactly the elements its loops reach, and every submatrix entry falls in
    its equation's rows and its variable's columns."""

    def test_extents(self):
        for r in ROUTINES:
            with self.subTest(routine=r.number):
                sizes, maps = EXTENT_SIZES.get(r.number, ({}, {}))
                sizes, maps = {**SIZES, **sizes}, {**MAPS, **maps}
                d = random_data(sizes, maps, operands_of(r), seed=r.number)
                EXTENT_VALUES.get(r.number, lambda v: None)(d.values)
                res = t.evaluate(MODEL, r, d)
                self.assertIsNone(res.error)
                if r.kind == "assertion":
                    self.assertTrue(all(len(p) == len(r.loops) for p in res.failed))
                elif r.kind == "setformula":
                    (idx, s), = r.loops
                    self.assertEqual(len(res.flags), sizes[s])
                    self.assertEqual(res.members, list(range(1, sizes[s] + 1)))  # every code positive
                elif r.kind == "submatrix":
                    loops = dict(r.loops)
                    nrows = int(np.prod([sizes[loops[i]] for i in r.row]))
                    ncols = int(np.prod(shape(r.head["variable"], sizes)))
                    self.assertEqual(res.rows, list(range(1, nrows + 1)))
                    for row, col, v in res.entries:
                        self.assertTrue(1 <= row <= nrows and 1 <= col <= ncols, (row, col))
                        # a zero only where terms merged and cancelled
                        self.assertTrue(np.isfinite(v) and (v != 0 or len(r.terms) > 1))
                    cells = [(row, col) for row, col, _ in res.entries]
                    self.assertEqual(len(cells), len(set(cells)))
                else:
                    full = shape(r.target[0], sizes)
                    for e in res.written:
                        self.assertTrue(all(1 <= k <= n for k, n in zip(e, full)), e)
                    if len(r.parts) == 1 and r.where is None:
                        # the loops reach distinct elements, one per pass
                        self.assertEqual(len(res.written), int(np.prod([sizes[s] for _, s in r.loops])))
                    before = d.values[r.target[0]] if r.kind != "update" else np.zeros(full)
                    for e in np.ndindex(*full):
                        if tuple(k + 1 for k in e) not in res.written:
                            self.assertEqual(res.values[e], before[e])
                    self.assertTrue(np.all(np.isfinite(res.values)))


class SympyTest(unittest.TestCase):
    def test_every_entry_and_backsolve_reads_as_algebra(self):
        import sympy
        for r in ROUTINES:
            bound = {i for p in (r.parts or [r]) for i, _ in p.loops}
            for q, _, _, _ in r.terms:
                bound |= {i for i, _ in q}
            for text, line in r.texts:
                with self.subTest(routine=r.number, line=line):
                    e = t.sympy_form(text, MODEL.operands)
                    sums = {a.args[0].name for a in e.atoms(sympy.Function) if a.func.__name__ == "SUM"}
                    sets = {s.name for s in e.free_symbols if s.name.startswith("S") and s.name[1:].isdigit()}
                    scalars = {s.name for s in e.free_symbols if s.name in MODEL.operands}
                    self.assertEqual({s.name for s in e.free_symbols} - sets - scalars - bound - sums, set())
                    for f in e.atoms(sympy.Function):
                        n = f.func.__name__
                        self.assertTrue(n in MODEL.operands or n in t.BUILTINS or t.SUBSET_RE.match(n), n)


HEAD = "block m00022\nsubmatrix 372 GOVU 3 x pm 5 statement 331 cell 1 4\n  loops (all,r,S1) (all,i,S2)\n  row r\n"


class MalformedTest(unittest.TestCase):
    def test_malformed_transcriptions_are_refused_with_line_and_reason(self):
        cases = [
            ("unknown coefficient", HEAD + "  entry SS13(i), r : VGAX(i,r)\n", 5, "unknown coefficient or variable VGAX"),
            ("index outside its loops", HEAD + "  entry SS13(i), r : VGA(j,r)\n", 5, "index j used outside its loops"),
            ("set does not match", HEAD + "  entry SS13(i), r : GOVEXP(i)\n", 5, "index i runs over set 2 but argument 1 of GOVEXP wants set 1"),
            ("column without map", HEAD + "  entry i, r : VGA(i,r)\n", 5, "index i runs over set 2 but argument 1 of pm wants set 9"),
            ("map of the wrong set", HEAD + "  entry SS17(i), r : VGA(i,r)\n", 5, "SS17 maps set 7, but index i runs over set 2"),
            ("argument count", HEAD + "  entry SS13(i), r : VGA(i)\n", 5, "VGA takes 2 arguments, not 1"),
            ("division without its line", HEAD + "  entry SS13(i), r : VGA(i,r) / GOVEXP(r)\n", 2, "1 divisions but 0 div lines"),
            ("recorded index unknown", HEAD + "  entry SS13(i), r : VGA(i,r) / GOVEXP(r)\n  div 1 [x/0:E2] r k\n", 6, "recorded index k"),
            ("rule missing", HEAD + "  entry SS13(i), r : VGA(i,r) / GOVEXP(r)\n  div 1 [0/0:Z] r i\n", 6, "[x/0:En]"),
            ("syntax", HEAD + "  entry SS13(i), r : VGA(i,r) *\n", 5, "does not parse"),
            ("operator", HEAD + "  entry SS13(i), r : VGA(i,r) ** 2\n", 5, "operator Pow"),
            ("index as a value", HEAD + "  entry SS13(i), r : VGA(i,r) * r\n", 5, "index r stands as a value"),
            ("row index not a loop", HEAD.replace("row r", "row s") + "  entry SS13(i), r : VGA(i,r)\n", 2, "row index s"),
            ("row inside an entry loop", HEAD.replace("row r", "row i") + "  entry SS13(i), r : VGA(i,r)\n", 2, "outermost loops"),
            ("unknown kind", "block m00022\nequation 372\n", 2, "unknown routine kind"),
            ("subset against the description", "block m00022\nsubset 13 S7 in S9\n" + HEAD.split("\n", 1)[1]
             + "  entry SS13(i), r : VGA(i,r)\n", 2, "subset 13 is set 2 in set 9 in the description"),
            ("head", "block m00022\nsubmatrix 372 GOVU 3 pm 5\n", 2, "malformed submatrix head"),
            ("backsolve target not reached", "block m00057\nbacksolve 1649 pgov 35 by GPRICEINDEX 1 statement 329\n"
             "  loops (all,r,S1) (all,i,S2)\n  pgov(r) = pg(i,r)\n", 4, "loop index i does not reach the target"),
            ("target kind", "block m00057\nbacksolve 1649 pgov 35 by GPRICEINDEX 1 statement 329\n"
             "  loops (all,r,S1)\n  GOVEXP(r) = 1\n", 4, "the target of a backsolve is a variable"),
            ("logarithm without its line", "block m00011\nformula 174 REGHCOUNT 202 statement 1118\n"
             "  loops (all,r,S34) (all,v,S33)\n  REGHCOUNT(v,r) = LOG(c00189(v,r))\n", 2, "1 logarithms but 0 log lines"),
            ("logarithm rule", "block m00011\nformula 174 REGHCOUNT 202 statement 1118\n"
             "  loops (all,r,S34) (all,v,S33)\n  REGHCOUNT(v,r) = LOG(c00189(v,r))\n  log 1 [x/0:E2] v r\n", 5,
             "a logarithm line is"),
            ("indices of two sets compared", "block m00011\nformula 174 REGHCOUNT 202 statement 1118\n"
             "  loops (all,r,S34) (all,v,S33)\n  REGHCOUNT(v,r) = SUM(s, S30, IF(s != v, STRATHCOUNT(v,r,s)))\n", 4,
             "indices compared are over different sets"),
            ("set size of an index", "block m00002\nformula 1 SIZE_TRAD 2 statement 105\n  SIZE_TRAD = SIZE(i)\n", 3,
             "a set size is SIZE(Sn)"),
            ("set formula over another set", "block m00003\nsetformula 8 S24 in S6 by SS75 statement 119\n"
             "  loops (all,k,S8)\n  member c00007(k) > 0\n", 2, "loops once over its enclosing set S6"),
            ("set formula through the wrong subset", "block m00003\nsetformula 8 S24 in S6 by SS78 statement 119\n"
             "  loops (all,k,S6)\n  member c00007(k) > 0\n", 2, "subset 78 does not place set 24 in set 6"),
            ("assertion without its check", "block m00003\nassertion 4 statement 110\n", 2, "needs its check line"),
            ("member line in an assertion", "block m00003\nassertion 4 statement 110\n  member SIZE_DEMD > 0\n", 3,
             "member lines belong to set formula routines"),
            ("subset entry not a number", HEAD + "  entry SS13(i), r : VGA(SS13(1.5),r)\n", 5, "a subset map takes one index"),
        ]
        for label, text, line, reason in cases:
            with self.subTest(label):
                with self.assertRaises(t.TranscriptError) as cm:
                    t.check(MODEL, fixture(text))
                self.assertEqual(cm.exception.line, line)
                self.assertIn(reason, cm.exception.reason)


MKDB = os.environ.get("MKDB")
VOCABULARY = os.environ.get("TROV_VOCABULARY",
                            os.path.join(os.path.dirname(t.DEFAULT_DESCRIPTION), "data-vocabulary.json"))


def har_base(*args):
    """A data base written by mkdb and read back through the program's Header
    Array reader (mkdb --dump)."""
    with tempfile.TemporaryDirectory() as d:
        subprocess.run([MKDB, *args, VOCABULARY, d], check=True, capture_output=True)
        path = os.path.join(d, "dump.json")
        subprocess.run([MKDB, "--dump", "--json", path, VOCABULARY, d], check=True, capture_output=True)
        with open(path) as f:
            return json.load(f)


@unittest.skipUnless(MKDB, "needs the built mkdb (MKDB)")
class HeaderArrayInputTest(unittest.TestCase):
    """The evaluator's inputs from Header Array files: sets, subset maps by
    element name and coefficient values from a data base that mkdb writes."""

    @classmethod
    def setUpClass(cls):
        with open(VOCABULARY) as f:
            cls.vocab = json.load(f)
        cls.dump = har_base("--seed", "1")

    def test_set_sizes_assertions_and_the_set_formula(self):
        d, names = t.har_data(MODEL, self.dump, self.vocab)
        res = t.run_block(MODEL, [BY_NUMBER[n] for n in range(1, 9)], d)
        for n, s_ in ((1, 2), (2, 6), (3, 8), (5, 5), (6, 7)):
            self.assertEqual(float(res[n - 1].values), float(len(names[s_])))
        self.assertEqual((res[3].failed, res[6].failed), ([], []))
        slug = [k + 1 for k, x in enumerate(self.dump["PARM"]["C007"]["values"]) if x > 0]
        self.assertEqual((res[7].members, d.sizes[24], d.maps[75]), (slug, len(slug), slug))
        # a base whose set 8 has one element too many fails the assertion of line 321 only
        broken = har_base("--seed", "1", "--break-size")
        d, _ = t.har_data(MODEL, broken, self.vocab)
        res = t.run_block(MODEL, [BY_NUMBER[n] for n in range(1, 8)], d)
        self.assertEqual((res[3].failed, res[6].failed), ([()], []))

    def test_values_and_maps_from_the_files(self):
        d, names = t.har_data(MODEL, self.dump, self.vocab)
        # subset 8 places the traded goods in set 8 by name, subset 7 the endowments
        self.assertEqual([names[8][k - 1] for k in d.maps[8]], names[2])
        self.assertEqual([names[8][k - 1] for k in d.maps[7]], names[6])
        vfa = t.run_block(MODEL, [BY_NUMBER[9], BY_NUMBER[10]], d)[1].values
        h = self.dump["DATA"]
        def arr(header, dims):
            return np.array(h[header]["values"], dtype=float).reshape(dims, order="F")
        n1, n2, n6, n7 = (len(names[s_]) for s_ in (1, 2, 6, 7))
        for k, e in enumerate(names[8]):
            if e in names[6]:
                want = arr("C018", (n6, n7, n1))[names[6].index(e)]
            else:
                i = names[2].index(e)
                want = arr("C019", (n2, n7, n1))[i] + arr("C020", (n2, n7, n1))[i]
            np.testing.assert_array_equal(vfa[k], want)

    def test_eval_reads_the_files(self):
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump(self.dump, f)
        try:
            out = subprocess.run([sys.executable, t.__file__, "eval", "--har", f.name, "--vocabulary", VOCABULARY,
                                  "--routine", "8"], capture_output=True, text=True, check=True).stdout
        finally:
            os.unlink(f.name)
        got = json.loads(out)
        self.assertEqual(got["flags"], [1 if x > 0 else 0 for x in self.dump["PARM"]["C007"]["values"]])


class CommandLineTest(unittest.TestCase):
    def test_eval_reads_a_dump_and_writes_the_entries(self):
        dump = {"sizes": {"1": 2, "2": 2, "9": 3}, "maps": {"13": [3, 1]},
                "values": {"VGA": {"shape": [2, 2], "data": [1, 2, 3, 4]}, "GOVEXP": [2, 0],
                           "GMSHR": {"shape": [2, 2], "data": [0.5, 0.25, 0.5, 0.75]}}}
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump(dump, f)
        try:
            out = subprocess.run([sys.executable, t.__file__, "eval", "--dump", f.name, "--routine", "372"],
                                 capture_output=True, text=True, check=True).stdout
        finally:
            os.unlink(f.name)
        got = json.loads(out)
        # VGA(1,1)=1, VGA(2,1)=2, VGA(1,2)=3, VGA(2,2)=4; GOVEXP(2)=0 takes 1
        self.assertEqual(got["entries"], [[1, 3, -0.25], [1, 1, -0.75], [2, 6, 0.5], [2, 4, 0.25]])
        self.assertEqual(got["error"]["indices"], [["r", 1, 2], ["i", 2, 1]])


if __name__ == "__main__":
    unittest.main()
