"""Reader, checker and evaluator of trov's transcript (the notation is in README.md).

    python3 transcript.py check [--description trov.json] [files...]
    python3 transcript.py eval --dump dump.json --routine N [--description trov.json]
    python3 transcript.py eval --har files.json --vocabulary vocab.json [--dump more.json] --routine N

The reader turns a block file into routines; the checker refuses a routine
that names an unknown coefficient or variable, uses an index outside its
loops, or passes an index over one set where the operand wants another (each
refusal names the file, the line and the reason); the evaluator computes a
routine on given set sizes, subset maps and values, in double precision.
"""

import ast
import json
import os
import re
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
BLOCKS = os.path.join(HERE, "blocks")
DEFAULT_DESCRIPTION = os.path.normpath(os.path.join(HERE, "..", "..", "models", "trov", "trov.json"))

KINDS = ("formula", "submatrix", "backsolve", "update", "assertion", "setformula")
BUILTINS = {"SUM", "IF", "LOG", "EXP", "SQRT", "ABS", "MAX", "MIN", "SIZE"}
RULE_RE = re.compile(r"^\[(0/0|x/0):(Z|E2|E3|E4)\]$")
LOG_RULE = "[x<=0:E32]"
QUANT_RE = re.compile(r"^\(all,([A-Za-z][A-Za-z0-9_]*),S(\d+)\)$")
SUBSET_RE = re.compile(r"^SS(\d+)$")


class TranscriptError(Exception):
    """A malformed transcription: where it is and why it is refused."""

    def __init__(self, path, line, reason):
        Exception.__init__(self, "%s:%s: %s" % (os.path.basename(path), line, reason))
        self.path, self.line, self.reason = path, line, reason


# ---------------------------------------------------------------- description

class Model:
    """The parts of trov's description that the transcript refers to."""

    def __init__(self, d):
        self.d = d
        self.subsets = {s["number"]: (s["small"], s["big"]) for s in d["subsets"]}
        self.operands = {}  # name -> (kind, number, arg sets, fixed extents or None)
        for kind, table, prefix in (("coefficient", d["coefficients"], "c"), ("variable", d["variables"], "v")):
            for x in table:
                sets, fixed = [], []
                for a in x.get("args") or []:
                    if isinstance(a, dict):
                        sets.append(a.get("set"))
                        fixed.append(a.get("fixed"))
                    else:
                        sets.append(a)
                        fixed.append(None)
                entry = (kind, x["number"], sets, fixed)
                self.operands[x.get("storage") or "%s%05d" % (prefix, x["number"])] = entry
                if x.get("name"):
                    self.operands[x["name"]] = entry
        self.equations = {e["number"]: e for e in d["equations"]}
        self.variables = {v["number"]: v for v in d["variables"]}
        self.coefficients = {c["number"]: c for c in d["coefficients"]}

    @staticmethod
    def load(path=None):
        with open(path or os.environ.get("TROV_DESCRIPTION", DEFAULT_DESCRIPTION)) as f:
            return Model(json.load(f))


# ---------------------------------------------------------------- reading

class Part:
    """One statement of a formula, backsolve or update: loops, target, expression."""

    def __init__(self, loops, target, expr, where):
        self.loops, self.target, self.expr, self.where = loops, target, expr, where


class Routine:
    def __init__(self, kind, number, path, line):
        self.kind, self.number, self.path, self.line = kind, number, path, line
        self.head = {}        # fields of the head line
        self.loops = []       # [(index, set)] outermost first
        self.row = None       # [index] first fastest (submatrix)
        self.terms = []       # submatrix: [(extra loops, column args, expr ast, line)]
        self.target = None    # (name, args ast list, line) for formula/backsolve/update
        self.expr = None      # expression ast of formula/backsolve/update
        self.expr_text = None
        self.where = None     # condition ast: write only where it holds (formula)
        self.divs = []        # [(number, {"0/0": rule, "x/0": rule}, [index names], line)]
        self.logs = []        # [(number, [index names], line)]: one per logarithm
        self.check = None     # assertion: the condition that must hold at every point of the loops
        self.member = None    # set formula: the condition of membership
        self.texts = []       # expression texts, for the sympy reading
        self.parts = []       # formula, backsolve, update: [Part], one per statement carried

    def fail(self, line, reason):
        raise TranscriptError(self.path, line, reason)


def _parse_expr(text, path, line):
    try:
        return ast.parse(text.strip(), mode="eval").body
    except SyntaxError as e:
        raise TranscriptError(path, line, "expression does not parse: %s" % e.msg)


def _quants(tokens, r, line):
    out = []
    for t in tokens:
        m = QUANT_RE.match(t)
        if not m:
            r.fail(line, "a loop is written (all,index,Sn), not %r" % t)
        out.append((m.group(1), int(m.group(2))))
    return out


def _split_quants(text):
    """Leading (all,i,Sn) groups of a text and the rest."""
    quants = []
    text = text.strip()
    while text.startswith("(all,"):
        end = text.index(")") + 1
        quants.append(text[:end].replace(" ", ""))
        text = text[end:].strip()
    return quants, text


HEAD_RE = {
    "formula": re.compile(r"^formula (\d+) (\S+) (\d+) statement (\d+)$"),
    "submatrix": re.compile(r"^submatrix (\d+) (\S+) (\d+) x (\S+) (\d+) statement (\d+) cell (\d+) (\d+)$"),
    "backsolve": re.compile(r"^backsolve (\d+) (\S+) (\d+) by (\S+) (\d+) statement (\d+)$"),
    "update": re.compile(r"^update (\d+) (\S+) (\d+) statement (\d+(?:,\d+)*) (p|c)$"),
    "assertion": re.compile(r"^assertion (\d+) statement (\d+)$"),
    "setformula": re.compile(r"^setformula (\d+) S(\d+) in S(\d+) by SS(\d+) statement (\d+)$"),
}


