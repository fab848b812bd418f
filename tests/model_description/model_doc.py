"""The table of trov's model (docs/model.md), written from its description.

    python3 model_doc.py [--description trov.json] [--out docs/model.md]
    python3 model_doc.py --check [--description trov.json] [--out docs/model.md]

The first form writes the table; --check compares the file with what the
description gives and fails, naming the first line that differs, when the
file is not current (after a change of models/trov/trov.json, run the first
form and commit the result).
"""

import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DESCRIPTION = os.path.join(ROOT, "models", "trov", "trov.json")
OUT = os.path.join(ROOT, "docs", "model.md")
# Beside the description: the terms of the compiled submatrices and the texts
# of statements that the description states in words.
TERMS = "submatrix-terms.json"
TEXTS = "statement-texts.json"

STATUS = {"c": "condensed", "b": "backsolved", "o": "omitted", "s": "substituted out"}
CHANGE = {"p": "percentage", "c": "change"}
VPQ = {"v": "value", "p": "price", "q": "quantity", "n": "none", "u": "unspecified"}


def cell(text):
    return str(text).replace("|", "\\|")


def tags(item):
    """The item's tags, "D name" for a field designed by us, "G levels" for a
    guessed one, "L rows" for a derived one; the rest is given."""
    out = []
    for tag in ("D", "G", "L"):
        fields = sorted((item.get(tag) or {}).keys())
        if fields:
            out.append("%s %s" % (tag, ", ".join(fields)))
    return "; ".join(out)


def _beside(path, name, key):
    try:
        with open(os.path.join(os.path.dirname(os.path.abspath(path)), name)) as f:
            return json.load(f)[key]
    except OSError:
        return []


def load(path):
    """The description with the two files beside it that complete its
    equations' texts: the compiled submatrices' terms and the statement
    texts."""
    with open(path) as f:
        d = json.load(f)
    return d, _beside(path, TERMS, "terms"), _beside(path, TEXTS, "statements")


class Texts:
    """Each equation's text as the description holds it: a backsolving
    equation's statement (the statement-texts file's, else the description's
    full text, else its text); a condensed one the sum of its submatrices'
    terms equal to zero, a library-built term from its entry (sign, constant
    or coefficient, the variable, a sum over the loops that are not the
    equation's) and a compiled one from the submatrix-terms file. Storage
    names become names and set numbers set names."""

    LETTERS = "ijklmn"
    EXTRA = "xyzw"

    def __init__(self, d, terms, texts):
        self.sets = {s["number"]: s for s in d["sets"]}
        self.coefs = {c["number"]: c["name"] for c in d["coefficients"]}
        self.vars = {v["number"]: v["name"] for v in d["variables"]}
        self.storage = {}
        for table in ("coefficients", "variables"):
            for x in d[table]:
                if x.get("storage") and x.get("name"):
                    self.storage[x["storage"]] = x["name"]
        self.statements = {s["number"]: s for s in d["statements"]}
        self.terms = {t["slot"]: t for t in terms}
        self.texts = {s["number"]: s["text"] for s in texts}

    def names(self, text):
        text = re.sub(r"`?(?:trov_[cv]\d+::)?([cv]\d{5})`?", lambda m: self.storage.get(m.group(1), m.group(0)), text)
        return re.sub(r"\bin set (\d+)", lambda m: "in " + self.sets[int(m.group(1))]["name"], text)

    def indices(self, e):
        """Index names for the equation's rows: a compiled term's, else letters."""
        for sm in e["submatrices"]:
            t = self.terms.get(sm["slot"])
            if t and "routine" in sm:
                return [q["index"] for q in t["quantifiers"]]
        out, letters, regions = [], iter(self.LETTERS), iter("rs")
        for s in e.get("rows") or []:
            s = s["set"] if isinstance(s, dict) else s
            out.append(next(regions) if self.sets[s]["name"] == "REGIONS" else next(letters))
        return out

    def element(self, s, n):
        el = self.sets[s].get("elements")
        return '"%s"' % el[n - 1] if isinstance(el, list) and n <= len(el) else "#%d" % n

    def library(self, e, rows, entry, variable):
        loops, k = entry["loops"], entry["equation_loops"]
        # loops: the equation's indices, its last quantifier outermost, then the sums'
        own = list(reversed(rows[:k]))
        extra = [self.EXTRA[j] for j in range(len(loops) - k)]

        def ref(r, arg_set):
            if r < 0:
                return self.element(arg_set, -r)
            return own[r - 1] if r <= 4 else extra[r - 5]

        vsets = [a["set"] if isinstance(a, dict) else a for a in (self.var_args.get(variable) or [])]
        csets = [a["set"] if isinstance(a, dict) else a for a in (self.coef_args.get(entry.get("coefficient")) or [])]
        v = "%s(%s)" % (self.vars[variable], ",".join(ref(r, s) for r, s in zip(entry["variable_refs"], vsets))) \
            if entry["variable_refs"] else self.vars[variable]
        if entry["type"] == "cf":
            c = self.coefs[entry["coefficient"]]
            if entry["coefficient_refs"]:
                c += "(%s)" % ",".join(ref(r, s) for r, s in zip(entry["coefficient_refs"], csets))
            body = "%s * %s" % (c, v)
        else:
            body = v if entry["constant"] in ("1.0", "1") else "%s * %s" % (entry["constant"], v)
        for j in reversed(range(len(loops) - k)):
            body = "SUM(%s in %s: %s)" % (extra[j], self.sets[loops[k + j]]["name"], body)
        return entry["sign"], body

    def compiled(self, rows, t):
        mine = [q["index"] for q in t["quantifiers"]]
        text = t["term"]
        if mine != rows:
            swap = dict(zip(mine, rows))
            text = re.sub(r"\b(%s)\b" % "|".join(map(re.escape, mine)), lambda m: swap[m.group(1)], text)
        return "+", "(%s)" % self.names(text)

    def of(self, e, var_args, coef_args):
        self.var_args, self.coef_args = var_args, coef_args
        st = self.statements.get(e.get("statement")) or {}
        if e["status"] != "c":
            text = self.texts.get(st.get("number")) or st.get("full_text") or st.get("text")
            return self.names(text) if text else None
        rows = self.indices(e)
        parts = []
        for sm in e["submatrices"]:
            if sm.get("library"):
                parts.append(self.library(e, rows, sm["entry"], sm["variable"]))
            else:
                parts.append(self.compiled(rows, self.terms[sm["slot"]]))
        out = ""
        for k, (sign, body) in enumerate(parts):
            out += (("- " if sign == "-" else "") if k == 0 else (" - " if sign == "-" else " + ")) + body
        return out + " = 0"


