"""A closure on the condensed system: read from a Command file's closure
and shock statements (whole variables or some of their components); its
structural test: the endogenous columns must be as many as the rows, and a
maximum bipartite matching of rows and endogenous columns (an edge where
the left-hand side has a nonzero entry) must cover every row and every
column (where it does not, the rows and the columns left unmatched are
counted by equation and by variable: any maximum matching leaves as many;
which ones is one matching's choice); and its numerical test: the
condition number of the scaled left-hand side under it."""

import itertools
import re
from collections import Counter

import numpy as np
import scipy.sparse
import scipy.sparse.linalg
from scipy.sparse.csgraph import maximum_bipartite_matching

import numeric
from system import Components


class CommandClosure:
    """The closure and shock statements of a Command file, in its order:
    "exogenous ... ;" and "endogenous ... ;" (each item a variable with
    every component, with an argument list of sets and quoted elements as
    in qo(ENDOWMENTS,REGIONS) or x("e1",TRADED), or with a list of component numbers as
    in x 1 - 3 5), "rest exogenous ;" and "rest endogenous ;", and
    "shock ITEM = VALUE ;" (one value, or "uniform" and one value, for
    every component named). "!" starts a comment; other statements are
    passed over. Statements given as text (extra) follow the file's."""

    def __init__(self, path, extra=""):
        with open(path) as f:
            text = re.sub(r"!.*", "", f.read() + "\n" + extra)
        self.path = path
        self.statements = []  # (word, items): exogenous, endogenous, rest exogenous or rest endogenous
        self.shocks = []      # (item, value)
        for stmt in text.split(";"):
            words = stmt.split()
            if not words:
                continue
            head = words[0].lower()
            if head == "rest" and len(words) == 2 and words[1].lower() in ("exogenous", "endogenous"):
                self.statements.append(("rest " + words[1].lower(), []))
            elif head in ("exogenous", "endogenous"):
                self.statements.append((head, self.items(" ".join(words[1:]))))
            elif head == "shock":
                left, _, right = " ".join(words[1:]).partition("=")
                items, value = self.items(left), right.split()
                if value[:1] and value[0].lower() == "uniform":
                    value = value[1:]
                if len(items) != 1 or len(value) != 1:
                    raise ValueError("%s: a shock is: shock ITEM = [uniform] VALUE (%s)" % (path, stmt.strip()))
                self.shocks.append((items[0], float(value[0])))

    ITEM = re.compile(r'\s*([A-Za-z][A-Za-z0-9_@%]*)\s*(\([^)]*\))?((?:\s*(?:\d+|-|,)(?![A-Za-z_]))*)')

    def items(self, text):
        """(name, argument words or None, component numbers or None) of each item."""
        out, pos = [], 0
        text = text.rstrip()
        while pos < len(text):
            m = self.ITEM.match(text, pos)
            if not m or m.end() == pos:
                raise ValueError("%s: cannot read %r" % (self.path, text[pos:]))
            args = [a.strip() for a in m.group(2)[1:-1].split(",")] if m.group(2) else None
            nums = None
            if m.group(3).strip():
                if args is not None:
                    raise ValueError("%s: %s: an argument list and component numbers" % (self.path, m.group(1)))
                nums = self.numbers(m.group(3))
            out.append((m.group(1), args, nums))
            pos = m.end()
        return out

    def numbers(self, text):
        words = text.replace(",", " ").replace("-", " - ").split()
        out, k = [], 0
        while k < len(words):
            if k + 2 < len(words) and words[k + 1] == "-":
                out.extend(range(int(words[k]), int(words[k + 2]) + 1))
                k += 3
            elif words[k] == "-":
                raise ValueError("%s: a component range without its start" % self.path)
            else:
                out.append(int(words[k]))
                k += 1
        return out

    def exogenous(self, system):
        """The exogenous items (name, Components) of the System's condensed
        variables: the "exogenous" and "endogenous" statements taken in
        order, then "rest exogenous" or "rest endogenous" for every
        component they leave unnamed (endogenous without either)."""
        m, L = system.m, system.layout
        status = {}
        for word, items in self.statements:
            for item in items:
                v = m.var_number(item[0])
                if v not in L.cols:
                    raise ValueError("%s: %s is not a condensed variable" % (self.path, item[0]))
                for k in components(system, item):
                    status[(v, k)] = word == "exogenous"
        rest = [word == "rest exogenous" for word, _ in self.statements if word.startswith("rest ")]
        if len(rest) > 1:
            raise ValueError("%s: more than one rest statement" % self.path)
        out = {}
        for v, (c0, n) in sorted(L.cols.items()):
            comps = Components(k for k in range(n) if status.get((v, k), bool(rest) and rest[0]))
            if comps:
                out[v] = comps
        return [(m.canon(m.vars[v].get("name") or m.vars[v]["storage"]), comps) for v, comps in out.items()]

    def shock_list(self, system):
        """The shocks as (name, Components, value)."""
        return [(item[0], Components(components(system, item)), value) for item, value in self.shocks]


def set_number(model, name):
    for number, s in model.sets.items():
        if s["name"].lower() == name.lower():
            return number
    raise ValueError("unknown set %s" % name)


def elements(system, s):
    names = getattr(system.data, "names", {}).get(s)
    if names is None and isinstance(system.m.sets[s].get("elements"), list):
        names = system.m.sets[s]["elements"]
    if names is None:
        raise ValueError("the elements of set %s are not known" % system.m.sets[s]["name"])
    return names


