"""The condensed system assembled apart from the program: the compiled
entries by the transcript's evaluator and the library-built ones from the
checked description groups; solved in double precision for a closure and
shocks, the backsolved variables from the transcript's backsolves; a
multi-step driver of its own (Euler and Gragg with the transcript's
updates, Richardson extrapolation); and the row homogeneity of the original
system on a data base."""

import json

import numpy as np
import scipy.linalg
import scipy.sparse
import scipy.sparse.linalg

import algebra
import numeric
from model import transcript


# ---------------------------------------------------------------- data bases

def writer_form_data(model, path):
    """A test model's data base (the writer's data description: arrays by
    header, the header being the coefficient's name), with the model's
    formulas computed when read."""
    with open(path) as f:
        arrays = {a["header"]: a for a in json.load(f)["arrays"]}
    sizes = {s["number"]: len(s["elements"]) for s in model.d["sets"]}
    maps = {}
    for sb in model.d["subsets"]:
        small = model.sets[sb["small"]]["elements"]
        big = model.sets[sb["big"]]["elements"]
        maps[sb["number"]] = [big.index(x) + 1 for x in small]
    values = {}
    for c in model.d["coefficients"]:
        a = arrays.get(c["name"])
        if a is not None:
            values[c["name"]] = np.array(a["values"], dtype=np.float64).reshape(a["dims"], order="F")
    return numeric.lazy_data(model, sizes, maps, values)


def har_base(model, dump, vocabulary):
    """trov's data base as mkdb writes it (read back by `mkdb --dump`, the
    program's own reader), with the data vocabulary: the sets the files
    hold, the sets made from them (unions, differences), the subset maps by
    element name, the coefficients the files hold, and every formula
    computed when read."""
    data, names = transcript.har_data(model.tm, dump, vocabulary)
    for row in vocabulary["sets"]:
        if "listed" in row and row["set"] not in names:
            names[row["set"]] = list(row["listed"])  # the model's own one-element sets
    made = {row["set"]: row["made"] for row in vocabulary["sets"] if "made" in row}
    changed = True
    while changed:
        changed = False
        for s, how in made.items():
            if s in names:
                continue
            if "union" in how and all(x in names for x in how["union"]):
                names[s] = [e for x in how["union"] for e in names[x]]
            elif "difference" in how and all(x in names for x in how["difference"]):
                a, b = how["difference"]
                names[s] = [e for e in names[a] if e not in names[b]]
            elif "positive" in how and how["within"] in names:
                # the elements of its set where a coefficient is positive (a set formula)
                flags = np.asarray(data.array(model.tm, model.canon("c%05d" % how["positive"]))).flatten(order="F")
                names[s] = [e for e, f in zip(names[how["within"]], flags) if f > 0]
            else:
                continue
            changed = True
    sizes = dict(data.sizes)
    sizes.update({s: len(n) for s, n in names.items()})
    maps = dict(data.maps)
    for number, (small, big) in model.tm.subsets.items():
        if number not in maps and small in names and big in names:
            # element names compare without regard to case, as the files' labels do
            pos = {e.lower(): k + 1 for k, e in enumerate(names[big])}
            if all(e.lower() in pos for e in names[small]):
                maps[number] = [pos[e.lower()] for e in names[small]]
    out = numeric.lazy_data(model, sizes, maps, data.values)
    out.names = names  # element names by set number (a closure's quoted elements)
    return out, names


# ---------------------------------------------------------------- the condensed system

class Layout:
    """Rows: the condensed equations in condensed order, each its rows first
    index fastest; columns: the condensed variables in variable order, each
    its components first argument fastest."""

    def __init__(self, model, data, rows_of):
        self.m = model
        self.rows, self.cols = {}, {}
        r = 0
        for e in model.condensed_eqs():
            rows = rows_of(e)
            n = int(np.prod([data.size(s) for s in rows])) if rows else 1
            self.rows[e["number"]] = (r, n)
            r += n
        c = 0
        for v in model.condensed_vars():
            name = model.canon(model.vars[v].get("name") or model.vars[v]["storage"])
            n = int(np.prod(numeric.var_shape(model, data, name))) if model.vars[v].get("args") else 1
            self.cols[v] = (c, n)
            c += n
        self.nrows, self.ncols = r, c


