"""Consistency rules of trov's model description (models/trov/trov.json).

check(d) returns one message per broken rule, each naming the item and the rule
it breaks, so that a damaged description points at the place to mend. The
rules look only at the description itself.

An item's "P" lists the fields still open (their value is null); its "L" maps a
field to the name of the rule in d["rules"] by which that field was derived,
its "G" to the rule of a guess and its "D" to the rule of a design of ours (the
rules table gives each one's reason in a line).

The tables, each numbered from 1 in model order:
  sets          number, name, elements (a list of names the model lists, "read"
                from the data base, or "made" from other sets), statement (its
                SET statement), size ({"exact": n} or {"coefficient",
                "statement", "sum_of", "assertion"})
  subsets       number, small, big (set numbers), statement (its SUBSET statement)
  coefficients  number, name, type ("r" or "i"), args (set numbers; a fixed
                extent as {"fixed": n, "set": s}), storage, module, origin
                ("model" or "condensation"), formulas [{routine, statement}],
                read, update {routine, kind "p"/"c", statements}
  variables     number, name, args (a fixed extent of one as {"fixed": 1, "set": s}),
                array, storage, module, status ("c" condensed system, "b"
                backsolved, "o" omitted, "s" substituted out), condensed,
                backsolve {routine, equation}, change ("p" percentage, "c"
                change), vpq (value-price-quantity type), levels (the
                coefficient holding its levels values, or null)
  equations     number, name, block, condensed, status ("c", "b" backsolved,
                "s" substituting), statement, rows (index sets, first fastest),
                submatrices in call order:
                {slot, routine, variable, cell} compiled or {slot, library,
                variable, entry} library-built; a backsolved equation gives
                its routine and the variable it backsolves
  statements    number, kind ("fl" FILE, "st" SET, "ss" SUBSET, "cd"
                COEFFICIENT, "vd" VARIABLE, "rwd" READ, WRITE or DISPLAY, "fm"
                formula, "sf" set formula, "as" assertion, "zd" zero-divide
                default, "eq" equation, "ud" update), line, routine, coef,
                equation, set, subset, variable, file, uses (the coefficients a
                compiled statement reads or writes), text
and "blocks" (m00001 to m00067 with their part of a pass), "routines" (the
formula, backsolve and update routine numbers) and "totals".
"""

import collections
import re

SLOT_FIRST = 372
SLOT_LAST = 1618


def _eq_label(e):
    return "equation %s (%s)" % (e["number"], e.get("name") or "unnamed")


def check_provenance(d):
    out = []
    rules = d.get("rules", {})
    for table in ("sets", "subsets", "coefficients", "variables", "equations", "statements"):
        for item in d[table]:
            label = "%s %s" % (table[:-1], item.get("number"))
            for tag, how in (("L", "derived by"), ("G", "guessed by"), ("D", "designed by")):
                for field, rule in item.get(tag, {}).items():
                    if rule not in rules:
                        out.append("%s: field %s is %s rule %r, which the rules table lacks" % (label, field, how, rule))
            for field in item.get("P", []):
                if item.get(field) is not None:
                    out.append("%s: field %s is open (P) but holds a value" % (label, field))
            if table == "equations":
                for sm in item["submatrices"]:
                    for field, rule in sm.get("L", {}).items():
                        if rule not in rules:
                            out.append("%s, slot %s: field %s is derived by rule %r, which the rules table lacks"
                                       % (_eq_label(item), sm["slot"], field, rule))
    return out


def check_numbering(d):
    """Every table numbered 1, 2, ... without gap or repeat."""
    out = []
    for table in ("sets", "subsets", "coefficients", "variables", "equations", "statements"):
        nums = [x["number"] for x in d[table]]
        for want, got in zip(range(1, len(nums) + 1), nums):
            if want != got:
                out.append("%s: number %s stands where %d belongs (numbers run 1 to %d without gap or repeat)"
                           % (table, got, want, len(nums)))
                break
    return out


def check_count_cells(d):
    """A compiled submatrix's count cell is (condensed equation, condensed variable)."""
    out = []
    var = {v["number"]: v for v in d["variables"]}
    for e in d["equations"]:
        for sm in e["submatrices"]:
            cell = sm.get("cell")
            if cell is None:
                continue
            v = var.get(sm.get("variable"))
            want = [e.get("condensed"), v.get("condensed") if v else None]
            if list(cell) != want:
                out.append("%s, slot %d: count cell (%s, %s) is not (%s, %s), the condensed numbers of its "
                           "equation and variable" % (_eq_label(e), sm["slot"], cell[0], cell[1], want[0], want[1]))
    return out