def positions_in(system, small, big):
    """The positions (from 1) in set big of set small's elements, through
    the chain of subset maps that leads from small up to big."""
    if small == big:
        return list(range(1, system.data.size(small) + 1))
    for number, (a, b) in system.m.tm.subsets.items():
        if a == small and number in system.data.maps:
            try:
                up = positions_in(system, b, big)
            except ValueError:
                continue
            return [up[p - 1] for p in system.data.maps[number]]
    raise ValueError("set %s is not a subset of %s" % (system.m.sets[small]["name"], system.m.sets[big]["name"]))


def components(system, item):
    """The components (from 0, first argument fastest) of a variable that
    an item names: every one, those its argument list covers, or those its
    component numbers give."""
    name, args, nums = item
    m = system.m
    _, _, sets, fixed = m.operand(m.canon(name))
    shape = numeric.var_shape(m, system.data, m.canon(name))
    size = int(np.prod(shape)) if shape else 1
    if nums is not None:
        bad = [k for k in nums if not 1 <= k <= size]
        if bad:
            raise ValueError("%s has %d components, not %d" % (name, size, bad[0]))
        return [k - 1 for k in nums]
    if args is None:
        return list(range(size))
    free = [s for s, f in zip(sets, fixed) if f is None]
    if len(args) != len(free):
        raise ValueError("%s takes %d arguments, not %d" % (name, len(free), len(args)))
    ranges = []
    for a, s in zip(args, free):
        if a.startswith('"'):
            e = a.strip('"').lower()
            names = [x.lower() for x in elements(system, s)]
            if e not in names:
                raise ValueError('"%s" is not an element of set %s' % (a.strip('"'), m.sets[s]["name"]))
            ranges.append([names.index(e) + 1])
        else:
            ranges.append(positions_in(system, set_number(m, a), s))
    out = []
    for combo in itertools.product(*reversed(ranges)):
        out.append(numeric.linear(list(reversed(combo)), shape) - 1)
    return out


def structural(system, exogenous):
    """(rows, endogenous columns, matched, unmatched rows by equation,
    unmatched columns by variable) of the closure on a System."""
    m, L = system.m, system.layout
    A = system.sparse_matrix().tocsc()
    exo = set(system.shock_vector(exogenous, [])[0])
    endo = [c for c in range(L.ncols) if c not in exo]
    B = (A[:, endo] != 0).tocsr()
    match = maximum_bipartite_matching(B, perm_type="column")  # per row, its column or -1
    row_eq, col_var = {}, {}
    for e, (r0, n) in L.rows.items():
        for k in range(r0, r0 + n):
            row_eq[k] = m.eqs[e]["name"]
    for v, (c0, n) in L.cols.items():
        for k in range(c0, c0 + n):
            col_var[k] = m.canon(m.vars[v].get("name") or m.vars[v]["storage"])
    taken = {endo[c] for c in match if c >= 0}
    return {
        "rows": L.nrows,
        "endogenous": len(endo),
        "matched": int((match >= 0).sum()),
        "unmatched_rows": Counter(row_eq[r] for r in np.where(match < 0)[0]),
        "unmatched_columns": Counter(col_var[c] for c in endo if c not in taken),
    }


def square_and_full(result):
    return result["rows"] == result["endogenous"] == result["matched"]


def conditioning(system, exogenous, seed=0):
    """The left-hand side under the closure, its rows and columns scaled to
    a largest entry of 1, factored by scipy's sparse LU: its condition
    number in the 1-norm (the inverse's norm estimated through the
    factors; infinite when the factorization meets an exact zero pivot),
    and the relative residual of a solve with a random right-hand side,
    ||A x - b|| / (||A|| ||x|| + ||b||) in the infinity norm. A matrix is
    numerically nonsingular in double precision when n u kappa < 1 (u the
    unit roundoff): no perturbation of the size of the factorization's
    backward error makes it singular."""
    A = system.sparse_matrix().tocsc()
    exo = set(system.shock_vector(exogenous, [])[0])
    endo = [c for c in range(system.layout.ncols) if c not in exo]
    M = A[:, endo]
    if M.shape[0] != M.shape[1]:
        raise ValueError("the closure leaves %d endogenous columns for %d rows" % (M.shape[1], M.shape[0]))
    M = scipy.sparse.diags(1.0 / abs(M).max(axis=1).toarray().ravel()) @ M
    M = (M @ scipy.sparse.diags(1.0 / abs(M).max(axis=0).toarray().ravel())).tocsc()
    n = M.shape[0]
    try:
        lu = scipy.sparse.linalg.splu(M)
    except RuntimeError:  # an exactly singular factor
        return {"n": n, "kappa": np.inf, "residual": np.inf}
    inv = scipy.sparse.linalg.LinearOperator(M.shape, matvec=lu.solve, rmatvec=lambda y: lu.solve(y, trans="T"),
                                             dtype=float)
    kappa = abs(M).sum(axis=0).max() * scipy.sparse.linalg.onenormest(inv)
    b = np.random.default_rng(seed).standard_normal(n)
    x = lu.solve(b)
    norm = abs(M).sum(axis=1).max()
    residual = np.abs(M @ x - b).max() / (norm * np.abs(x).max() + np.abs(b).max())
    return {"n": n, "kappa": float(kappa), "residual": float(residual)}
