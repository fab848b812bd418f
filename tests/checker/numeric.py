"""Numbers for the checker: random data of consistent shape (set sizes,
subset maps, coefficient values, condensation coefficients by their
formulas), the value of a factor at given indices, the dense submatrix of a
collected group list, of a compiled routine (by the transcript's evaluator)
and of a description group (as the library's builder walks it)."""

import itertools

import numpy as np
import sympy as sp
from sympy.core.function import AppliedUndef

from model import transcript


class LazyData(transcript.Data):
    """Data whose condensation coefficients are computed by their formulas
    when first read (each formula reading what it needs the same way)."""

    def __init__(self, model, sizes, maps):
        transcript.Data.__init__(self, sizes, maps)
        self.model = model
        self.pending = {}

    def array(self, tm, name):
        if name not in self.values:
            # a formula may read its operand by another of its names (c00370 for C00370)
            for n in [name] + list(transcript.Data._aliases(tm, name)):
                if n in self.pending and not any(a in self.values for a in [name, n]):
                    transcript.run_block(tm, self.pending.pop(n), self)
                    break
        return transcript.Data.array(self, tm, name)


def random_data(model, seed, low=0.5, high=2.0, pool=4, independent=True):
    """Sizes, maps and values on which two algebraic forms that agree must
    give the same numbers. Every subset's small set is placed in its big set
    by element labels: a set without subsets takes a few labels of a small
    common pool, a big set those of its small sets and perhaps one of its
    own, in a shuffled order. Condensation coefficients are computed by
    their formulas when read; the model's coefficients take random values,
    each independent of the others (independent), or only those the model
    reads, the others computed by their formulas when read (a random data
    base on which the model's identities hold)."""
    rng = np.random.default_rng(seed)
    subs = model.tm.subsets
    fixed = {}
    for c in model.d["coefficients"]:
        for a in c.get("args") or []:
            if isinstance(a, dict) and a.get("fixed"):
                fixed[a["set"]] = a["fixed"]
    # Sets that contain each other (a subset of a set in itself, or two sets
    # placed in each other) hold the same elements: one class each, its
    # label list made once, each member in an order of its own.
    reach = {s: {s} for s in model.sets}
    for n, (small, big) in subs.items():
        if small is not None and big is not None:
            reach[small].add(big)
    changed = True
    while changed:
        changed = False
        for s in reach:
            more = set().union(*(reach[b] for b in reach[s])) - reach[s]
            if more:
                reach[s] |= more
                changed = True
    cls = {s: min(b for b in reach[s] if s in reach[b]) for s in model.sets}
    smalls = {}
    for n, (small, big) in subs.items():
        if small is not None and big is not None and cls[small] != cls[big]:
            smalls.setdefault(cls[big], set()).add(cls[small])
    members = {}
    for s in model.sets:
        members.setdefault(cls[s], []).append(s)
    labels = {}

    def make(c):
        if c in labels:
            return labels[c]
        own = []
        for sm in sorted(smalls.get(c, ())):
            for x in make(sm):
                if x not in own:
                    own.append(x)
        fixed_here = [fixed[s] for s in members[c] if s in fixed]
        if fixed_here:
            want = fixed_here[0]
        elif own:
            want = len(own) + int(rng.integers(0, 2))
        else:
            own = ["e%d" % k for k in rng.choice(pool, size=int(rng.integers(2, 4)), replace=False)]
            want = len(own)
        k = 0
        while len(own) < want:
            own.append("s%d_%d" % (c, k))
            k += 1
        if len(own) > want:
            raise ValueError("set %d cannot hold its subsets in %d elements" % (c, want))
        labels[c] = own
        return own
    for c in members:
        make(c)
    for c, sets in members.items():
        for s in sets:
            order = list(labels[c])
            rng.shuffle(order)
            labels[s] = order
    maps = {}
    for n, (small, big) in subs.items():
        if big is None:
            continue  # the description leaves the subset open: no routine reads it
        pos = {x: k + 1 for k, x in enumerate(labels[big])}
        if small is None:
            maps[n] = [int(rng.integers(1, len(labels[big]) + 1))]
        else:
            maps[n] = [pos[x] for x in labels[small]]
    d = LazyData(model, {s: len(v) for s, v in labels.items()}, maps)
    for c in model.d["coefficients"]:
        name = model.canon(c.get("name") or c["storage"])
        if name in model.formula and (c.get("origin") == "condensation" or not independent):
            d.pending[name] = model.formula[name]
        else:
            d.values[name] = rng.uniform(low, high, size=d.shape(model.tm, name))
    return d


def lazy_data(model, sizes, maps, values):
    """Data of a data base: the values given (those the model reads), every
    coefficient with a formula computed by its formulas when first read."""
    d = LazyData(model, sizes, maps)
    d.values.update(values)
    for name, routines in model.formula.items():
        if name not in values:
            d.pending[name] = routines
    return d


