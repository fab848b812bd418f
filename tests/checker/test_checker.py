"""Tests of the equation checker: the tiny model (as written and with its
output backsolved) and trov's block m00022 checked and emitted; a table of
faulty inputs, each reported by the rule it breaks; the tiny model's
groups through the library's builder; the independent solve and the
multi-step driver against the program's own runs of the tiny model; the
reports, homogeneity and the guess-swap report; trov's core blocks m00022
to m00038 checked whole, homogeneous on the synthetic data base, and
deliberately wrong terms breaking their rows."""

import io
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
sys.path.insert(0, HERE)

import check  # noqa: E402
import checker  # noqa: E402
import emit  # noqa: E402
import numeric  # noqa: E402
import source  # noqa: E402
import system  # noqa: E402
from model import Model  # noqa: E402

MODELS = os.path.join(HERE, "models")
TINY = os.path.join(MODELS, "tiny.eq")
TINY_B = os.path.join(MODELS, "tiny_backsolved.eq")
TINY_JSON = os.path.normpath(os.path.join(HERE, "..", "models", "tiny", "tiny.json"))
TINY_DATA = os.path.normpath(os.path.join(HERE, "..", "models", "tiny", "tiny_data.json"))
M00022 = os.path.join(HERE, "trov", "m00022.eq")
CORE = [os.path.join(HERE, "trov", "m%05d.eq" % n) for n in range(22, 39)]
EXTENSION = [os.path.join(HERE, "trov", "m%05d.eq" % n) for n in range(39, 56)]
TOOLS = {k: os.environ.get(k) for k in ("TINY_PROG", "TINY_GROUPS", "AUX_WRITER", "HAR_VALUES", "MKDB")}
sys.path.insert(0, os.path.join(HERE, "..", "model_description"))


def read_file(path):
    with open(path) as f:
        return f.read()


def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f)


def checked(path_or_src, **kw):
    src = source.read(path_or_src) if isinstance(path_or_src, str) else path_or_src
    ck = check.Checker(src, **kw)
    ck.run()
    return ck


def equation_text(path, name):
    """The lines of one equation of a source file."""
    lines = read_file(path).split("\n")
    start = next(k for k, x in enumerate(lines) if re.match(r"^equation %s( |$)" % name, x))
    end = next((k for k in range(start + 1, len(lines)) if lines[k] and not lines[k].startswith(" ")), len(lines))
    return "\n".join(lines[start:end])


def variables_text(path):
    lines = read_file(path).split("\n")
    start = next(k for k, x in enumerate(lines) if x.startswith("variable "))
    return "\n".join(lines[start:])


def m00022_with(name, old=None, new=None, extra=""):
    """A source of trov holding one equation of m00022, edited."""
    text = equation_text(M00022, name)
    if old is not None:
        assert old in text, old
        text = text.replace(old, new)
    return source.read_text("model trov\nblock m00022\n%s\n%s\n%s\n" % (text, extra, variables_text(M00022)),
                            M00022)


def synthetic_base(ck, seed="2"):
    """trov's synthetic data base as mkdb writes it, read back by its dump."""
    with tempfile.TemporaryDirectory() as d:
        dump = os.path.join(d, "dump.json")
        for args in (["--seed", seed, checker.VOCABULARY, d], ["--dump", "--json", dump, checker.VOCABULARY, d]):
            subprocess.run([TOOLS["MKDB"]] + args, check=True, capture_output=True)
        return checker.base_data(ck, dump)


def core_with(path, name, old, new):
    """The core blocks' sources with one equation edited, holding that
    equation only (and every variable item of the blocks)."""
    srcs = []
    for p in CORE:
        text = read_file(p)
        if p.endswith(path):
            eq = equation_text(p, name)
            assert eq.count(old) == 1, old
            text = text.replace(eq, eq.replace(old, new))
        srcs.append(source.read_text(text, p))
    src = source.merge(srcs)
    src.equations = [e for e in src.equations if e.name == name]
    return src


