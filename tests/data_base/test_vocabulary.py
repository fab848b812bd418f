"""The data vocabulary (models/trov/data-vocabulary.json) against trov's model
description: every coefficient the description reads has exactly one row, with
the description's type and argument sets, and no header is used twice in one
file. Run by CTest; paths from TROV_DESCRIPTION and TROV_VOCABULARY."""

import collections
import json
import os
import unittest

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
    seen = collections.defaultdict(list)
    for kind, key in (("coefficients", "coef"), ("sets", "set")):
        for r in vocab[kind]:
            label = "%s %d" % (kind[:-1] if kind == "sets" else "coefficient", r[key])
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

    def test_sets_of_arguments_have_elements(self):
        # Every argument set of a read coefficient has its elements written,
        # but for the sluggish and mobile endowments (sets 24 and 25), which
        # the endowment flags of coefficient 7 split set 6 into. The sets of
        # the two size rules are written, so that a base can break one.
        written = {r["set"] for r in self.vocab["sets"]}
        args = {s for r in self.vocab["coefficients"] for s in r["args"]}
        self.assertEqual(sorted(args - written), [25])
        self.assertTrue({2, 5, 6, 7, 8, 36, 37}.issubset(written))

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
        ]
        for name, damage, expected in cases:
            with self.subTest(name):
                v = json.loads(json.dumps(self.vocab))
                damage(v)
                self.assertIn(expected, problems(self.desc, v))


if __name__ == "__main__":
    unittest.main()