def library_groups(ck):
    """(equation number, variable number, group) of every library-built
    submatrix: the checked terms of the source's equations, and the groups
    the description holds for the other equations."""
    out, checked = [], set()
    for res in ck.results.values():
        checked.add(res.row["number"])
        for lt in res.library:
            if lt.entry is None:
                raise ValueError("%s: the term in %s is not a valid group" % (res.eq.name, lt.var))
            out.append((res.row["number"], lt.number, {"variable": lt.number, "entry": lt.entry}))
    for e in ck.m.condensed_eqs():
        if e["number"] in checked:
            continue
        for sm in e.get("submatrices") or []:
            if sm.get("library") and sm.get("entry"):
                out.append((e["number"], sm["variable"], sm))
    return out


class Components(list):
    """Component numbers of one variable, from 0, first argument fastest."""


class System:
    """The condensed system of a checked source on one data base."""

    def __init__(self, checker, data):
        self.ck, self.m, self.data = checker, checker.m, data
        self._A = None
        rows = {e.name: [s for _, s in e.rows] for e in checker.src.equations}

        def rows_of(e):
            if e["name"] in rows:
                return rows[e["name"]]
            if e.get("rows") is not None:
                return e["rows"]
            raise ValueError("equation %s: no rows known" % e["name"])
        self.layout = Layout(self.m, data, rows_of)

    def sparse_matrix(self):
        """The left-hand side (sparse, float64; entries of one place summed),
        assembled once."""
        if self._A is not None:
            return self._A
        L = self.layout
        rows, cols, vals = [], [], []
        for e in self.m.condensed_eqs():
            r0, nr = L.rows[e["number"]]
            for r in self.m.submatrices.get(e["number"], []):
                c0, nc = L.cols[r.head["variable_no"]]
                for i, j, v in transcript.evaluate(self.m.tm, r, self.data).entries:
                    rows.append(r0 + i - 1)
                    cols.append(c0 + j - 1)
                    vals.append(v)
        for eqno, vno, g in library_groups(self.ck):
            r0, nr = L.rows[eqno]
            c0, nc = L.cols[vno]
            block = numeric.dense_record(self.m, self.data, g, nr, nc)
            i, j = np.nonzero(block)
            rows.extend(r0 + i)
            cols.extend(c0 + j)
            vals.extend(block[i, j])
        A = scipy.sparse.csr_matrix((np.asarray(vals, dtype=np.float64), (rows, cols)), shape=(L.nrows, L.ncols))
        A.eliminate_zeros()
        self._A = A
        return A

    def matrix(self):
        """The left-hand side (dense, float64)."""
        return self.sparse_matrix().toarray()

    def shock_vector(self, exogenous, shocks, scale=None):
        """Exogenous columns and the shock of each (scale(name, value): a
        pass's share of a shock). An exogenous item is a variable's name
        (every component) or (name, Components); a shock's components are
        None (every one), a list of element numbers (one component) or
        Components."""
        L = self.layout
        exo = []
        for item in exogenous:
            name, comps = (item, None) if isinstance(item, str) else item
            v = self.m.var_number(name)
            if v not in L.cols:
                raise ValueError("exogenous %s is not a condensed variable" % name)
            c0, n = L.cols[v]
            exo.extend(c0 + k for k in (range(n) if comps is None else comps))
        exo = sorted(set(exo))
        vals = np.zeros(len(exo))
        pos = {c: k for k, c in enumerate(exo)}
        for name, elems, value in shocks:
            v = self.m.var_number(name)
            c0, n = L.cols[v]
            if elems is None:
                comps = range(n)
            elif isinstance(elems, Components):
                comps = elems
            else:
                comps = [numeric.linear(elems, numeric.var_shape(self.m, self.data, name)) - 1]
            for k in comps:
                if c0 + k not in pos:
                    raise ValueError("shock of %s: component %d is not exogenous" % (name, k + 1))
                vals[pos[c0 + k]] = scale(name, value) if scale else value
        return exo, vals

    def solve(self, exogenous, shocks, scale=None):
        """Every condensed variable's values (by name) for the closure and
        shocks, and the backsolved variables from the transcript."""
        A = self.sparse_matrix().tocsc()
        exo, s = self.shock_vector(exogenous, shocks, scale)
        exo_set = set(exo)
        endo = [c for c in range(self.layout.ncols) if c not in exo_set]
        if len(endo) != self.layout.nrows:
            raise ValueError("the closure leaves %d endogenous columns for %d rows" % (len(endo), self.layout.nrows))
        rhs = -(A[:, exo] @ s)
        if len(endo) > 400:
            # The minimum-degree order of A'A keeps trov's factors sparse
            # (some 2 nonzeros for each of the matrix's); the column order of
            # the default one fills them a third more and costs fifty times
            # its time.
            x = scipy.sparse.linalg.splu(A[:, endo].tocsc(), permc_spec="MMD_ATA").solve(rhs)
        else:
            x = scipy.linalg.solve(A[:, endo].toarray(), rhs)
        full = np.zeros(self.layout.ncols)
        full[exo] = s
        full[endo] = x
        values = {}
        for v, (c0, n) in self.layout.cols.items():
            name = self.m.canon(self.m.vars[v].get("name") or self.m.vars[v]["storage"])
            shape = numeric.var_shape(self.m, self.data, name)
            values[name] = full[c0:c0 + n].reshape(shape, order="F") if shape else np.array(full[c0])
        return self.backsolve(values)

    def backsolve(self, values):
        """The backsolved variables, each routine in the model's call order
        reading the variables (and what earlier backsolves wrote)."""
        d = transcript.Data(self.data.sizes, self.data.maps, {})
        d.values = _Overlay(self.data, values, self.m)
        order = self.m.d.get("routines", {}).get("backsolve")
        routines = [r for r in self.m.routines if r.kind == "backsolve"]
        if order:
            pos = {n: k for k, n in enumerate(order)}
            routines.sort(key=lambda r: pos.get(r.number, len(pos)))
        transcript.run_block(self.m.tm, routines, d)
        out = dict(values)
        for r in routines:
            out[self.m.canon(r.head["variable"])] = dict.__getitem__(d.values, r.target[0])
        return out

    def changes(self, values):
        """The change of every updated coefficient over a pass with the
        given variables (the transcript's updates)."""
        d = transcript.Data(self.data.sizes, self.data.maps, {})
        d.values = _Overlay(self.data, values, self.m)
        out = {}
        for r in self.m.updates:
            res = transcript.evaluate(self.m.tm, r, d)
            out[self.m.canon(r.head["coef"])] = res.values
        return out


