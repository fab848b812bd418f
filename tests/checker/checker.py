"""The equation checker: the model's equations in original form (the
equation source) against its compiled code, the library-built terms
emitted into the description, the reports, row homogeneity, the
independent solve, the multi-step driver and the guess-swap report
(README.md).

    python3 checker.py check SOURCE...            # the checks; exit 1 on a broken rule
    python3 checker.py emit SOURCE... [--out FILE]  # the groups into the description
    python3 checker.py report SOURCE...           # unread coefficients, variables, slots
    python3 checker.py homogeneity SOURCE... [--data FILE] [--seed N]   # FILE: mkdb --dump's, or a test model's
    python3 checker.py solve SOURCE... --data FILE [--closure FILE.cmf]   # closure and shocks of a Command file
    python3 checker.py multistep SOURCE... --data FILE --method gragg --steps 2 4 6
    python3 checker.py swaps SOURCE... [--data FILE] [--out FILE] [--tags GL]   # G items, or L and G
        [--closure FILE.cmf [--shock "ITEM = [uniform] VALUE"]...]   # the standard shock
"""

import argparse
import ast
import json
import os
import sys
import warnings
from collections import Counter

import numpy as np
import scipy.sparse.linalg

import check
import closure
import emit
import numeric
import source as source_mod
import system

HERE = os.path.dirname(os.path.abspath(__file__))
EPS = float(np.finfo(np.float64).eps) / 2  # the unit roundoff of double precision
TROV_SOURCES = os.path.join(HERE, "trov")


def load(paths):
    srcs = [source_mod.read(p) for p in paths]
    return source_mod.merge(srcs)


def checker_of(src, alternative=None, model=None):
    ck = check.Checker(src, model=model, alternative=alternative)
    ck.run()
    return ck


# ---------------------------------------------------------------- reports

def coefficients_read(model):
    """Coefficient numbers that some compiled routine reads."""
    out = set()
    for r in model.routines:
        trees = [t[2] for t in r.terms] + [p.expr for p in r.parts] + [x for x in (r.check, r.member) if x is not None]
        for tree in trees:
            for n in ast.walk(tree):
                name = n.func.id if isinstance(n, ast.Call) and isinstance(n.func, ast.Name) else \
                    n.id if isinstance(n, ast.Name) else None
                c = model.coef_number(name) if name else None
                if c is not None:
                    out.add(c)
    return out


def description_groups(model):
    """(equation row, slot dict) of every library-built slot of the
    description that holds a group."""
    out = []
    for e in model.d["equations"]:
        for sm in e.get("submatrices") or []:
            if sm.get("library") and sm.get("entry"):
                out.append((e, sm))
    return out


def reports(ck):
    """The three reports of a checked source over its whole model."""
    m = ck.m
    used_coefs, term_vars = set(), set()
    checked = {res.row["number"] for res in ck.results.values()}
    for res in ck.results.values():
        for lt in res.library:
            term_vars.add(lt.number)
            if lt.coefficient:
                used_coefs.add(m.coef_number(lt.coefficient))
    for e, sm in description_groups(m):
        if e["number"] in checked:
            continue
        term_vars.add(sm.get("variable"))
        if sm["entry"].get("type") == "cf":
            used_coefs.add(sm["entry"].get("coefficient"))
    for r in m.routines:
        if r.kind == "submatrix":
            term_vars.add(r.head["variable_no"])
    read = coefficients_read(m)
    unread = [c["number"] for c in m.d["coefficients"] if c["number"] not in read and c["number"] not in used_coefs]
    no_term = [v for v in m.condensed_vars() if v not in term_vars]
    slots = {"filled": [], "twice": [], "empty": [], "no source": []}
    for e in m.d["equations"]:
        subs = e.get("submatrices") or []
        res = next((r for r in ck.results.values() if r.row["number"] == e["number"]), None)
        for sm in subs:
            if not sm.get("library"):
                continue
            if res is not None:
                lt = next((x for s, k, _, x in res.slots if s == sm["slot"]), None)
                bad = [f for f in res.faults if f.rule == "slots" and f.slot == sm["slot"]]
                if bad and "left over" in bad[0].message:
                    slots["twice"].append(sm["slot"])
                elif lt is None:
                    slots["empty"].append(sm["slot"])
                else:
                    slots["filled"].append(sm["slot"])
            elif sm.get("entry"):
                slots["filled"].append(sm["slot"])
            else:
                slots["no source"].append(sm["slot"])
    return {"unread": unread, "no_term": no_term, "slots": slots}