def read_file(path):
    """The routines of one block file, in file order."""
    block = None
    routines = []
    declared = []  # (subset, small, big, line): relations the description leaves open
    r = None
    with open(path) as f:
        lines = f.read().split("\n")
    for n, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].rstrip()
        if not text.strip():
            continue
        if not raw.startswith(" "):
            word = text.split()[0]
            if word == "block":
                block = text.split()[1] if len(text.split()) == 2 else None
                if block is None:
                    raise TranscriptError(path, n, "block line is: block mNNNNN")
                continue
            if word == "subset":
                m = re.match(r"^subset (\d+) (?:S(\d+) )?in S(\d+)$", " ".join(text.split()))
                if not m:
                    raise TranscriptError(path, n, "subset line is: subset N [Ssmall] in Sbig")
                declared.append(tuple(int(x) if x else None for x in m.groups()) + (n,))
                continue
            if word not in KINDS:
                raise TranscriptError(path, n, "unknown routine kind %r" % word)
            m = HEAD_RE[word].match(" ".join(text.split()))
            if not m:
                raise TranscriptError(path, n, "malformed %s head line" % word)
            g = m.groups()
            r = Routine(word, int(g[0]), path, n)
            if word == "formula":
                r.head = {"coef": g[1], "coef_no": int(g[2]), "statement": int(g[3])}
            elif word == "submatrix":
                r.head = {"equation": g[1], "equation_no": int(g[2]), "variable": g[3], "variable_no": int(g[4]),
                          "statement": int(g[5]), "cell": [int(g[6]), int(g[7])]}
            elif word == "backsolve":
                r.head = {"variable": g[1], "variable_no": int(g[2]), "equation": g[3], "equation_no": int(g[4]),
                          "statement": int(g[5])}
            elif word == "update":
                r.head = {"coef": g[1], "coef_no": int(g[2]), "statement": [int(x) for x in g[3].split(",")],
                          "update": g[4]}
            elif word == "assertion":
                r.head = {"statement": int(g[1])}
            else:
                r.head = {"set": int(g[1]), "enclosing": int(g[2]), "subset": int(g[3]), "statement": int(g[4])}
            r.block = block
            routines.append(r)
            continue
        if r is None:
            raise TranscriptError(path, n, "an indented line outside a routine")
        body = text.strip()
        word = body.split()[0]
        rest = body[len(word):].strip()
        if word == "loops":
            if r.kind == "update" and r.target is not None:
                r.parts.append(Part(r.loops, r.target, r.expr, r.where))
                r.loops, r.target, r.expr, r.where = [], None, None, None
            quants, left = _split_quants(rest)
            if left:
                r.fail(n, "a loop is written (all,index,Sn), not %r" % left)
            r.loops = _quants(quants, r, n)
        elif word == "row":
            r.row = [x.strip() for x in rest.split(",") if x.strip()]
        elif word == "entry":
            if r.kind != "submatrix":
                r.fail(n, "entry lines belong to submatrices")
            quants, left = _split_quants(rest)
            if ":" not in left:
                r.fail(n, "an entry is: entry [(all,j,Sn)] column arguments : expression")
            cols, expr = left.split(":", 1)
            colargs = _parse_expr("(%s,)" % cols, path, n).elts if cols.strip() else []
            r.terms.append((_quants(quants, r, n), colargs, _parse_expr(expr, path, n), n))
            r.texts.append((expr.strip(), n))
        elif word == "div":
            parts = rest.split()
            if not parts or not parts[0].isdigit():
                r.fail(n, "a division line is: div number [0/0:Z] [x/0:E4] indices")
            rules, names = {}, []
            for p in parts[1:]:
                m = RULE_RE.match(p)
                if m:
                    rules[m.group(1)] = m.group(2)
                elif p.startswith("["):
                    r.fail(n, "unknown zero rule %r" % p)
                else:
                    names.append(p)
            if "x/0" not in rules:
                r.fail(n, "a division needs its rule for a nonzero over zero, [x/0:En]")
            r.divs.append((int(parts[0]), rules, names, n))
        elif word == "log":
            parts = rest.split()
            if len(parts) < 2 or not parts[0].isdigit() or parts[1] != LOG_RULE:
                r.fail(n, "a logarithm line is: log number %s indices" % LOG_RULE)
            r.logs.append((int(parts[0]), parts[2:], n))
        elif word == "where":
            r.where = _parse_expr(rest, path, n)
        elif word in ("check", "member"):
            if r.kind != {"check": "assertion", "member": "setformula"}[word]:
                r.fail(n, "%s lines belong to %s routines" % (word, {"check": "assertion", "member": "set formula"}[word]))
            setattr(r, word, _parse_expr(rest, path, n))
            r.texts.append((rest, n))
        elif "=" in body and r.kind != "submatrix":
            if r.target is not None:
                r.fail(n, "a second assignment in one routine")
            lhs, rhs = body.split("=", 1)
            t = _parse_expr(lhs, path, n)
            if isinstance(t, ast.Name):
                r.target = (t.id, [], n)
            elif isinstance(t, ast.Call) and isinstance(t.func, ast.Name):
                r.target = (t.func.id, list(t.args), n)
            else:
                r.fail(n, "the target is a name with its arguments")
            r.expr = _parse_expr(rhs, path, n)
            r.texts.append((rhs.strip(), n))
        else:
            r.fail(n, "unknown line %r" % word)
    for r in routines:
        r.declared = declared
        if r.block is None:
            r.fail(r.line, "routine before any block line")
        if r.kind == "submatrix" and (r.row is None or not r.terms):
            r.fail(r.line, "a submatrix needs its row and at least one entry")
        if r.kind == "assertion" and r.check is None:
            r.fail(r.line, "an assertion needs its check line")
        if r.kind == "setformula" and r.member is None:
            r.fail(r.line, "a set formula needs its member line")
        if r.kind in ("formula", "backsolve", "update") and r.target is None:
            r.fail(r.line, "a %s needs its assignment" % r.kind)
        if r.kind in ("formula", "backsolve", "update"):
            r.parts.append(Part(r.loops, r.target, r.expr, r.where))
            r.loops, r.target, r.expr, r.where = r.parts[0].loops, r.parts[0].target, r.parts[0].expr, r.parts[0].where
    return routines


