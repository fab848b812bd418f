"""The coefficients each variable's submatrices read, for the variables'
coefficient lists of trov's Auxiliary Table file ("NCSV", "CSMV"): the
coefficients of the entries of every compiled submatrix of the variable
(this transcript) and the coefficient of every library-built group of the
variable that the description gives; and the coefficients the updates need
("CSNU"): those that an update or a backsolve (whose results the updates
take) reads. From the second pass of a multi-step calculation on, these are
what asks for the formulas that the equations and the updates need on the
updated data.

    python3 variable_coefficients.py check [DESCRIPTION]   # exit 1 when the description's lists differ
    python3 variable_coefficients.py write [DESCRIPTION]   # write them into the description
"""
import ast
import json
import os
import sys

import transcript

HERE = os.path.dirname(os.path.abspath(__file__))
DESCRIPTION = os.path.normpath(os.path.join(HERE, "..", "..", "models", "trov", "trov.json"))
NEEDS_RULE = ("update-needs", "a coefficient is needed by the updates (CSNU) when an update or a backsolve "
              "(whose results the updates take) reads it (tests/transcript), or when it is updated")
RULE = ("submatrix-coefficients", "a variable's coefficient list (NCSV, CSMV) holds every coefficient that its "
        "submatrices read: the entries of its compiled submatrices (tests/transcript) and the coefficient of each "
        "of its library-built groups, in increasing number")


def names(node):
    for n in ast.walk(node):
        if isinstance(n, ast.Name):
            yield n.id


def lists(d, routines):
    model = transcript.Model(d)
    out = {v["number"]: set() for v in d["variables"]}
    for r in routines:
        if r.kind != "submatrix":
            continue
        v = r.head["variable_no"]
        for t in r.terms:
            for name in names(t[2]):
                op = model.operands.get(name)
                if op and op[0] == "coefficient":
                    out[v].add(op[1])
    for e in d["equations"]:
        for sm in e.get("submatrices", []):
            c = (sm.get("entry") or {}).get("coefficient")
            if sm.get("library") and c is not None:
                out[sm["variable"]].add(c)
    return {v: sorted(s) for v, s in out.items()}


def update_needs(d, routines):
    """The coefficients an update or a backsolve reads, by number."""
    model = transcript.Model(d)
    out = set()
    for r in routines:
        if r.kind not in ("update", "backsolve"):
            continue
        for p in r.parts:
            for name in names(p.expr):
                op = model.operands.get(name)
                if op and op[0] == "coefficient":
                    out.add(op[1])
    return out


def main(argv):
    cmd = argv[1] if len(argv) > 1 else "check"
    path = argv[2] if len(argv) > 2 else DESCRIPTION
    with open(path) as f:
        d = json.load(f)
    routines = transcript.read_all()
    want = lists(d, routines)
    needs = update_needs(d, routines)
    if cmd == "check":
        bad = [v["name"] for v in d["variables"] if v.get("coefs", []) != want[v["number"]]]
        bad += [c["name"] for c in d["coefficients"] if c.get("update_needs", False) != (c["number"] in needs)]
        if bad:
            print("coefficient lists differ from the submatrices' reads: " + " ".join(bad))
            return 1
        print("coefficient lists of %d variables hold the %d coefficients their submatrices read; "
              "%d coefficients needed by the updates" % (len(d["variables"]), sum(map(len, want.values())), len(needs)))
        return 0
    import emit
    for v in d["variables"]:
        if want[v["number"]]:
            v["coefs"] = want[v["number"]]
            v.setdefault("L", {})["coefs"] = RULE[0]
        else:
            v.pop("coefs", None)
            if "coefs" in v.get("L", {}):
                del v["L"]["coefs"]
    for c in d["coefficients"]:
        if c["number"] in needs:
            c["update_needs"] = True
            c.setdefault("L", {})["update_needs"] = NEEDS_RULE[0]
        else:
            c.pop("update_needs", None)
            if "update_needs" in c.get("L", {}):
                del c["L"]["update_needs"]
    d["rules"][RULE[0]] = RULE[1]
    d["rules"][NEEDS_RULE[0]] = NEEDS_RULE[1]
    with open(path, "w") as f:
        f.write(emit.format_description(d))
    return 0


if __name__ == "__main__":
    sys.path.insert(0, os.path.join(HERE, "..", "checker"))
    sys.exit(main(sys.argv))