def ranges(numbers):
    nums = sorted(set(n for n in numbers if n is not None))
    out, k = [], 0
    while k < len(nums):
        j = k
        while j + 1 < len(nums) and nums[j + 1] == nums[j] + 1:
            j += 1
        out.append(str(nums[k]) if j == k else "%d-%d" % (nums[k], nums[j]))
        k = j + 1
    return ", ".join(out) or "none"


def print_reports(ck, out=sys.stdout):
    rep = reports(ck)
    print("Coefficients read by no compiled code and used by no term (%d): %s"
          % (len(rep["unread"]), ranges(rep["unread"])), file=out)
    print("Condensed variables with no term anywhere (%d): %s" % (len(rep["no_term"]), ranges(rep["no_term"])),
          file=out)
    for k in ("filled", "twice", "empty", "no source"):
        print("Library slots %s (%d): %s" % (k, len(rep["slots"][k]), ranges(rep["slots"][k])), file=out)
    return rep


def print_check(ck, out=sys.stdout):
    for res in ck.results.values():
        comp = ", ".join("%d %s (%s)" % (r.number, v, verdict) for r, v, verdict in res.compiled) or "none"
        print("%s (equation %d): compiled %s" % (res.eq.name, res.row["number"], comp), file=out)
        if res.substitution is not None:
            print("    substitutes: %s" % res.substitution, file=out)
        for slot, kind, v, lt in res.slots:
            if kind == "library":
                desc = "%s %s%s" % (lt.var, lt.entry["sign"], lt.coefficient or lt.entry["constant"]) \
                    if lt and lt.entry else "-"
                print("    slot %s: %s [%s]" % (slot, desc, lt.tag if lt else "-"), file=out)
        for f in res.faults:
            print("  FAULT %s" % f, file=out)
    for number, field, have, value, item in ck.m.overrides:
        print("variable %s: %s %s in place of the description's %s (%s line %d, %s)"
              % (ck.m.canon(ck.m.vars[number].get("name") or ck.m.vars[number]["storage"]), field, value, have,
                 os.path.basename(item.path), item.line, item.tag), file=out)
    return ck.faults()


# ---------------------------------------------------------------- homogeneity, solve

VOCABULARY = os.path.normpath(os.path.join(HERE, "..", "..", "models", "trov", "data-vocabulary.json"))


def base_data(ck, path=None, seed=3):
    """The data base: a test model's data description, a dump of trov's
    data base as `mkdb --dump` writes it (its files' headers by file), or
    random values of the coefficients the model reads with its formulas
    computed."""
    if path:
        with open(path) as f:
            d = json.load(f)
        if "arrays" in d:
            return system.writer_form_data(ck.m, path)
        with open(VOCABULARY) as f:
            return system.har_base(ck.m, d, json.load(f))[0]
    return numeric.random_data(ck.m, seed, independent=False)


def homogeneity_summary(ck, data, tol=1e-9):
    """Per test: the worst metric |S|/A of each equation of the original
    system, the rows above tol, and the equations with an untested term."""
    out = {}
    for test in "rn":
        rows, untestable = system.homogeneity(ck, data, test)
        worst, bad = {}, []
        for label, k, S, A in rows:
            metric = abs(S) / A if A > 0 else 0.0
            if metric > worst.get(label, 0.0):
                worst[label] = metric
            if A > 0 and abs(S) > tol * A:
                bad.append((label, k, S, A))
        out[test] = {"worst": worst, "bad": bad, "untestable": untestable}
    return out


