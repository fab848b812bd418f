"""The model the checker works on: its description (trov's, or a test
model's in the Auxiliary-file writer's form, converted to trov's numbering),
the transcript of its compiled routines, and the attributes of its variables
(status, change type, VPQ type, level) from the description and the source.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(TESTS, "transcript"))

import transcript  # noqa: E402

TROV_DESCRIPTION = os.path.normpath(os.path.join(TESTS, "..", "models", "trov", "trov.json"))
TROV_TRANSCRIPT = os.path.join(TESTS, "transcript", "blocks")


class ModelError(Exception):
    pass


def from_writer_form(w):
    """A test model's description in the Auxiliary-file writer's form (sets,
    coefficients, variables and equations by name) in trov's numbered form."""
    sets = {s["name"]: k + 1 for k, s in enumerate(w["sets"])}

    def set_no(x):
        if isinstance(x, int):
            return x
        if isinstance(x, dict):
            return x["set"]
        return sets[x]

    d = {"model": w.get("qvt", "model"), "sets": [], "subsets": [], "coefficients": [], "variables": [],
         "equations": []}
    for k, s in enumerate(w["sets"], 1):
        d["sets"].append({"number": k, "name": s["name"], "elements": s.get("elements")})
    for k, s in enumerate(w.get("subsets", []), 1):
        d["subsets"].append({"number": k, "small": set_no(s["small"]), "big": set_no(s["big"])})
    for k, c in enumerate(w.get("coefficients", []), 1):
        d["coefficients"].append({"number": k, "name": c["name"], "args": [set_no(a) for a in c.get("args", [])],
                                  "storage": "c%05d" % k, "origin": c.get("origin", "model"), "type": "r"})
    rank = 0
    for k, v in enumerate(w.get("variables", []), 1):
        row = {"number": k, "name": v["name"], "args": [set_no(a) for a in v.get("args", [])], "array": True,
               "storage": "v%05d" % k, "status": v.get("status", "c")}
        if row["status"] == "c":
            rank += 1
            row["condensed"] = rank
        for field in ("change", "vpq", "levels", "levels_value"):
            if field in v:
                row[field] = v[field]
        d["variables"].append(row)
    rank = 0
    for k, e in enumerate(w.get("equations", []), 1):
        row = {"number": k, "name": e["name"], "status": e.get("status", "c"),
               "rows": [set_no(a) for a in e.get("args", [])], "submatrices": None}
        if row["status"] == "c":
            rank += 1
            row["condensed"] = rank
        d["equations"].append(row)
    d["writer_form"] = True
    return d


def load_description(path):
    with open(path) as f:
        d = json.load(f)
    if "indices" in d or (d.get("equations") and "terms" in d["equations"][0]):
        return from_writer_form(d), d
    return d, None