def check_slots(d):
    """Slots run 372 to 1618 without gap along the walk (condensed order); an
    added routine (rule added-routine) takes none: it bears its own number,
    after the last routine of the description, the added routines' numbers
    running on from it without gap, each once, in the order they were added
    (not the walk's: an added routine keeps its number when another is added
    before it in the walk)."""
    out = []
    walk = sorted((e for e in d["equations"] if e.get("condensed") is not None), key=lambda e: e["condensed"])
    expect = SLOT_FIRST
    last = max(max(v) for v in d["routines"].values())
    added = []
    for e in walk:
        for sm in e["submatrices"]:
            if sm.get("added"):
                if sm.get("routine") != sm["slot"]:
                    out.append("%s: added routine %s does not bear the number of its slot" % (_eq_label(e), sm["slot"]))
                added.append(sm["slot"])
                continue
            if sm["slot"] != expect:
                out.append("%s: slot %d stands where slot %d belongs (slots run %d to %d without gap along the walk)"
                           % (_eq_label(e), sm["slot"], expect, SLOT_FIRST, SLOT_LAST))
                return out
            if "routine" in sm and sm["routine"] != sm["slot"]:
                out.append("%s, slot %d: compiled routine %d does not bear the number of its slot"
                           % (_eq_label(e), sm["slot"], sm["routine"]))
            if ("routine" in sm) == bool(sm.get("library")):
                out.append("%s, slot %d: a submatrix is either compiled (routine) or library-built"
                           % (_eq_label(e), sm["slot"]))
            expect += 1
    if expect != SLOT_LAST + 1:
        out.append("the last slot of the walk is %d, not %d" % (expect - 1, SLOT_LAST))
    if sorted(added) != list(range(last + 1, last + 1 + len(added))):
        out.append("the added routines %s do not run on from %d without gap, each once" % (sorted(added), last))
    for e in d["equations"]:
        if e.get("condensed") is None and e["submatrices"]:
            out.append("%s: an equation outside the blocks has no submatrices" % _eq_label(e))
    return out


def check_condensed_numbers(d):
    """Condensed variable numbers are the rank among the variables that have an
    array and are not backsolved; condensed equation numbers run 1.. along the
    blocks' equations."""
    out = []
    rank = 0
    for v in d["variables"]:
        if v.get("array") and v.get("status") != "b":
            rank += 1
            if v.get("condensed") != rank:
                out.append("variable %d (%s): condensed number %s is not %d, its rank among the variables that "
                           "are neither backsolved nor without array" % (v["number"], v.get("name"), v.get("condensed"), rank))
        elif v.get("condensed") is not None:
            out.append("variable %d (%s): has a condensed number but is backsolved or without array"
                       % (v["number"], v.get("name")))
    conds = sorted(e["condensed"] for e in d["equations"] if e.get("condensed") is not None)
    if conds != list(range(1, len(conds) + 1)):
        out.append("equations: condensed numbers do not run 1 to %d" % len(conds))
    for e in d["equations"]:
        if (e.get("condensed") is not None) != (e.get("status") == "c"):
            out.append("%s: an equation has a condensed number exactly when it is in the condensed system (status c)"
                       % _eq_label(e))
    return out


