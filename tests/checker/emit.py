"""Emission of the checked library terms as description groups: into trov's
description (each library-built slot of an equation's walk gets its
variable, count cell, record fields and tag), or into a test model's
description in the Auxiliary-file writer's form (each equation's terms)."""

import json

import sympy as sp

from check import TAG_ORDER


def format_description(d):
    """trov's description as its file holds it: one line per table row."""
    out = ["{"]
    items = list(d.items())
    for n, (k, v) in enumerate(items):
        comma = "," if n + 1 < len(items) else ""
        key = json.dumps(k, ensure_ascii=False)
        if isinstance(v, dict) and v:
            out.append(" %s: {" % key)
            sub = list(v.items())
            for m, (k2, v2) in enumerate(sub):
                out.append("  %s: %s%s" % (json.dumps(k2, ensure_ascii=False), json.dumps(v2, ensure_ascii=False),
                                           "," if m + 1 < len(sub) else ""))
            out.append(" }" + comma)
        elif isinstance(v, list) and v:
            out.append(" %s: [" % key)
            for m, x in enumerate(v):
                out.append("  %s%s" % (json.dumps(x, ensure_ascii=False), "," if m + 1 < len(v) else ""))
            out.append(" ]" + comma)
        else:
            out.append(" %s: %s%s" % (key, json.dumps(v, ensure_ascii=False), comma))
    out.append("}")
    return "\n".join(out) + "\n"


def _drop_open(row, field):
    p = row.get("P")
    if p and field in p:
        p.remove(field)
        if not p:
            del row["P"]


def alternatives(lt):
    out = []
    for t in sorted(lt.src, key=lambda t: t.line):
        if t.tag in ("G", "L"):
            out.extend(text for text, _ in t.alts)
    out.extend("%s%s" % ("" if s == "+" else "-", n) for n, s, _ in lt.folded[1:])
    return out


SOURCE_RULE = ("equation-source", "a library-built term is the remainder of its equation's original form "
               "(tests/checker): its tag and reasons are those of the source's terms it comes from")


# The naming rule's clause for the variables that only library-built terms use.
NAME_CLAUSE = "; and so is a variable that only library-built terms use, which the model's texts do not name"


def slot_group(model, eq_row, lt):
    """The slot's fields for a checked library term: its variable, count
    cell, record fields and tag (as the description tags: the tag names the
    rule), with the source's reasons and alternatives; an L or G also
    names its slot's window."""
    var = model.vars[lt.number]
    why = lt.why()
    if lt.tag in ("L", "G") and lt.window:
        why.append("the slot's window of variable numbers: %s" % lt.window)
    g = {"variable": lt.number, "cell": [eq_row.get("condensed"), var.get("condensed")], "entry": dict(lt.entry),
         lt.tag: {"variable": SOURCE_RULE[0], "entry": SOURCE_RULE[0]}, "why": why}
    alts = alternatives(lt)
    if alts:
        g["alternatives"] = alts
    return g


def _set_field(row, field, value, tag, rule):
    row[field] = value
    _drop_open(row, field)
    for t in ("C", "L", "G", "D"):
        if t != tag and field in (row.get(t) or {}):
            del row[t][field]
            if not row[t]:
                del row[t]
    row.setdefault(tag, {})[field] = rule


def variable_fields(model, items):
    """The source's variable items into the description's variable rows,
    each field tagged with the item's tag (the rule equation-source) in
    place of its open (P) or earlier tag. A level "none" says that no
    coefficient holds the variable's levels values. Of a variable that the
    description leaves open, the name is its storage name and, where the
    item gives none, its levels are none, by the description's own rules
    (variable-storage-name, levels-link)."""
    from model import DESCRIPTION_FIELD
    for it in items:
        row = model.vars[model.var_number(it.name)]
        for k, v in it.fields.items():
            field = DESCRIPTION_FIELD[k]
            if k == "level":
                n = model.coef_number(v)
                field, v = ("levels", n) if n is not None or v == "none" else ("levels_value", v)
            _set_field(row, field, v, it.tag, SOURCE_RULE[0])
        if "name" in (row.get("P") or []):
            _set_field(row, "name", row["storage"], "D", "variable-storage-name")
        if "levels" in (row.get("P") or []):
            _set_field(row, "levels", None, "G", "levels-link")


def into_trov(model, results, items=()):
    """The description with the groups of every equation whose checks pass
    and the given variable items; returns (description, [equation names
    written])."""
    d = model.d
    written = []
    if items:
        rules = d.setdefault("rules", {})
        rules[SOURCE_RULE[0]] = SOURCE_RULE[1]
        if NAME_CLAUSE not in rules.get("variable-storage-name", NAME_CLAUSE):
            rules["variable-storage-name"] += NAME_CLAUSE
        variable_fields(model, items)
    for res in results.values():
        if not res.ok:
            continue
        d.setdefault("rules", {})[SOURCE_RULE[0]] = SOURCE_RULE[1]
        row = res.row
        if row.get("rows") is None:  # rows only the library-built terms settle: tagged as the equation's terms
            tag = max((t.tag for t in res.eq.terms), key=lambda t: TAG_ORDER[t])
            row.setdefault(tag, {})["rows"] = SOURCE_RULE[0]
        row["rows"] = [s for _, s in res.eq.rows]
        _drop_open(row, "rows")
        if res.substitution is not None:  # a substituting equation: its content, tagged as its terms
            tag = max((t.tag for t in res.eq.terms), key=lambda t: TAG_ORDER[t])
            _set_field(row, "content", res.substitution, tag, SOURCE_RULE[0])
            written.append(res.eq.name)
            continue
        by_slot = {sm["slot"]: sm for sm in row["submatrices"]}
        for slot, kind, _, lt in res.slots:
            if kind != "library":
                continue
            sm = by_slot[slot]
            for k in ("variable", "entry", "cell", "C", "L", "G", "D", "why", "alternatives"):
                sm.pop(k, None)
            sm.update(slot_group(model, row, lt))
            sm.pop("P", None)
        written.append(res.eq.name)
    return d, written


def into_writer_form(model, writer, results):
    """A test model's description (the writer's form) with each checked
    equation's terms made of its library terms, in walk order."""
    set_names = {s["number"]: s["name"] for s in model.d["sets"]}
    eqs = {e["name"]: e for e in writer["equations"]}
    for res in results.values():
        if not res.ok:
            continue
        e = eqs[res.eq.name]
        names = [n for n, _ in res.eq.rows]
        e["indices"] = names
        terms = []
        for _, kind, _, lt in res.slots:
            if kind != "library":
                continue
            args, xsets = lt.key
            xnames = ["x%d" % k for k in range(1, len(xsets) + 1)]
            while any(x in names for x in xnames):
                xnames = ["_" + x for x in xnames]

            def ref(a):
                if isinstance(a, sp.Integer):
                    return {"element": int(a)}
                s = str(a)
                return names[int(s[1:]) - 1] if s[0] == "R" else xnames[int(s[1:]) - 1]
            t = {"variable": lt.var, "sign": lt.entry["sign"]}
            if lt.coefficient:
                t["coef"] = lt.coefficient
            else:
                t["constant"] = lt.entry["constant"]
            if xsets:
                t["sum"] = [{"index": x, "set": set_names[s]} for x, s in zip(xnames, xsets)]
            t["variable_args"] = [ref(a) for a in args]
            if lt.coefficient:
                t["coef_args"] = [ref(a) for a in lt.coefficient_args]
            terms.append(t)
        e["terms"] = terms
    return writer
