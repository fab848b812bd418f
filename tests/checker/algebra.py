"""Equations as algebra: terms read into atoms (one variable component times
a variable-free factor, inside its sums), backsolved variables substituted
by their backsolve formulas, condensation coefficients expanded through
their formulas, and atoms collected by variable into groups (one group per
pattern of column arguments). Factors are sympy expressions in which
coefficients, sums (SUM), conditions (IF), set sizes (SIZE) and subset maps
(SSn) are functions, and indices are symbols: the equation's row indices
R1, R2, ... (first index first), extra indices X1, X2, ... and bound
dummies.
"""

import ast
import hashlib
import itertools

import sympy as sp
from sympy.core.function import AppliedUndef

SUM = sp.Function("SUM")
IF = sp.Function("IF")
SIZE = sp.Function("SIZE")
BUILTIN_FUNCS = {"LOG", "EXP", "SQRT", "ABS", "MAX", "MIN"}


class AlgebraError(Exception):
    pass


class Atom:
    """factor * var(args), summed over sums ([(symbol, set)]); src: the
    source terms it comes from."""
    __slots__ = ("factor", "var", "args", "sums", "src")

    def __init__(self, factor, var, args, sums, src):
        self.factor, self.var, self.args, self.sums, self.src = factor, var, tuple(args), tuple(sums), src

    def scaled(self, c):
        return Atom(self.factor * c, self.var, self.args, self.sums, self.src)


class Lin:
    """A value linear in the variables: c + the atoms."""

    def __init__(self, c=sp.Integer(0), atoms=()):
        self.c, self.atoms = c, list(atoms)

    def neg(self):
        return Lin(-self.c, [a.scaled(-1) for a in self.atoms])


def subset_func(n):
    return sp.Function("SS%d" % n)


def is_subset_map(e):
    return isinstance(e, AppliedUndef) and e.func.__name__.startswith("SS") and e.func.__name__[2:].isdigit()