def check_references(d):
    """Every shape names existing sets and every routine an existing target."""
    out = []
    nsets = len(d["sets"])
    blocks = {b["name"] for b in d["blocks"]}
    eq_blocks = {b["name"] for b in d["blocks"] if b["part"] == "equations"}
    routines = {k: set(v) for k, v in d["routines"].items()}

    def check_args(label, args):
        for k, a in enumerate(args or []):
            s = a.get("set") if isinstance(a, dict) else a
            if isinstance(a, dict) and "set" not in a:
                continue  # a fixed extent of its own (variable 109)
            if not isinstance(s, int) or not 1 <= s <= nsets:
                out.append("%s: argument %d names set %s, which does not exist" % (label, k + 1, s))

    for c in d["coefficients"]:
        label = "coefficient %d (%s)" % (c["number"], c.get("name"))
        check_args(label, c["args"])
        for f in c.get("formulas", []):
            if f["routine"] not in routines["formula"]:
                out.append("%s: formula routine %d does not exist" % (label, f["routine"]))
        u = c.get("update")
        if u and u["routine"] not in routines["update"]:
            out.append("%s: update routine %d does not exist" % (label, u["routine"]))
    for v in d["variables"]:
        label = "variable %d (%s)" % (v["number"], v.get("name"))
        check_args(label, v.get("args"))
        b = v.get("backsolve")
        if b and b["routine"] not in routines["backsolve"]:
            out.append("%s: backsolve routine %d does not exist" % (label, b["routine"]))
    for s in d["subsets"]:
        for k in ("small", "big"):
            if s[k] is not None and not 1 <= s[k] <= nsets:
                out.append("subset %d: %s set %s does not exist" % (s["number"], k, s[k]))
    for s in d["sets"]:
        size = s.get("size") or {}
        for n in size.get("sum_of", []):
            if not 1 <= n <= nsets:
                out.append("set %d: size rule names set %s, which does not exist" % (s["number"], n))
    var = {v["number"]: v for v in d["variables"]}
    for e in d["equations"]:
        if e.get("block") is not None and e["block"] not in eq_blocks:
            out.append("%s: block %s is not an equation block" % (_eq_label(e), e["block"]))
        if e.get("routine") is not None and e["routine"] not in routines["backsolve"]:
            out.append("%s: backsolve routine %d does not exist" % (_eq_label(e), e["routine"]))
        for sm in e["submatrices"]:
            vn = sm.get("variable")
            if vn is not None and (vn not in var or not var[vn].get("array")):
                out.append("%s, slot %d: variable %s does not exist or has no array" % (_eq_label(e), sm["slot"], vn))
    known = set().union(*routines.values()) | set(range(SLOT_FIRST, SLOT_LAST + 1))
    for s in d["statements"]:
        r = s.get("routine")
        if r is not None and r not in known:
            out.append("statement %d: routine %d does not exist" % (s["number"], r))
    del blocks
    return out


def check_statement_use(d):
    """Each statement number is used once: by one equation, one formula routine,
    one update routine, or one set."""
    out = []
    owners = collections.defaultdict(list)
    for e in d["equations"]:
        if e.get("statement") is not None:
            owners[e["statement"]].append(_eq_label(e))
    for c in d["coefficients"]:
        for f in c.get("formulas", []):
            owners[f["statement"]].append("formula routine %d" % f["routine"])
        u = c.get("update")
        if u and u.get("statements"):
            for s in u["statements"]:
                owners[s].append("update of coefficient %d" % c["number"])
    for s in d["sets"]:
        if s.get("statement") is not None:
            owners[s["statement"]].append("set %d" % s["number"])
    for s in d["subsets"]:
        if s.get("statement") is not None:
            owners[s["statement"]].append("subset %d" % s["number"])
    n = len(d["statements"])
    for num, who in sorted(owners.items()):
        if not 1 <= num <= n:
            out.append("%s: statement %d does not exist" % (who[0], num))
        # one update routine may carry several statements, one statement never two owners
        if len(who) > 1:
            out.append("statement %d is used more than once: %s" % (num, ", ".join(who)))
    return out


def check_declarations(d):
    """Statements and the tables agree: a SET, SUBSET or EQUATION statement is
    the one its set, subset or equation names; every coefficient and variable
    has one declaration, the coefficients' in number order, each before every
    statement known to use it (an added routine's variable, as a library-built
    submatrix's, keeps the declaration the statements' numbering gave it)."""
    out = []
    decl = {"cd": {}, "vd": {}}
    for s in d["statements"]:
        k = s.get("kind")
        if k in decl:
            key = "coef" if k == "cd" else "variable"
            if s.get(key) in decl[k]:
                out.append("statement %d declares %s %s a second time" % (s["number"], key, s.get(key)))
            decl[k][s.get(key)] = s["number"]
        for kind, key, table in (("st", "set", "sets"), ("ss", "subset", "subsets"), ("eq", "equation", "equations")):
            if k == kind and s.get(key) is not None:
                item = d[table][s[key] - 1]
                if item.get("statement") != s["number"]:
                    out.append("statement %d is the %s statement of %s %s, which names statement %s"
                               % (s["number"], kind.upper(), key, s[key], item.get("statement")))
    for key, kind, table in (("coefficient", "cd", "coefficients"), ("variable", "vd", "variables")):
        for x in d[table]:
            if x["number"] not in decl[kind]:
                out.append("%s %d: no declaration statement" % (key, x["number"]))
    order = [decl["cd"][c] for c in sorted(decl["cd"]) if c is not None]
    if order != sorted(order):
        out.append("the COEFFICIENT statements do not declare the coefficients in number order")
    for s in d["statements"]:
        used = set()
        if s.get("kind") in ("rwd", "ud", "fm"):
            used.add(s.get("coef"))
        used.update(s.get("uses", []))
        for c in used:
            if c in decl["cd"] and decl["cd"][c] > s["number"]:
                out.append("statement %d uses coefficient %d before its declaration %d" % (s["number"], c, decl["cd"][c]))
    for e in d["equations"]:
        st = e.get("statement")
        vs = {sm["variable"] for sm in e["submatrices"] if "routine" in sm and not sm.get("added") and sm.get("variable")}
        if e.get("backsolves"):
            vs.add(e["backsolves"])
        for v in vs:
            if st is not None and v in decl["vd"] and decl["vd"][v] > st:
                out.append("%s uses variable %d before its declaration %d" % (_eq_label(e), v, decl["vd"][v]))
    return out