def read_all(directory=BLOCKS):
    out = []
    for name in sorted(os.listdir(directory)):
        if name.endswith(".tr"):
            out.extend(read_file(os.path.join(directory, name)))
    return out


# ---------------------------------------------------------------- checking

def _walk_logs(node, out):
    """Logarithm calls in reading order."""
    if isinstance(node, ast.Call) and isinstance(node.func, ast.Name) and node.func.id == "LOG":
        out.append(node)
    for child in ast.iter_child_nodes(node):
        _walk_logs(child, out)


def _walk_divs(node, out):
    """Division nodes in reading order (left operand before right)."""
    if isinstance(node, ast.BinOp):
        _walk_divs(node.left, out)
        if isinstance(node.op, ast.Div) and not (isinstance(node.right, ast.Constant) and node.right.value):
            out.append(node)
        _walk_divs(node.right, out)
    elif isinstance(node, ast.UnaryOp):
        _walk_divs(node.operand, out)
    elif isinstance(node, ast.Call):
        for a in node.args:
            _walk_divs(a, out)
    elif isinstance(node, ast.Compare):
        _walk_divs(node.left, out)
        for c in node.comparators:
            _walk_divs(c, out)
    elif isinstance(node, ast.BoolOp):
        for v in node.values:
            _walk_divs(v, out)


