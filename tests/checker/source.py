"""Reader of the equation source: a model's equations in their original,
un-condensed form, each invented piece tagged (the notation is in README.md).

read(path) gives a Source: its model, description and transcript paths, its
equations (name, rows, tagged terms) and its variable items, and the
closure and shocks of a test model. Every refusal names the file, the line
and the reason.
"""

import ast
import os
import re

TAGS = ("C", "L", "G", "D")
QUANT_RE = re.compile(r"^\(all,([A-Za-z][A-Za-z0-9_]*),S(\d+)\)$")
VARIABLE_FIELDS = ("type", "vpq", "level", "status", "args")


class SourceError(Exception):
    def __init__(self, path, line, reason):
        Exception.__init__(self, "%s:%s: %s" % (os.path.basename(path), line, reason))
        self.path, self.line, self.reason = path, line, reason


class Item:
    """A tagged piece: a term of an equation or a field set of a variable.
    why: the reasons given; alts: the alternatives (expression texts for a
    term, field settings for a variable)."""

    def __init__(self, tag, line):
        self.tag, self.line = tag, line
        self.why, self.alts = [], []


class Term(Item):
    def __init__(self, tag, text, tree, line):
        Item.__init__(self, tag, line)
        self.text, self.tree = text, tree
        self.fold = []  # condensation coefficients to take among equal ones (twins)


class Equation:
    def __init__(self, name, number, block, line):
        self.name, self.number, self.block, self.line = name, number, block, line
        self.rows = None  # [(index, set)] in quantifier order (first index fastest)
        self.terms = []   # [Term]: the additive pieces of the equation's zero form


class VariableItem(Item):
    def __init__(self, name, tag, fields, line):
        Item.__init__(self, tag, line)
        self.name, self.fields = name, fields


class Source:
    def __init__(self, path):
        self.path = path
        self.model = None
        self.description = None   # path of the description (relative paths resolved)
        self.transcript = []      # paths of transcript files or directories
        self.equations = []
        self.variables = []       # [VariableItem]
        self.exogenous = []       # names (a test model's closure)
        self.shocks = []          # (name, [element numbers] or None, value)

    def equation(self, name):
        for e in self.equations:
            if e.name == name:
                return e
        return None


def parse_expr(text, path, line):
    try:
        return ast.parse(text.strip(), mode="eval").body
    except SyntaxError as e:
        raise SourceError(path, line, "expression does not parse: %s" % e.msg)


def _quants(text, path, line):
    out = []
    for tok in re.findall(r"\([^)]*\)", text):
        m = QUANT_RE.match(tok.replace(" ", ""))
        if not m:
            raise SourceError(path, line, "a quantifier is written (all,index,Sn), not %r" % tok)
        out.append((m.group(1), int(m.group(2))))
    rest = re.sub(r"\([^)]*\)", "", text).strip()
    if rest:
        raise SourceError(path, line, "rows are quantifiers (all,index,Sn) only, not %r" % rest)
    return out


def _fields(tokens, path, line):
    if len(tokens) % 2:
        raise SourceError(path, line, "variable fields come in pairs: field value")
    out = {}
    for k in range(0, len(tokens), 2):
        key, value = tokens[k], tokens[k + 1]
        if key not in VARIABLE_FIELDS:
            raise SourceError(path, line, "unknown variable field %r (fields: %s)" % (key, ", ".join(VARIABLE_FIELDS)))
        out[key] = _arg_sets(value, path, line) if key == "args" else value
    return out


def _arg_sets(text, path, line):
    """A variable's argument sets: "none", or set numbers S1,S5,... in argument order."""
    if text == "none":
        return []
    sets = text.split(",")
    if not all(re.fullmatch(r"S\d+", a) for a in sets):
        raise SourceError(path, line, "argument sets are written none or S1,S2,..., not %r" % text)
    return [int(a[1:]) for a in sets]


