"""The data vocabulary (models/trov/data-vocabulary.json) against trov's model
description: every coefficient the description reads has exactly one row, with
the description's type and argument sets, every set one row, no header is used
twice in one file, ranges are well formed, and the description's READ and SET
statements are those the vocabulary gives. Run by CTest; paths from
TROV_DESCRIPTION and TROV_VOCABULARY."""

import collections
import json
import os
import re
import unittest

import vocabulary_statements

HERE = os.path.dirname(os.path.abspath(__file__))
MODELS = os.path.join(HERE, "..", "..", "models", "trov")
DESC_PATH = os.environ.get("TROV_DESCRIPTION", os.path.join(MODELS, "trov.json"))
VOCAB_PATH = os.environ.get("TROV_VOCABULARY", os.path.join(MODELS, "data-vocabulary.json"))


def problems(desc, vocab):
    """One message per fault of the vocabulary against the description."""
    out = []
    read = {c["number"]: c for c in desc["coefficients"] if c.get("read")}
    rows = collections.Counter(r["coef"] for r in vocab["coefficients"])
    for n in sorted(read):
        if rows[n] != 1:
            out.append("coefficient %d: %d rows, not 1" % (n, rows[n]))
    for n in sorted(set(rows) - set(read)):
        out.append("coefficient %d: has a row but the description does not read it" % n)
    for r in vocab["coefficients"]:
        c = read.get(r["coef"])
        if c is None:
            continue
        if r["type"] != c["type"]:
            out.append("coefficient %d: type %s, the description says %s" % (r["coef"], r["type"], c["type"]))
        if r["args"] != c["args"]:
            out.append("coefficient %d: arguments %s, the description says %s" % (r["coef"], r["args"], c["args"]))
    nsets = len(desc["sets"])
    set_rows = collections.Counter(r["set"] for r in vocab["sets"])
    for n in range(1, nsets + 1):
        if set_rows[n] != 1:
            out.append("set %d: %d rows, not 1" % (n, set_rows[n]))
    for r in vocab["sets"]:
        kinds = [k for k in ("file", "made", "listed") if k in r]
        if len(kinds) != 1:
            out.append("set %d: holds %s; one of file, made and listed" % (r["set"], ", ".join(kinds) or "none"))
        listed = r.get("listed", [])
        if "listed" in r and (not listed or len(set(e.lower() for e in listed)) != len(listed)):
            out.append("set %d: lists no elements, or one twice" % r["set"])
        made = r.get("made", {})
        for k, v in made.items():
            named = v if k in ("union", "difference") else [made.get("within")] if k == "positive" else None
            if k == "within":
                continue
            if named is None or len(named) != 2 and k != "positive":
                out.append("set %d: made by %r, not by union, difference or positive" % (r["set"], k))
                continue
            for m in named:
                if not isinstance(m, int) or not 1 <= m <= nsets or m == r["set"]:
                    out.append("set %d: made from set %s, which does not exist or is itself" % (r["set"], m))
            if k == "positive":
                c = read.get(v)
                if c is None or c["type"] != "i" or c["args"] != [made.get("within")]:
                    out.append("set %d: made where coefficient %s is positive, which is not a read integer "
                               "coefficient over set %s" % (r["set"], v, made.get("within")))
    for r in vocab["coefficients"]:
        if "range" in r and not re.fullmatch(r"(?:(?:GE|GT|LE|LT)[-+]?\d+(?:\.\d*)?(?:E[-+]?\d+)?){1,2}", r["range"]):
            out.append("coefficient %d: range %r is not one or two bounds GE, GT, LE or LT and a number"
                       % (r["coef"], r["range"]))
    seen = collections.defaultdict(list)
    for kind, key in (("coefficients", "coef"), ("sets", "set")):
        for r in vocab[kind]:
            label = "%s %d" % (kind[:-1] if kind == "sets" else "coefficient", r[key])
            if "file" not in r:
                continue
            if r["file"] not in vocab["files"]:
                out.append("%s: unknown file %s" % (label, r["file"]))
            if len(r["header"]) != 4 or not r["header"].isascii() or not r["header"][0].isalpha():
                out.append("%s: header %r is not 4 characters starting with a letter" % (label, r["header"]))
            seen[(r["file"], r["header"].upper())].append(label)
    for r in vocab["sets"]:
        if not 1 <= r["set"] <= nsets:
            out.append("set %d: no such set" % r["set"])
    for (f, h), labels in sorted(seen.items()):
        if len(labels) > 1:
            out.append("file %s, header %s: used by %s" % (f, h, ", ".join(labels)))
    return out