class Algebra:
    """The model's algebra: reads expressions, substitutes, expands, collects."""

    def __init__(self, model):
        self.m = model
        self.sets = {}      # symbol -> set number
        self.counter = itertools.count(1)
        self.src = None     # the source term being read

    # ---- symbols

    def fresh(self, s, stem="_k"):
        sym = sp.Symbol("%s%d" % (stem, next(self.counter)))
        self.sets[sym] = s
        return sym

    def row_symbols(self, rows):
        """The canonical symbols of an equation's rows: R1, R2, ... (first index first)."""
        out = []
        for k, (_, s) in enumerate(rows, 1):
            sym = sp.Symbol("R%d" % k)
            self.sets[sym] = s
            out.append(sym)
        return out

    # ---- reading

    def arg(self, node, scope, line):
        if isinstance(node, ast.Name):
            if node.id not in scope:
                raise AlgebraError("line %s: index %s is not bound" % (line, node.id))
            return scope[node.id]
        if isinstance(node, ast.Constant) and isinstance(node.value, int):
            return sp.Integer(node.value)
        if isinstance(node, ast.Call) and isinstance(node.func, ast.Name) and node.func.id.startswith("SS") \
                and node.func.id[2:].isdigit() and len(node.args) == 1:
            return subset_func(int(node.func.id[2:]))(self.arg(node.args[0], scope, line))
        raise AlgebraError("line %s: an argument is an index, SSn(index) or an element number" % line)

    def operand(self, name, args, scope, line):
        op = self.m.operand(name)
        if op is None:
            raise AlgebraError("line %s: unknown coefficient or variable %s" % (line, name))
        kind, _, sets, _ = op
        if len(args) != len(sets):
            raise AlgebraError("line %s: %s takes %d arguments, not %d" % (line, name, len(sets), len(args)))
        canon = self.m.canon(name)
        a = [self.arg(x, scope, line) for x in args]
        if kind == "variable":
            return Lin(sp.Integer(0), [Atom(sp.Integer(1), canon, a, (), {self.src} if self.src else set())])
        return Lin(sp.Function(canon)(*a), [])

    def read(self, node, scope, line=None):
        """A Lin of an expression tree; scope maps index names to symbols."""
        if isinstance(node, ast.Constant):
            if isinstance(node.value, bool) or not isinstance(node.value, (int, float)):
                raise AlgebraError("line %s: %r is not a number" % (line, node.value))
            return Lin(sp.Rational(repr(node.value)) if isinstance(node.value, float) else sp.Integer(node.value))
        if isinstance(node, ast.Name):
            if node.id in scope:
                raise AlgebraError("line %s: index %s stands as a value" % (line, node.id))
            return self.operand(node.id, [], scope, line)
        if isinstance(node, ast.UnaryOp):
            v = self.read(node.operand, scope, line)
            return v.neg() if isinstance(node.op, ast.USub) else v
        if isinstance(node, ast.BinOp):
            a, b = self.read(node.left, scope, line), self.read(node.right, scope, line)
            if isinstance(node.op, ast.Add):
                return Lin(a.c + b.c, a.atoms + b.atoms)
            if isinstance(node.op, ast.Sub):
                nb = b.neg()
                return Lin(a.c + nb.c, a.atoms + nb.atoms)
            if isinstance(node.op, ast.Mult):
                if a.atoms and b.atoms:
                    raise AlgebraError("line %s: a product of two variables is not linear" % line)
                if a.atoms:
                    return Lin(a.c * b.c, [x.scaled(b.c) for x in a.atoms])
                return Lin(a.c * b.c, [x.scaled(a.c) for x in b.atoms])
            if isinstance(node.op, ast.Div):
                if b.atoms:
                    raise AlgebraError("line %s: a division by a variable is not linear" % line)
                return Lin(a.c / b.c, [x.scaled(1 / b.c) for x in a.atoms])
            raise AlgebraError("line %s: operator %s is not in the notation" % (line, type(node.op).__name__))
        if isinstance(node, ast.Call) and isinstance(node.func, ast.Name):
            f = node.func.id
            if f == "SUM":
                idx, sname, body = node.args
                s = int(sname.id[1:])
                d = self.fresh(s)
                inner = dict(scope)
                inner[idx.id] = d
                v = self.read(body, inner, line)
                c = SUM(d, sp.Symbol("S%d" % s), v.c) if v.c != 0 else sp.Integer(0)
                return Lin(c, [Atom(a.factor, a.var, a.args, a.sums + ((d, s),), a.src) for a in v.atoms])
            if f == "IF":
                cond = self.cond(node.args[0], scope, line)
                v = self.read(node.args[1], scope, line)
                return Lin(IF(cond, v.c) if v.c != 0 else sp.Integer(0), [a.scaled(IF(cond, 1)) for a in v.atoms])
            if f == "SIZE":
                return Lin(SIZE(sp.Symbol(node.args[0].id)))
            if f in BUILTIN_FUNCS:
                vals = [self.read(a, scope, line) for a in node.args]
                if any(v.atoms for v in vals):
                    raise AlgebraError("line %s: %s of a variable is not linear" % (line, f))
                return Lin(sp.Function(f)(*[v.c for v in vals]))
            return self.operand(f, node.args, scope, line)
        raise AlgebraError("line %s: %s is not in the notation" % (line, type(node).__name__))

    def cond(self, node, scope, line):
        if isinstance(node, ast.BoolOp):
            parts = [self.cond(v, scope, line) for v in node.values]
            return sp.And(*parts) if isinstance(node.op, ast.And) else sp.Or(*parts)
        if isinstance(node, ast.Compare) and len(node.ops) == 1:
            def side(x):
                if isinstance(x, ast.Name) and x.id in scope:
                    return scope[x.id]
                if isinstance(x, ast.Call) and isinstance(x.func, ast.Name) and x.func.id[:2] == "SS" \
                        and x.func.id[2:].isdigit():
                    return self.arg(x, scope, line)  # a position through a subset map
                v = self.read(x, scope, line)
                if v.atoms:
                    raise AlgebraError("line %s: a condition on a variable" % line)
                return v.c
            rel = {ast.Eq: sp.Eq, ast.NotEq: sp.Ne, ast.Lt: sp.Lt, ast.Gt: sp.Gt, ast.LtE: sp.Le,
                   ast.GtE: sp.Ge}[type(node.ops[0])]
            return rel(side(node.left), side(node.comparators[0]), evaluate=False)
        raise AlgebraError("line %s: a condition is a comparison" % line)

    # ---- substitution and expansion

    def backsolve_atoms(self, a, depth=0):
        """The atoms of a backsolved variable's component: its backsolve
        formula at the atom's arguments, times the atom's factor."""
        r = self.m.backsolve.get(a.var)
        if r is None:
            return None
        if depth > 50:
            raise AlgebraError("backsolves of %s refer to each other without end" % a.var)
        targs = r.target[1]
        scope = {t.id: x for t, x in zip(targs, a.args)}
        v = self.read(r.expr, scope, r.line)
        if v.c != 0:
            raise AlgebraError("the backsolve of %s has a part without variable" % a.var)
        return [Atom(a.factor * b.factor, b.var, b.args, a.sums + b.sums, a.src | b.src) for b in v.atoms]

    def substitute(self, atoms):
        """Every backsolved variable replaced by its backsolve formula, until
        only variables of the condensed system (and those without a backsolve
        formula) remain; omitted variables dropped."""
        out = []
        todo = list(atoms)
        steps = 0
        while todo:
            a = todo.pop()
            steps += 1
            if steps > 200000:
                raise AlgebraError("substitution does not end")
            status = self.m.status(a.var)
            if status == "o":
                continue
            if status == "b":
                sub = self.backsolve_atoms(a)
                if sub is not None:
                    todo.extend(sub)
                    continue
            out.append(a)
        return out

    def expand_condensation(self, expr, depth=0):
        """Condensation coefficients replaced by their formulas."""
        if depth > 20:
            raise AlgebraError("condensation formulas refer to each other without end")

        def is_cond(e):
            return isinstance(e, AppliedUndef) and self.m.is_condensation(e.func.__name__)

        def expand(e):
            name = e.func.__name__
            routines = self.m.formula.get(name)
            if not routines or len(routines) != 1 or len(routines[0].parts) != 1 or routines[0].where is not None:
                raise AlgebraError("condensation coefficient %s has no single formula" % name)
            r = routines[0]
            scope = {t.id: x for t, x in zip(r.target[1], e.args)}
            v = self.read(r.expr, scope, r.line)
            return self.expand_condensation(v.c, depth + 1)
        if not expr.has(AppliedUndef):
            return expr
        return expr.replace(is_cond, expand)

    # ---- canonical forms

    def canon_sums(self, expr):
        """Sums distributed over their bodies' terms, factors that do not
        depend on the dummy taken out, and each dummy renamed after its body,
        so that equal sums read alike."""
        if not expr.has(SUM):
            return expr
        if isinstance(expr, AppliedUndef) and expr.func == SUM:
            d, sname, body = expr.args
            body = sp.expand(self.canon_sums(body))
            total = sp.Integer(0)
            for term in sp.Add.make_args(body):
                dep, free = [], []
                for f in sp.Mul.make_args(term):
                    (dep if f.has(d) else free).append(f)
                if not dep:
                    total += sp.Mul(*free) * SIZE(sname)
                    continue
                inner = sp.Mul(*dep)
                key = hashlib.sha1((sp.srepr(inner.subs(d, sp.Symbol("@"))) + str(sname)).encode()).hexdigest()[:10]
                nd = sp.Symbol("D_" + key)
                self.sets[nd] = self.sets.get(d, int(str(sname)[1:]))
                total += sp.Mul(*free) * SUM(nd, sname, inner.subs(d, nd))
            return total
        return expr.func(*[self.canon_sums(a) for a in expr.args]) if expr.args else expr

    def canonical(self, expr):
        return sp.expand(self.canon_sums(sp.expand(expr)))

    def group(self, a):
        """The group key of an atom and its factor: the sums whose dummies
        reach the variable's arguments become extra indices X1, X2, ... (in
        order of appearance); the others stay in the factor as sums."""
        order = []
        for x in a.args:
            for s in sp.preorder_traversal(x):
                if isinstance(s, sp.Symbol) and s not in order:
                    order.append(s)
        sums = dict(a.sums)
        extra = [s for s in order if s in sums]
        ren = {}
        xsets = []
        for k, s in enumerate(extra, 1):
            x = sp.Symbol("X%d" % k)
            self.sets[x] = sums[s]
            ren[s] = x
            xsets.append(sums[s])
        factor = a.factor
        for d, s in reversed(a.sums):
            if d not in ren:
                factor = SUM(d, sp.Symbol("S%d" % s), factor)
        factor = factor.xreplace(ren)
        args = tuple(x.xreplace(ren) for x in a.args)
        return (a.var, args, tuple(xsets)), factor

    def collect(self, atoms, keep_cancelled=False):
        """{variable: {(args, extra sets): (factor, sources)}} of atoms.
        With keep_cancelled, a variable whose atoms cancel in one pattern
        keeps it with the factor 0: the model compiler keeps such a term
        (its coefficient a condensation coefficient that is identically 0)."""
        out = {}
        for a in atoms:
            (var, args, xsets), f = self.group(a)
            g = out.setdefault(var, {})
            key = (args, xsets)
            if key in g:
                g[key] = (g[key][0] + f, g[key][1] | a.src)
            else:
                g[key] = (f, set(a.src))
        for var, g in out.items():
            whole = dict(g)
            for key in list(g):
                f, src = g[key]
                f = self.canonical(self.expand_condensation(f))
                if f == 0:
                    del g[key]
                else:
                    g[key] = (f, src)
            if keep_cancelled and not g and len(whole) == 1:
                (key, (_, src)), = whole.items()
                g[key] = (sp.Integer(0), src)
        return {v: g for v, g in out.items() if g}

    # ---- reading terms and compiled routines

    def term_atoms(self, term, tree, scope):
        self.src = term
        try:
            v = self.read(tree, scope, term.line)
        finally:
            self.src = None
        if sp.simplify(v.c) != 0:
            raise AlgebraError("line %s: a term without variable: %s" % (term.line, v.c))
        return v.atoms

    def compiled_atoms(self, r, rows):
        """The atoms of a compiled submatrix routine: its row loops are the
        equation's rows (by position, first fastest), its other loops and
        each entry's own loops are sums."""
        row_sets = dict(r.loops)
        if [row_sets[i] for i in r.row] != [s for _, s in rows]:
            raise AlgebraError("routine %d: its rows run over sets %s, the equation's over %s"
                               % (r.number, [row_sets[i] for i in r.row], [s for _, s in rows]))
        rsyms = self.row_symbols(rows)
        scope = {name: sym for name, sym in zip(r.row, rsyms)}
        outer = []
        for idx, s in r.loops:
            if idx not in scope:
                d = self.fresh(s)
                scope[idx] = d
                outer.append((d, s))
        var = self.m.canon(r.head["variable"])
        atoms = []
        for quants, cols, expr, line in r.terms:
            inner = dict(scope)
            sums = list(outer)
            for idx, s in quants:
                d = self.fresh(s)
                inner[idx] = d
                sums.append((d, s))
            v = self.read(expr, inner, line)
            if v.atoms:
                raise AlgebraError("routine %d: an entry holds a variable" % r.number)
            args = [self.arg(c, inner, line) for c in cols]
            atoms.append(Atom(v.c, var, args, sums, set()))
        return atoms