class TinyModelTest(unittest.TestCase):
    """The tiny model in original form: as written (every submatrix built by
    the library) and with its output backsolved (a compiled submatrix
    through a condensation coefficient)."""

    @classmethod
    def setUpClass(cls):
        cls.ck = checked(TINY)
        cls.ckb = checked(TINY_B)

    def test_groups_are_the_committed_terms(self):
        self.assertEqual(self.ck.faults(), [])
        with open(TINY_JSON) as f:
            committed = json.load(f)
        emitted = emit.into_writer_form(self.ck.m, json.loads(json.dumps(committed)), self.ck.results)

        def canon(t, eq):
            # a term with its indices named by position (the equation's, then its sums)
            names = {n: "R%d" % k for k, n in enumerate(eq["indices"], 1)}
            names.update({s["index"]: "X%d" % k for k, s in enumerate(t.get("sum", []), 1)})
            ref = lambda a: json.dumps(a) if isinstance(a, dict) else names[a]  # noqa: E731
            return (t["variable"], t.get("sign", "+"), t.get("coef"), float(t.get("constant", "1.0")),
                    tuple(s["set"] for s in t.get("sum", [])), tuple(ref(a) for a in t["variable_args"]),
                    tuple(ref(a) for a in t.get("coef_args", [])))
        for e0, e1 in zip(committed["equations"], emitted["equations"]):
            self.assertEqual(sorted(canon(t, e0) for t in e0["terms"]), sorted(canon(t, e1) for t in e1["terms"]),
                             e0["name"])

    def test_backsolved_variant(self):
        self.assertEqual(self.ckb.faults(), [])
        res = self.ckb.results["E_t"]
        self.assertEqual([(r.number, v, verdict) for r, v, verdict in res.compiled], [(4, "p", "sympy")])
        # the library's part is the value term only, after the compiled p
        self.assertEqual([(k, v) for _, k, v, _ in res.slots], [("compiled", 1), ("library", 3)])
        (lt,) = res.library
        self.assertEqual((lt.var, lt.entry["type"], lt.coefficient, lt.entry["sign"]), ("t", "cf", "TOT", "+"))

    def test_both_forms_solve_alike(self):
        """Johansen and Gragg 2-4-6 of the two forms agree: the substitution
        of x and the condensation coefficient are the same algebra."""
        out = []
        for ck in (self.ck, self.ckb):
            data = system.writer_form_data(ck.m, TINY_DATA)
            sol = system.System(ck, data).solve(ck.src.exogenous, ck.src.shocks)
            drv = system.Driver(ck, checker.make_data_for(ck, data), ck.src.exogenous, ck.src.shocks)
            tot, upd, _ = drv.extrapolated(system.read_values(ck.m, data), "gragg", [2, 4, 6])
            out.append((sol, tot, upd))
        for a, b in zip(out[0], out[1]):
            for name in a:
                np.testing.assert_allclose(a[name], b[name], rtol=1e-12, atol=1e-12, err_msg=name)
        # the closed form: x(food,r) = 100 (1.1^0.5 - 1) after the 10 per cent shock
        np.testing.assert_allclose(out[0][1]["x"][0], 100 * (1.1 ** 0.5 - 1), rtol=1e-9)

    @unittest.skipUnless(TOOLS["TINY_GROUPS"], "needs the built tiny_groups (TINY_GROUPS)")
    def test_groups_through_the_librarys_builder(self):
        """The emitted groups, written by the Auxiliary-file writer and built
        by the library's qgcsm2w, give the entries of the checker's own
        assembly, and each count lands in its group's cell."""
        with open(TINY_JSON) as f:
            desc = emit.into_writer_form(self.ck.m, json.load(f), self.ck.results)
        data = system.writer_form_data(self.ck.m, TINY_DATA)
        sys_ = system.System(self.ck, data)
        A = sys_.matrix()
        values = {c["name"]: np.asarray(data.array(self.ck.m.tm, c["name"])).flatten(order="F").tolist()
                  for c in self.ck.m.d["coefficients"] if c["name"] in ("VOUT", "ELAS", "TOT", "VEXP", "SHARE")}
        with tempfile.TemporaryDirectory() as d:
            dp, vp, op = (os.path.join(d, x) for x in ("desc.json", "values.json", "out.json"))
            write_json(dp, desc)
            write_json(vp, {"coefficients": values})
            subprocess.run([TOOLS["TINY_GROUPS"], dp, vp, op], check=True, capture_output=True)
            got = json.loads(read_file(op))
        B = np.zeros((got["rows"], got["columns"]))
        for r, c, v in got["entries"]:
            B[r - 1, c - 1] += v
        self.assertEqual(B.shape, A.shape)
        np.testing.assert_allclose(B, A, rtol=2 ** -23, atol=0)  # single-precision values of the same numbers
        self.assertEqual(len(got["entries"]), int(np.count_nonzero(A)))
        cells = {}
        for res in self.ck.results.values():
            for lt in res.library:
                cell = (res.row["condensed"], self.ck.m.vars[lt.number]["condensed"])
                cells[cell] = cells.get(cell, 0) + int(np.count_nonzero(numeric.dense_record(
                    self.ck.m, data, {"variable": lt.number, "entry": lt.entry},
                    numeric.row_count(data, res.eq.rows), int(np.prod(numeric.var_shape(self.ck.m, data, lt.var))))))
        self.assertEqual({(ce, cv): int(n) for ce, cv, n in got["counts"]}, cells)


@unittest.skipUnless(TOOLS["TINY_PROG"] and TOOLS["AUX_WRITER"] and TOOLS["HAR_VALUES"],
                     "needs the built tiny_prog, aux_writer and har_values")