class Vocabulary(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(DESC_PATH) as f:
            cls.desc = json.load(f)
        with open(VOCAB_PATH) as f:
            cls.vocab = json.load(f)

    def test_matches_description(self):
        self.assertEqual(problems(self.desc, self.vocab), [])

    def test_description_takes_its_statements_from_the_vocabulary(self):
        # The description as it stands is what the vocabulary gives it.
        d, probs = vocabulary_statements.with_statements(self.desc, self.vocab)
        self.assertEqual(probs, [])
        self.assertEqual(vocabulary_statements.serialise(d), vocabulary_statements.serialise(self.desc))
        st = {s["number"]: s for s in self.desc["statements"]}
        # Hand-read facts: the first READ reads coefficient 1, the READ before
        # the set formula reads the endowment flags, the last reads
        # coefficient 210; SET statement 118 is set 24's.
        self.assertEqual((st[5]["coef"], st[5]["file"], st[5]["header"]), (1, "DATA", "C001"))
        self.assertEqual(st[117]["coef"], 7)
        self.assertEqual(st[1232]["coef"], 210)
        self.assertEqual((st[118]["set"], st[118]["made"]), (24, {"positive": 7, "within": 6}))
        self.assertEqual(self.desc["sets"][23]["statement"], 118)
        reads = {s["coef"]: s["number"] for s in self.desc["statements"] if s.get("kind") == "rwd"}
        self.assertEqual(sorted(reads), sorted(c["number"] for c in self.desc["coefficients"] if c.get("read")))
        # Read before the statements that need them: (coefficient, statement).
        for coef, before in ((7, 119), (28, 266), (29, 266), (61, 326), (65, 352), (20, 462), (83, 489),
                             (24, 492), (25, 516), (90, 538), (29, 542), (182, 1094), (183, 1094),
                             (185, 1072), (201, 1118), (210, 1277), (113, 626)):
            with self.subTest(coefficient=coef):
                self.assertLess(reads[coef], before)
        # SAVE's UPDATE statement 138 and its READ stand together.
        self.assertEqual(reads[8], 139)

    def test_statements_that_cannot_be_given(self):
        # A READ too many, or a vocabulary without the set's row, is named.
        d = json.loads(json.dumps(self.desc))
        extra = next(s for s in d["statements"] if s.get("kind") == "vd")
        extra["kind"] = "rwd"
        self.assertEqual(vocabulary_statements.with_statements(d, self.vocab)[1],
                         ["56 READ statements for 55 read coefficients"])
        v = json.loads(json.dumps(self.vocab))
        v["sets"] = [r for r in v["sets"] if r["set"] != 30]
        self.assertEqual(vocabulary_statements.with_statements(self.desc, v)[1], ["set 30: no row in the vocabulary"])
        d = json.loads(json.dumps(self.desc))
        d["sets"][23]["statement"] = 117
        self.assertEqual(vocabulary_statements.with_statements(d, self.vocab)[1],
                         ["set 24: its SET statement is 117, the order of SET statements gives 118"])

    def test_sets_of_arguments_have_elements(self):
        # Every argument set of a read coefficient has its elements written,
        # but for the sluggish and mobile endowments (sets 24 and 25), which
        # the endowment flags of coefficient 7 split set 6 into. The sets of
        # the two size rules are written, so that a base can break one.
        written = {r["set"] for r in self.vocab["sets"] if "file" in r}
        made = {r["set"] for r in self.vocab["sets"] if "made" in r}
        args = {s for r in self.vocab["coefficients"] for s in r["args"]}
        self.assertEqual(sorted(args - written), [25])
        self.assertEqual(sorted(made), [4, 9, 24, 25])
        self.assertTrue({2, 5, 6, 7, 8, 36, 37}.issubset(written))
        # Every set that a coefficient or variable of the description ranges
        # over has its elements written or made; only sets nothing uses but
        # their subsets, or whose one element the equations pick, are listed.
        used = set()
        for table in ("coefficients", "variables"):
            for x in self.desc[table]:
                for a in x.get("args") or []:
                    used.add(a.get("set") if isinstance(a, dict) else a)
        used.discard(None)
        # set 10 only as the one-element set of variable 109's fixed dimension
        self.assertEqual(sorted(used - written - made), [10])
        self.assertEqual(sorted(r["set"] for r in self.vocab["sets"] if r.get("listed")),
                         sorted(set(range(1, 56)) - written - made))
        # The coefficients whose updates are range-tested carry a range.
        self.assertEqual(sorted(r["coef"] for r in self.vocab["coefficients"] if "range" in r),
                         list(range(9, 30)) + [83, 90])

    def test_faults_are_named(self):
        # Damaged copies: each fault is reported with the item that has it.
        cases = [
            ("row removed", lambda v: v["coefficients"].pop(3), "coefficient 9: 0 rows, not 1"),
            ("row doubled", lambda v: v["coefficients"].append(dict(v["coefficients"][0])), "coefficient 1: 2 rows, not 1"),
            ("header reused", lambda v: v["coefficients"][4].update(header="C009"), "file DATA, header C009: used by coefficient 9, coefficient 10"),
            ("wrong type", lambda v: v["coefficients"][1].update(type="r"), "coefficient 7: type r, the description says i"),
            ("wrong args", lambda v: v["coefficients"][2].update(args=[2]), "coefficient 8: arguments [2], the description says [1]"),
            ("short header", lambda v: v["coefficients"][2].update(header="C08"), "coefficient 8: header 'C08' is not 4 characters starting with a letter"),
            ("unread", lambda v: v["coefficients"].append({"coef": 30, "file": "DATA", "header": "XXXX", "type": "r", "args": []}),
             "coefficient 30: has a row but the description does not read it"),
            ("set row removed", lambda v: v["sets"].pop(29), "set 30: 0 rows, not 1"),
            ("set made and read", lambda v: v["sets"][3].update(file="SETS", header="S004"), "set 4: holds file, made; one of file, made and listed"),
            ("made from nothing", lambda v: v["sets"][3].update(made={"difference": [2, 77]}),
             "set 4: made from set 77, which does not exist or is itself"),
            ("made by a real", lambda v: v["sets"][23].update(made={"positive": 8, "within": 6}),
             "set 24: made where coefficient 8 is positive, which is not a read integer coefficient over set 6"),
            ("bad range", lambda v: v["coefficients"][3].update(range="GE0LX1"),
             "coefficient 9: range 'GE0LX1' is not one or two bounds GE, GT, LE or LT and a number"),
        ]
        for name, damage, expected in cases:
            with self.subTest(name):
                v = json.loads(json.dumps(self.vocab))
                damage(v)
                self.assertIn(expected, problems(self.desc, v))


if __name__ == "__main__":
    unittest.main()