def make_data_for(ck, data):
    def make(base):
        return numeric.lazy_data(ck.m, data.sizes, data.maps, base)
    return make


# ---------------------------------------------------------------- guess swaps

def swap_items(src, tags="G"):
    """(label, item, alternatives) of every item tagged one of tags (the
    guesses by default) with an alternative."""
    out = []
    for e in src.equations:
        for t in e.terms:
            if t.tag in tags and t.alts:
                out.append(("%s, line %d: term %s" % (e.name, t.line, t.text), t, [a[0] for a in t.alts]))
    for v in src.variables:
        if v.tag in tags and v.alts:
            out.append(("variable %s, line %d: %s" % (v.name, v.line, " ".join("%s %s" % kv for kv in v.fields.items())),
                        v, [" ".join("%s %s" % kv for kv in a.items()) for a in v.alts]))
    return out


# A result moves under an alternative when it changes by more than this
# share of the largest result of the base solve: far above the rounding of
# a double-precision solve, far below any change a different term makes.
MOVE = 1e-9
MOVES_LISTED = 8


def standard_shock(src, sys_, closure_path=None, shocks=()):
    """The closure and shocks of the standard shock: the source's own lines,
    or a Command file's closure with its shock statements and the shocks
    given (texts "ITEM = [uniform] VALUE"); None when there is none."""
    if closure_path:
        cc = closure.CommandClosure(closure_path, "".join("\nshock %s ;" % t for t in shocks))
        return cc.exogenous(sys_), cc.shock_list(sys_), [shock_text(item, v) for item, v in cc.shocks]
    if src.exogenous:
        return src.exogenous, src.shocks
    return None


def shock_text(item, value):
    name, args, nums = item
    return "%s%s%s = %g" % (name, "(%s)" % ",".join(args) if args is not None else "",
                            " " + " ".join(map(str, nums)) if nums is not None else "", value)


def moved_results(base_sol, sol):
    """The line part that says which results of the standard shock move."""
    scale = max((float(np.max(np.abs(v))) for v in base_sol.values() if np.size(v)), default=0.0)
    diffs = sorted(((float(np.max(np.abs(np.asarray(sol[n]) - np.asarray(base_sol[n])))), n)
                    for n in base_sol if n in sol and np.size(base_sol[n])), reverse=True)
    moved = [(d, n) for d, n in diffs if d > MOVE * scale]
    if not moved:
        return "no result moves"
    listed = ", ".join("%s moves by %.4g" % (n, d) for d, n in moved[:MOVES_LISTED])
    more = len(moved) - MOVES_LISTED
    return "results move (%d of %d variables): %s%s" % (len(moved), len(diffs), listed,
                                                         ", and %d more" % more if more > 0 else "")


def shock_moves(sys_, standard, base_sol):
    """The line part on the standard shock under an alternative: which
    results move, or that the closure leaves its left-hand side singular
    (numerically: n u kappa >= 1 for the scaled left-hand side, as the
    closure test has it)."""
    c = closure.conditioning(sys_, standard[0])
    if not c["n"] * EPS * c["kappa"] < 1:
        return "no solution (the left-hand side is singular under the closure)"
    with warnings.catch_warnings():
        warnings.simplefilter("error", scipy.sparse.linalg.MatrixRankWarning)
        try:
            sol = sys_.solve(*standard)
        except (scipy.sparse.linalg.MatrixRankWarning, np.linalg.LinAlgError):
            sol = None
    if sol is None or not all(np.all(np.isfinite(np.asarray(v))) for v in sol.values()):
        return "no solution (the left-hand side is singular under the closure)"
    return moved_results(base_sol, sol)


