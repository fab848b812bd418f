"""Tests of trov's model description (models/trov/trov.json), read on its own.

Run by CTest; the description's path comes in TROV_DESCRIPTION (default: the
file beside this repository's models folder).
"""

import copy
import json
import os
import re
import unittest

import description_checks as checks
import model_doc
import open_items

HERE = os.path.dirname(os.path.abspath(__file__))
PATH = os.environ.get("TROV_DESCRIPTION", os.path.join(HERE, "..", "..", "models", "trov", "trov.json"))
LIST = os.path.join(os.path.dirname(PATH), "open-items.md")

with open(PATH) as f:
    DESC = json.load(f)


def by_number(d, table, n):
    return next(x for x in d[table] if x["number"] == n)


def eq_named(d, name):
    return next(e for e in d["equations"] if e["name"] == name)


def submatrix(d, slot):
    return next((e, sm) for e in d["equations"] for sm in e["submatrices"] if sm["slot"] == slot)


class Totals(unittest.TestCase):
    # The counts the model states for itself, written here apart from the file.
    STATED = {
        "sets": 55, "subsets": 139,
        "coefficients": 401, "model_coefficients": 215, "condensation_coefficients": 186,
        "variables": 304, "variables_with_array": 297, "backsolved": 31,
        "equations": 301, "block_equations": 269, "blocks": 34,
        "compiled_submatrices": 687, "library_submatrices": 572, "added_submatrices": 12,
        "statements": 1681,
        "formula_routines": 371, "backsolve_routines": 31, "update_routines": 48,
        "first_slot": 372, "last_slot": 1618,
    }

    def test_counted_totals_are_the_stated_ones(self):
        got = checks.totals(DESC)
        for name, want in self.STATED.items():
            with self.subTest(total=name):
                self.assertEqual(got[name], want)
                self.assertEqual(DESC["totals"][name], want)

    def test_one_equation_is_neither_in_a_block_nor_backsolved(self):
        rest = [e for e in DESC["equations"] if e["status"] not in ("c", "b")]
        self.assertEqual([(e["number"], e["status"], e["substitutes"]) for e in rest], [(230, "s", 267)])
        # which of the seven array-less variables equation 230 substitutes is a guess
        arrayless = [v for v in DESC["variables"] if not v["array"]]
        self.assertEqual([(v["number"], v["status"]) for v in arrayless],
                         [(56, "o"), (57, "o"), (61, "o"), (63, "o"), (83, "o"), (124, "o"), (267, "s")])
        for v in arrayless:
            self.assertIn("status", v["G"])


class Consistency(unittest.TestCase):
    def test_every_rule_holds(self):
        for rule in checks.ALL:
            with self.subTest(rule=rule.__name__):
                self.assertEqual(rule(DESC), [])

    def test_count_cells_are_checked_where_given(self):
        # the cell rule must have something to check: most compiled routines give their cell
        cells = [sm for e in DESC["equations"] for sm in e["submatrices"] if sm.get("cell")]
        self.assertGreater(len(cells), 450)

    def test_work_list_is_current(self):
        with open(LIST) as f:
            self.assertEqual(f.read(), open_items.open_items(DESC))


def _damage(mutate):
    d = copy.deepcopy(DESC)
    mutate(d)
    return checks.check(d)


def _set_cell(d):
    _, sm = submatrix(d, 372)
    sm["cell"] = [1, 5]


def _skip_slot(d):
    e, _ = submatrix(d, 700)
    for sm in e["submatrices"]:
        sm["slot"] += 1
        if "routine" in sm:
            sm["routine"] += 1


def _missing_set(d):
    by_number(d, "coefficients", 9)["args"] = [2, 56]


def _missing_set_fixed(d):
    by_number(d, "coefficients", 207)["args"][0]["set"] = 60


def _statement_twice(d):
    eq_named(d, "GHHLDDOM")["statement"] = eq_named(d, "GOVU")["statement"]


def _formula_on_equation_statement(d):
    by_number(d, "coefficients", 2)["formulas"][0]["statement"] = eq_named(d, "GOVU")["statement"]