LABEL_WIDTH = 80
NAME_WIDTH = 12
# The number codes that once stood for names the model's texts do not give.
NUMBER_CODES = {"sets": r"S\d{2}", "coefficients": r"C\d{5}", "variables": r"v\d{5}"}


def check_names_and_labels(d):
    """Every set, coefficient and variable has a name of at most 12
    characters, unique without regard to case among the sets and among the
    coefficients and variables together (the model tables compare names so),
    and none but a coefficient of condensation is named by a number code;
    every one of them and every equation has a label that the Auxiliary
    files can carry: printable ASCII, 1 to 80 characters."""
    out = []
    seen = {}
    for table in ("sets", "coefficients", "variables", "equations"):
        group = "sets" if table == "sets" else "equations" if table == "equations" else "operands"
        for x in d[table]:
            what = "%s %s (%s)" % (table[:-1], x["number"], x.get("name"))
            name = x.get("name")
            if isinstance(name, str) and table != "equations":
                if len(name) > NAME_WIDTH:
                    out.append("%s: its name is longer than %d characters" % (what, NAME_WIDTH))
                code = NUMBER_CODES[table]
                if re.fullmatch(code, name) and x.get("origin") != "condensation":
                    out.append("%s: named by a number code" % what)
                other = seen.setdefault(group, {}).setdefault(name.lower(), what)
                if other != what:
                    out.append("%s: its name is %s's, case aside" % (what, other))
            label = x.get("label")
            if not isinstance(label, str) or not label.strip():
                out.append("%s: no label" % what)
            elif len(label) > LABEL_WIDTH or not all(" " <= ch <= "~" for ch in label):
                out.append("%s: its label is not 1 to %d printable ASCII characters" % (what, LABEL_WIDTH))
    return out


ALL = (check_numbering, check_provenance, check_count_cells, check_slots, check_condensed_numbers,
       check_references, check_statement_use, check_declarations, check_names_and_labels)


def check(d):
    out = []
    for f in ALL:
        out += f(d)
    return out


def totals(d):
    """The counts the description holds, by the names of its totals table."""
    eqs = d["equations"]
    subs = [sm for e in eqs for sm in e["submatrices"]]
    return {
        "sets": len(d["sets"]),
        "subsets": len(d["subsets"]),
        "coefficients": len(d["coefficients"]),
        "model_coefficients": sum(1 for c in d["coefficients"] if c["origin"] == "model"),
        "condensation_coefficients": sum(1 for c in d["coefficients"] if c["origin"] == "condensation"),
        "variables": len(d["variables"]),
        "variables_with_array": sum(1 for v in d["variables"] if v["array"]),
        "backsolved": sum(1 for v in d["variables"] if v.get("status") == "b"),
        "equations": len(eqs),
        "block_equations": sum(1 for e in eqs if e.get("block")),
        "blocks": len({e["block"] for e in eqs if e.get("block")}),
        "compiled_submatrices": sum(1 for s in subs if "routine" in s),
        "library_submatrices": sum(1 for s in subs if s.get("library")),
        "statements": len(d["statements"]),
        "formula_routines": len(d["routines"]["formula"]),
        "backsolve_routines": len(d["routines"]["backsolve"]),
        "update_routines": len(d["routines"]["update"]),
        "first_slot": min(s["slot"] for s in subs),
        "last_slot": max(s["slot"] for s in subs if not s.get("added")),
        "added_submatrices": sum(1 for s in subs if s.get("added")),
    }