def homogeneity_change(base_h, h):
    """The line part on homogeneity: the rows an alternative breaks that the
    base keeps (a model may have rows no VPQ type moves, broken in the base
    already), counted by equation."""
    parts = []
    for test, name in (("r", "real"), ("n", "nominal")):
        kept = {(label, k) for label, k, _, _ in base_h[test]["bad"]}
        new = Counter(label for label, k, _, _ in h[test]["bad"] if (label, k) not in kept)
        parts.extend("%s %s (%d rows)" % (label, name, n) for label, n in sorted(new.items()))
    if not parts:
        return "homogeneity as in the base"
    return "homogeneity broken where the base holds: " + ", ".join(parts)


def swap_report(src, data_path=None, out=sys.stdout, tags="G", closure_path=None, shocks=()):
    """For each guess (or item of the tags given) with an alternative: every check rerun with the
    alternative in its place, and the results of the standard shock (the
    source's closure and shocks, or a Command file's closure with shocks)
    compared. A report, not a verdict."""
    base = checker_of(src)
    base_faults = {str(f) for f in base.faults()}
    data = base_data(base, data_path)
    base_h = homogeneity_summary(base, data)
    sys_ = system.System(base, data)
    standard = standard_shock(src, sys_, closure_path, shocks) if not base_faults else None
    named = standard[2] if standard and len(standard) > 2 else []
    standard = standard[:2] if standard else None
    base_sol = sys_.solve(*standard) if standard else None
    print("# Guess swaps of %s" % src.path, file=out)
    print("", file=out)
    broken = sorted({label for t in "rn" for label, _, _, _ in base_h[t]["bad"]})
    print("Base: %d broken rules; homogeneity: %d real and %d nominal rows above 1e-9 of their absolute sum%s%s" % (
        len(base_faults), len(base_h["r"]["bad"]), len(base_h["n"]["bad"]),
        " (%s)" % ", ".join(broken) if broken else "",
        "" if standard else "; no standard shock (the source gives no closure of the whole model)"), file=out)
    if standard and closure_path:
        print("Standard shock: the closure of %s, shocks (each to every component named) %s. A result moves "
              "when it changes by more than %g of the largest result of the base (%.4g)." % (
                  closure_path, "; ".join(named), MOVE,
                  max(float(np.max(np.abs(v))) for v in base_sol.values() if np.size(v))), file=out)
    lines = []
    for label, item, alts in swap_items(src, tags):
        print("", file=out)
        print("## %s" % label, file=out)
        for k, text in enumerate(alts):
            try:
                ck = checker_of(src, alternative=(item, k))
                faults = [str(f) for f in ck.faults() if str(f) not in base_faults]
                h = homogeneity_summary(ck, data)
                verdict = "the rules hold" if not faults else "%d rule(s) broken" % len(faults)
                hom = homogeneity_change(base_h, h)
                moved = ""
                if standard:
                    if faults:
                        moved = "; standard shock: not solved (the rules break)"
                    else:
                        moved = "; standard shock: " + shock_moves(system.System(ck, data), standard, base_sol)
                print("- alternative %s: %s; %s%s" % (text, verdict, hom, moved), file=out)
                for f in faults:
                    print("    - %s" % f, file=out)
                lines.append((label, text, not faults))
            except Exception as e:  # an alternative that does not even read is reported, not raised
                print("- alternative %s: does not check: %s" % (text, e), file=out)
                lines.append((label, text, False))
            out.flush()
    return lines


# ---------------------------------------------------------------- command line