class Checker:
    def __init__(self, model, r):
        self.m, self.r = model, r

    def fail(self, line, reason):
        self.r.fail(line, reason)

    def arg_set(self, arg, want_set, scope, line, what):
        """Check one argument against the set its operand wants there."""
        if isinstance(arg, ast.Name):
            if arg.id not in scope:
                self.fail(line, "index %s used outside its loops (in %s)" % (arg.id, what))
            have = scope[arg.id]
            if want_set is not None and have != want_set:
                self.fail(line, "index %s runs over set %d but %s wants set %d there" % (arg.id, have, what, want_set))
        elif isinstance(arg, ast.Call) and isinstance(arg.func, ast.Name) and SUBSET_RE.match(arg.func.id):
            s = int(SUBSET_RE.match(arg.func.id).group(1))
            if s not in self.m.subsets:
                self.fail(line, "unknown subset %d" % s)
            small, big = self.m.subsets[s]
            if len(arg.args) == 1 and isinstance(arg.args[0], ast.Constant) and isinstance(arg.args[0].value, int) \
                    and not isinstance(arg.args[0].value, bool) and arg.args[0].value >= 1:
                pass  # a fixed element of the small set: SSs(1) is the first entry of the map
            elif len(arg.args) != 1 or not isinstance(arg.args[0], ast.Name):
                self.fail(line, "a subset map takes one index or an element number: SS%d(i), SS%d(1)" % (s, s))
            else:
                idx = arg.args[0].id
                if idx not in scope:
                    self.fail(line, "index %s used outside its loops (in %s)" % (idx, what))
                if scope[idx] != small:
                    self.fail(line, "SS%d maps set %s, but index %s runs over set %s" % (s, small, idx, scope[idx]))
            if want_set is not None and big != want_set:
                self.fail(line, "SS%d maps into set %s but %s wants set %s there" % (s, big, what, want_set))
        elif isinstance(arg, ast.Constant) and isinstance(arg.value, int) and arg.value >= 1:
            pass
        else:
            self.fail(line, "an argument is an index, SSs(index) or an element number (in %s)" % what)

    def operand(self, name, args, scope, line):
        if name not in self.m.operands:
            self.fail(line, "unknown coefficient or variable %s" % name)
        kind, number, sets, fixed = self.m.operands[name]
        if len(args) != len(sets):
            self.fail(line, "%s takes %d arguments, not %d" % (name, len(sets), len(args)))
        for k, (a, s) in enumerate(zip(args, sets)):
            self.arg_set(a, s, scope, line, "argument %d of %s" % (k + 1, name))
        return kind, number

    def expr(self, node, scope, line):
        if isinstance(node, ast.Constant):
            if not isinstance(node.value, (int, float)) or isinstance(node.value, bool):
                self.fail(line, "constant %r is not a number" % (node.value,))
        elif isinstance(node, ast.Name):
            if node.id in scope:
                self.fail(line, "index %s stands as a value" % node.id)
            self.operand(node.id, [], scope, line)
        elif isinstance(node, ast.BinOp):
            if not isinstance(node.op, (ast.Add, ast.Sub, ast.Mult, ast.Div)):
                self.fail(line, "operator %s is not in the notation" % type(node.op).__name__)
            self.expr(node.left, scope, line)
            self.expr(node.right, scope, line)
        elif isinstance(node, ast.UnaryOp) and isinstance(node.op, (ast.USub, ast.UAdd)):
            self.expr(node.operand, scope, line)
        elif isinstance(node, ast.Call) and isinstance(node.func, ast.Name):
            f = node.func.id
            if f == "SUM":
                if len(node.args) != 3 or not isinstance(node.args[0], ast.Name) or not (
                        isinstance(node.args[1], ast.Name) and re.match(r"^S\d+$", node.args[1].id)):
                    self.fail(line, "a sum is SUM(index, Sn, expression)")
                idx = node.args[0].id
                if idx in scope:
                    self.fail(line, "sum index %s is already bound" % idx)
                inner = dict(scope)
                inner[idx] = int(node.args[1].id[1:])
                self.expr(node.args[2], inner, line)
            elif f == "SIZE":
                if len(node.args) != 1 or not (isinstance(node.args[0], ast.Name) and re.match(r"^S\d+$", node.args[0].id)):
                    self.fail(line, "a set size is SIZE(Sn)")
                if not 1 <= int(node.args[0].id[1:]) <= len(self.m.d["sets"]):
                    self.fail(line, "unknown set %s" % node.args[0].id[1:])
            elif f == "IF":
                if len(node.args) != 2:
                    self.fail(line, "IF takes a condition and an expression")
                self.cond(node.args[0], scope, line)
                self.expr(node.args[1], scope, line)
            elif f in BUILTINS:
                for a in node.args:
                    self.expr(a, scope, line)
            elif SUBSET_RE.match(f):
                self.fail(line, "a subset map stands only as an argument")
            else:
                self.operand(f, node.args, scope, line)
        else:
            self.fail(line, "%s is not in the notation" % type(node).__name__)

    def position_set(self, x, scope, line):
        """The set of a position that a condition compares: an index's, or the
        big set of a subset map of an index (SSs(i)); None for a value."""
        if isinstance(x, ast.Name) and x.id in scope:
            return scope[x.id]
        if isinstance(x, ast.Call) and isinstance(x.func, ast.Name) and SUBSET_RE.match(x.func.id):
            self.arg_set(x, None, scope, line, "a comparison")
            return self.m.subsets[int(SUBSET_RE.match(x.func.id).group(1))][1]
        return None

    def cond(self, node, scope, line):
        sides = [node.left] + node.comparators if isinstance(node, ast.Compare) else []
        if sides and all(self.position_set(x, scope, line) is not None for x in sides):
            # a comparison of positions: indices over one set, or an index
            # against the map of another into its set
            if len({self.position_set(x, scope, line) for x in sides}) != 1:
                self.fail(line, "indices compared are over different sets")
        elif isinstance(node, ast.Compare):
            self.expr(node.left, scope, line)
            for c in node.comparators:
                self.expr(c, scope, line)
        elif isinstance(node, ast.BoolOp):
            for v in node.values:
                self.cond(v, scope, line)
        else:
            self.fail(line, "a condition is a comparison")

    def run(self):
        r = self.r
        ndiv = 0
        active = set()
        for p in (r.parts if r.kind in ("formula", "backsolve", "update") else [r]):
            n, a = self.part(p)
            ndiv += n
            active |= a
        if ndiv != len(r.divs):
            self.fail(r.line, "%d divisions but %d div lines" % (ndiv, len(r.divs)))
        nlog = 0
        for e in self.exprs():
            found = []
            _walk_logs(e, found)
            nlog += len(found)
        if nlog != len(r.logs):
            self.fail(r.line, "%d logarithms but %d log lines" % (nlog, len(r.logs)))
        for number, rules, names, line in r.divs + [(n, None, names, line) for n, names, line in r.logs]:
            for nm in names:
                if nm not in active:
                    self.fail(line, "recorded index %s is not a loop or sum index of the routine" % nm)

    def exprs(self):
        r = self.r
        if r.kind == "submatrix":
            return [t[2] for t in r.terms]
        if r.kind == "assertion":
            return [r.check]
        if r.kind == "setformula":
            return [r.member]
        return [p.expr for p in r.parts]

    def part(self, p):
        """Checks one statement (the whole of a submatrix); its divisions and active indices."""
        r = self.r
        scope = {}
        for idx, s in p.loops:
            if idx in scope:
                self.fail(r.line, "loop index %s bound twice" % idx)
            if s < 1 or s > len(self.m.d["sets"]):
                self.fail(r.line, "unknown set %d" % s)
            scope[idx] = s
        ndiv = 0
        active = set(scope)
        if r.kind in ("assertion", "setformula"):
            e = r.check if r.kind == "assertion" else r.member
            if r.kind == "setformula":
                if len(p.loops) != 1 or p.loops[0][1] != r.head["enclosing"]:
                    self.fail(r.line, "a set formula loops once over its enclosing set S%d" % r.head["enclosing"])
                if self.m.subsets.get(r.head["subset"]) != (r.head["set"], r.head["enclosing"]):
                    self.fail(r.line, "subset %d does not place set %d in set %d"
                              % (r.head["subset"], r.head["set"], r.head["enclosing"]))
            self.cond(e, scope, r.line)
            found = []
            _walk_divs(e, found)
            ndiv += len(found)
            for n in ast.walk(e):
                if isinstance(n, ast.Call) and isinstance(n.func, ast.Name) and n.func.id == "SUM":
                    active.add(n.args[0].id)
        elif r.kind == "submatrix":
            for idx in r.row:
                if idx not in scope:
                    self.fail(r.line, "row index %s is not a loop index" % idx)
            if sorted(r.row) != sorted(i for i, _ in r.loops[:len(r.row)]):
                self.fail(r.line, "the row's indices are the outermost loops")
            v = r.head["variable"]
            if v not in self.m.operands or self.m.operands[v][0] != "variable":
                self.fail(r.line, "unknown variable %s" % v)
            for quants, cols, e, line in r.terms:
                inner = dict(scope)
                for idx, s in quants:
                    if idx in inner:
                        self.fail(line, "loop index %s bound twice" % idx)
                    inner[idx] = s
                active |= set(inner)
                self.operand(v, cols, inner, line)
                self.expr(e, inner, line)
                found = []
                _walk_divs(e, found)
                ndiv += len(found)
                for n in ast.walk(e):
                    if isinstance(n, ast.Call) and isinstance(n.func, ast.Name) and n.func.id == "SUM":
                        active.add(n.args[0].id)
        else:
            name, args, line = p.target
            kind, number = self.operand(name, args, scope, line)
            want = "variable" if r.kind == "backsolve" else "coefficient"
            if kind != want:
                self.fail(line, "the target of a %s is a %s" % (r.kind, want))
            used = set()
            for a in args:
                for n in ast.walk(a):
                    if isinstance(n, ast.Name):
                        used.add(n.id)
            for idx, _ in p.loops:
                if idx not in used:
                    self.fail(line, "loop index %s does not reach the target" % idx)
            if r.target[0] != name:
                self.fail(line, "every statement of a routine writes %s" % r.target[0])
            self.expr(p.expr, scope, line)
            if p.where is not None:
                self.cond(p.where, scope, line)
            found = []
            _walk_divs(p.expr, found)
            ndiv += len(found)
            for n in ast.walk(p.expr):
                if isinstance(n, ast.Call) and isinstance(n.func, ast.Name) and n.func.id == "SUM":
                    active.add(n.args[0].id)
        return ndiv, active