class ProgramAgreementTest(unittest.TestCase):
    """The independent solve and the multi-step driver against the tiny
    model's program: its one-step Johansen solution and its Gragg 2-4-6
    extrapolated result and updated data, to single-precision accuracy."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        shutil.copy(TOOLS["TINY_PROG"], os.path.join(cls.dir, "tiny"))
        for args in ([TINY_JSON, "tiny"], ["--data", TINY_DATA, "tiny.har"]):
            subprocess.run([TOOLS["AUX_WRITER"]] + args, cwd=cls.dir, check=True, capture_output=True)
        cls.ck = checked(TINY)
        cls.data = system.writer_form_data(cls.ck.m, TINY_DATA)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def run_program(self, name, method_lines):
        cmf = "\n".join(method_lines + [
            "file basedata = tiny.har ;", "updated file basedata = %s_upd.har ;" % name,
            "file summary = %s_summary.har ;" % name, "solution file = %s ;" % name, "exogenous p ;",
            "rest endogenous ;", 'shock p("food") = 10 ;', "verbal description = Ten per cent on the price of food ;"])
        with open(os.path.join(self.dir, name + ".cmf"), "w") as f:
            f.write(cmf + "\n")
        r = subprocess.run(["./tiny", "-cmf", name + ".cmf"], cwd=self.dir, capture_output=True, text=True,
                           stdin=subprocess.DEVNULL)
        self.assertEqual(r.returncode, 0, r.stdout[-3000:])

        def values(path, header):
            out = subprocess.run([TOOLS["HAR_VALUES"], path, header], cwd=self.dir, capture_output=True, text=True,
                                 check=True).stdout
            # the values, one a line after the file's report
            return np.array([float(x) for x in out.split("\n") if re.match(r"^-?[0-9][0-9.]*([eE][-+]?[0-9]+)?$", x)])
        return values(name + ".sl4", "CUMS"), values(name + "_upd.har", "VOUT")

    def endogenous(self, vals):
        return np.concatenate([np.asarray(vals[n]).flatten(order="F") for n in ("x", "t")])

    def assert_single(self, mine, theirs):
        # the program's single-precision results against double precision:
        # a few units of the last place of single precision
        np.testing.assert_allclose(theirs, mine, rtol=4 * 2 ** -23, atol=1e-6)

    def test_johansen(self):
        cums, _ = self.run_program("j", ["method = johansen ;"])
        sol = system.System(self.ck, self.data).solve(self.ck.src.exogenous, self.ck.src.shocks)
        self.assert_single(self.endogenous(sol), cums)

    def test_gragg_246_extrapolated(self):
        cums, vout = self.run_program("g", ["method = gragg ;", "steps = 2 4 6 ;"])
        drv = system.Driver(self.ck, checker.make_data_for(self.ck, self.data), self.ck.src.exogenous,
                            self.ck.src.shocks)
        base = system.read_values(self.ck.m, self.data)
        tot, upd, _ = drv.extrapolated(base, "gragg", [2, 4, 6])
        self.assert_single(self.endogenous(tot), cums)
        self.assert_single(upd["VOUT"].flatten(order="F"), vout)
        # Euler with more steps and Richardson's extrapolation: the same limit
        tot_e, upd_e, _ = drv.extrapolated(base, "euler", [4, 8, 16, 32])
        self.assert_single(self.endogenous(tot_e), cums)
        self.assert_single(upd_e["VOUT"].flatten(order="F"), vout)


class M00022Test(unittest.TestCase):
    """trov's first equation block: its 15 compiled entries reproduced, its
    30 library-built slots filled inside their windows, the groups emitted
    into the description, and its original rows homogeneous."""

    @classmethod
    def setUpClass(cls):
        cls.ck = checked(M00022)

    def test_reproduced_and_in_windows(self):
        self.assertEqual([str(f) for f in self.ck.faults()], [])
        compiled = [(r.number, verdict) for res in self.ck.results.values() for r, _, verdict in res.compiled]
        self.assertEqual(len(compiled), 15)
        self.assertTrue(all(v in ("sympy", "numeric") for _, v in compiled), compiled)
        block = [e for e in self.ck.m.d["equations"] if e.get("block") == "m00022"]
        self.assertEqual(sorted(e["name"] for e in block), sorted(self.ck.results))
        slots = 0
        for e in block:
            res = self.ck.results[e["name"]]
            lo = 0
            walk = e["submatrices"]
            for k, sm in enumerate(walk):
                if "routine" in sm:
                    lo = sm["variable"]
                    continue
                hi = next((x["variable"] for x in walk[k + 1:] if "routine" in x), None)
                lt = next(x for s, _, _, x in res.slots if s == sm["slot"])
                self.assertTrue(lo < lt.number and (hi is None or lt.number < hi), (e["name"], sm["slot"]))
                slots += 1
        self.assertEqual(slots, 30)
        # the condensation coefficients no compiled code reads carry TGCRATIO's terms
        folded = {lt.var: lt.coefficient for lt in self.ck.results["TGCRATIO"].library}
        self.assertEqual((folded["pim"], folded["pop"], folded["ug"]), ("C00220", "C00221", "C00221"))

    def test_emitted_into_the_description(self):
        import description_checks
        m = Model(source=self.ck.src)
        ck = check.Checker(self.ck.src, model=m)
        ck.run()
        before = description_checks.check(json.loads(json.dumps(m.d)))
        d, written = emit.into_trov(m, ck.results, self.ck.src.variables)
        self.assertEqual(sorted(written), sorted(ck.results))
        back = json.loads(emit.format_description(d))
        self.assertEqual(description_checks.check(back), before)
        # rows that only the library-built terms settle carry the tag of the equation's terms
        self.assertEqual(back["equations"][9]["G"]["rows"], "equation-source")  # PHHLDINDEX
        # the variable items: del_taxrgc a change of VPQ type n, by the source's rule
        v = back["variables"][45]
        self.assertEqual((v["change"], v["vpq"], v["L"]["vpq"]), ("c", "n", "equation-source"))
        self.assertEqual(check.description_faults(m), [])
        for e in back["equations"]:
            if e.get("block") != "m00022":
                continue
            self.assertEqual(e["rows"], [s for _, s in self.ck.src.equation(e["name"]).rows])
            for sm in e["submatrices"]:
                if sm.get("library"):
                    self.assertNotIn("P", sm)
                    self.assertEqual(sm["cell"], [e["condensed"], back["variables"][sm["variable"] - 1]["condensed"]])
        # the description's own layout: the committed file formats to itself
        with open(m.path) as f:
            text = f.read()
        self.assertEqual(emit.format_description(json.loads(text)), text)

    def test_assembly_takes_the_descriptions_groups(self):
        """The condensed system takes the checked terms of the source's
        equations and, for the others, the groups the description holds."""
        m = Model(source=self.ck.src)
        full = check.Checker(self.ck.src, model=m)
        full.run()
        emit.into_trov(m, full.results)
        one = check.Checker(m00022_with("GOVU"), model=m)
        one.run()
        block = {res.row["number"] for res in full.results.values()}
        got = sorted((e, v, json.dumps(g["entry"], sort_keys=True)) for e, v, g in system.library_groups(one)
                     if e in block)
        want = sorted((res.row["number"], lt.number, json.dumps(lt.entry, sort_keys=True))
                      for res in full.results.values() for lt in res.library)
        self.assertEqual(got, want)

    def test_homogeneous_on_a_random_data_base(self):
        data = numeric.random_data(self.ck.m, 7, independent=False)
        self.assertEqual([str(f) for f in check.homogeneity_faults(self.ck, data)], [])
        rows, untestable = system.homogeneity(self.ck, data, "r")
        self.assertEqual(untestable, [])
        # the backsolves' eliminating equations are rows of the original system too
        self.assertIn("GOVDMNDS (backsolve of qg)", {r[0] for r in rows})

    @unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
    def test_homogeneous_on_the_synthetic_data_base(self):
        data = synthetic_base(self.ck)
        self.assertEqual([str(f) for f in check.homogeneity_faults(self.ck, data)], [])

    def test_reports(self):
        rep = checker.reports(self.ck)
        read = checker.coefficients_read(self.ck.m)
        used = {self.ck.m.coef_number(lt.coefficient) for res in self.ck.results.values()
                for lt in res.library if lt.coefficient}
        termed = {lt.number for res in self.ck.results.values() for lt in res.library} | \
                 {r.head["variable_no"] for r in self.ck.m.routines if r.kind == "submatrix"}
        # the description's own groups of the equations the source does not hold count too
        block = [sm["slot"] for e in self.ck.m.d["equations"] if e.get("block") == "m00022"
                 for sm in e["submatrices"] if sm.get("library")]
        others = [(e, sm) for e in self.ck.m.d["equations"] if e.get("block") != "m00022"
                  for sm in e.get("submatrices") or [] if sm.get("library")]
        used |= {sm["entry"]["coefficient"] for _, sm in others if sm.get("entry") and sm["entry"]["type"] == "cf"}
        termed |= {sm["variable"] for _, sm in others if sm.get("entry")}
        coefs = {c["number"] for c in self.ck.m.d["coefficients"]}
        self.assertEqual(set(rep["unread"]), coefs - read - used)
        self.assertEqual(set(rep["no_term"]), set(self.ck.m.condensed_vars()) - termed)
        # C00220 and C00221 are read by no compiled routine: the folded terms use them
        self.assertTrue({220, 221} <= used - read)
        filled = [sm["slot"] for _, sm in others if sm.get("entry")]
        self.assertEqual(sorted(rep["slots"]["filled"]), sorted(block + filled))
        self.assertEqual((rep["slots"]["twice"], rep["slots"]["empty"]), ([], []))
        self.assertEqual(len(rep["slots"]["no source"]), 572 - 30 - len(filled))
        # a term in a window without slots leaves one empty; one term too many fills a slot twice
        ck = checked(m00022_with("GOVU", "term G vgovexp(r)", "term G psave(r)"))
        self.assertEqual(checker.reports(ck)["slots"]["empty"], [376])
        ck = checked(m00022_with("GOVU", "term G vgovexp(r)", "term G vgovexp(r) - elasprivexp(r)"))
        self.assertEqual(checker.reports(ck)["slots"]["twice"], [376])

    def test_compiled_walks_ascend(self):
        self.assertEqual(check.ascending_faults(self.ck.m), [])


class CoreBlocksTest(unittest.TestCase):
    """trov's core blocks m00022 to m00038 in original form: 117 equations,
    320 compiled entries reproduced, 318 library-built slots each filled by
    one term inside its window; the original system homogeneous, real and
    nominal, on the synthetic data base."""

    @classmethod
    def setUpClass(cls):
        cls.ck = checked(source.merge([source.read(p) for p in CORE]))
        cls.data = synthetic_base(cls.ck) if TOOLS["MKDB"] else None

    def test_reproduced_and_every_slot_filled(self):
        self.assertEqual([str(f) for f in self.ck.faults()], [])
        blocks = ["m%05d" % n for n in range(22, 39)]
        eqs = [e for e in self.ck.m.d["equations"] if e.get("block") in blocks]
        self.assertEqual(sorted(e["name"] for e in eqs), sorted(self.ck.results))
        self.assertEqual(len(eqs), 117)
        compiled = [v for res in self.ck.results.values() for _, _, v in res.compiled]
        self.assertEqual(len(compiled), 328)
        self.assertTrue(all(v in ("sympy", "numeric") for v in compiled))
        slots = sorted(sm["slot"] for e in eqs for sm in e["submatrices"] if sm.get("library"))
        self.assertEqual(len(slots), 318)
        rep = checker.reports(self.ck)
        self.assertEqual((rep["slots"]["twice"], rep["slots"]["empty"]), ([], []))
        self.assertTrue(set(slots) <= set(rep["slots"]["filled"]))
        self.assertFalse(set(slots) & set(rep["slots"]["no source"]))

    @unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
    def test_homogeneous_on_the_synthetic_data_base(self):
        data = self.data
        self.assertEqual([str(f) for f in check.homogeneity_faults(self.ck, data)], [])
        for test in ("r", "n"):
            rows, untestable = system.homogeneity(self.ck, data, test)
            self.assertEqual(untestable, [], test)
            self.assertTrue({r[0] for r in rows} >= set(self.ck.results))

    @unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
    def test_wrong_terms_break_their_rows(self):
        """A sign, a coefficient or a variable changed, or a term dropped, on
        variables the tests move: each breaks a row of its equation."""
        data = self.data
        cases = [
            ("sign", "m00037.eq", "VREGEX_r", "vxwreg(r) - SUM", "vxwreg(r) + SUM"),
            ("coefficient", "m00037.eq", "VREGIM_s", "VIWREGION(s) * viwreg(s)", "VXWREGION(s) * viwreg(s)"),
            ("variable", "m00037.eq", "VWLDEX_i", "VXW(i,r) * vxwfob(i,r)", "VXW(i,r) * pxw(i,r)"),
            ("term dropped", "m00037.eq", "VWLDEX", " - SUM(r, S1, VXWREGION(r) * vxwreg(r))", ""),
            ("coefficient", "m00023.eq", "PHHLDDOM", "c00056(j) * pp(j,r)", "PMSHR(j,r) * pp(j,r)"),
            ("term dropped", "m00023.eq", "PHHLDDOM", " - qp(j,r)", ""),
        ]
        for what, path, name, old, new in cases:
            with self.subTest(what=what, equation=name):
                ck = check.Checker(core_with(path, name, old, new), model=self.ck.m)
                base = check.Checker(core_with(path, name, old, old), model=self.ck.m)
                self.assertEqual(check.homogeneity_faults(base, data), [])
                faults = check.homogeneity_faults(ck, data)
                self.assertTrue(faults and all(f.equation == name for f in faults), [str(f) for f in faults])


class ExtensionBlocksTest(unittest.TestCase):
    """trov's extension blocks m00039 to m00055 in original form, checked with
    the core blocks: 152 equations, 355 compiled entries reproduced, 254
    library-built slots each filled by one term inside its window; equation
    230 substitutes its variable; the original rows homogeneous on the
    synthetic data base but those that no VPQ type can move (the transfer
    component of wpov, povinc and pfact moves with income; the parts of a
    poverty count's change), and untested exactly the rows of the shares'
    denominators, minus a total's change, whose class is unspecified."""

    TYPE_BOUND = {"E_wpovTransfer", "POVREALTRANSF", "pftrans",
                  "CNTEarn", "CNTCOL", "RHCEarn", "RHCCOL", "BYSTRAT", "BYEINGS", "c_HCREG"}
    UNSPECIFIED = {"E_denomshr", "E_denomrevshr", "E_denomqshr"}

    @classmethod
    def setUpClass(cls):
        cls.ck = checked(source.merge([source.read(p) for p in CORE + EXTENSION]))
        cls.data = synthetic_base(cls.ck) if TOOLS["MKDB"] else None

    def test_reproduced_and_every_slot_filled(self):
        self.assertEqual([str(f) for f in self.ck.faults()], [])
        blocks = ["m%05d" % n for n in range(39, 56)]
        eqs = [e for e in self.ck.m.d["equations"] if e.get("block") in blocks]
        self.assertEqual(len(eqs), 152)
        self.assertTrue({e["name"] for e in eqs} <= set(self.ck.results))
        compiled = [v for res in self.ck.results.values() if res.row.get("block") in blocks for _, _, v in res.compiled]
        self.assertEqual(len(compiled), 359)
        self.assertTrue(all(v in ("sympy", "numeric") for v in compiled))
        slots = sorted(sm["slot"] for e in eqs for sm in e["submatrices"] if sm.get("library"))
        self.assertEqual(len(slots), 254)
        rep = checker.reports(self.ck)
        self.assertEqual((rep["slots"]["twice"], rep["slots"]["empty"], rep["slots"]["no source"]), ([], [], []))
        self.assertEqual(rep["no_term"], [])
        self.assertEqual(self.ck.results["E_idlepov"].substitution, "idlepov = 0")

    @unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
    def test_homogeneous_on_the_synthetic_data_base(self):
        broken = {f.equation for f in check.homogeneity_faults(self.ck, self.data)}
        self.assertTrue(broken <= self.TYPE_BOUND, sorted(broken - self.TYPE_BOUND))
        for test in ("r", "n"):
            _, untestable = system.homogeneity(self.ck, self.data, test)
            self.assertLessEqual(self.UNSPECIFIED, set(untestable), test)

    def test_variable_items_are_the_descriptions(self):
        """Every variable row of the committed description is what the
        sources' variable items make of it (emitted again, nothing changes):
        the array-less variables' argument sets among them, ours (D)."""
        src = self.ck.src
        m = Model(source=src)
        emit.variable_fields(m, src.variables)
        with open(m.path) as f:
            committed = json.load(f)["variables"]
        self.assertEqual(json.loads(json.dumps(m.d["variables"])), committed)
        for v in committed:
            if not v["array"]:
                with self.subTest(variable=v["number"]):
                    self.assertEqual((v["args"], v["D"]["args"]), ([], "equation-source"))
                    self.assertNotIn("args", v.get("G", {}))

    def test_substituting_equation(self):
        """An equation of status s holds its variable with the coefficient 1
        and no backsolved variable; any other form is refused."""
        for term, rule in (("idlepov", None), ("2 * idlepov", "substituted"), ("idlepov - pgov(1)", "substituted")):
            with self.subTest(term=term):
                ck = checked(source.read_text("model trov\nequation E_idlepov 230\n  rows\n  term D %s\n" % term,
                                              "t.eq"), model=self.ck.m)
                self.assertEqual([f.rule for f in ck.faults()], [rule] if rule else [])


class FaultTableTest(unittest.TestCase):
    """Faulty inputs, each reported by the rule it breaks, with its equation
    and slot (or variable where no slot takes the term)."""

    @classmethod
    def setUpClass(cls):
        cls.model = Model(source=source.read(M00022))

    def faults(self, src, model=None):
        ck = check.Checker(src, model=model or self.model)
        ck.run()
        return ck, ck.faults()

    def assertReported(self, faults, rule, equation, slot=None, variable=None):
        hits = [f for f in faults if f.rule == rule and f.equation == equation and
                (slot is None or f.slot == slot) and (variable is None or f.variable == variable)]
        self.assertTrue(hits, "no %s fault of %s slot %s in: %s" % (rule, equation, slot, [str(f) for f in faults]))

    def test_table(self):
        cases = [
            # a sign flipped where it reaches compiled entries
            ("GHHLDDOM", "+ c00056(i) * (pgd(i,s) - pg(i,s))", "- c00056(i) * (pgd(i,s) - pg(i,s))",
             "reproduced", 378, None),
            # an original that does not give a compiled entry (EY(i,r) - 1 in routine 399)
            ("PRIVDMNDS", "EY(i,r) * pop(r) - pop(r)", "EY(i,r) * pop(r)", "reproduced", 399, None),
            # a term outside its window: psave (1) in GOVU, whose first library slot follows pim (8)
            ("GOVU", "term G vgovexp(r)", "term G psave(r)", "window", None, "psave"),
            # a product of two coefficients in a library term
            ("PRIVDMNDS", "- EY(i,r) * yp(r)", "- EY(i,r) * CONSHR(i,r) * yp(r)", "one-coefficient", 400, "yp"),
            # a loop through a subset map: pp over set 2 from TPDSHIFT's index over set 17
            ("TPDSHIFT", "term G -tpdnonfood(r)", "term G -pp(SS39(i),r)", "own-set", 403, "pp"),
            # a variable twice: pp on the diagonal and in the sum
            ("PRIVDMNDS", "qp(i,r) - SUM", "qp(i,r) + pp(i,r) - SUM", "one-submatrix", None, "pp"),
        ]
        for name, old, new, rule, slot, variable in cases:
            with self.subTest(equation=name, edit=new):
                _, faults = self.faults(m00022_with(name, old, new))
                self.assertReported(faults, rule, name, slot, variable)
        # the term outside its window leaves its slot empty
        _, faults = self.faults(m00022_with("GOVU", "term G vgovexp(r)", "term G psave(r)"))
        self.assertReported(faults, "slots", "GOVU", 376)

    def test_sign_flipped_on_library_terms_breaks_a_row(self):
        """A sign flipped where no compiled entry sees it passes every rule of
        the slots and breaks the homogeneity of the equation's rows."""
        ck, faults = self.faults(m00022_with("GOVU", "-pop(r) - ug(r)", "pop(r) - ug(r)"))
        self.assertEqual(faults, [])
        data = numeric.random_data(ck.m, 7, independent=False)
        self.assertReported(check.homogeneity_faults(ck, data), "homogeneous", "GOVU")

    def test_compiled_entry_changed_in_the_transcript(self):
        with tempfile.TemporaryDirectory() as d:
            blocks = os.path.join(HERE, "..", "transcript", "blocks")
            for f in os.listdir(blocks):
                shutil.copy(os.path.join(blocks, f), d)
            p = os.path.join(d, "m00022.tr")
            text = read_file(p)
            assert "entry SS13(i), r : C00219(i,r)" in text
            with open(p, "w") as f:
                f.write(text.replace("entry SS13(i), r : C00219(i,r)", "entry SS13(i), r : C00220(i,r)"))
            src = m00022_with("TGCRATIO")
            model = Model(None, [d], src)
            _, faults = self.faults(src, model)
        self.assertReported(faults, "reproduced", "TGCRATIO", 383)

    def test_equal_forms_sympy_cannot_decide(self):
        """An original written through a condition sympy leaves standing still
        reproduces routine 399, by numbers on the random data sets; a wrong
        one through the same condition is found by the numbers too."""
        ck, faults = self.faults(m00022_with("PRIVDMNDS", "EY(i,r) * pop(r) - pop(r)",
                                             "SUM(k, S2, IF(k == i, EY(k,r))) * pop(r) - pop(r)"))
        self.assertEqual(faults, [])
        self.assertEqual([(r.number, v) for r, _, v in ck.results["PRIVDMNDS"].compiled], [(399, "numeric")])
        _, faults = self.faults(m00022_with("PRIVDMNDS", "EY(i,r) * pop(r) - pop(r)",
                                            "SUM(k, S2, IF(k != i, EY(k,r))) * pop(r) - pop(r)"))
        self.assertReported(faults, "reproduced", "PRIVDMNDS", 399)

    def test_backsolved_variable_left_in_a_term(self):
        """x backsolved in the description, but no backsolve formula of it in
        the transcript: the term in x stays and no group may take it."""
        src = source.read(TINY_B)
        src.transcript = [os.path.join(MODELS, "tiny.tr")]
        _, faults = self.faults(src, Model(src.description, src.transcript, src))
        self.assertReported(faults, "condensed", "E_t", variable="x")

    def test_fifth_equation_index(self):
        text = read_file(TINY).replace("rows (all,c,S1) (all,r,S2)",
                                         "rows (all,c,S1) (all,r,S2) (all,a,S2) (all,b,S2) (all,d,S2)")
        ck = checked(source.read_text(text, TINY))
        rules = {(f.rule, f.equation) for f in ck.faults()}
        self.assertIn(("index-count", "E_x"), rules)

    def test_backsolved_variable_in_a_group(self):
        """A group of the description on a backsolved variable (pgov, 35) in
        GOVU's slot 374, whose window (8, end) it lies in."""
        m = Model(source=source.read(M00022))
        ck = check.Checker(source.read(M00022), model=m)
        ck.run()
        d, _ = emit.into_trov(m, ck.results)
        govu = next(e for e in d["equations"] if e["name"] == "GOVU")
        sm = next(x for x in govu["submatrices"] if x["slot"] == 374)
        sm["variable"] = 35
        faults = check.description_faults(m)
        self.assertEqual([(f.rule, f.equation, f.slot) for f in faults], [("condensed", "GOVU", 374)])


class SourceReaderTest(unittest.TestCase):
    def test_refusals(self):
        cases = [
            ("equation E\n  rows (all,i,S1)\n  term X x(i)\n", "a term is: term TAG expression"),
            ("equation E\n  rows (all,i,S1)\n  term G x(i)\n", "gives its reason"),
            ("equation E\n  term D x(i)\n", "has no rows line"),
            ("equation E\n  rows (all,i,S1) i\n  term D x(i)\n", "quantifiers (all,index,Sn) only"),
            ("why no item\n", "unknown line"),
            ("variable x D vpq\n", "fields come in pairs"),
            ("variable x D args 1,2\n", "argument sets are written none or S1,S2"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(source.SourceError) as e:
                    source.read_text(text, "bad.eq")
                self.assertIn(message, str(e.exception))


class VariableItemsTest(unittest.TestCase):
    def test_items_over_the_description(self):
        """A source's variable item takes the place of a field the description
        leaves unspecified (noted), and is refused where the description gives
        another value."""
        with open(TINY_JSON) as f:
            desc = json.load(f)
        for v in desc["variables"]:
            if v["name"] == "t":
                v["vpq"] = "u"
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "tiny.json")
            write_json(path, desc)
            text = read_file(TINY)
            tr = [os.path.join(MODELS, "tiny.tr")]
            m = Model(path, tr, source.read_text(text + "variable t L vpq v\n  why the value of output\n", TINY))
            self.assertEqual(m.attrs[3]["vpq"], "v")
            self.assertEqual([(n, k, have, v) for n, k, have, v, _ in m.overrides], [(3, "vpq", "u", "v")])
            with self.assertRaises(Exception) as e:
                Model(path, tr, source.read_text(text + "variable x L vpq p\n  why a price\n", TINY))
            self.assertIn("where the description has 'q'", str(e.exception))
            # argument sets: taken where given alike, refused where the description gives others
            m = Model(path, tr, source.read_text(text + "variable x L args S1,S2\n  why its rows\n", TINY))
            self.assertEqual(m.attrs[m.var_number("x")]["args"], [1, 2])
            with self.assertRaises(Exception) as e:
                Model(path, tr, source.read_text(text + "variable x D args none\n  why no arguments\n", TINY))
            self.assertIn("args [], where the description has [1, 2]", str(e.exception))


class GuessSwapTest(unittest.TestCase):
    def test_report(self):
        """Each alternative of a guess is rerun through every check and the
        standard shock; the report says what passes and what moves."""
        text = read_file(TINY).replace(
            "  term D TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * (p(k) + x(k,r)))",
            "  term G TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * (p(k) + x(k,r)))\n"
            "    alt  TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * p(k))\n"
            "    alt  TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * ELAS(k) * p(k))")
        out = io.StringIO()
        lines = checker.swap_report(source.read_text(text, TINY), TINY_DATA, out)
        report = out.getvalue()
        self.assertEqual([ok for _, _, ok in lines], [True, False])
        # without x, t's rise is the price term alone, 10 VOUT(food,r)/TOT(r): 1.6667 and 2
        # where it was 2.5 and 3; x does not move
        first = report.split("- alternative TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * p(k)):")[1].split("\n")[0]
        self.assertIn("t moves by 1", first)
        self.assertNotIn("x moves", first)
        self.assertIn("[one-coefficient]", report)

    def test_standard_shock_of_a_command_file(self):
        """The standard shock taken from a Command file's closure and a
        shock given apart (as for trov, whose sources hold no closure):
        the same solve as the source's own lines. E_t alone defines t, so
        an alternative of its term moves t alone; one that writes the
        same term in another order moves nothing."""
        base = read_file(TINY)
        guess = ("  term D TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * (p(k) + x(k,r)))",
                 "  term G TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * (p(k) + x(k,r)))\n"
                 "    alt  TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * p(k))\n"
                 "    alt  TOT(r) * t(r) - SUM(k, S1, VOUT(k,r) * (x(k,r) + p(k)))")
        self.assertIn(guess[0], base)
        own = base.replace(*guess)
        bare = own.replace("exogenous p\n", "").replace("shock p(1) = 10\n", "")
        self.assertNotEqual(bare, own)

        def moves(report):
            return [x.split("; standard shock: ")[1] for x in report.split("\n") if x.startswith("- alternative")]
        with tempfile.TemporaryDirectory() as d:
            cmf = os.path.join(d, "closure.cmf")
            with open(cmf, "w") as f:
                f.write("! the tiny model's closure\nexogenous p ;\nrest endogenous ;\n")
            reports = []
            for text, kw in ((own, {}), (bare, {"closure_path": cmf, "shocks": ['p("food") = 10']})):
                out = io.StringIO()
                checker.swap_report(source.read_text(text, TINY), TINY_DATA, out, **kw)
                reports.append(out.getvalue())
        self.assertEqual(moves(reports[1]), moves(reports[0]))
        got = moves(reports[1])
        self.assertTrue(got[0].startswith("results move (1 of 3 variables): t moves by 1"), got[0])
        self.assertEqual(got[1], "no result moves")
        # without x, E_t's rows no longer hold when every quantity moves
        alts = [x for x in reports[1].split("\n") if x.startswith("- alternative")]
        self.assertIn("; homogeneity broken where the base holds: E_t real (2 rows);", alts[0])
        self.assertIn("; homogeneity as in the base;", alts[1])
        # the base's own: E_x, x = ELAS p, moves one side in either test
        self.assertIn("Base: 0 broken rules; homogeneity: 6 real and 6 nominal rows above 1e-9 of their absolute "
                      "sum (E_x)", reports[1])
        self.assertIn('Standard shock: the closure of %s, shocks (each to every component named) p("food") = 10.'
                      % cmf, reports[1])
        # A closure that fixes p("food") twice (x of food exogenous in both
        # regions, and x("mfg","north")) leaves its left-hand side singular:
        # said so, not read as results that do not move.
        ck = checked(TINY)
        sys_ = system.System(ck, system.writer_form_data(ck.m, TINY_DATA))
        base_sol = sys_.solve(ck.src.exogenous, ck.src.shocks)
        twice = ([("x", system.Components([0, 1, 3]))], [("x", system.Components([0]), 1.0)])
        self.assertEqual(checker.shock_moves(sys_, twice, base_sol),
                         "no solution (the left-hand side is singular under the closure)")
        self.assertEqual(checker.shock_moves(sys_, (ck.src.exogenous, ck.src.shocks), base_sol), "no result moves")
        # without a closure of the whole model, no standard shock
        out = io.StringIO()
        checker.swap_report(source.read_text(bare, TINY), TINY_DATA, out)
        self.assertIn("no standard shock", out.getvalue())
        self.assertNotIn("; standard shock: ", out.getvalue())


class WalrasTest(unittest.TestCase):
    """Walras' law on trov's synthetic data base under the standard closure,
    with the checker's own assembly and driver: the slack of the omitted
    market (walrasgap, the world market for saving, in per cent of flows that
    balance in the base) is 0 up to the double-precision solve, 1e-9 of the
    flows, where every agent's demands add up to its budget. A Johansen
    solve for each technology shift whose terms meet on both sides of the
    firms' accounts (output technology of the farm sectors, whose two nests
    both carry it; input technology of the goods other than feed;
    value-added technology). And two Euler steps of a tariff cut, more land
    and a value-added gain: the second pass, on the updated data, balances
    too once the shares that weight the mobile endowments' two sector groups
    (QSHRMAGR, QSHRMNAGR from QSHR) are the groups' revenue shares on that
    data, as the endowment's value needs; the model forms them from the
    quantities QFE_L (updated by qfe alone), which leave the revenue shares
    once the groups' prices part."""

    CLOSURE = os.path.normpath(os.path.join(HERE, "..", "..", "examples", "trov", "closure.cmf"))
    TOL = 1e-7   # per cent: 1e-9 of the flows

    @classmethod
    def setUpClass(cls):
        cls.ck = checked(source.merge([source.read(p) for p in CORE + EXTENSION]))

    def closure_with(self, d, shocks):
        import closure
        with open(self.CLOSURE) as f:
            text = f.read()
        path = os.path.join(d, "run.cmf")
        with open(path, "w") as f:
            f.write(text + "".join("shock %s ;\n" % s for s in shocks))
        return closure.CommandClosure(path)

    @unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
    def test_johansen_technology_shifts(self):
        data = synthetic_base(self.ck, "1")
        sys_ = system.System(self.ck, data)
        for shock in ("aosec(FARMSECS) = uniform 1", "afcom(NONFEEDS) = uniform 1", "avareg = uniform 1"):
            with self.subTest(shock=shock), tempfile.TemporaryDirectory() as d:
                cc = self.closure_with(d, [shock])
                v = sys_.solve(cc.exogenous(sys_), cc.shock_list(sys_))
                self.assertGreater(np.max(np.abs(v["vinvsup"])), 1e-3)   # the shock moves the flows
                self.assertLessEqual(abs(float(np.ravel(v["walrasgap"])[0])), self.TOL)

    @unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
    def test_second_pass_with_revenue_shares(self):
        ck = self.ck
        data = synthetic_base(ck, "1")
        sys_ = system.System(ck, data)
        with tempfile.TemporaryDirectory() as d:
            cc = self.closure_with(d, ['tm_i = uniform -5', 'qo("land",REGIONS) = uniform 2', "avareg = uniform 1"])
        exo, shocks = cc.exogenous(sys_), cc.shock_list(sys_)
        drifts = []

        def shares(x):
            tot = x.sum(axis=1, keepdims=True)
            return np.divide(x, tot, out=np.zeros_like(x), where=tot != 0)

        class Revenue(system.Driver):
            def passes(self, cur, k, n):
                if k > 1:
                    cur = dict(cur)
                    lazy = self.make_data(cur)
                    vfm = np.array(lazy.array(ck.m.tm, "VFM"), dtype=float, copy=True)
                    qfe = np.asarray(lazy.array(ck.m.tm, "QFE_L"), dtype=float)
                    drifts.append(float(np.max(np.abs(shares(qfe) - shares(vfm)))))
                    cur["QFE_L"] = vfm
                return super().passes(cur, k, n)

        drv = Revenue(ck, checker.make_data_for(ck, data), exo, shocks)
        totals, _ = drv.calculation(system.read_values(ck.m, data), "euler", 2)
        self.assertEqual(len(drifts), 1)
        self.assertGreater(drifts[0], 1e-6)   # the quantity shares have left the revenue shares
        self.assertGreater(np.max(np.abs(totals["vinvsup"])), 1e-3)
        self.assertLessEqual(abs(float(np.ravel(totals["walrasgap"])[0])), self.TOL)


if __name__ == "__main__":
    unittest.main()


class ClosureStructureTest(unittest.TestCase):
    """A closure on the tiny model (p(COM) 3, x(COM,REG) 6 components,
    first index fastest, t(REG) 2; 8 rows; TRAD the subset food, mfg of
    COM): the Command file's statements give the components written out by
    hand; a closure is square and matched only when it leaves one
    endogenous column per row with a matching."""

    @classmethod
    def setUpClass(cls):
        import closure
        cls.closure = closure
        ck = checked(TINY)
        cls.sys = system.System(ck, system.writer_form_data(ck.m, TINY_DATA))

    def closure_of(self, text):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "closure.cmf")
            with open(path, "w") as f:
                f.write(text)
            cc = self.closure.CommandClosure(path)
            return cc.exogenous(self.sys), cc.shock_list(self.sys)

    def test_statements(self):
        cases = [
            ("! the tiny model's closure\nexogenous p ; ! the prices\nrest endogenous ;\n", {"p": [0, 1, 2]}),
            ('exogenous x(COM,"north") ;', {"x": [0, 1, 2]}),
            ('exogenous x("MFG", REG) ;', {"x": [1, 4]}),
            ("exogenous x(TRAD,REG) ;", {"x": [0, 1, 3, 4]}),
            ("exogenous x 2 - 4, 6 t ;", {"x": [1, 2, 3, 5], "t": [0, 1]}),
            ("rest exogenous ;\nendogenous x(COM,REG) p 2 ;", {"p": [0, 2], "t": [0, 1]}),
            ("exogenous p ;\nendogenous p(TRAD) ;\nexogenous p 1 ;\nrest endogenous ;", {"p": [0, 2]}),
            ("neq = yes ;\nexogenous\n  p  ! prices\n  t\n;", {"p": [0, 1, 2], "t": [0, 1]}),
        ]
        for text, want in cases:
            with self.subTest(text=text):
                exo, _ = self.closure_of(text)
                self.assertEqual({n: list(c) for n, c in exo}, want)
        exo, shocks = self.closure_of('exogenous p ;\nshock p(TRAD) = 10 ;\nshock p("svc") = uniform -2.5 ;')
        self.assertEqual([(n, list(c), v) for n, c, v in shocks], [("p", [0, 1], 10.0), ("p", [2], -2.5)])
        _, vals = self.sys.shock_vector(exo, shocks)
        self.assertEqual(list(vals), [10.0, 10.0, -2.5])

    def test_refused(self):
        cases = [
            ("exogenous x(COM) ;", "takes 2 arguments"),
            ('exogenous x(COM,"east") ;', "not an element"),
            ("exogenous p(REG) ;", "not a subset"),
            ("exogenous x(FOO,REG) ;", "unknown set"),
            ("exogenous t 3 ;", "2 components"),
            ("exogenous p ;\nshock p = 1 2 ;", "a shock is"),
            ("rest exogenous ;\nrest endogenous ;", "more than one rest"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaisesRegex(ValueError, message):
                    self.closure_of(text)

    def test_structure(self):
        closure = self.closure
        res = closure.structural(self.sys, ["p"])
        self.assertTrue(closure.square_and_full(res))
        self.assertEqual((res["unmatched_rows"], res["unmatched_columns"]), ({}, {}))
        res = closure.structural(self.sys, [])
        self.assertFalse(closure.square_and_full(res))
        self.assertEqual((res["endogenous"] - res["rows"], res["rows"] - res["matched"]),
                         (sum(res["unmatched_columns"].values()), 0))
        res = closure.structural(self.sys, ["p", "x"])
        self.assertFalse(closure.square_and_full(res))
        self.assertEqual(set(res["unmatched_rows"]), {"E_x"})
        # x(food, north), x(food, south) and x(mfg, north) exogenous: square,
        # but both rows E_x(food, .) hold only p(food)
        res = closure.structural(self.sys, [("x", system.Components([0, 1, 3]))])
        self.assertEqual(res["endogenous"], res["rows"])
        self.assertFalse(closure.square_and_full(res))
        self.assertEqual((res["unmatched_rows"], sum(res["unmatched_columns"].values())), ({"E_x": 1}, 1))
class ClosureOnBaseTest(unittest.TestCase):
    """trov's standard closure (examples/trov/closure.cmf) on the synthetic
    data base, for both regimes of the investment rule (mkdb's odd and even
    seeds): as many endogenous components as rows, a maximum matching of
    the two that covers them all, and the left-hand side under it
    numerically nonsingular in double precision (n u kappa < 1 for its
    scaled 1-norm condition number, the LU's random solve backward stable:
    residual at most n u). Held in place of the endowment supplies, the
    gap between the domestic and the import price (pimtarget) fixes the import
    price twice while the tariffs are held: square and matched, but
    singular, which the condition number shows."""

    CLOSURE = os.path.normpath(os.path.join(HERE, "..", "..", "examples", "trov", "closure.cmf"))
    EPS = np.finfo(np.float64).eps / 2

    @unittest.skipUnless(TOOLS["MKDB"], "needs the built mkdb (MKDB)")
    def test_square_matched_and_nonsingular(self):
        import closure
        ck = checked(source.merge([source.read(p) for p in CORE + EXTENSION]))
        cc = closure.CommandClosure(self.CLOSURE)
        with open(self.CLOSURE) as f:
            text = f.read()
        with tempfile.TemporaryDirectory() as d:
            twice = os.path.join(d, "twice.cmf")
            with open(twice, "w") as f:
                f.write(text + "exogenous kendslack pimtarget vfactinc ;\nendogenous qo(ENDOWMENTS,REGIONS) ;\n")
            bad = closure.CommandClosure(twice)
        for seed in ("1", "2"):
            with self.subTest(seed=seed):
                sys_ = system.System(ck, synthetic_base(ck, seed))
                exo = cc.exogenous(sys_)
                res = closure.structural(sys_, exo)
                self.assertTrue(closure.square_and_full(res), res)
                cond = closure.conditioning(sys_, exo)
                self.assertLess(cond["n"] * self.EPS * cond["kappa"], 1.0)
                self.assertLessEqual(cond["residual"], cond["n"] * self.EPS)
                if seed == "2":
                    exo = bad.exogenous(sys_)
                    self.assertTrue(closure.square_and_full(closure.structural(sys_, exo)))
                    cond = closure.conditioning(sys_, exo)
                    self.assertGreater(cond["n"] * self.EPS * cond["kappa"], 1.0)