class _Overlay(dict):
    """The variables of a pass over a data base's coefficients."""

    def __init__(self, data, variables, model):
        dict.__init__(self, variables)
        self.data, self.m = data, model

    def __contains__(self, k):
        return dict.__contains__(self, k) or k in self.data.values or k in getattr(self.data, "pending", {})

    def __getitem__(self, k):
        if dict.__contains__(self, k):
            return dict.__getitem__(self, k)
        return self.data.array(self.m.tm, k)


# ---------------------------------------------------------------- multi-step

def read_values(model, data):
    """The coefficients that the data base gives (not computed by a formula)."""
    return {k: np.array(v, copy=True) for k, v in data.values.items()
            if k not in model.formula and not model.is_condensation(k)}


def initial_coefficients(model):
    """The coefficients whose every formula is an initial one (computed
    on the data at the start of a calculation only): data from then on,
    changed by their updates where they have them, held otherwise."""
    initial = {s["number"] for s in model.d.get("statements", []) if s.get("initial")}
    return [name for name, routines in model.formula.items()
            if all(r.head["statement"] in initial for r in routines)]


def step_share(kind, value, k, n):
    """A pass's share of a shock: for a percentage change, an equal levels
    change of the whole shock as a percentage of the level at the pass's
    start (t = (k - 1)/n); for a change, its n-th part."""
    if kind == "c":
        return value / n
    return 100.0 * (value / n) / (100.0 + value * (k - 1) / n)