class Model:
    """A description with its transcript. Names are canonical: an operand's
    name, or its storage name where it has none."""

    def __init__(self, description_path=None, transcript_paths=None, source=None):
        self.path = description_path or TROV_DESCRIPTION
        self.d, self.writer_form = load_description(self.path)
        self.tm = transcript.Model(self.d)
        paths = transcript_paths or [TROV_TRANSCRIPT]
        routines = []
        for p in paths:
            routines.extend(transcript.read_all(p) if os.path.isdir(p) else transcript.read_file(p))
        self.routines = transcript.check(self.tm, routines)
        self.sets = {s["number"]: s for s in self.d["sets"]}
        self.coefs = {c["number"]: c for c in self.d["coefficients"]}
        self.vars = {v["number"]: v for v in self.d["variables"]}
        self.eqs = {e["number"]: e for e in self.d["equations"]}
        self.eq_by_name = {e["name"]: e for e in self.d["equations"] if e.get("name")}
        self.subset_of = {n: sb for n, sb in self.tm.subsets.items()}
        self.backsolve = {}     # variable name -> routine
        self.formula = {}       # coefficient name -> [routines] in order
        self.updates = []
        self.submatrices = {}   # equation number -> [routines] in file order
        for r in self.routines:
            if r.kind == "backsolve":
                self.backsolve[r.head["variable"]] = r
            elif r.kind == "formula":
                self.formula.setdefault(self.canon(r.head["coef"]), []).append(r)
            elif r.kind == "update":
                self.updates.append(r)
            elif r.kind == "submatrix":
                self.submatrices.setdefault(r.head["equation_no"], []).append(r)
        for name, r in list(self.backsolve.items()):
            self.backsolve[self.canon(name)] = r
        # attributes of the variables: the description's, then the source's items
        self.attrs = {}
        for v in self.d["variables"]:
            # a levels coefficient by its name (the description holds its number), a levels constant as given
            level = v.get("levels_value")
            if isinstance(v.get("levels"), int):
                c = self.coefs[v["levels"]]
                level = self.canon(c.get("name") or c["storage"])
            elif v.get("levels") is not None:
                level = v["levels"]
            a = {"status": v.get("status"), "type": v.get("change"), "vpq": v.get("vpq"), "level": level,
                 "args": list(v.get("args", []))}
            self.attrs[v["number"]] = a
        self.item_of = {}    # (variable number, field) -> source item
        self.overrides = []  # (variable number, field, the description's value, the source's, item)
        if source is not None:
            self.apply_items(source.variables)

    # ---- names

    def operand(self, name):
        """(kind, number, arg sets, fixed extents) of an operand, or None."""
        return self.tm.operands.get(name)

    def canon(self, name):
        op = self.tm.operands.get(name)
        if op is None:
            return name
        kind, number = op[0], op[1]
        row = (self.coefs if kind == "coefficient" else self.vars)[number]
        return row.get("name") or row.get("storage") or ("%s%05d" % ("c" if kind == "coefficient" else "v", number))

    def var_number(self, name):
        op = self.tm.operands.get(name)
        return op[1] if op and op[0] == "variable" else None

    def coef_number(self, name):
        op = self.tm.operands.get(name)
        return op[1] if op and op[0] == "coefficient" else None

    def is_condensation(self, name):
        n = self.coef_number(name)
        return n is not None and self.coefs[n].get("origin") == "condensation"

    def status(self, var):
        return self.attrs[self.var_number(var)]["status"]

    def condensed_vars(self):
        return [v["number"] for v in self.d["variables"] if self.attrs[v["number"]]["status"] == "c"
                and v.get("array", True)]

    def condensed_eqs(self):
        out = [e for e in self.d["equations"] if e.get("status") == "c" and e.get("condensed") is not None]
        return sorted(out, key=lambda e: e["condensed"])

    # ---- variable items of the source

    def apply_items(self, items, alternative=None):
        """The source's variable items over the description's attributes. A
        field the description leaves open or guesses (its P or G, or the VPQ
        type "u", unspecified) takes the source's value, which is noted; one
        it gives with another value is refused. alternative: (item, k) puts
        the k-th alternative of that item in place of its fields (a guess
        swap)."""
        for it in items:
            number = self.var_number(it.name)
            if number is None:
                raise ModelError("%s:%d: no variable %s in the description" % (os.path.basename(it.path), it.line, it.name))
            fields = dict(it.fields)
            if alternative is not None and alternative[0] is it:
                fields.update(it.alts[alternative[1]])
            row, a = self.vars[number], self.attrs[number]
            for k, v in fields.items():
                if k == "level" and self.coef_number(self.canon(v)) is not None:
                    v = self.canon(v)
                have = a.get(k)
                dfield = DESCRIPTION_FIELD[k]
                guessed = dfield in (row.get("P") or []) or dfield in (row.get("G") or {}) or \
                    (k == "vpq" and have == "u") or (number, k) in self.item_of
                if have is not None and have != v and not guessed:
                    raise ModelError("%s:%d: variable %s: %s %r, where the description has %r"
                                     % (os.path.basename(it.path), it.line, it.name, k, v, have))
                if have is not None and have != v and (number, k) not in self.item_of:
                    self.overrides.append((number, k, have, v, it))
                a[k] = v
                self.item_of[(number, k)] = it


# The description's field of each attribute a variable item gives.
DESCRIPTION_FIELD = {"type": "change", "vpq": "vpq", "level": "levels", "status": "status", "args": "args"}