def render(d, terms=(), texts=()):
    sets = {s["number"]: s["name"] for s in d["sets"]}

    def args(a):
        names = []
        for x in a or []:
            if isinstance(x, dict):
                names.append("%s (fixed %d)" % (sets[x["set"]], x["fixed"]))
            else:
                names.append(sets[x])
        return "(" + ",".join(names) + ")" if names else ""

    rules = d.get("rules", {})
    lines = [
        "# The model trov: sets, coefficients, variables and equations",
        "",
        "Written from the model's description (`models/trov/trov.json`) by",
        "`tests/model_description/model_doc.py`; the CTest",
        "`model_description.model_doc` fails when this file is not current. Do not",
        "edit it by hand: change the description and run",
        "`python3 tests/model_description/model_doc.py`.",
        "",
        "Each item has its number in the model, its name, its label (the text that",
        "the Auxiliary files carry and the Solution file, the Extrapolation",
        "Accuracy file and the LOG show) and its tags: \"D\" names the fields that",
        "are a design of ours (a name of ours, for instance, with its reason in the",
        "description's `rules` under `name-<name>`), \"G\" the guessed fields and",
        "\"L\" the fields derived by a rule; fields without a tag are given.",
        "",
        "Contents: [Sets](#sets), [Coefficients](#coefficients),",
        "[Variables](#variables), [Equations](#equations).",
        "",
        "## Sets",
        "",
        "| # | name | label | elements | tags |",
        "|---|---|---|---|---|",
    ]
    for s in d["sets"]:
        el = s.get("elements")
        el = ", ".join(el) if isinstance(el, list) else {"read": "read", "made": "made from other sets"}.get(el, el)
        lines.append("| %d | %s | %s | %s | %s |" % (s["number"], cell(s["name"]), cell(s.get("label", "")),
                                                    cell(el), cell(tags(s))))
    lines += ["", "## Coefficients", "",
              "Coefficients of condensation (origin \"condensation\") are the terms that",
              "the model's condensation introduced; they are named C and their number.",
              "",
              "| # | name | arguments | label | type | origin | values | tags |",
              "|---|---|---|---|---|---|---|---|"]
    for c in d["coefficients"]:
        how = "read" if c.get("read") else "formula" if c.get("formulas") else ""
        if c.get("update"):
            how += ", updated"
        lines.append("| %d | %s | %s | %s | %s | %s | %s | %s |" % (
            c["number"], cell(c["name"]), cell(args(c.get("args"))), cell(c.get("label", "")),
            {"r": "real", "i": "integer"}[c["type"]], c["origin"], how, cell(tags(c))))
    lines += ["", "## Variables", "",
              "Change: a percentage change or an ordinary change; VPQ: the value, price",
              "or quantity kind; status: in the condensed system, backsolved, omitted or",
              "substituted out; levels: the coefficient that holds the levels values.",
              "",
              "| # | name | arguments | label | change | VPQ | status | levels | tags |",
              "|---|---|---|---|---|---|---|---|---|"]
    coefs = {c["number"]: c["name"] for c in d["coefficients"]}
    for v in d["variables"]:
        lev = coefs.get(v.get("levels"), "") if isinstance(v.get("levels"), int) else ""
        lines.append("| %d | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            v["number"], cell(v["name"]), cell(args(v.get("args"))), cell(v.get("label", "")),
            CHANGE.get(v.get("change"), ""), VPQ.get(v.get("vpq"), ""), STATUS.get(v.get("status"), ""),
            cell(lev), cell(tags(v))))
    lines += ["", "## Equations", "",
              "Rows: the sets the equation runs over; status as for the variables (a",
              "substituting equation substitutes a variable out); block: its equation",
              "block of the compiled code.",
              "",
              "| # | name | rows | label | status | block | tags |",
              "|---|---|---|---|---|---|---|"]
    estatus = {"c": "condensed", "b": "backsolves", "s": "substitutes"}
    for e in d["equations"]:
        rows = args(e.get("rows")) if isinstance(e.get("rows"), list) else ""
        lines.append("| %d | %s | %s | %s | %s | %s | %s |" % (
            e["number"], cell(e["name"]), cell(rows), cell(e.get("label", "")), estatus.get(e["status"], e["status"]),
            e.get("block") or "", cell(tags(e))))
    eqs = {e["number"]: e["name"] for e in d["equations"]}
    outside = [v for v in d["variables"] if v.get("status") in ("b", "o", "s")]
    lines += ["", "## Variables outside the condensed system", "",
              "These variables are not in the system the run solves. A backsolved one",
              "is worked out after each solve from the equation named here, so it",
              "cannot be exogenous, be swapped or be shocked: a closure holds condensed",
              "variables only (to fix real wages, for instance, `pfactreal` = pm -",
              "pprivcons by REALRETURN, hold the condensed variables it is made of).",
              "Its results are still written to the Solution file. An omitted variable",
              "(no equation uses it) or one substituted out is not solved for at all.", "",
              "| # | name | arguments | status | worked out by |", "|---|---|---|---|---|"]
    for v in outside:
        how = eqs.get((v.get("backsolve") or {}).get("equation"), "")
        lines.append("| %d | %s | %s | %s | %s |" % (v["number"], cell(v["name"]), cell(args(v.get("args"))),
                                                    STATUS[v["status"]], cell(how)))
    texts = Texts(d, terms, texts)
    var_args = {v["number"]: v.get("args") for v in d["variables"]}
    coef_args = {c["number"]: c.get("args") for c in d["coefficients"]}
    lines += ["", "## Equations' texts", "",
              "Each equation as the description holds it. A backsolving equation gives",
              "the variable it is solved for, with the precision of its compiled",
              "arithmetic; a condensed one is the sum of its terms, equal to zero: a",
              "library-built term as its entry gives it, a compiled one (in brackets) as",
              "`models/trov/submatrix-terms.json` states its routine's entries. The",
              "indices run over the equation's rows, in the order of the table above;",
              "`SSk(i)` and `mapk(i)` place an index in a set through subset k, `#n` is",
              "element n of a set.", ""]
    for e in d["equations"]:
        rows = args(e.get("rows")) if isinstance(e.get("rows"), list) else ""
        text = texts.of(e, var_args, coef_args)
        lines.append("- %d %s %s: %s" % (e["number"], e["name"], rows,
                                         "``%s``" % text if text else "(no text: %s)" % e.get("label", "")))
    named = [k for k in rules if k.startswith("name-")]
    lines += ["", "## Names of ours", "",
              "The names the model's texts do not give, with the reason for each (the",
              "description's `rules`; `models/trov/renames.tsv` lists the number codes",
              "they replaced).", "",
              "| name | reason |", "|---|---|"]
    for k in named:
        lines.append("| %s | %s |" % (cell(k[len("name-"):]), cell(rules[k])))
    notes = d.get("notes") or {}
    if notes:
        lines += ["", "## Notes", "",
                  "What a run shows that the tables above do not explain, with its evidence",
                  "(the description's `notes`).", ""]
        for item, text in notes.items():
            lines += ["### %s" % item, "", text, ""]
        lines.pop()
    return "\n".join(lines) + "\n"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--check", action="store_true")
    p.add_argument("--description", default=os.environ.get("TROV_DESCRIPTION", DESCRIPTION))
    p.add_argument("--out", default=OUT)
    a = p.parse_args()
    text = render(*load(a.description))
    if not a.check:
        with open(a.out, "w") as f:
            f.write(text)
        return 0
    try:
        with open(a.out) as f:
            have = f.read()
    except OSError as e:
        print("%s: cannot be read (%s); run python3 tests/model_description/model_doc.py" % (a.out, e))
        return 1
    if have == text:
        return 0
    want, got = text.split("\n"), have.split("\n")
    for k, (w, g) in enumerate(zip(want, got)):
        if w != g:
            print("%s is not current: line %d is\n  %s\nwhere the description gives\n  %s" % (a.out, k + 1, g, w))
            break
    else:
        print("%s is not current: %d lines where the description gives %d" % (a.out, len(got), len(want)))
    print("run python3 tests/model_description/model_doc.py and commit docs/model.md")
    return 1


if __name__ == "__main__":
    sys.exit(main())
