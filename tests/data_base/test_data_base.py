"""trov's synthetic data base: mkdb's files, read back through the program's
Header Array reader (mkdb --dump), hold what mkdb meant, and balance by
dbcheck on several seeds; single perturbations are each named by dbcheck; a
base that breaks a size rule is named too. Run by CTest with MKDB (the built
generator) and TROV_VOCABULARY in the environment."""

import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

import dbcheck

HERE = os.path.dirname(os.path.abspath(__file__))
VOCAB_PATH = os.environ.get("TROV_VOCABULARY", os.path.join(HERE, "..", "..", "models", "trov", "data-vocabulary.json"))
MKDB = os.environ.get("MKDB", "mkdb")
DESC_PATH = os.environ.get("TROV_DESCRIPTION", os.path.join(HERE, "..", "..", "models", "trov", "trov.json"))
SEEDS = (1, 2, 7)

with open(VOCAB_PATH) as f:
    VOCAB = json.load(f)


def generate(seed, *extra):
    """Writes a base with mkdb; returns (what mkdb meant, what the reader reads)."""
    with tempfile.TemporaryDirectory() as d:
        meant = os.path.join(d, "meant.json")
        subprocess.run([MKDB, "--seed", str(seed), "--json", meant, *extra, VOCAB_PATH, d], check=True)
        read = os.path.join(d, "read.json")
        subprocess.run([MKDB, "--dump", "--json", read, VOCAB_PATH, d], check=True, capture_output=True)
        with open(meant) as f, open(read) as g:
            return json.load(f), json.load(g)


BASES = {}


def base(seed):
    if seed not in BASES:
        BASES[seed] = generate(seed)
    return BASES[seed]


def header(coef):
    row = next(r for r in VOCAB["coefficients"] if r["coef"] == coef)
    return row["file"], row["header"]


def squeeze(dims):
    dims = list(dims)
    while dims and dims[-1] == 1:
        dims.pop()
    return dims


class ReadBack(unittest.TestCase):
    def test_files_hold_what_mkdb_meant(self):
        meant, read = base(1)
        self.assertEqual(sorted(meant), sorted(read))
        for f in meant:
            self.assertEqual(sorted(meant[f]), sorted(read[f]), f)
            for h, m in meant[f].items():
                r = read[f][h]
                with self.subTest(file=f, header=h):
                    self.assertEqual((r["type"], r["stored_type"]), (m["type"], m["stored_type"]))
                    # Whole numbers and multiples of 1/64 or 1/1024 are exact in
                    # single precision: the values must come back unchanged.
                    self.assertEqual(r["values"], m["values"])
                    if m["type"] != "c":
                        self.assertEqual(squeeze(r["dims"]), squeeze(m["dims"]))

    def test_same_seed_same_base_other_seed_other_flows(self):
        a, b, c = generate(1)[0], base(1)[0], base(2)[0]
        self.assertEqual(a, b)
        f, h = header(18)
        self.assertNotEqual(b[f][h]["values"], c[f][h]["values"])