def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("command", choices=("check", "emit", "report", "homogeneity", "solve", "multistep", "swaps",
                                           "closure"))
    p.add_argument("sources", nargs="*")
    p.add_argument("--out")
    p.add_argument("--data", help="a test model's data description, or trov's data base as mkdb --dump writes it "
                                   "(default: a random data base)")
    p.add_argument("--seed", type=int, default=3)
    p.add_argument("--method", default="gragg")
    p.add_argument("--steps", type=int, nargs="+", default=[2, 4, 6])
    p.add_argument("--closure", help="closure and shocks: a Command file's exogenous, endogenous, rest and "
                                     "shock statements (default: the source's exogenous and shock lines)")
    p.add_argument("--shock", action="append", default=[],
                   help="swaps: a shock of the standard shock besides the closure file's (ITEM = [uniform] VALUE)")
    p.add_argument("--tags", default="G", help="swaps: the tags whose alternatives are rerun (G, or GL)")
    a = p.parse_args(argv)
    paths = a.sources or sorted(os.path.join(TROV_SOURCES, f) for f in os.listdir(TROV_SOURCES) if f.endswith(".eq"))
    src = load(paths)
    if a.command == "swaps":
        if a.out:
            with open(a.out, "w") as f:
                swap_report(src, a.data, f, a.tags, a.closure, a.shock)
        else:
            swap_report(src, a.data, tags=a.tags, closure_path=a.closure, shocks=a.shock)
        return 0
    ck = checker_of(src)
    if a.command == "check":
        return 1 if print_check(ck) else 0
    if a.command == "report":
        print_reports(ck)
        return 0
    if a.command == "emit":
        if ck.faults():
            print_check(ck, sys.stderr)
        if ck.m.writer_form is not None:
            text = json.dumps(emit.into_writer_form(ck.m, ck.m.writer_form, ck.results), indent=2) + "\n"
        else:
            d, written = emit.into_trov(ck.m, ck.results, [] if ck.faults() else src.variables)
            text = emit.format_description(d)
            print("groups of %d equations written: %s" % (len(written), ", ".join(written)), file=sys.stderr)
        with open(a.out or ck.m.path, "w") as f:
            f.write(text)
        return 1 if ck.faults() else 0
    data = base_data(ck, a.data, a.seed)
    if a.command == "homogeneity":
        h = homogeneity_summary(ck, data)
        for test, name in (("r", "real"), ("n", "nominal")):
            print("%s: %d rows above 1e-9 of their absolute sum; untested: %s" % (
                name, len(h[test]["bad"]), ", ".join(h[test]["untestable"]) or "none"))
            for label, metric in sorted(h[test]["worst"].items()):
                print("    %-40s %.3g" % (label, metric))
        return 1 if h["r"]["bad"] or h["n"]["bad"] else 0
    sys_ = system.System(ck, data)
    exo, shocks = src.exogenous, src.shocks
    if a.closure:
        cc = closure.CommandClosure(a.closure)
        exo, shocks = cc.exogenous(sys_), cc.shock_list(sys_)
    if a.command == "closure":
        res = closure.structural(sys_, exo)
        print("rows %(rows)d, endogenous columns %(endogenous)d, matched %(matched)d" % res)
        for what in ("unmatched_rows", "unmatched_columns"):
            print("%s: %s" % (what.replace("_", " "), ", ".join(
                "%s %d" % kv for kv in sorted(res[what].items())) or "none"))
        if not closure.square_and_full(res):
            return 1
        cond = closure.conditioning(sys_, exo)
        print("condition number (1-norm, rows and columns scaled) %.3g: n u kappa %.3g; random solve residual %.3g"
              % (cond["kappa"], cond["n"] * EPS * cond["kappa"], cond["residual"]))
        return 0 if cond["n"] * EPS * cond["kappa"] < 1 else 1
    if a.command == "solve":
        vals = sys_.solve(exo, shocks)
    else:
        drv = system.Driver(ck, make_data_for(ck, data), exo, shocks)
        vals, _, _ = drv.extrapolated(system.read_values(ck.m, data), a.method, a.steps)
    for name in sorted(vals, key=lambda n: ck.m.var_number(n)):
        print("%s: %s" % (name, " ".join("%.9g" % x for x in np.asarray(vals[name]).flatten(order="F"))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