class Evaluator:
    """Values of the checker's factors (sympy expressions) on a Data."""

    def __init__(self, model, data):
        self.m, self.data = model, data
        self.cache = {}

    def array(self, name):
        a = self.cache.get(name)
        if a is None:
            a = self.data.array(self.m.tm, name)
            self.cache[name] = a
        return a

    def index(self, e, env):
        if isinstance(e, sp.Symbol):
            return env[e]
        if isinstance(e, sp.Integer):
            return int(e)
        if isinstance(e, AppliedUndef) and e.func.__name__.startswith("SS"):
            n = int(e.func.__name__[2:])
            return self.data.maps[n][self.index(e.args[0], env) - 1]
        raise ValueError("not an index: %s" % e)

    def value(self, e, env):
        if e.is_Number:
            return float(e)
        if e.is_Add:
            return sum(self.value(a, env) for a in e.args)
        if e.is_Mul:
            v = 1.0
            for a in e.args:
                v *= self.value(a, env)
            return v
        if e.is_Pow:
            return self.value(e.args[0], env) ** self.value(e.args[1], env)
        if isinstance(e, AppliedUndef):
            f = e.func.__name__
            if f == "SUM":
                d, sname, body = e.args
                total = 0.0
                inner = dict(env)
                for k in range(1, self.data.size(int(str(sname)[1:])) + 1):
                    inner[d] = k
                    total += self.value(body, inner)
                return total
            if f == "IF":
                return self.value(e.args[1], env) if self.cond(e.args[0], env) else 0.0
            if f == "SIZE":
                return float(self.data.size(int(str(e.args[0])[1:])))
            if f in ("LOG", "EXP", "SQRT", "ABS"):
                x = self.value(e.args[0], env)
                return {"LOG": np.log, "EXP": np.exp, "SQRT": np.sqrt, "ABS": abs}[f](x)
            if f in ("MAX", "MIN"):
                vals = [self.value(a, env) for a in e.args]
                return max(vals) if f == "MAX" else min(vals)
            arr = self.array(f)
            if not e.args:
                return float(arr)
            return float(arr[tuple(self.index(a, env) - 1 for a in e.args)])
        raise ValueError("cannot evaluate %s" % e)

    def cond(self, c, env):
        if isinstance(c, sp.And):
            return all(self.cond(a, env) for a in c.args)
        if isinstance(c, sp.Or):
            return any(self.cond(a, env) for a in c.args)

        def side(x):
            if isinstance(x, sp.Symbol) and x in env:
                return env[x]
            if isinstance(x, AppliedUndef) and x.func.__name__.startswith("SS") and x.func.__name__[2:].isdigit():
                return self.index(x, env)  # a position through a subset map
            return self.value(x, env)
        a, b = side(c.lhs), side(c.rhs)
        return {sp.Eq: a == b, sp.Ne: a != b, sp.Lt: a < b, sp.Gt: a > b, sp.Le: a <= b, sp.Ge: a >= b}[type(c)]


def var_shape(model, data, var):
    _, _, sets, fixed = model.operand(var)
    return [f if f is not None else data.size(s) for s, f in zip(sets, fixed)]


def row_count(data, rows):
    n = 1
    for _, s in rows:
        n *= data.size(s)
    return n


def row_bindings(data, rows, syms):
    """(row number from 1, {symbol: element}) for every row, first index fastest."""
    ranges = [range(1, data.size(s) + 1) for _, s in rows]
    sizes = [data.size(s) for _, s in rows]
    for combo in itertools.product(*reversed(ranges)):
        vals = list(reversed(combo))
        row, stride = 1, 1
        for v, n in zip(vals, sizes):
            row += (v - 1) * stride
            stride *= n
        yield row, dict(zip(syms, vals))


def linear(vals, shape):
    pos, stride = 1, 1
    for v, n in zip(vals, shape):
        pos += (v - 1) * stride
        stride *= n
    return pos


def dense_groups(model, alg, data, rows, var, groups):
    """The submatrix of var that its collected groups give: rows of the
    equation (first index fastest) by the variable's components."""
    ev = Evaluator(model, data)
    shape = var_shape(model, data, var)
    out = np.zeros((row_count(data, rows), int(np.prod(shape)) if shape else 1))
    syms = [sp.Symbol("R%d" % k) for k in range(1, len(rows) + 1)]
    for row, env in row_bindings(data, rows, syms):
        for (args, xsets), (factor, _) in groups.items():
            xs = [sp.Symbol("X%d" % k) for k in range(1, len(xsets) + 1)]
            for combo in itertools.product(*[range(1, data.size(s) + 1) for s in xsets]):
                e = dict(env)
                e.update(zip(xs, combo))
                col = linear([ev.index(a, e) for a in args], shape)
                out[row - 1, col - 1] += ev.value(factor, e)
    return out


def dense_compiled(model, data, routine, nrows, ncols):
    res = transcript.evaluate(model.tm, routine, data)
    out = np.zeros((nrows, ncols))
    for r, c, v in res.entries:
        out[r - 1, c - 1] += v
    return out


def dense_record(model, data, group, nrows, ncols):
    """The entries of a description group as the library's builder makes
    them: loops outermost first (the equation's, then the extra ones), one
    row per combination of the equation's loops, a zero entry left out."""
    e = group["entry"]
    loops = e["loops"]
    neq = e["equation_loops"]
    sizes = [data.size(s) for s in loops]
    var = model.vars[group["variable"]]
    vshape = var_shape(model, data, model.canon(var.get("name") or var["storage"]))
    if e["type"] == "cf":
        c = model.coefs[e["coefficient"]]
        arr = data.array(model.tm, model.canon(c.get("name") or c["storage"]))
    out = np.zeros((nrows, ncols))
    row = 0
    eq_ranges = [range(1, n + 1) for n in sizes[:neq]]
    x_ranges = [range(1, n + 1) for n in sizes[neq:]]
    for eqv in itertools.product(*eq_ranges):
        row += 1
        for xv in itertools.product(*x_ranges):
            pos = list(eqv) + [1] * (4 - neq) + list(xv)

            def at(ref):
                return -ref if ref < 0 else pos[ref - 1]
            if e["type"] == "cf":
                v = float(arr[tuple(at(r) - 1 for r in e["coefficient_refs"])]) if e["coefficient_refs"] else float(arr)
            else:
                v = float(e["constant"])
            if e["sign"] == "-":
                v = -v
            if v == 0.0:
                continue
            col = linear([at(r) for r in e["variable_refs"]], vshape)
            out[row - 1, col - 1] += v
    return out
