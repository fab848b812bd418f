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
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DESCRIPTION = os.path.join(ROOT, "models", "trov", "trov.json")
OUT = os.path.join(ROOT, "docs", "model.md")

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


def render(d):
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
    with open(a.description) as f:
        text = render(json.load(f))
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
