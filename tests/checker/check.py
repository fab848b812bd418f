"""The checks of the equation source against the model: every compiled
entry reproduced by the original equation (backsolves substituted,
condensation coefficients expanded, terms collected by variable), the
remainder made of terms a description group can carry, each in a slot of
the equation's walk inside its window; and the emission of those groups.

Each broken rule is a Fault naming the rule, the equation and the slot (or
the variable where no slot is known)."""

import itertools

import numpy as np
import sympy as sp
from sympy.core.function import AppliedUndef

import algebra
import numeric
from model import Model

# The rules, by the names the faults carry (README.md states each).
RULES = {
    "reproduced": "every compiled entry equals the collected coefficient of its variable",
    "one-coefficient": "a library term is one coefficient element or one constant, with a sign, times one variable component",
    "own-set": "each loop feeds an argument over its own set, or the argument is a fixed element: no subset maps",
    "index-count": "at most 4 equation indices and 4 extra indices",
    "one-submatrix": "one submatrix per equation and variable",
    "condensed": "only variables of the condensed system",
    "window": "a library term's variable lies between the variables of its compiled neighbours",
    "slots": "every library slot holds exactly one term",
    "ascending": "within an equation, submatrices follow in ascending variable number",
    "rows": "the equation's rows are those of its compiled routines",
    "homogeneous": "every row of the original system sums to zero under the real and the nominal movement",
    "substituted": "an equation that substitutes a variable holds it with the coefficient 1, and only condensed "
                   "or omitted variables besides",
}

TAG_ORDER = {"C": 0, "D": 1, "L": 2, "G": 3}


class Fault:
    def __init__(self, rule, equation, slot, message, variable=None):
        assert rule in RULES, rule
        self.rule, self.equation, self.slot, self.message, self.variable = rule, equation, slot, message, variable

    def __str__(self):
        where = self.equation + (", slot %d" % self.slot if self.slot is not None else "")
        if self.slot is None and self.variable:
            where += ", variable %s" % self.variable
        return "%s: [%s] %s" % (where, self.rule, self.message)

    def __repr__(self):
        return "Fault(%s)" % self


class LibraryTerm:
    """A remainder term of an equation as a description group."""

    def __init__(self, var, number, key, factor, src):
        self.var, self.number, self.key, self.factor, self.src = var, number, key, factor, src
        self.entry = None       # the record fields (None while a rule is broken)
        self.faults = []
        self.coefficient = None  # its coefficient's name, or None for a constant
        self.coefficient_args = ()
        self.folded = []        # condensation coefficients whose formula equals the factor
        self.slot = None
        self.window = None      # the slot's window of variable numbers, as text

    @property
    def tag(self):
        tags = [t.tag for t in self.src] or ["C"]
        tag = max(tags, key=lambda t: TAG_ORDER[t])
        if len(self.folded) > 1 and TAG_ORDER[tag] < TAG_ORDER["L"]:
            tag = "L"
        return tag

    def why(self):
        out = []
        for t in sorted(self.src, key=lambda t: t.line):
            out.extend(t.why)
        if self.folded:
            names = [n for n, _, _ in self.folded]
            out.append("folded into the condensation coefficient %s, whose formula equals the collected coefficient%s"
                       % (names[0], " (its twins: %s)" % ", ".join(names[1:]) if len(names) > 1 else ""))
        return out


class EquationResult:
    def __init__(self, eq, row):
        self.eq, self.row = eq, row
        self.compiled = []   # (routine, variable, verdict): verdict "sympy", "numeric" or "differs"
        self.library = []    # [LibraryTerm]
        self.slots = []      # [(slot number or None, kind "compiled"/"library", variable number, LibraryTerm or None)]
        self.substitution = None  # a substituting equation's content
        self.faults = []

    @property
    def ok(self):
        return not self.faults


def format_constant(x):
    """The text of a constant for a record (20 characters at most)."""
    text = repr(float(x))
    return text if len(text) <= 20 else "%.9g" % float(x)


def status_word(status):
    return {"b": "a backsolved", "o": "an omitted", "s": "a substituted"}.get(status, "a non-condensed")