class Driver:
    """Euler and Gragg calculations of a checked source on a data base,
    with the transcript's formulas, backsolves and updates, and their
    Richardson extrapolation. The state of a calculation is the data (the
    coefficients the data base gives and those updated) and the level of
    every variable: an index starting at 1 for a percentage change, a sum
    of changes starting at 0 for a change."""

    def __init__(self, checker, make_data, exogenous, shocks):
        self.ck, self.make_data = checker, make_data
        self.exogenous, self.shocks = exogenous, shocks

    def kind(self, name):
        return self.ck.m.attrs[self.ck.m.var_number(name)].get("type") or "p"

    def passes(self, data, k, n):
        """The solution of pass k of n on the data, and the data's change."""
        sys_ = System(self.ck, self.make_data(data))
        vals = sys_.solve(self.exogenous, self.shocks, lambda name, w: step_share(self.kind(name), w, k, n))
        return vals, sys_.changes(vals)

    def start_level(self, name, like):
        return np.zeros_like(like) if self.kind(name) == "c" else np.ones_like(like)

    def level_step(self, levels, sol):
        """What a pass's solution adds to the levels: a percentage change of
        the index, or the change itself."""
        return {name: s if self.kind(name) == "c" else levels.get(name, self.start_level(name, s)) * s / 100.0
                for name, s in sol.items()}

    @staticmethod
    def combine(a, b, factor=1.0):
        """a + factor b, element by element (b's names)."""
        return {k: a[k] + factor * v for k, v in b.items()}

    def calculation(self, data0, method, n):
        """Totals (percentage change or change of every variable) and the
        updated data of one calculation of n steps."""
        data0 = dict(data0)
        first = self.make_data(data0)
        held = [self.ck.m.canon(r.head["coef"]) for r in self.ck.m.updates] + initial_coefficients(self.ck.m)
        for c in held:  # the updated coefficients and the initial formulas' are data from the start
            data0.setdefault(c, np.array(first.array(self.ck.m.tm, c), copy=True))

        def with_data(d, ch, factor=1.0, base=None):
            out = dict(base if base is not None else d)
            out.update(self.combine(base if base is not None else d, ch, factor))
            return out
        sol, ch = self.passes(data0, 1, n)
        lev0 = {k: self.start_level(k, v) for k, v in sol.items()}
        lev, cur = self.combine(lev0, self.level_step(lev0, sol)), with_data(data0, ch)
        if method == "euler":
            for k in range(2, n + 1):
                sol, ch = self.passes(cur, k, n)
                lev, cur = self.combine(lev, self.level_step(lev, sol)), with_data(cur, ch)
        elif method == "gragg":
            prev_lev, prev = lev0, data0
            for k in range(2, n + 1):  # the leapfrog passes
                sol, ch = self.passes(cur, k, n)
                new_lev, new = self.combine(prev_lev, self.level_step(lev, sol), 2.0), with_data(cur, ch, 2.0, prev)
                prev_lev, lev, prev, cur = lev, new_lev, cur, new
            sol, ch = self.passes(cur, n + 1, n)  # the closing pass
            end_lev, end = self.combine(lev, self.level_step(lev, sol)), with_data(cur, ch)
            lev = {k: 0.5 * (prev_lev[k] + v) for k, v in end_lev.items()}
            cur = {k: 0.5 * (prev[k] + v) for k, v in end.items()}
        else:
            raise ValueError("method %s" % method)
        totals = {name: x if self.kind(name) == "c" else 100.0 * (x - 1.0) for name, x in lev.items()}
        return totals, cur

    def extrapolated(self, data0, method, steps):
        """Each calculation's totals and data, and their extrapolation to an
        infinite number of steps: the polynomial through the results in 1/n
        (Euler) or 1/n^2 (Gragg), taken at 0."""
        calcs = [self.calculation(data0, method, n) for n in steps]
        h = [1.0 / n if method == "euler" else 1.0 / n ** 2 for n in steps]
        w = [np.prod([h[j] / (h[j] - h[k]) for j in range(len(h)) if j != k]) for k in range(len(h))]
        totals = {name: sum(wk * c[0][name] for wk, c in zip(w, calcs)) for name in calcs[0][0]}
        data = {name: sum(wk * c[1][name] for wk, c in zip(w, calcs)) for name in calcs[0][1]}
        return totals, data, calcs