def _condensed_off_rank(d):
    by_number(d, "variables", 27)["condensed"] = 17


def _missing_routine(d):
    by_number(d, "coefficients", 8)["update"]["routine"] = 1900


def _missing_block(d):
    eq_named(d, "GOVU")["block"] = "m00070"


def _unknown_rule(d):
    by_number(d, "variables", 5)["L"]["condensed"] = "guess"


def _open_field_with_value(d):
    v = by_number(d, "variables", 33)
    if "name" not in v.get("P", []):
        v.setdefault("P", []).append("name")
    v["name"] = "SOMETHING"


def _renumbered(d):
    by_number(d, "statements", 40)["number"] = 41


def _declared_late(d):
    by_number(d, "statements", 104)["coef"] = 3
    by_number(d, "statements", 106)["coef"] = 2


def _subset_statement_swapped(d):
    by_number(d, "statements", 10)["subset"] = 2


def _tag_without_rule(d):
    by_number(d, "sets", 3)["D"]["name"] = "whim"


def _long_name(d):
    by_number(d, "variables", 2)["name"] = "qsavingsofall"


def _names_clash_case_aside(d):
    by_number(d, "variables", 2)["name"] = "save"      # coefficient 8 is SAVE


def _number_code_name(d):
    by_number(d, "sets", 12)["name"] = "S12"


def _no_label(d):
    del by_number(d, "equations", 3)["label"]


def _label_too_wide(d):
    by_number(d, "coefficients", 216)["label"] = "x" * 81


def _label_not_ascii(d):
    by_number(d, "sets", 1)["label"] = "r\u00e9gions"


class DamagedCopies(unittest.TestCase):
    """Each damage makes the checks name the item and the rule it breaks."""

    CASES = [
        ("count cell changed", _set_cell,
         ["equation 3 (GOVU), slot 372: count cell (1, 5) is not (1, 4)", "condensed numbers of its equation and variable"]),
        ("slot skipped", _skip_slot,
         ["equation 86 (ENDWS_CPRICE): slot 700 stands where slot 699 belongs", "without gap"]),
        ("shape names a missing set", _missing_set,
         ["coefficient 9 (VDGA): argument 2 names set 56, which does not exist"]),
        ("fixed extent names a missing set", _missing_set_fixed,
         ["coefficient 207 (sUT): argument 1 names set 60, which does not exist"]),
        ("statement used twice", _statement_twice,
         ["statement 331 is used more than once: equation 3 (GOVU), equation 8 (GHHLDDOM)"]),
        ("formula on an equation's statement", _formula_on_equation_statement,
         ["statement 331 is used more than once", "formula routine 1"]),
        ("condensed number off its rank", _condensed_off_rank,
         ["variable 27 (qxs): condensed number 17 is not 16", "neither backsolved nor without array"]),
        ("routine that does not exist", _missing_routine,
         ["coefficient 8 (SAVE): update routine 1900 does not exist"]),
        ("block that does not exist", _missing_block,
         ["equation 3 (GOVU): block m00070 is not an equation block"]),
        ("derivation without its rule", _unknown_rule,
         ["variable 5: field condensed is derived by rule 'guess'"]),
        ("open field holding a value", _open_field_with_value,
         ["variable 33: field name is open (P) but holds a value"]),
        ("statement numbers with a gap", _renumbered,
         ["statements: number 41 stands where 40 belongs"]),
        ("declaration after its use", _declared_late,
         ["the COEFFICIENT statements do not declare the coefficients in number order",
          "statement 105 uses coefficient 2 before its declaration 106"]),
        ("SUBSET statement of another subset", _subset_statement_swapped,
         ["statement 10 is the SS statement of subset 2, which names statement 12"]),
        ("design without its rule", _tag_without_rule,
         ["set 3: field name is designed by rule 'whim'"]),
        ("name of 13 characters", _long_name,
         ["variable 2 (qsavingsofall): its name is longer than 12 characters"]),
        ("variable named as a coefficient but for case", _names_clash_case_aside,
         ["variable 2 (save): its name is coefficient 8 (SAVE)'s, case aside"]),
        ("set named by its number", _number_code_name,
         ["set 12 (S12): named by a number code"]),
        ("equation without label", _no_label,
         ["equation 3 (GOVU): no label"]),
        ("label of 81 characters", _label_too_wide,
         ["coefficient 216 (C00216): its label is not 1 to 80 printable ASCII characters"]),
        ("label outside ASCII", _label_not_ascii,
         ["set 1 (REGIONS): its label is not 1 to 80 printable ASCII characters"]),
    ]

    def test_each_damage_is_named(self):
        for name, mutate, wants in self.CASES:
            with self.subTest(damage=name):
                found = _damage(mutate)
                self.assertTrue(found, "no rule noticed the damage")
                text = "\n".join(found)
                for want in wants:
                    self.assertIn(want, text)