class Checker:
    """The checks of one source (and its model)."""

    def __init__(self, source, model=None, seeds=(11, 12), alternative=None):
        self.src = source
        self.m = model or Model(source.description, source.transcript or None, source)
        if alternative is not None:
            self.m.apply_items(source.variables, alternative)
        self.alt = alternative  # (item, k): a term's or variable's alternative in place
        self.alg = algebra.Algebra(self.m)
        self.data = [numeric.random_data(self.m, s) for s in seeds]
        self.results = {}

    # ---- one equation

    def terms_of(self, eq):
        """The equation's terms as read, with a guess swap applied."""
        out = []
        for t in eq.terms:
            if self.alt is not None and self.alt[0] is t:
                text, tree = t.alts[self.alt[1]]
                if tree is None:
                    continue
                out.append((t, tree))
            else:
                out.append((t, t.tree))
        return out

    def original_atoms(self, eq):
        """The atoms of a source equation as written (rows R1, R2, ...), a
        guess swap applied."""
        rsyms = self.alg.row_symbols(eq.rows)
        scope = {n: s for (n, _), s in zip(eq.rows, rsyms)}
        atoms = []
        for t, tree in self.terms_of(eq):
            atoms.extend(self.alg.term_atoms(t, tree, scope))
        return atoms

    def check_equation(self, eq):
        row = self.m.eq_by_name.get(eq.name)
        if row is None:
            raise ValueError("%s: no equation %s in the description" % (self.src.path, eq.name))
        res = EquationResult(eq, row)
        name = eq.name
        if eq.number is not None and eq.number != row["number"]:
            res.faults.append(Fault("rows", name, None, "the source numbers it %d, the description %d"
                                    % (eq.number, row["number"])))
        if row.get("rows") and list(row["rows"]) != [s for _, s in eq.rows]:
            res.faults.append(Fault("rows", name, None, "its rows run over sets %s, the description's over %s"
                                    % ([s for _, s in eq.rows], row["rows"])))
        alg = self.alg
        if row.get("status") == "s":
            self.results[eq.name] = self.check_substitution(eq, row, res)
            return
        groups = alg.collect(alg.substitute(self.original_atoms(eq)), keep_cancelled=True)
        compiled_vars = {}
        for r in self.m.submatrices.get(row["number"], []):
            var = self.m.canon(r.head["variable"])
            compiled_vars[var] = r
            try:
                comp = alg.collect(alg.compiled_atoms(r, eq.rows)).get(var, {})
            except algebra.AlgebraError as e:
                res.faults.append(Fault("rows", name, r.number, str(e)))
                res.compiled.append((r, var, "differs"))
                continue
            verdict, detail = self.compare(eq, var, groups.get(var, {}), comp, r)
            res.compiled.append((r, var, verdict))
            if verdict == "differs":
                res.faults.append(Fault("reproduced", name, r.number, detail, var))
        for var in sorted(groups, key=lambda v: self.m.var_number(v)):
            if var in compiled_vars:
                continue
            number = self.m.var_number(var)
            g = groups[var]
            if self.m.status(var) != "c":
                res.faults.append(Fault("condensed", name, None, "%s variable, %s (%d), in a term"
                                        % (status_word(self.m.status(var)), var, number), var))
                continue
            if len(g) > 1:
                pats = ["%s(%s)" % (var, ",".join(str(a) for a in args)) for args, _ in g]
                res.faults.append(Fault("one-submatrix", name, None, "%s needs %d submatrices, one per pattern: %s"
                                        % (var, len(g), "; ".join(pats)), var))
                continue
            (key, (factor, src)), = g.items()
            lt = LibraryTerm(var, number, key, factor, src)
            self.make_entry(eq, lt)
            res.library.append(lt)
        if len(eq.rows) > 4 and res.library:
            # a description group holds at most 4 equation loops; a compiled routine has no such bound
            res.faults.append(Fault("index-count", name, None, "%d equation indices (at most 4)" % len(eq.rows)))
        used = {lt.folded[0][0] for lt in res.library if lt.folded}
        for t in eq.terms:
            for n in getattr(t, "fold", []):
                if n not in used:
                    res.faults.append(Fault("one-coefficient", name, None, "the fold line of line %d names %s, "
                                            "which holds the value of no term of the equation" % (t.line, n)))
        self.assign_slots(eq, row, res)
        for lt in res.library:
            for f in lt.faults:
                f.slot = lt.slot
                res.faults.append(f)
        self.results[eq.name] = res
        return res

    # ---- compiled entries

    def compare(self, eq, var, orig, comp, routine):
        if set(orig) == set(comp) and all(self.alg.canonical(orig[k][0] - comp[k][0]) == 0 for k in orig):
            return "sympy", None
        if not orig:
            return "differs", "the original has no term in %s, which routine %d fills" % (var, routine.number)
        worst = None
        for data in self.data:
            nrows = numeric.row_count(data, eq.rows)
            a = numeric.dense_groups(self.m, self.alg, data, eq.rows, var, orig)
            b = numeric.dense_compiled(self.m, data, routine, nrows, a.shape[1])
            scale = max(1.0, float(np.max(np.abs(b))) if b.size else 1.0)
            d = np.abs(a - b)
            if d.size and float(d.max()) > 1e-9 * scale:
                i, j = np.unravel_index(int(np.argmax(d)), d.shape)
                worst = "row %d, column %d of %s: the original gives %.6g, routine %d %.6g" % (
                    i + 1, j + 1, var, a[i, j], routine.number, b[i, j])
                break
        if worst:
            return "differs", worst
        return "numeric", None

    # ---- library terms

    def index_fault(self, eqname, lt, what, k, a, want):
        """A fault for argument k of an operand, or None: the argument must be
        a loop index over the operand's own set there, or a fixed element."""
        if isinstance(a, sp.Integer) and int(a) >= 1:
            return None
        if isinstance(a, sp.Symbol) and str(a)[0] in "RX":
            # an extra index's set is the term's own (the symbols X1, X2, ... are
            # shared by every term); a row index's, the equation's
            name = str(a)
            have = lt.key[1][int(name[1:]) - 1] if name[0] == "X" else self.alg.sets[a]
            if want is None or have == want:
                return None
            return Fault("own-set", eqname, None, "argument %d of %s runs over set %d where %s wants set %d: "
                         "that takes a subset map" % (k, what, have, what, want), lt.var)
        if algebra.is_subset_map(a):
            return Fault("own-set", eqname, None, "argument %d of %s is reached through the subset map %s"
                         % (k, what, a), lt.var)
        return Fault("own-set", eqname, None, "argument %d of %s is %s, not a loop index or a fixed element"
                     % (k, what, a), lt.var)

    def single(self, factor):
        """(sign, coefficient name or None, args, constant) when the factor is
        one coefficient element or one constant with a sign; else a reason."""
        f = factor
        sign = "+"
        if f.is_Number:
            if f == 0:
                return "a zero constant"
            return ("-" if f < 0 else "+", None, (), abs(f))
        c, rest = f.as_coeff_Mul()
        if c == -1:
            sign, f = "-", rest
        elif c != 1:
            return "a coefficient times the constant %s" % c
        if isinstance(f, AppliedUndef) and self.m.coef_number(f.func.__name__) is not None:
            return (sign, f.func.__name__, f.args, None)
        if f.has(algebra.SUM):
            return "a sum over an index the variable lacks"
        if f.is_Add:
            return "a sum of %d terms" % len(f.args)
        if f.is_Mul:
            coefs = [x for x in f.args if isinstance(x, AppliedUndef)]
            if any(x.is_Pow and x.args[1] < 0 for x in f.args):
                return "a quotient"
            if len(coefs) >= 2:
                return "a product of %d coefficients" % len(coefs)
            return "a product"
        if f.is_Pow:
            return "a quotient" if f.args[1] < 0 else "a power"
        return "not a coefficient element"

    def check_substitution(self, eq, row, res):
        """An equation that substitutes a variable out of the model has no
        submatrix: its zero form holds the variable it substitutes with the
        coefficient 1 and only condensed or omitted variables besides; its
        content is the substituted variable's formula."""
        vrow = self.m.vars[row["substitutes"]]
        var = self.m.canon(vrow.get("name") or vrow.get("storage") or "v%05d" % vrow["number"])
        groups = self.alg.collect(self.original_atoms(eq))
        own = groups.pop(var, {})
        if [f for f, _ in own.values()] != [1]:
            res.faults.append(Fault("substituted", eq.name, None, "the equation holds %s, which it substitutes, "
                                    "with a coefficient other than 1" % var, var))
        for v in sorted(groups, key=self.m.var_number):
            if self.m.status(v) not in ("c", "o"):
                res.faults.append(Fault("substituted", eq.name, None, "%s variable, %s, in the formula of %s"
                                        % (status_word(self.m.status(v)), v, var), v))
        rest = " + ".join("(%s) * %s(%s)" % (-f, v, ",".join(str(a) for a in args))
                          for v, g in groups.items() for (args, _), (f, _) in g.items()) or "0"
        res.substitution = "%s = %s" % (var, rest)
        return res

    def make_entry(self, eq, lt):
        args, xsets = lt.key
        _, _, vsets, _ = self.m.operand(lt.var)
        if len(xsets) > 4:
            lt.faults.append(Fault("index-count", eq.name, None, "%d extra indices (at most 4)" % len(xsets), lt.var))
        for k, (a, want) in enumerate(zip(args, vsets), 1):
            f = self.index_fault(eq.name, lt, lt.var, k, a, want)
            if f:
                lt.faults.append(f)
        one = self.single(lt.factor)
        if isinstance(one, str):
            lt.folded = self.fold(eq, lt)
            if not lt.folded:
                lt.faults.append(Fault("one-coefficient", eq.name, None, "the term in %s is %s: %s"
                                       % (lt.var, one, lt.factor), lt.var))
                return
            # twins: the source's fold line chooses among equal coefficients
            wanted = [n for t in sorted(lt.src, key=lambda t: t.line) for n in getattr(t, "fold", [])]
            names = [n for n, _, _ in lt.folded]
            chosen = next((n for n in wanted if n in names), None)
            if chosen:
                lt.folded.sort(key=lambda x: x[0] != chosen)
            name, sign, cargs = lt.folded[0]
            one = (sign, name, cargs, None)
        sign, cname, cargs, const = one
        if cname is not None:
            _, _, csets, _ = self.m.operand(cname)
            for k, (a, want) in enumerate(zip(cargs, csets), 1):
                f = self.index_fault(eq.name, lt, cname, k, a, want)
                if f:
                    lt.faults.append(f)
        if lt.faults:
            return
        n = len(eq.rows)

        def ref(a):
            if isinstance(a, sp.Integer):
                return -int(a)
            s = str(a)
            return n - int(s[1:]) + 1 if s[0] == "R" else 4 + int(s[1:])
        lt.coefficient, lt.coefficient_args = cname, tuple(cargs) if cname else ()
        loops = [s for _, s in reversed(eq.rows)] + list(xsets)
        lt.entry = {"sign": sign, "type": "cf" if cname else "rc",
                    "constant": None if cname else format_constant(const),
                    "coefficient": self.m.coef_number(cname) if cname else None,
                    "loops": loops, "equation_loops": n,
                    "variable_refs": [ref(a) for a in args],
                    "coefficient_refs": [ref(a) for a in cargs] if cname else []}

    def fold(self, eq, lt):
        """The condensation coefficients (with a sign and arguments from the
        term's indices) whose values equal the term's factor on every random
        data set: the model compiler folds a factor that a description group
        cannot carry into such a coefficient."""
        args, xsets = lt.key
        syms = [sp.Symbol("R%d" % k) for k in range(1, len(eq.rows) + 1)] + \
               [sp.Symbol("X%d" % k) for k in range(1, len(xsets) + 1)]
        sets = [s for _, s in eq.rows] + list(xsets)
        cands = None
        for data in self.data:
            ev = numeric.Evaluator(self.m, data)
            combos = list(itertools.product(*[range(1, data.size(s) + 1) for s in sets]))
            want = np.array([ev.value(lt.factor, dict(zip(syms, c))) for c in combos])
            tol = 1e-12 * max(1.0, float(np.max(np.abs(want))) if want.size else 1.0)
            if cands is None:
                cands = []
                for c in self.m.d["coefficients"]:
                    if c.get("origin") != "condensation":
                        continue
                    csets = [a if not isinstance(a, dict) else a["set"] for a in c.get("args") or []]
                    choices = [[k for k, s in enumerate(sets) if s == cs] for cs in csets]
                    for assign in itertools.product(*choices):
                        for sign in "+-":
                            cands.append((c, assign, sign))
            kept = []
            for c, assign, sign in cands:
                arr = data.array(self.m.tm, self.m.canon(c.get("name") or c["storage"]))
                got = np.array([arr[tuple(combo[k] - 1 for k in assign)] if assign else float(arr)
                                for combo in combos])
                if np.allclose(got if sign == "+" else -got, want, rtol=1e-10, atol=tol):
                    kept.append((c, assign, sign))
            cands = kept
            if not cands:
                return []
        out = [(self.m.canon(c.get("name") or c["storage"]), sign, tuple(syms[k] for k in assign))
               for c, assign, sign in cands]
        return sorted(out, key=lambda x: self.m.coef_number(x[0]))

    # ---- slots and windows

    def walk(self, row, res):
        """The equation's submatrices in walk order: (slot, kind, variable
        number); a test model without a walk gets one in ascending variable
        order."""
        subs = row.get("submatrices")
        if subs is None:
            items = [(None, "compiled", self.m.var_number(self.m.canon(r.head["variable"])))
                     for r in self.m.submatrices.get(row["number"], [])]
            items += [(None, "library", lt.number) for lt in res.library if lt.number is not None]
            return sorted(items, key=lambda x: x[2]), True
        out = []
        by_routine = {r.number: r for r in self.m.submatrices.get(row["number"], [])}
        for sm in subs:
            if "routine" in sm:
                r = by_routine.get(sm["routine"])
                v = sm.get("variable") or (r.head["variable_no"] if r else None)
                out.append((sm["slot"], "compiled", v))
            else:
                out.append((sm["slot"], "library", None))
        return out, False

    def assign_slots(self, eq, row, res):
        walk, derived = self.walk(row, res)
        name = eq.name
        res.faults.extend(out_of_order(name, [v for _, k, v in walk if k == "compiled"]))
        terms = sorted([lt for lt in res.library], key=lambda lt: lt.number)
        if derived:
            by_number = {lt.number: lt for lt in terms}
            for slot, kind, v in walk:
                lt = by_number.get(v) if kind == "library" else None
                res.slots.append((slot, kind, v, lt))
            return
        # gaps: the library slots between two compiled neighbours, with the
        # window of variable numbers strictly between them
        gaps, cur, lo = [], [], 0
        for slot, kind, v in walk:
            if kind == "compiled":
                gaps.append((lo, v, cur))
                cur, lo = [], v
            else:
                cur.append(slot)
        gaps.append((lo, None, cur))
        placed = {}
        for lo, hi, slots in gaps:
            inside = [lt for lt in terms if lt.number > lo and (hi is None or lt.number < hi)]
            window = "(%d, %s)" % (lo, hi if hi is not None else "end")
            if not slots:
                for lt in inside:
                    res.faults.append(Fault("window", name, None,
                                            "the term in %s (%d) falls in the window %s, where the walk has no "
                                            "library slot" % (lt.var, lt.number, window), lt.var))
                continue
            for slot, lt in zip(slots, inside):
                lt.slot, lt.window = slot, window
                placed[slot] = lt
            if len(inside) > len(slots):
                extra = inside[len(slots):]
                res.faults.append(Fault("slots", name, slots[-1], "the window %s has %d library slot(s) for %d terms "
                                        "(%s left over)" % (window, len(slots), len(inside),
                                                            ", ".join(lt.var for lt in extra))))
            for slot in slots[len(inside):]:
                res.faults.append(Fault("slots", name, slot, "no term fills this slot (window %s)" % window))
        for slot, kind, v in walk:
            if kind == "library":
                lt = placed.get(slot)
                res.slots.append((slot, kind, lt.number if lt else None, lt))
            else:
                res.slots.append((slot, kind, v, None))

    # ---- the whole source

    def run(self):
        for eq in self.src.equations:
            self.check_equation(eq)
        return self.results

    def faults(self):
        return [f for r in self.results.values() for f in r.faults]