def check(model, routines):
    seen = set()
    for r in routines:
        for number, small, big, line in getattr(r, "declared", []):
            if (r.path, line) in seen:
                continue
            seen.add((r.path, line))
            # a small set left out: only the subset's first entries are used, by
            # element number, and only its big set matters
            have = model.subsets.get(number, (None, None))
            if have == (None, None):
                model.subsets[number] = (small, big)
            elif have[1] != big or (small is not None and have[0] != small):
                raise TranscriptError(r.path, line, "subset %d is set %s in set %s in the description"
                                      % (number, have[0], have[1]))
    for r in routines:
        Checker(model, r).run()
    return routines


def load(model, directory=BLOCKS):
    return check(model, read_all(directory))


# ---------------------------------------------------------------- against the description

def _operand_name(x):
    return x.get("name") or x.get("storage")


def coverage(model, routines, blocks=None):
    """Problems between the transcriptions and the description's routines.

    Every formula routine (coefficient formulas, set-size formulas, assertions,
    the set formula), backsolve and update, and every compiled submatrix of the
    given equation blocks (by default all of them), must have exactly one
    transcription with the description's number, names, statement and count
    cell. A transcription that the description does not know is extra.
    """
    d = model.d
    out = []
    if blocks is None:
        blocks = {e.get("block") for e in d["equations"]}
    want = {}  # routine number -> (kind, expected head fields, block or None)
    for e in d["equations"]:
        for sm in e["submatrices"]:
            if "routine" not in sm:
                continue
            v = model.variables.get(sm.get("variable")) or {}
            want[sm["routine"]] = ("submatrix", {
                "equation": e["name"], "equation_no": e["number"], "variable": _operand_name(v),
                "variable_no": v.get("number"), "statement": e["statement"],
                # where the description gives no count cell, its rule does:
                # (condensed equation, condensed variable)
                "cell": list(sm.get("cell") or [e.get("condensed"), v.get("condensed")])}, e["block"])
    for v in d["variables"]:
        b = v.get("backsolve")
        if b:
            e = model.equations[b["equation"]]
            want[b["routine"]] = ("backsolve", {
                "variable": _operand_name(v), "variable_no": v["number"], "equation": e["name"],
                "equation_no": e["number"], "statement": e["statement"]}, None)
    for c in d["coefficients"]:
        for f in c.get("formulas") or []:
            want[f["routine"]] = ("formula", {"coef": _operand_name(c), "coef_no": c["number"],
                                              "statement": f["statement"]}, None)
        u = c.get("update")
        if u:
            want[u["routine"]] = ("update", {"coef": _operand_name(c), "coef_no": c["number"],
                                             "statement": list(u["statements"]), "update": u["kind"]}, None)
    for st in d["statements"]:
        if st.get("kind") == "as":
            want[st["routine"]] = ("assertion", {"statement": st["number"]}, None)
        elif st.get("kind") == "sf":
            target = [x for x in d["sets"] if (x.get("rule") or {}).get("formula") == st["number"]]
            fields = {"statement": st["number"]}
            if len(target) == 1:
                fields["set"] = target[0]["number"]
                fields["enclosing"] = target[0]["rule"]["enclosing"]
                links = [n for n, sb in model.subsets.items() if sb == (fields["set"], fields["enclosing"])]
                if len(links) == 1:
                    fields["subset"] = links[0]
            want[st["routine"]] = ("setformula", fields, None)
    seen = {}
    for r in routines:
        where = "%s:%d" % (os.path.basename(r.path), r.line)
        if r.number in seen:
            out.append("%s: routine %d is transcribed twice (also at %s)" % (where, r.number, seen[r.number]))
            continue
        seen[r.number] = where
        if r.number not in want:
            out.append("%s: %s %d is not a routine of the description" % (where, r.kind, r.number))
            continue
        kind, fields, block = want[r.number]
        if kind != r.kind:
            out.append("%s: routine %d is a %s, not a %s" % (where, r.number, kind, r.kind))
            continue
        if kind == "submatrix" and fields["variable_no"] is None:
            # the description leaves the variable open: the transcription names
            # it, and the count cell follows from it by the description's rule
            v = model.variables.get(r.head["variable_no"])
            if v is None or _operand_name(v) != r.head["variable"]:
                out.append("%s: routine %d names variable %s %s, which the description does not have"
                           % (where, r.number, r.head["variable"], r.head["variable_no"]))
                continue
            fields = dict(fields, variable=_operand_name(v), variable_no=v["number"],
                          cell=[fields["cell"][0], v.get("condensed")])
        for k, v in fields.items():
            if r.head.get(k) != v:
                out.append("%s: routine %d has %s %r where the description has %r" % (where, r.number, k, r.head.get(k), v))
        if block is not None and r.block != block:
            out.append("%s: routine %d stands in block %s, the description puts it in %s" % (where, r.number, r.block, block))
        if r.target is not None and r.target[0] != fields.get("variable", fields.get("coef")):
            out.append("%s: routine %d writes %s, not %s" % (where, r.number, r.target[0],
                                                             fields.get("variable", fields.get("coef"))))
    for n, (kind, fields, block) in sorted(want.items()):
        if n in seen:
            continue
        if kind != "submatrix" or block in blocks:
            out.append("%s %d (%s) has no transcription" % (kind, n, ", ".join("%s %s" % kv for kv in fields.items())))
    return out


