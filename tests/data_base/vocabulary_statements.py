#!/usr/bin/env python3
"""Gives trov's model description its READ and SET statements from the data
vocabulary.

    vocabulary_statements.py DESCRIPTION VOCABULARY           rewrites DESCRIPTION
    vocabulary_statements.py --check DESCRIPTION VOCABULARY   fails unless DESCRIPTION
                                                              already holds them

The description numbers its statements and knows their kinds; the vocabulary
knows where each read coefficient and each set comes from. Two orders join
them (rules "read-order" and "set-order" of the description): the model has as
many READ statements as read coefficients, and reads them in increasing
coefficient number; it has as many SET statements as sets, and the k-th one
defines set k. A READ statement then takes the coefficient's file and header,
a SET statement the set's file and header, the way the model makes the set
from others, or the elements the model lists (rule "vocabulary"); and each set
gets its SET statement.
"""

import copy
import json
import sys

RULES = {
    "read-order": "the model's READ, WRITE and DISPLAY statements are its READs, one for each read coefficient: "
                  "the k-th of them in statement order reads the k-th read coefficient in increasing number, "
                  "which reads every coefficient before the formulas that need it (coefficient 7 before the set "
                  "formula 119, VST before 542, VTMFSD before 538, DPARSUM's 113 before 626, and so on) and puts "
                  "the READs of SAVE to VST right after their UPDATE statements",
    "set-order": "the k-th SET statement in statement order defines set k (set 24's SET statement 118 is the "
                 "24th), so that every SUBSET statement comes after the SET statements of both its sets",
    "vocabulary": "the file and header a READ statement reads, the range its coefficient's values must lie in, "
                  "and the file and header, the construction from other sets or the listed elements of a SET "
                  "statement, are those of the data vocabulary (models/trov/data-vocabulary.json)",
}


def with_statements(desc, vocab):
    """The description with its READ and SET statements filled in, and the
    problems that prevent it (counts that do not match)."""
    d = copy.deepcopy(desc)
    problems = []
    reads = [s for s in d["statements"] if s.get("kind") == "rwd"]
    sets = [s for s in d["statements"] if s.get("kind") == "st"]
    read_coefs = sorted(c["number"] for c in d["coefficients"] if c.get("read"))
    rows = {r["coef"]: r for r in vocab["coefficients"]}
    set_rows = {r["set"]: r for r in vocab["sets"]}
    if len(reads) != len(read_coefs):
        problems.append("%d READ statements for %d read coefficients" % (len(reads), len(read_coefs)))
    if len(sets) != len(d["sets"]):
        problems.append("%d SET statements for %d sets" % (len(sets), len(d["sets"])))
    if problems:
        return d, problems
    for st, n in zip(reads, read_coefs):
        row = rows.get(n)
        if row is None:
            problems.append("coefficient %d: no row in the vocabulary" % n)
            continue
        for k in ("coef", "file", "header", "L"):
            st.pop(k, None)
        st.update({"coef": n, "file": row["file"], "header": row["header"],
                   "L": {"coef": "read-order", "file": "vocabulary", "header": "vocabulary"}})
    # A read coefficient's required range is the vocabulary's.
    for c in d["coefficients"]:
        row = rows.get(c["number"])
        c.pop("range", None)
        if c.get("L"):
            c["L"].pop("range", None)
        if row is not None and "range" in row:
            c["range"] = row["range"]
            c.setdefault("L", {})["range"] = "vocabulary"
        if c.get("L") == {}:
            del c["L"]
    by_number = {s["number"]: s for s in d["sets"]}
    for k, st in enumerate(sets, start=1):
        row = set_rows.get(k)
        if row is None:
            problems.append("set %d: no row in the vocabulary" % k)
            continue
        for f in ("set", "file", "header", "made", "listed", "L"):
            st.pop(f, None)
        st["set"] = k
        lk = {"set": "set-order"}
        if "file" in row:
            st.update({"file": row["file"], "header": row["header"]})
            lk.update({"file": "vocabulary", "header": "vocabulary"})
        elif "made" in row:
            st["made"] = row["made"]
            lk["made"] = "vocabulary"
        elif "listed" in row:
            st["listed"] = row["listed"]
            lk["listed"] = "vocabulary"
        st["L"] = lk
        s = by_number[k]
        if s.get("statement") is not None and "statement" not in s.get("P", []):
            if s["statement"] != st["number"]:
                problems.append("set %d: its SET statement is %d, the order of SET statements gives %d"
                                % (k, s["statement"], st["number"]))
            continue
        s["statement"] = st["number"]
        s["P"] = [f for f in s.get("P", []) if f != "statement"]
        s.setdefault("L", {})["statement"] = "set-order"
    d["rules"].update(RULES)
    return d, problems


def serialise(d):
    """The description's layout: one item of a table per line."""
    out = ["{"]
    keys = list(d)
    for n, k in enumerate(keys):
        v, comma = d[k], ("," if n < len(keys) - 1 else "")
        if isinstance(v, list):
            out.append(" %s: [" % json.dumps(k))
            out += ["  " + json.dumps(x, ensure_ascii=False) + ("," if i < len(v) - 1 else "") for i, x in enumerate(v)]
            out.append(" ]" + comma)
        elif isinstance(v, dict):
            out.append(" %s: {" % json.dumps(k))
            ks = list(v)
            out += ["  %s: %s%s" % (json.dumps(kk), json.dumps(v[kk], ensure_ascii=False), "," if i < len(ks) - 1 else "")
                    for i, kk in enumerate(ks)]
            out.append(" }" + comma)
        else:
            out.append(" %s: %s%s" % (json.dumps(k), json.dumps(v, ensure_ascii=False), comma))
    out.append("}")
    return "\n".join(out) + "\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv[1:] if a != "--check"]
    if len(args) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    with open(args[0]) as f:
        text = f.read()
    with open(args[1]) as f:
        vocab = json.load(f)
    d, problems = with_statements(json.loads(text), vocab)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        return 1
    new = serialise(d)
    if check:
        if new != text:
            print("%s does not hold the READ and SET statements of %s: run %s %s %s"
                  % (args[0], args[1], argv[0], args[0], args[1]), file=sys.stderr)
            return 1
        return 0
    with open(args[0], "w") as f:
        f.write(new)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