class Balance(unittest.TestCase):
    def test_balanced_on_several_seeds(self):
        for seed in SEEDS:
            with self.subTest(seed=seed):
                self.assertEqual(dbcheck.check(base(seed)[1], VOCAB), [])

    def test_world_saving_equals_net_investment_without_being_set(self):
        # mkdb makes each region's saving the residual of its income and
        # spending and never looks at investment: saving and net investment
        # (the costs of the capital-goods sector less depreciation) differ in
        # every region, by the region's trade balance, yet agree world-wide.
        import numpy as np
        for seed in SEEDS:
            with self.subTest(seed=seed):
                b = dbcheck.Base(base(seed)[1], VOCAB)
                cg = b.pos(5, 7)
                inv = (b.c(18)[:, cg].sum(axis=(0, 1)) + b.c(19)[:, cg].sum(axis=(0, 1))
                       + b.c(20)[:, cg].sum(axis=(0, 1)))
                net, save = inv - b.c(24), b.c(8)
                self.assertTrue((save != net).all(), (save, net))
                self.assertEqual(save.sum(), net.sum())
                self.assertGreater(np.abs(save - net).min(), 0)

    def test_larger_base_of_the_same_shape_balances(self):
        # --size adds regions, goods and endowments; the base still balances,
        # and each set has the size asked for (the derived ones follow).
        read = generate(3, "--size", "7,9,10")[1]
        self.assertEqual(dbcheck.check(read, VOCAB), [])
        b = dbcheck.Base(read, VOCAB)
        size = {s: len(v) for s, v in b.names.items()}
        self.assertEqual((size[1], size[2], size[6], size[7], size[8]), (7, 9, 10, 10, 19))
        for bad in ("4,6,8", "5,6", "5,6,8,1", "7;9;10"):
            with self.subTest(size=bad):
                with tempfile.TemporaryDirectory() as d:
                    run = subprocess.run([MKDB, "--size", bad, VOCAB_PATH, d], capture_output=True, text=True)
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertIn("--size", run.stderr)

    def test_both_investment_rules_are_made(self):
        f, h = header(87)
        self.assertEqual({base(seed)[1][f][h]["values"][0] for seed in SEEDS}, {0, 1})

    def test_sets_of_one_array_differ_in_size(self):
        # Two different sets that index one coefficient or variable of the
        # model have different sizes, so that swapped indices show; sets 27
        # and 37 (coefficient 204) both have the two elements the model fixes.
        with open(DESC_PATH) as f:
            desc = json.load(f)
        b = dbcheck.Base(base(1)[1], VOCAB)
        size = {s: len(v) for s, v in b.names.items()}
        same = set()
        for table in ("coefficients", "variables"):
            for x in desc[table]:
                sets = [a.get("set") if isinstance(a, dict) else a for a in x.get("args") or []]
                sets = [s for s in sets if s in size]
                same |= {(a, c) for a in sets for c in sets if a < c and size[a] == size[c]}
        self.assertEqual(sorted(same), [(27, 37)])
        # and no subset written is a run from the start of its enclosing set
        # (a map equal to the identity hides a missing map)
        starts = [(small, big) for small, big in ((3, 2), (12, 7), (16, 2), (18, 12), (19, 12), (20, 2), (34, 1),
                                                  (32, 31), (36, 6), (37, 6), (26, 6))
                  if b.pos(small, big) == list(range(size[small]))]
        self.assertEqual(starts, [])

    def test_no_symmetric_trade(self):
        import numpy as np
        f, h = header(28)
        v = base(1)[1][f][h]
        a = np.array(v["values"]).reshape(v["dims"][:3], order="F")
        self.assertFalse((a == a.transpose(0, 2, 1)).all())


def find(read, set_number, name):
    row = next(r for r in VOCAB["sets"] if r["set"] == set_number)
    return read[row["file"]][row["header"]]["values"].index(name)


def bump(read, coef, idx, delta=None, value=None):
    f, h = header(coef)
    x = read[f][h]
    pos, stride = 0, 1
    for i, d in zip(idx, x["dims"]):
        pos += i * stride
        stride *= d
    if value is not None:
        x["values"][pos] = value
    else:
        x["values"][pos] += delta