# ---- the description's own groups and walks

def out_of_order(name, variables):
    """Faults for compiled submatrices (their variables in walk order) that
    do not follow in ascending variable number."""
    return [Fault("ascending", name, None, "compiled submatrices of variables %d and %d follow each other out of "
                  "ascending order" % (a, b)) for a, b in zip(variables, variables[1:])
            if a is not None and b is not None and not a < b]


def ascending_faults(model):
    """Equations of the description whose compiled submatrices do not follow
    in ascending variable number along the walk."""
    out = []
    for e in model.d["equations"]:
        by_routine = {r.number: r.head["variable_no"] for r in model.submatrices.get(e["number"], [])}
        vs = [sm.get("variable") or by_routine.get(sm["routine"]) for sm in e.get("submatrices") or []
              if "routine" in sm]
        out.extend(out_of_order(e["name"], vs))
    return out


def description_faults(model):
    """The rules on every library-built slot of the description that holds
    a group (whatever wrote it)."""
    out = []
    for e in model.d["equations"]:
        subs = e.get("submatrices") or []
        name = e.get("name") or "equation %d" % e["number"]
        lo, seen = 0, {}
        compiled_vars = {sm.get("variable") for sm in subs if "routine" in sm}
        for k, sm in enumerate(subs):
            if "routine" in sm:
                lo = sm.get("variable") or lo
                continue
            g = sm.get("entry")
            if not g:
                continue
            slot, v = sm["slot"], sm.get("variable")
            hi = next((x.get("variable") for x in subs[k + 1:] if "routine" in x), None)

            def fault(rule, msg):
                out.append(Fault(rule, name, slot, msg))
            var = model.vars.get(v)
            if var is None:
                fault("condensed", "no variable %s" % v)
                continue
            vname = model.canon(var.get("name") or var["storage"])
            if model.attrs[v]["status"] != "c":
                fault("condensed", "%s variable, %s (%d), in a group" % (status_word(model.attrs[v]["status"]), vname, v))
            if not (v > lo and (hi is None or v < hi)):
                fault("window", "variable %d is outside the window (%d, %s)" % (v, lo, hi if hi is not None else "end"))
            if v in seen or v in compiled_vars:
                fault("one-submatrix", "variable %s already has a submatrix in the equation" % vname)
            seen[v] = slot
            loops, neq = g.get("loops") or [], g.get("equation_loops", 0)
            if neq > 4 or len(loops) - neq > 4:
                fault("index-count", "%d equation and %d extra indices (at most 4 each)" % (neq, len(loops) - neq))
            if e.get("rows") is not None and list(reversed(loops[:neq])) != list(e["rows"]):
                fault("rows", "the group's equation loops %s are not the equation's rows %s, last first"
                      % (loops[:neq], e["rows"]))

            def set_at(ref):
                if 1 <= ref <= neq:
                    return loops[ref - 1]
                if 5 <= ref <= 4 + len(loops) - neq:
                    return loops[neq + ref - 5]
                return None

            def refs(what, sets, rs):
                if len(rs) != len(sets):
                    fault("own-set", "%s takes %d arguments, the group gives %d" % (what, len(sets), len(rs)))
                    return
                for k2, (ref, want) in enumerate(zip(rs, sets), 1):
                    if ref < 0:
                        continue
                    have = set_at(ref)
                    if have is None:
                        fault("own-set", "argument %d of %s refers to loop %d, which the group lacks" % (k2, what, ref))
                    elif want is not None and have != want:
                        fault("own-set", "argument %d of %s runs over set %d where it wants set %d"
                              % (k2, what, have, want))
            _, _, vsets, _ = model.operand(vname)
            refs(vname, vsets, g.get("variable_refs") or [])
            for x in range(5, 5 + len(loops) - neq):
                if x not in (g.get("variable_refs") or []):
                    fault("one-coefficient", "extra loop %d sums over an index the variable lacks" % x)
            if g.get("type") == "cf":
                c = model.coefs.get(g.get("coefficient"))
                if c is None:
                    fault("one-coefficient", "no coefficient %s" % g.get("coefficient"))
                else:
                    cname = model.canon(c.get("name") or c["storage"])
                    _, _, csets, _ = model.operand(cname)
                    refs(cname, csets, g.get("coefficient_refs") or [])
            elif g.get("type") == "rc":
                try:
                    float(g.get("constant"))
                except (TypeError, ValueError):
                    fault("one-coefficient", "constant %r is not a number" % g.get("constant"))
            else:
                fault("one-coefficient", "type %r is neither cf nor rc" % g.get("type"))
    return out


def homogeneity_faults(ck, data, tol=1e-9):
    """A fault per row of the original system that the real or nominal
    movement does not take to zero (within tol of its absolute sum)."""
    import system
    out = []
    for test, label in (("r", "real"), ("n", "nominal")):
        rows, untestable = system.homogeneity(ck, data, test)
        for name, k, S, A in rows:
            if A > 0 and abs(S) > tol * A:
                out.append(Fault("homogeneous", name, None, "%s test: row %d sums to %.6g, its terms' absolute sum "
                                 "is %.6g" % (label, k, S, A)))
    return out