def read_text(text, path):
    """The source given as text (path names it in messages and anchors relative paths)."""
    src = Source(path)
    here = os.path.dirname(os.path.abspath(path))
    block = None
    eq = None
    item = None
    for n, raw in enumerate(text.split("\n"), 1):
        body = raw.split("#", 1)[0].rstrip()
        if not body.strip():
            continue
        words = body.split()
        if not raw.startswith(" "):
            eq = item = None
            word = words[0]
            if word == "model" and len(words) == 2:
                src.model = words[1]
            elif word == "description" and len(words) == 2:
                src.description = os.path.normpath(os.path.join(here, words[1]))
            elif word == "transcript" and len(words) >= 2:
                src.transcript.extend(os.path.normpath(os.path.join(here, w)) for w in words[1:])
            elif word == "block" and len(words) == 2:
                block = words[1]
            elif word == "equation" and len(words) in (2, 3):
                number = int(words[2]) if len(words) == 3 else None
                if src.equation(words[1]):
                    raise SourceError(path, n, "equation %s is written twice" % words[1])
                eq = Equation(words[1], number, block, n)
                src.equations.append(eq)
            elif word == "variable" and len(words) >= 3:
                if words[2] not in TAGS:
                    raise SourceError(path, n, "a variable item is: variable NAME TAG field value ...")
                item = VariableItem(words[1], words[2], _fields(words[3:], path, n), n)
                item.path = path
                src.variables.append(item)
            elif word == "exogenous":
                src.exogenous.extend(words[1:])
            elif word == "shock":
                m = re.match(r"^shock\s+([A-Za-z][A-Za-z0-9_]*)(?:\(([\d, ]*)\))?\s*=\s*(\S+)$", body.strip())
                if not m:
                    raise SourceError(path, n, "a shock is: shock NAME[(element,...)] = value")
                elems = [int(x) for x in m.group(2).split(",")] if m.group(2) else None
                src.shocks.append((m.group(1), elems, float(m.group(3))))
            else:
                raise SourceError(path, n, "unknown line %r" % word)
            continue
        word = words[0]
        rest = body.strip()[len(word):].strip()
        if word == "fold":
            if not isinstance(item, Term) or not rest:
                raise SourceError(path, n, "a fold line follows a term and names condensation coefficients")
            item.fold.extend(rest.split())
            continue
        if word in ("why", "alt"):
            if item is None:
                raise SourceError(path, n, "a %s line follows a term or a variable item" % word)
            if word == "why":
                item.why.append(rest)
            elif isinstance(item, VariableItem):
                item.alts.append(_fields(rest.split(), path, n))
            else:
                item.alts.append((rest, parse_expr(rest, path, n) if rest != "none" else None))
            continue
        if eq is None:
            raise SourceError(path, n, "an indented line outside an equation")
        if word == "rows":
            if eq.rows is not None:
                raise SourceError(path, n, "equation %s has its rows twice" % eq.name)
            eq.rows = _quants(rest, path, n)
        elif word == "term":
            parts = rest.split(None, 1)
            if len(parts) != 2 or parts[0] not in TAGS:
                raise SourceError(path, n, "a term is: term TAG expression (TAG one of %s)" % ", ".join(TAGS))
            item = Term(parts[0], parts[1], parse_expr(parts[1], path, n), n)
            item.path = path
            eq.terms.append(item)
        else:
            raise SourceError(path, n, "unknown line %r" % word)
    for e in src.equations:
        if e.rows is None:
            raise SourceError(path, e.line, "equation %s has no rows line" % e.name)
        if not e.terms:
            raise SourceError(path, e.line, "equation %s has no terms" % e.name)
        for t in e.terms:
            if t.tag in ("L", "G") and not t.why:
                raise SourceError(path, t.line, "an %s term gives its reason (why)" % t.tag)
    for v in src.variables:
        if v.tag in ("L", "G") and not v.why:
            raise SourceError(path, v.line, "an %s item gives its reason (why)" % v.tag)
    return src


def read(path):
    with open(path) as f:
        return read_text(f.read(), path)


def merge(sources):
    """Sources of one model (say one per block) as one."""
    if len(sources) == 1:
        return sources[0]
    out = Source(", ".join(s.path for s in sources))
    for s in sources:
        for field in ("model", "description"):
            mine, theirs = getattr(out, field), getattr(s, field)
            if mine is not None and theirs is not None and mine != theirs:
                raise SourceError(s.path, 1, "its %s %s differs from %s" % (field, theirs, mine))
            setattr(out, field, mine or theirs)
        if s.transcript and out.transcript and s.transcript != out.transcript:
            raise SourceError(s.path, 1, "its transcript differs from the other sources'")
        out.transcript = out.transcript or s.transcript
        for e in s.equations:
            if out.equation(e.name):
                raise SourceError(s.path, e.line, "equation %s is written twice" % e.name)
            out.equations.append(e)
        out.variables.extend(s.variables)
        out.exogenous.extend(s.exogenous)
        out.shocks.extend(s.shocks)
    return out