def _users(d):
    """Variables that a compiled submatrix, a backsolve or an update statement uses."""
    used = set()
    for e in d["equations"]:
        used.update(sm["variable"] for sm in e["submatrices"] if "routine" in sm)
        if e.get("backsolves"):
            used.add(e["backsolves"])
    names = {v["name"]: v["number"] for v in d["variables"] if v.get("name")}
    for s in d["statements"]:
        if s.get("kind") == "ud":
            for w in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", s["text"]):
                if w in names:
                    used.add(names[w])
    return used


class Completion(unittest.TestCase):
    """Stage 2: nothing is open but what the library-built terms settle, and
    every item the model's texts do not state carries its tag."""

    def test_only_library_built_items_stay_open(self):
        for table in ("sets", "subsets", "coefficients", "statements"):
            with self.subTest(table=table):
                self.assertEqual([x["number"] for x in DESC[table] if x.get("P")], [])
        used = _users(DESC)
        for v in DESC["variables"]:
            if v.get("P"):
                with self.subTest(variable=v["number"]):
                    self.assertLessEqual(set(v["P"]), {"name", "change", "vpq", "levels"})
                    self.assertNotIn(v["number"], used)
        for e in DESC["equations"]:
            with self.subTest(equation=e["number"]):
                if e.get("P"):
                    self.assertEqual(e["P"], ["rows"])
                    self.assertFalse(any("routine" in sm for sm in e["submatrices"]) or e.get("backsolves"))
                for sm in e["submatrices"]:
                    if sm.get("P"):
                        self.assertTrue(sm.get("library"))
                        self.assertLessEqual(set(sm["P"]), {"variable", "entry"})

    def test_invented_items_are_tagged(self):
        def tagged(x, field):
            return any(field in x.get(t, {}) for t in ("L", "G", "D"))
        for s in DESC["sets"]:
            with self.subTest(set=s["number"]):
                self.assertTrue(tagged(s, "elements"))
                self.assertTrue(s["number"] == 24 or tagged(s, "name"))
        for c in DESC["coefficients"]:
            if c["origin"] == "model" and re.fullmatch(r"C\d{5}", c["name"]):
                with self.subTest(coefficient=c["number"]):
                    self.assertEqual(c["D"]["name"], "coefficient-name")
        for v in DESC["variables"]:
            with self.subTest(variable=v["number"]):
                if v.get("name") and re.fullmatch(r"v\d{5}", v["name"]):
                    self.assertEqual(v["D"]["name"], "variable-storage-name")
                for f in ("change", "vpq", "levels"):
                    if f in v and f not in v.get("P", []):
                        self.assertTrue(tagged(v, f), f)
        for st in DESC["statements"]:
            if st["kind"] in ("fl", "cd", "vd", "zd"):
                with self.subTest(statement=st["number"]):
                    self.assertTrue(tagged(st, "kind"))

    def test_completed_facts(self):
        st = {s["number"]: s for s in DESC["statements"]}
        cases = [
            # statement, kind, field, value
            (1, "cd", "coef", 1), (2, "fl", "file", "DATA"), (3, "fl", "file", "SETS"), (999, "zd", None, None),
            (1310, "cd", "coef", 216), (1680, "cd", "coef", 401), (1124, "ss", "subset", 92),
            (1235, "ss", "subset", 130), (1259, "ss", "subset", 139), (1123, "st", "set", 36),
            (1137, "st", "listed", ["unskilled"]),
        ]
        for n, kind, field, value in cases:
            with self.subTest(statement=n):
                self.assertEqual(st[n]["kind"], kind)
                if field:
                    self.assertEqual(st[n][field], value)
        self.assertIn("e89", st[1133]["full_text"])
        for n, small, big in ((88, 28, 27), (105, 39, 9), (123, 26, 25), (130, 45, 49), (135, 38, 49), (139, 48, 49)):
            with self.subTest(subset=n):
                s = by_number(DESC, "subsets", n)
                self.assertEqual((s["small"], s["big"]), (small, big))
        s36 = by_number(DESC, "sets", 36)
        self.assertEqual((s36["elements"], s36["size"], s36["D"]["size"]), ("read", {"exact": 3}, "fixed-size-36-37"))
        self.assertEqual(by_number(DESC, "sets", 28)["elements"], ["farm"])
        self.assertEqual(by_number(DESC, "sets", 9)["elements"], "made")
        self.assertEqual([by_number(DESC, "variables", n)["name"] for n in (50, 51)], ["del_taxrout", "del_taxrexp"])
        self.assertEqual(by_number(DESC, "variables", 265)["levels"], 184)
        self.assertEqual(by_number(DESC, "variables", 279)["change"], "c")
        self.assertEqual(eq_named(DESC, "TOUTRATIO")["submatrices"][3]["variable"], 50)
        self.assertEqual(eq_named(DESC, "GHHLDDOM")["rows"], [2, 1])
        # only library-built terms settle PHHLDINDEX's rows: open, or settled by the equation source
        e = eq_named(DESC, "PHHLDINDEX")
        self.assertTrue(e["rows"] is None and "rows" in e["P"] or
                        any(e.get(t, {}).get("rows") == "equation-source" for t in "CLGD"), e)
        # The formula's coefficient list: what its routine receives.
        self.assertEqual(st[1132]["uses"], [18, 203])
        self.assertEqual(st[110]["uses"], [2, 3, 4])