# ---------------------------------------------------------------- evaluating

class Data:
    """Set sizes, subset maps (1-based positions in the big set) and values.

    Values are numpy arrays (float64) indexed from 0, first argument first;
    zdzval is the zero-over-zero default, kzc keeps zero entries.
    """

    def __init__(self, sizes, maps=None, values=None, zdzval=0.0, kzc=False):
        self.sizes = {int(k): int(v) for k, v in sizes.items()}
        self.maps = {int(k): [int(x) for x in v] for k, v in (maps or {}).items()}
        self.values = dict(values or {})
        self.zdzval = float(zdzval)
        self.kzc = bool(kzc)

    @staticmethod
    def from_dump(d):
        values = {}
        for name, v in d.get("values", {}).items():
            if isinstance(v, dict):
                values[name] = np.array(v["data"], dtype=np.float64).reshape(v["shape"], order="F")
            else:
                values[name] = np.array(v, dtype=np.float64)
        o = d.get("options", {})
        return Data(d["sizes"], d.get("maps"), values, o.get("zdzval", 0.0), o.get("kzc", False))

    def size(self, s):
        return max(self.sizes.get(s, 0), 0)

    def shape(self, model, name):
        _, _, sets, fixed = model.operands[name]
        return tuple(f if f is not None else self.size(s) for s, f in zip(sets, fixed))

    def array(self, model, name):
        """The value array of an operand, zeros of its shape when the dump has none."""
        if name in self.values:
            return self.values[name]
        for n in self._aliases(model, name):
            if n in self.values:
                self.values[name] = self.values[n]  # found at once the next time
                return self.values[n]
        arr = np.zeros(self.shape(model, name))
        self.values[name] = arr
        return arr

    @staticmethod
    def _aliases(model, name):
        entry = model.operands[name]
        return [n for n, e in model.operands.items() if e is entry and n != name]


def har_data(model, dump, vocabulary, zdzval=0.0, kzc=False):
    """Data from Header Array files, as `mkdb --dump` reads them through the
    program's own Header Array reader, and the data vocabulary that says which
    header holds which set and which coefficient.

    Set sizes are the numbers of element names of the sets whose names the
    files hold; a subset's map is found by element name (case ignored) where
    both of its sets have names; a coefficient's values are reshaped to its
    argument sets, first argument fastest (a header may carry further
    dimensions of size 1). Returns the Data and the element names by set.
    """
    names = {}
    for row in vocabulary["sets"]:
        if "file" not in row:  # a set made from others, or one no array uses
            continue
        h = dump.get(row["file"], {}).get(row["header"])
        if h is not None:
            names[row["set"]] = [str(x).strip().lower() for x in h["values"]]
    maps = {}
    for number, (small, big) in model.subsets.items():
        if small in names and big in names:
            pos = {e: k + 1 for k, e in enumerate(names[big])}
            if all(e in pos for e in names[small]):
                maps[number] = [pos[e] for e in names[small]]
    values = {}
    for row in vocabulary["coefficients"]:
        h = dump.get(row["file"], {}).get(row["header"])
        if h is None:
            continue
        c = model.coefficients[row["coef"]]
        rank = len(c.get("args") or [])
        a = np.array(h["values"], dtype=np.float64)
        values[_operand_name(c)] = a.reshape(list(h["dims"])[:rank], order="F") if rank else np.array(a[0])
    return Data({s: len(n) for s, n in names.items()}, maps, values, zdzval, kzc), names


class Result:
    def __init__(self):
        self.values = None    # formula, backsolve: the target array after the routine; update: the change
        self.written = set()  # element tuples (1-based) written
        self.entries = []     # submatrix: (row, column, value) in hand-over order
        self.rows = []        # submatrix: rows handed over, in order
        self.error = None     # first error: {"code", "div", "num", "den", "indices": [(name, set, value)]}
        self.nzdz = 0         # zero-over-zero defaults taken
        self.failed = []      # assertion: the loop positions (outermost first) where the check fails
        self.flags = None     # set formula: 1 or 0 per element of the enclosing set
        self.members = None   # set formula: the members' positions in the enclosing set, increasing