class Perturbations(unittest.TestCase):
    def test_each_perturbation_is_named(self):
        read0 = base(1)[1]
        S = lambda s, n: find(read0, s, n)
        n, i, p = S(1, "north"), S(1, "isles"), S(1, "plain")
        grain, tools, ships = S(2, "grain"), S(2, "tools"), S(2, "ships")
        m = S(3, "haul")
        rural, st3, staples = S(33, "rural"), S(30, "st3"), S(35, "staples")
        sectools = S(7, "tools")
        b0 = dbcheck.Base(read0, VOCAB)
        # Costs of the tools sector in plain: private purchases of tools at
        # market and agents' prices both raised by half of them leave every
        # account balanced but the output tax of tools in plain at over a
        # third of its costs.
        costs = (b0.c(18)[:, sectools, p].sum() + b0.c(19)[:, sectools, p].sum()
                 + b0.c(20)[:, sectools, p].sum())
        half = float(costs // 2)
        # (what, changes [(coefficient, index, change)], the failures expected: identity and elements)
        cases = [
            ("import supply raised", [(25, (grain, n, i), 1)],
             {"import supply equals import use: (grain,isles)", "regional income equals expenditure plus saving: (isles)"}),
            ("import use raised", [(22, (grain, sectools, i), 1)],
             {"import supply equals import use: (grain,isles)", "regional income equals expenditure plus saving: (isles)"}),
            ("margin supply raised", [(29, (m, p), 1)],
             {"margin supply equals margin use: (haul)", "regional income equals expenditure plus saving: (plain)"}),
            ("margin on one route raised", [(90, (m, ships, i, n), 1)],
             {"margin supply equals margin use: (haul)", "exports at world prices plus margins: (ships,isles,north)"}),
            ("margin of the second margin good raised", [(90, (S(3, "ships"), grain, p, i), 1)],
             {"margin supply equals margin use: (ships)", "exports at world prices plus margins: (grain,plain,isles)"}),
            ("exports at world prices raised", [(27, (tools, p, n), 1)],
             {"exports at world prices plus margins: (tools,plain,north)",
              "regional income equals expenditure plus saving: (plain)"}),
            ("saving raised", [(8, (n,), 1)],
             {"regional income equals expenditure plus saving: (north)", "world saving equals world net investment: "}),
            ("depreciation raised", [(24, (i,), 1)],
             {"regional income equals expenditure plus saving: (isles)", "world saving equals world net investment: "}),
            ("depreciation below zero", [(24, (i,), None)],
             {"regional income equals expenditure plus saving: (isles)", "world saving equals world net investment: ",
              "depreciation below investment: (isles)", "positive flow: C024 (1,)",
              "range of initial values: C024 (isles) -1 not GE0"}),
            ("share moved", [(185, (staples, n), 1.0 / 1024)], {"C185 shares sum to 1: (north)"}),
            ("share off the grid", [(186, (staples, p), 1e-4)],
             {"C186 shares in 1/1024: (0, 2)", "C186 shares sum to 1: (plain)"}),
            ("head count zero", [(201, (rural, 1, st3), None)], {"positive count: C201 (0, 1, 2)"}),
            ("mobile transformation elasticity positive", [(135, (1, i), 3.0)],
             {"negative transformation elasticity: C135 (1, %d)" % i}),
            ("income tax negative", [(17, (S(6, "land"), i), 10 ** 5)], {"income tax: (land,isles)"}),
            ("output tax above its band", [(14, (tools, p), half), (13, (tools, p), half)], {"output tax: (tools,plain)"}),
        ]
        for what, changes, expected in cases:
            with self.subTest(what):
                read = copy.deepcopy(read0)
                for coef, idx, delta in changes:
                    if delta is None:
                        bump(read, coef, idx, value=0 if coef != 24 else -1)
                    else:
                        bump(read, coef, idx, delta)
                got = dbcheck.check(read, VOCAB)
                # Each message starts with its identity and elements.
                for e in expected:
                    self.assertTrue(any(g.startswith(e) for g in got), "%s: %s not in %s" % (what, e, got))
                self.assertEqual(len(got), len(expected), got)

    def test_every_subset_of_the_description_holds(self):
        # The data base meets every SUBSET statement of the model: each
        # element of the small set lies in the big set (what the program
        # checks by name in its preliminary pass), for the sets the base
        # holds, those made from them and those the model lists.
        with open(DESC_PATH) as f:
            desc = json.load(f)
        for seed in SEEDS[:2]:
            b = dbcheck.Base(base(seed)[1], VOCAB)
            self.assertEqual(sorted(b.names), list(range(1, 56)))
            for s in desc["subsets"]:
                with self.subTest(seed=seed, subset=s["number"]):
                    small, big = b.names[s["small"]], [e.lower() for e in b.names[s["big"]]]
                    self.assertTrue(small)
                    self.assertEqual([e for e in small if e.lower() not in big], [])

    def test_sets_that_break_the_design(self):
        read0 = base(1)[1]
        cases = [
            # (set, its elements, the failures expected)
            (16, ["grain"], ["partition: set 2 element herds not in exactly one of sets 16 and 17"]),
            (37, ["craftA", "land"], ["subset: set 37 element land not in set 25"]),
            (34, ["north", "isles", "plain", "coast", "ridge"],
             ["regions with household tables: set 34 is not a proper part of set 1"]),
            (49, ["land", "transfers"], ["fixed set size: set 49 has 2 elements, not 10"]),
        ]
        for number, elements, expected in cases:
            with self.subTest(set=number):
                read = copy.deepcopy(read0)
                row = next(r for r in VOCAB["sets"] if r["set"] == number)
                read[row["file"]][row["header"]]["values"] = elements
                self.assertEqual(dbcheck.check(read, VOCAB), expected)

    def test_range_of_initial_values(self):
        # A range the values do not meet names each element outside it, with
        # the coefficient's header and elements: margin supplies above 1.
        read = base(1)[1]
        vocab = copy.deepcopy(VOCAB)
        next(r for r in vocab["coefficients"] if r["coef"] == 29)["range"] = "GE0LE1"
        got = dbcheck.check(read, vocab)
        names = lambda n: read[next(r for r in VOCAB["sets"] if r["set"] == n)["file"]]["S%03d" % n]["values"]
        self.assertEqual(sorted(g.split(" ")[5] for g in got),
                         sorted("(%s,%s)" % (m, r) for m in names(3) for r in names(1)))
        self.assertTrue(all(g.startswith("range of initial values: C029 (") and g.endswith("not GE0LE1")
                            for g in got), got)
        self.assertEqual(dbcheck.bounds("GE-1.5LT2"), [("GE", -1.5), ("LT", 2.0)])

    def test_command_line(self):
        # The script's own front: status 0 and "balanced", or status 1 and one
        # line per failure.
        with tempfile.TemporaryDirectory() as d:
            for name, read, status, last in (("good", base(2)[1], 0, "balanced"),
                                             ("broken", generate(3, "--break-size")[1], 1, "1 identities broken")):
                path = os.path.join(d, name + ".json")
                with open(path, "w") as f:
                    json.dump(read, f)
                run = subprocess.run([sys.executable, os.path.join(HERE, "dbcheck.py"), path, VOCAB_PATH],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                self.assertEqual(run.stdout.splitlines()[-1], last)

    def test_size_rule_broken(self):
        # Each break breaks its one rule: the two size rules the model
        # asserts, and the fixed size of the unskilled labour kinds.
        # (The spare produced good also lies in neither group of sectors.)
        cases = [
            ("--break-size", ["size of demanded goods: set 8 has 15 elements, sets 2 and 6 6 and 8"]),
            ("--break-produced", ["size of produced goods: set 7 has 8 elements, sets 2 and 5 6 and 1",
                                  "partition: set 7 element spare not in exactly one of sets 12 and 13"]),
            ("--break-fixed", ["fixed set size: set 36 has 4 elements, not 3"]),
        ]
        for flag, want in cases:
            with self.subTest(flag):
                _, read = generate(3, flag)
                self.assertEqual(dbcheck.check(read, VOCAB), want)


if __name__ == "__main__":
    unittest.main()


class UpdatedDataTolerance(unittest.TestCase):
    """dbcheck's mode for the updated data of a simulation (--relative): the
    base's value flows all scaled by one factor keep every identity (they
    are homogeneous in values) but are no longer whole numbers, which only
    the base's rules refuse; one import flow moved by 1e-3 of its market's
    imports breaks that market's balance at a tolerance of 1e-5 and at none
    of 1e-2."""

    FLOWS = list(range(8, 30)) + [83, 90]

    def scaled(self, factor):
        read = copy.deepcopy(base(1)[1])
        for n in self.FLOWS:
            f, h = header(n)
            read[f][h]["values"] = [v * factor for v in read[f][h]["values"]]
        return read

    def test_scaled_flows(self):
        read = self.scaled(1.37)
        self.assertEqual(dbcheck.check(read, VOCAB, 1e-12), [])
        self.assertTrue(any(m.startswith("whole flow below 2^20") for m in dbcheck.check(read, VOCAB)))

    def test_moved_import_flow(self):
        read = self.scaled(1.37)
        b = dbcheck.Base(read, VOCAB)
        vipm, vifm, vigm = b.c(16), b.c(22), b.c(12)
        use = vifm.sum(axis=1) + vipm + vigm  # (good, region)
        f, h = header(16)
        i, r = 1, 2
        k = i + r * vipm.shape[0]  # first index fastest
        read[f][h]["values"][k] += 1e-3 * use[i, r]
        want = "import supply equals import use: %s" % dbcheck.label(b, (2, 1), (i, r))
        self.assertTrue(any(m.startswith(want) for m in dbcheck.check(read, VOCAB, 1e-5)))
        self.assertEqual(dbcheck.check(read, VOCAB, 1e-2), [])