class HandFacts(unittest.TestCase):
    """Facts read by hand from the model's tables, chosen where an extractor
    can slip: merged table rows, ranges, unnamed coefficients, fixed extents,
    subset arguments, and the decided conflicts."""

    def test_coefficients(self):
        cases = [
            # number, name, type, argument sets
            (1, "VERNUM", "r", []),                       # no index: one element
            (7, "SLUGFLAG", "i", [6]),                      # integer, no name in any text: ours
            (9, "VDGA", "r", [2, 1]),
            (87, "INVRULE", "i", []),                      # integer without index
            (182, "CATCODE", "i", [35]),
            (184, "aPP", "r", [35, 1]),                   # second argument: enclosing set of subset 91
            (203, "sUS", "r", [27, {"fixed": 3, "set": 36}, 1]),
            (208, "sST", "r", [{"fixed": 2, "set": 37}, 1]),
            (216, "C00216", "r", [1]),
            (401, "C00401", "r", [1]),
        ]
        for n, name, typ, args in cases:
            with self.subTest(coefficient=n):
                c = by_number(DESC, "coefficients", n)
                self.assertEqual((c["name"], c["type"], c["args"]), (name, typ, args))

    def test_coefficient_storage_and_routines(self):
        c = by_number(DESC, "coefficients", 33)  # VOM: one row giving four routines and four lines
        self.assertEqual(c["name"], "VOM")
        self.assertEqual([(f["routine"], f["statement"]) for f in c["formulas"]],
                         [(14, 265), (15, 266), (16, 267), (17, 268)])
        self.assertEqual(by_number(DESC, "statements", 267)["line"], 825)
        self.assertEqual(by_number(DESC, "coefficients", 301)["module"], "trov_c12")
        self.assertEqual(by_number(DESC, "coefficients", 300)["module"], "trov_c11")
        u = by_number(DESC, "coefficients", 21)["update"]  # three statements, one routine
        self.assertEqual(u, {"routine": 1670, "kind": "p", "statements": [198, 199, 200]})
        self.assertEqual(by_number(DESC, "coefficients", 1)["update"]["kind"], "c")
        self.assertEqual(by_number(DESC, "coefficients", 216)["formulas"], [{"routine": 186, "statement": 1311}])
        self.assertEqual(by_number(DESC, "coefficients", 401)["formulas"], [{"routine": 371, "statement": 1681}])

    def test_statements(self):
        cases = [
            (8, "st", None), (29, "ss", None),            # merged row "7, 8, 9"; range "26 to 32"
            (105, "fm", 311), (110, "as", 321), (119, "sf", 346), (118, "st", None),
            (6, "ud", 195), (331, "eq", None),
        ]
        for n, kind, line in cases:
            with self.subTest(statement=n):
                s = by_number(DESC, "statements", n)
                self.assertEqual((s["kind"], s.get("line")), (kind, line))

    def test_variables(self):
        cases = [
            # number, name, argument sets, status, condensed number
            (5, "pm", [9, 1], "c", 4),
            (24, "kb", [1], "c", 14),
            (27, "qxs", [2, 1, 1], "c", 16),
            (109, "kendslack", [{"fixed": 1, "set": 10}, 1], "c", None),  # first extent fixed at one, a set of one in the files
            (16, "qfe", [6, 7, 1], "b", None),
            (56, "idlegov1", [], "o", None),                 # no array: named and shaped by our rules
        ]
        for n, name, args, status, cond in cases:
            with self.subTest(variable=n):
                v = by_number(DESC, "variables", n)
                # a name that only library-built terms need: open, or the storage name by its rule
                if "name" in v.get("P", []):
                    self.assertEqual(v["name"], None)
                else:
                    self.assertEqual(v["name"], name)
                self.assertEqual((v["args"], v["status"]), (args, status))
                if cond is not None:
                    self.assertEqual(v["condensed"], cond)
        # condensed numbers as one table of the poverty and price equations lists them
        for n, cond in ((5, 4), (21, 11), (22, 12), (24, 14), (32, 19), (72, 46), (113, 85), (114, 86)):
            with self.subTest(variable=n):
                self.assertEqual(by_number(DESC, "variables", n)["condensed"], cond)
        self.assertEqual(by_number(DESC, "variables", 16)["backsolve"], {"routine": 1630, "equation": 44})
        self.assertEqual(by_number(DESC, "variables", 24)["L"]["condensed"], "kb")

    def test_equations(self):
        cases = [
            # name, number, condensed, block, statement
            ("GOVU", 3, 1, "m00022", 331),
            ("TPMSHIFT", 17, 10, "m00022", None),
            ("PURCHWORLD", 25, 14, "m00023", None),
            ("TIURATIO", 47, 29, "m00026", 460),
            ("ENDW_PRICE", 85, None, "m00031", 589),
            ("WRLDPRICEi", 221, None, "m00049", None),
            ("WRLDPRICE", 222, None, "m00049", None),
            ("c1_rEQ", 226, None, "m00049", None),
            ("c2_rEQ", 227, None, "m00049", None),
            ("c3_rEQ", 228, None, "m00049", None),
            ("TOT2eq", 229, None, "m00049", None),
            ("CONT_EV_qgmir", 189, None, "m00044", 933),
            ("BYEINGS", None, 269, "m00055", None),
        ]
        for name, number, cond, block, stmt in cases:
            with self.subTest(equation=name):
                e = eq_named(DESC, name)
                if number is not None:
                    self.assertEqual(e["number"], number)
                if cond is not None:
                    self.assertEqual(e["condensed"], cond)
                self.assertEqual(e["block"], block)
                if stmt is not None:
                    self.assertEqual(e["statement"], stmt)
        for n, name in ((223, "c1_irEQ"), (224, "c2_irEQ"), (225, "c3_irEQ")):
            e = by_number(DESC, "equations", n)
            self.assertEqual((e["name"], e["status"]), (name, "b"))

    def test_submatrices(self):
        cases = [
            # slot, equation, library-built, variable, count cell
            (372, "GOVU", False, 5, [1, 4]),
            (374, "GOVU", True, None, None),
            (406, "TPMSHIFT", True, None, None),
            (697, "ENDW_PRICE", True, None, None),
            (595, "KEND", False, 24, [40, 14]),          # decided: 14, not 16
            (1618, "BYEINGS", True, None, None),
        ]
        for slot, name, lib, var, cell in cases:
            with self.subTest(slot=slot):
                e, sm = submatrix(DESC, slot)
                self.assertEqual(e["name"], name)
                self.assertEqual(bool(sm.get("library")), lib)
                if lib:
                    # a library-built slot's variable and cell come from the equation source (tagged),
                    # or stay open
                    self.assertTrue(sm.get("P") == ["variable", "entry"] or
                                    any(sm.get(t, {}).get("entry") == "equation-source" for t in "CLGD"), sm)
                    continue
                self.assertEqual(sm.get("variable"), var)
                self.assertEqual(sm.get("cell"), cell)
        counts = {}
        for e in DESC["equations"]:
            if e.get("block") in ("m00022", "m00023", "m00024", "m00025", "m00026"):
                c = counts.setdefault(e["block"], [0, 0, 0])
                c[0] += 1
                for sm in e["submatrices"]:
                    c[2 if sm.get("library") else 1] += 1
        self.assertEqual(counts, {"m00022": [11, 15, 30], "m00023": [5, 24, 12], "m00024": [3, 27, 3],
                                  "m00025": [4, 32, 3], "m00026": [6, 22, 16]})

    def test_sets(self):
        self.assertEqual(by_number(DESC, "sets", 36)["size"], {"exact": 3})
        self.assertEqual(by_number(DESC, "sets", 37)["size"], {"exact": 2})
        s24 = by_number(DESC, "sets", 24)
        self.assertEqual((s24["name"], s24["statement"]), ("ENDWS_COMM", 118))
        self.assertEqual(by_number(DESC, "sets", 8)["size"]["sum_of"], [2, 6])
        for n, small, big in ((1, 3, 2), (13, 2, 9), (55, 20, 2), (75, 24, 6)):
            with self.subTest(subset=n):
                s = by_number(DESC, "subsets", n)
                self.assertEqual((s["small"], s["big"]), (small, big))