class Evaluator:
    def __init__(self, model, data):
        self.m, self.data = model, data

    def position(self, arg, env):
        if isinstance(arg, ast.Name):
            return env[arg.id][0]
        if isinstance(arg, ast.Call):
            s = int(SUBSET_RE.match(arg.func.id).group(1))
            a = arg.args[0]
            return self.data.maps[s][(a.value if isinstance(a, ast.Constant) else env[a.id][0]) - 1]
        return arg.value

    def element(self, name, args, env):
        arr = self.data.array(self.m, name)
        if not args:
            return float(arr)
        return float(arr[tuple(self.position(a, env) - 1 for a in args)])

    def value(self, node, env, res, divs):
        if isinstance(node, ast.Constant):
            return float(node.value)
        if isinstance(node, ast.Name):
            return self.element(node.id, [], env)
        if isinstance(node, ast.UnaryOp):
            v = self.value(node.operand, env, res, divs)
            return -v if isinstance(node.op, ast.USub) else v
        if isinstance(node, ast.BinOp):
            a = self.value(node.left, env, res, divs)
            div = divs.get(id(node)) if isinstance(node.op, ast.Div) else None
            b = self.value(node.right, env, res, divs)
            if isinstance(node.op, ast.Add):
                return a + b
            if isinstance(node.op, ast.Sub):
                return a - b
            if isinstance(node.op, ast.Mult):
                return a * b
            if b != 0.0 or b != b or div is None:
                return a / b
            rule = div[1].get("0/0") if a == 0.0 else None
            if rule == "Z":
                res.nzdz += 1
                return self.data.zdzval
            if res.error is None:
                code = int(div[1]["x/0"][1:])
                res.error = {"code": code, "div": div[0], "num": a, "den": b,
                             "indices": [(nm, env[nm][1], env[nm][0]) for nm in div[2]]}
            return 1.0
        if isinstance(node, ast.Call):
            f = node.func.id
            if f == "SUM":
                idx, s = node.args[0].id, int(node.args[1].id[1:])
                total = 0.0
                for k in range(1, self.data.size(s) + 1):
                    inner = dict(env)
                    inner[idx] = (k, s)
                    total += self.value(node.args[2], inner, res, divs)
                return total
            if f == "IF":
                return self.value(node.args[1], env, res, divs) if self.cond(node.args[0], env, res, divs) else 0.0
            if f == "SIZE":
                return float(self.data.size(int(node.args[0].id[1:])))
            if f == "LOG":
                x = self.value(node.args[0], env, res, divs)
                rule = divs.get(id(node))
                if rule is not None and not x > 0.0 and (res.error is None or res.error["code"] != 32):
                    # recorded at once, in place of any division recorded before
                    res.error = {"code": 32, "log": rule[0], "arg": x,
                                 "indices": [(nm, env[nm][1], env[nm][0]) for nm in rule[1]]}
                with np.errstate(divide="ignore", invalid="ignore"):
                    return float(np.log(x))
            if f in BUILTINS:
                vals = [self.value(a, env, res, divs) for a in node.args]
                return {"LOG": lambda: float(np.log(vals[0])), "EXP": lambda: float(np.exp(vals[0])),
                        "SQRT": lambda: float(np.sqrt(vals[0])), "ABS": lambda: abs(vals[0]),
                        "MAX": lambda: max(vals), "MIN": lambda: min(vals)}[f]()
            return self.element(f, node.args, env)
        raise ValueError("not evaluable: %s" % ast.dump(node))

    def cond(self, node, env, res, divs, single=False):
        """A condition; with single, real values are compared as single-precision values."""
        if isinstance(node, ast.BoolOp):
            vals = [self.cond(v, env, res, divs, single) for v in node.values]
            return all(vals) if isinstance(node.op, ast.And) else any(vals)

        def side(x):
            if isinstance(x, ast.Name) and x.id in env:
                return env[x.id][0]  # an index: its position
            if isinstance(x, ast.Call) and SUBSET_RE.match(x.func.id):
                return self.position(x, env)  # a subset map of an index: its position in the big set
            v = self.value(x, env, res, divs)
            return float(np.float32(v)) if single else v
        left = side(node.left)
        for op, c in zip(node.ops, node.comparators):
            right = side(c)
            ok = {ast.Eq: left == right, ast.NotEq: left != right, ast.Lt: left < right, ast.Gt: left > right,
                  ast.LtE: left <= right, ast.GtE: left >= right}[type(op)]
            if not ok:
                return False
            left = right
        return True

    def loops(self, quants, env):
        """Every binding of the given loops, outermost first, inside env."""
        if not quants:
            yield env
            return
        (idx, s), rest = quants[0], quants[1:]
        for k in range(1, self.data.size(s) + 1):
            inner = dict(env)
            inner[idx] = (k, s)
            yield from self.loops(rest, inner)

    def linear(self, args, sets, fixed, env):
        """1-based component number of the given arguments, first fastest."""
        pos, stride = 1, 1
        for a, s, f in zip(args, sets, fixed):
            pos += (self.position(a, env) - 1) * stride
            stride *= f if f is not None else self.data.size(s)
        return pos

    def run(self, r):
        divs = {}
        exprs = Checker(self.m, r).exprs()
        found, logs = [], []
        for e in exprs:
            _walk_divs(e, found)
            _walk_logs(e, logs)
        for node, div in zip(found, r.divs):
            divs[id(node)] = div
        for node, log in zip(logs, r.logs):
            divs[id(node)] = (log[0], log[1])
        res = Result()
        if r.kind == "submatrix":
            self.submatrix(r, res, divs)
            return res
        if r.kind == "assertion":
            # both sides as single-precision values; a NaN fails
            for env in self.loops(r.loops, {}):
                if not self.cond(r.check, env, res, divs, single=True):
                    res.failed.append(tuple(env[i][0] for i, _ in r.loops))
            return res
        if r.kind == "setformula":
            (idx, s), = r.loops
            res.flags = [1 if self.cond(r.member, env, res, divs) else 0 for env in self.loops(r.loops, {})]
            res.members = [k + 1 for k, f in enumerate(res.flags) if f]
            return res
        name, args, _ = r.target
        arr = self.data.array(self.m, name)
        out = np.array(arr, dtype=np.float64, copy=True) if r.kind != "update" else np.zeros(arr.shape)
        for part in r.parts:
            args = part.target[1]
            for env in self.loops(part.loops, {}):
                if part.where is not None and not self.cond(part.where, env, res, divs):
                    continue
                pos = tuple(self.position(a, env) for a in args)
                v = self.value(part.expr, env, res, divs)
                if pos:
                    out[tuple(p - 1 for p in pos)] = v
                else:
                    out = np.array(v)
                res.written.add(pos)
        res.values = out
        return res

    def submatrix(self, r, res, divs):
        _, _, vsets, vfixed = self.m.operands[r.head["variable"]]
        row_sets = dict(r.loops)
        seen_rows = set()
        buffer, order, row_of = {}, [], None

        def flush():
            if row_of is None:
                return
            res.rows.append(row_of)
            for col in order:
                res.entries.append((row_of, col, buffer[col]))

        # The row's own loops are the outermost ones: every row they reach is
        # handed over, also when the loops inside it run empty.
        nrow = len(r.row)
        for env in self.loops(r.loops[:nrow], {}):
            row, stride = 1, 1
            for idx in r.row:
                row += (env[idx][0] - 1) * stride
                stride *= self.data.size(row_sets[idx])
            flush()
            if row in seen_rows:
                raise ValueError("routine %d visits row %d twice" % (r.number, row))
            seen_rows.add(row)
            row_of, buffer, order = row, {}, []
            for env2 in self.loops(r.loops[nrow:], env):
                for quants, cols, e, _ in r.terms:
                    const = isinstance(e, ast.Constant)
                    for inner in self.loops(quants, env2):
                        v = self.value(e, inner, res, divs)
                        if v == 0.0 and not self.data.kzc and not const:
                            continue
                        col = self.linear(cols, vsets, vfixed, inner)
                        if col in buffer:
                            buffer[col] += v
                        else:
                            buffer[col] = v
                            order.append(col)
        flush()