# ---------------------------------------------------------------- homogeneity

def movement(model, data, var, test):
    """The movement of each component of a variable in the real ("r") or
    nominal ("n") test: 1 for a moving percentage change, the level over
    100 for a moving change, 0 when it stays; None when its type is not known
    (the VPQ type "u", unspecified, among them: the tests leave its terms out)."""
    a = model.attrs[model.var_number(var)]
    vpq, kind = a.get("vpq"), a.get("type")
    if vpq in (None, "u") or kind is None:
        return None
    shape = numeric.var_shape(model, data, var)
    moves = vpq == "v" or (vpq == "q" and test == "r") or (vpq == "p" and test == "n")
    if not moves:
        return np.zeros(int(np.prod(shape)) if shape else 1)
    if kind == "p":
        return np.ones(int(np.prod(shape)) if shape else 1)
    level = a.get("level")
    if level is None or level == "none":
        return None
    try:
        lv = np.full(int(np.prod(shape)) if shape else 1, float(level))
    except (TypeError, ValueError):
        c = model.coefs[level] if isinstance(level, int) else None
        name = model.canon(c.get("name") or c["storage"]) if c else model.canon(level)
        lv = np.asarray(data.array(model.tm, name), dtype=float).flatten(order="F")
    return lv / 100.0


def original_rows(checker):
    """The rows of the original system: every equation of the source, and
    the eliminating equation of every backsolved variable its terms reach
    (the variable less its backsolve formula), as (label, rows, atoms)."""
    alg, m = checker.alg, checker.m
    out, seen, todo = [], set(), []
    for eq in checker.src.equations:
        atoms = checker.original_atoms(eq)
        out.append((eq.name, eq.rows, atoms))
        todo.extend(a.var for a in atoms)
    while todo:
        var = todo.pop()
        if var in seen or m.status(var) != "b" or var not in m.backsolve:
            continue
        seen.add(var)
        r = m.backsolve[var]
        _, _, sets, _ = m.operand(var)
        rows = [(t.id, s) for t, s in zip(r.target[1], sets)]
        rsyms = alg.row_symbols(rows)
        a = algebra.Atom(algebra.sp.Integer(1), var, rsyms, (), set())
        v = alg.read(r.expr, {n: s for (n, _), s in zip(rows, rsyms)}, r.line)
        atoms = [a] + [x.scaled(-1) for x in v.atoms]
        out.append(("%s (backsolve of %s)" % (m.eqs[r.head["equation_no"]]["name"], var), rows, atoms))
        todo.extend(x.var for x in v.atoms)
    return out


def homogeneity(checker, data, test):
    """Per row of the original system: (label, row, S, A), S the sum of
    coefficient times movement over the row's terms (components merged) and
    A the sum of their absolute values, in double precision; rows with a
    term of a variable whose movement is not known are listed apart."""
    m, alg = checker.m, checker.alg
    rows_out, untestable = [], []
    for label, rows, atoms in original_rows(checker):
        groups = alg.collect(atoms)
        nrows = numeric.row_count(data, rows)
        S, A = np.zeros(nrows), np.zeros(nrows)
        bad = False
        for var, g in groups.items():
            mov = movement(m, data, var, test)
            if mov is None:
                bad = True
                continue
            M = numeric.dense_groups(m, alg, data, rows, var, g)
            terms = M * mov[np.newaxis, :]
            S += terms.sum(axis=1)
            A += np.abs(terms).sum(axis=1)
        if bad:
            # a partial sum says nothing: the row is listed apart, not summed
            untestable.append(label)
            continue
        for k in range(nrows):
            rows_out.append((label, k + 1, float(S[k]), float(A[k])))
    return rows_out, untestable