class LabelsSayWhatEquationsMake(unittest.TestCase):
    """Names and labels held to the equations that define the items: a
    variable its equation makes minus the change of a total is the total's
    reciprocal, shares within one sector group say so, a power whose rise
    lowers the price paid on the market is a subsidy's, the shift of the
    endowments' powers says which way it moves the income tax, and "by good"
    runs over goods alone."""

    def test_reciprocals_of_totals(self):
        terms = {t["slot"]: t for t in model_doc._beside(PATH, model_doc.TERMS, "terms")}
        cases = [
            # equation, variable, its name, the parts that make up the total (by slot)
            ("E_denomshr", 278, "recipearntot", [1448]),
            ("E_denomrevshr", 286, "recipsrcrev", [1459, 1460]),
            ("E_denomqshr", 288, "recipsrcqty", [1464]),
        ]
        for name, number, vname, parts in cases:
            with self.subTest(equation=name):
                e, v = eq_named(DESC, name), by_number(DESC, "variables", number)
                self.assertEqual(v["name"], vname)
                own = next(sm for sm in e["submatrices"] if sm.get("variable") == number)
                # the variable at +1 beside the parts at + their weights: it is minus their change
                self.assertEqual((own["entry"]["sign"], own["entry"]["constant"]), ("+", "1.0"))
                for slot in parts:
                    sm = next(sm for sm in e["submatrices"] if sm["slot"] == slot)
                    if sm.get("library"):
                        self.assertEqual((sm["entry"]["sign"], sm["entry"]["type"]), ("+", "cf"))
                    else:
                        self.assertTrue(terms[slot]["term"].startswith("(1.0) * "), terms[slot])
                for label in (v["label"], e["label"]):
                    self.assertTrue(label.startswith("reciprocal of a "), label)
                    self.assertIn("minus", label)
                self.assertIn("reciprocal", DESC["rules"]["name-" + vname])
        for old in ("vhhearntot", "vsrcrev", "qsrcqty"):
            self.assertFalse(any(v["name"] == old for v in DESC["variables"]), old)

    def test_shares_within_a_group(self):
        st = {s["number"]: s for s in DESC["statements"]}
        for number, group in ((131, "S12"), (132, "S13")):
            with self.subTest(coefficient=number):
                c = by_number(DESC, "coefficients", number)
                text = st[c["formulas"][0]["statement"]]["text"]
                # the denominator sums over the group's sectors alone
                self.assertIn("SUM(k,%s," % group, text)
                self.assertIn("share of a mobile endowment's revenue from the %s sectors"
                              % ("farm" if number == 131 else "other"), c["label"])
        # sUS, sSS: a labour kind's earnings over all kinds', within one group's sectors
        for number, kinds in ((203, "unskilled"), (204, "skilled")):
            with self.subTest(coefficient=number):
                self.assertIn("share of a%s %s labour kind in a sector group's" % ("n" if kinds[0] == "u" else "", kinds),
                              by_number(DESC, "coefficients", number)["label"])
        self.assertIn("Σ_{c in set 36} EVFA(c^92", st[1132]["text"])
        vpap = by_number(DESC, "coefficients", 199)
        self.assertTrue(st[vpap["formulas"][0]["statement"]].get("initial"))
        self.assertIn("at the run's start", vpap["label"])

    def test_subsidy_powers(self):
        st = {s["number"]: s for s in DESC["statements"]}
        pfob = st[eq_named(DESC, "EXPRICES")["statement"]]["text"]
        self.assertEqual(pfob, "pfob(i,r,s) = (pm(map13(i),r) - tx(i,r)) - txs(i,r,s)")
        for number in (113, 114):          # tx, txs: a rise lowers pfob
            with self.subTest(variable=number):
                label = by_number(DESC, "variables", number)["label"]
                self.assertIn("export subsidy power", label)
                self.assertNotIn("tax", label)
        # ps = pm + ato (OUTPUTPRICES, FACTORINCPRICES): a rise of to raises the supply price
        for number in (42, 101, 293):
            with self.subTest(variable=number):
                self.assertIn("subsidy power", by_number(DESC, "variables", number)["label"])


    def _unit_term(self, equation, number):
        # The constant by which a variable enters an equation where its
        # term is that constant times the variable.
        e = eq_named(DESC, equation)
        sm = next(sm for sm in e["submatrices"] if sm.get("variable") == number)
        if sm.get("library"):
            self.assertEqual(sm["entry"]["type"], "rc", sm)
            return float(sm["entry"]["sign"] + sm["entry"]["constant"])
        terms = {t["slot"]: t for t in model_doc._beside(PATH, model_doc.TERMS, "terms")}
        m = re.match(r"\((-?[0-9.]+)\) \* v0*%d\(" % number, terms[sm["slot"]]["term"])
        self.assertIsNotNone(m, terms[sm["slot"]])
        return float(m.group(1))

    def test_income_tax_shift(self):
        # INCOMETAX ties ato to to and toreplace; FACTORINCPRICES ties the
        # endowment's supply price ps to its market price pm and ato. With to
        # and pm given, a rise of toreplace moves ps by -c(tr)/c(ato) *
        # -c'(ato)/c'(ps): below pm means more of the market price taxed away.
        to, ato, tr, ps = 42, 101, 132, 13
        self.assertEqual([by_number(DESC, "variables", n)["name"] for n in (to, ato, tr, ps)],
                         ["to", "ato", "toreplace", "ps"])
        d_ato = -self._unit_term("INCOMETAX", tr) / self._unit_term("INCOMETAX", ato)
        d_ps = d_ato * -self._unit_term("FACTORINCPRICES", ato) / self._unit_term("FACTORINCPRICES", ps)
        self.assertNotEqual(d_ps, 0.0)
        label = by_number(DESC, "variables", tr)["label"]
        self.assertIn("a rise %s the income tax" % ("raises" if d_ps < 0 else "cuts"), label)

    def test_by_good_only_over_goods(self):
        # "by good" names a set of goods; a set that holds the endowments is
        # named for them too.
        sup = {}
        for x in DESC["subsets"]:
            sup.setdefault(x["small"], set()).add(x["big"])
        endowments = next(x["number"] for x in DESC["sets"] if x["name"] == "ENDOWMENTS")
        holding, todo = {endowments}, [endowments]
        while todo:
            for big in sup.get(todo.pop(), ()):
                if big not in holding:
                    holding.add(big)
                    todo.append(big)
        self.assertTrue({8, 9} <= holding)  # DEMANDED, ALLGOODS
        for table, key in (("variables", "args"), ("equations", "rows"), ("coefficients", "args")):
            for item in DESC[table]:
                if re.search(r"\bby good\b", item.get("label") or "") and (item.get(key) or [0])[0] in holding:
                    self.fail("%s %s: %r over %s" % (table, item["name"], item["label"], item[key]))