def evaluate(model, routine, data):
    return Evaluator(model, data).run(routine)


def run_block(model, routines, data):
    """Runs formulas and backsolves in the given order, each reading what the
    earlier ones wrote (updates write the update arrays, which no routine reads);
    a set formula gives its set's size and subset map to the routines after it."""
    results = []
    for r in routines:
        res = evaluate(model, r, data)
        if r.kind in ("formula", "backsolve"):
            for alias in Data._aliases(model, r.target[0]):
                data.values.pop(alias, None)
            data.values[r.target[0]] = res.values
        elif r.kind == "setformula":
            # with the SET statement that follows it: the new set and its map
            data.sizes[r.head["set"]] = len(res.members)
            data.maps[r.head["subset"]] = list(res.members)
        results.append(res)
    return results


# ---------------------------------------------------------------- sympy form

_RELATIONS = {ast.Eq: "Eq", ast.NotEq: "Ne", ast.Lt: "Lt", ast.Gt: "Gt", ast.LtE: "Le", ast.GtE: "Ge"}


class _Relations(ast.NodeTransformer):
    """Comparisons and and/or as sympy's relation and logic functions, so that
    sympy keeps them as they stand instead of deciding them in Python."""

    def visit_Compare(self, node):
        self.generic_visit(node)
        terms, left = [], node.left
        for op, right in zip(node.ops, node.comparators):
            terms.append(ast.Call(ast.Name(_RELATIONS[type(op)], ast.Load()), [left, right], []))
            left = right
        return terms[0] if len(terms) == 1 else ast.Call(ast.Name("And", ast.Load()), terms, [])

    def visit_BoolOp(self, node):
        self.generic_visit(node)
        return ast.Call(ast.Name("And" if isinstance(node.op, ast.And) else "Or", ast.Load()), node.values, [])


def sympy_form(text, names):
    """The expression as sympy reads it: operands and SUM/IF/SSs as functions,
    indices as symbols, comparisons as relations."""
    import sympy
    tree = ast.fix_missing_locations(_Relations().visit(ast.parse(text, mode="eval")))
    local = {}
    for n in ast.walk(tree):
        if isinstance(n, ast.Call) and isinstance(n.func, ast.Name):
            if n.func.id in ("Eq", "Ne", "Lt", "Gt", "Le", "Ge", "And", "Or"):
                local[n.func.id] = getattr(sympy, n.func.id)
            else:
                local[n.func.id] = sympy.Function(n.func.id)
        elif isinstance(n, ast.Name) and n.id not in local:
            local[n.id] = sympy.Symbol(n.id)
    from sympy.parsing.sympy_parser import parse_expr
    return parse_expr(ast.unparse(tree), local_dict=local, evaluate=False)


# ---------------------------------------------------------------- command line

def main(argv):
    import argparse
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("command", choices=("check", "eval"))
    p.add_argument("files", nargs="*")
    p.add_argument("--description")
    p.add_argument("--dump", help="sizes, maps and values as JSON (README)")
    p.add_argument("--har", help="Header Array files as `mkdb --dump` reads them; with --vocabulary")
    p.add_argument("--vocabulary", help="the data vocabulary: the header of each set and coefficient")
    p.add_argument("--routine", type=int)
    a = p.parse_args(argv)
    model = Model.load(a.description)
    try:
        routines = [r for f in a.files for r in read_file(f)] if a.files else read_all()
        check(model, routines)
    except TranscriptError as e:
        print(e, file=sys.stderr)
        return 1
    if a.command == "check":
        print("%d routines" % len(routines))
        return 0
    if a.har:
        with open(a.har) as f, open(a.vocabulary) as g:
            data, _ = har_data(model, json.load(f), json.load(g))
        if a.dump:  # further sizes, maps and values, over those of the files
            with open(a.dump) as f:
                more = Data.from_dump(json.load(f))
            data.sizes.update(more.sizes)
            data.maps.update(more.maps)
            data.values.update(more.values)
    else:
        with open(a.dump) as f:
            data = Data.from_dump(json.load(f))
    r = {x.number: x for x in routines}[a.routine]
    res = evaluate(model, r, data)
    out = {"error": res.error, "nzdz": res.nzdz}
    if r.kind == "submatrix":
        out["entries"] = res.entries
        out["rows"] = res.rows
    elif r.kind == "assertion":
        out["failed"] = res.failed
    elif r.kind == "setformula":
        out["flags"], out["members"] = res.flags, res.members
    else:
        out["values"] = np.asarray(res.values).flatten(order="F").tolist()
        out["shape"] = list(np.asarray(res.values).shape)
    json.dump(out, sys.stdout, indent=1)
    print()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