class ModelDocTexts(unittest.TestCase):
    """docs/model.md's equation texts, written from the description and the
    two files beside it, against texts read by hand from the equations'
    entries, and its list of the variables outside the condensed system."""

    def test_equation_texts(self):
        d, terms, texts = model_doc.load(PATH)
        doc = model_doc.render(d, terms, texts)
        cases = [
            # a library-built sum over an extra index and a library term
            "- 238 E_denomshr (HHKINDS,STRATA,HHREGIONS): "
            "``SUM(x in EARNSOURCES: EARNSHR(i,x,j,k) * vhhearn(i,x,j,k)) + recipearntot(i,j,k) = 0``",
            # compiled terms from the submatrix-terms file, storage names as names
            "- 243 E_denomrevshr (HHKINDS,PAIDSOURCES,STRATA,HHREGIONS): "
            "``((1.0) * wpov(i, SS90(f), j, k)) + ((1.0) * lpov(i, SS90(f), j, k)) + recipsrcrev(i,f,j,k) = 0``",
            # a backsolve's statement text, a storage name replaced by the variable's name
            "- 114 REALRETURN (ENDOWMENTS,REGIONS): ``pfactreal(e,r) = pm(map16(e),r) - pprivcons(r)``",
            "- 68 EXPRICES (TRADED,REGIONS,REGIONS): ``pfob(i,r,s) = (pm(map13(i),r) - tx(i,r)) - txs(i,r,s)``",
        ]
        for line in cases:
            with self.subTest(line=line[:30]):
                self.assertIn(line + "\n", doc)
        listed = doc.split("## Equations' texts")[1].split("## Names of ours")[0]
        self.assertEqual(listed.count("\n- "), len(d["equations"]))
        self.assertEqual(listed.count("(no text"), 1)           # E_idlepov substitutes and has none
        self.assertNotRegex(listed, r"\b[cv]\d{5}\b")

    def test_backsolved_variables_listed(self):
        d, terms, texts = model_doc.load(PATH)
        doc = model_doc.render(d, terms, texts)
        part = doc.split("## Variables outside the condensed system")[1].split("\n## ")[0]
        rows = [r for r in part.split("\n") if re.match(r"\| \d+ \|", r)]
        self.assertEqual(len(rows), sum(1 for v in d["variables"] if v["status"] != "c"))
        self.assertEqual(sum(1 for r in rows if "| backsolved |" in r), 31)
        self.assertIn("| 159 | pfactreal | (ENDOWMENTS,REGIONS) | backsolved | REALRETURN |", rows)


if __name__ == "__main__":
    unittest.main()
