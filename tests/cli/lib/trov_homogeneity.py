"""The homogeneity tests of trov read back from their report files, for
trov_homogeneity.sh: the check of the equations (every block's summary and
rows) and the homogeneity simulation (every tested variable's metrics).

What is expected comes from the model description (models/trov/trov.json)
and from the algebra of the equations, not from the program:
- the variables of the VPQ type "u" (unspecified) are exactly those of
  UNSPECIFIED, the shares' update partners that are minus the change of a
  total (the change of its reciprocal): they fall where a value or quantity
  rises, which no class of the tests describes; both tests list them, and
  the simulation's own results show them falling by 1 per cent where their
  total rises;
- the blocks the check cannot test are exactly those holding one of them or
  a moving change variable without levels values, and the simulation leaves
  exactly those variables untested;
- every other block has MaxErrMet at most 1e-5 and every other metric of
  the simulation is at most 1e-4, except where the model's own algebra is
  not homogeneous (INHERENT below), whose rows are checked against their
  closed forms instead.

    trov_homogeneity.py check real|nominal DESCRIPTION HAR_VALUES REPORT LOG CVL_JSON
    trov_homogeneity.py sim real|nominal DESCRIPTION HAR_VALUES RESULT LOG SOLUTION
"""
import json
import os
import subprocess
import tempfile
import sys

import numpy as np

MOVES = {"r": "qv", "n": "pv"}

# The variables whose class no VPQ type describes, with their totals and the
# tests whose results they are checked in: each is minus the percentage
# change of its total, so it moves by -1 per cent in a test that moves the
# total by 1 per cent (the value of a source's revenue in both tests, its
# quantity in the real one) and stays where the total stays. A stratum's
# earnings hold its transfers, which the real test moves with the region's
# income (vhhearn, SIM_INHERENT): there recipearntot is no -1 and is not checked.
UNSPECIFIED = {
    "recipearntot": ("a stratum's earnings (E_denomshr)", {"n": -1.0}),
    "recipsrcrev": ("a source's revenue (E_denomrevshr)", {"r": -1.0, "n": -1.0}),
    "recipsrcqty": ("a source's quantity (E_denomqshr)", {"r": -1.0, "n": 0.0}),
}

# Blocks whose rows are not homogeneous by the model's own algebra, per test,
# with the reason; their rows are checked by ROW_RULES. Everything else must
# be homogeneous.
INHERENT = {
    "r": {
        "E_wpovTransfer": "the price of transfers follows the region's income (a value)",
        "POVREALTRANSF": "the real earnings of transfers: their price follows the region's income",
        "pftrans": "the poverty price of transfers is the region's income",
        "CNTEarn": "the earnings part of a count's change: earnings against income, which moves; "
                   "its cost-of-living part (CNTCOL) cancels it",
        "CNTCOL": "the cost-of-living part of a count's change: income against the true cost of living",
        "RHCEarn": "the region's earnings part, as CNTEarn",
        "RHCCOL": "the region's cost-of-living part, as CNTCOL",
        "BYSTRAT": "the strata's parts of RHCEarn",
        "BYEINGS": "the earnings kinds' parts of RHCEarn",
    },
    "n": {},
}


def har(tool, path, header=None, labels=False):
    if header is None:
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "h.json")
            subprocess.run([tool, "--json", out, path], capture_output=True, check=True)
            return json.load(open(out))
    cmd = [tool, path, header] + (["--labels"] if labels else [])
    out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
    return [l for l in out.splitlines() if l and not l.startswith(" ")]


failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}" if detail else what)


def in_system(desc):
    return [v for v in desc["variables"] if v["status"] in ("b", "c")]


def unspecified_variables(desc):
    return {v["number"] for v in in_system(desc) if v["vpq"] == "u"}


def untestable_variables(desc, test):
    """Change variables of a class that moves in the test, without levels,
    and the variables of no class."""
    return {v["number"] for v in in_system(desc)
            if v["change"] == "c" and v["vpq"] in MOVES[test] and v.get("levels") is None} | \
        unspecified_variables(desc)


def listed_after(log, head):
    """The names listed (four blanks and a name) after each heading HEAD."""
    listed, lines = set(), log.splitlines()
    for i, line in enumerate(lines):
        if head in line:
            mine = set()
            for l in lines[i + 1:]:
                if l.strip() and l.startswith("    ") and len(l.split()) == 1:
                    mine.add(l.strip())
                elif mine:
                    break
            listed |= mine
    return listed


def check_unspecified(desc, log):
    names = {v["name"] for v in in_system(desc) if v["number"] in unspecified_variables(desc)}
    check("the variables of VPQ type u", names == set(UNSPECIFIED), f"{sorted(names)}, expected {sorted(UNSPECIFIED)}")
    check("no other VPQ type", all(v["vpq"] in "vpqnu" for v in in_system(desc)))
    listed = listed_after(log, " Variables with unspecified VPQ Type ")
    check("unspecified variables listed", listed == names, f"{sorted(listed)}, expected {sorted(names)}")


def f_order(values, dims):
    return np.asarray(values, dtype=float).reshape(dims, order="F")


def check_equations(test, desc, tool, report, log, cvl):
    cond = [e for e in desc["equations"] if e["status"] == "c"]
    h = har(tool, report)
    summary = f_order(h["0000"]["values"], h["0000"]["dims"])
    check("blocks", summary.shape == (len(cond), 5), f"summary {summary.shape}, {len(cond)} condensed blocks")
    check_unspecified(desc, log)
    # Untestable blocks: those with a submatrix of a moving change variable
    # without levels or of a variable of no class.
    bad_vars = untestable_variables(desc, test)
    want_untested = {e["name"] for e in cond if any(s["variable"] in bad_vars for s in e["submatrices"])}
    untested = set()
    rows = {}
    for k, e in enumerate(cond, start=1):
        hdr = f"{k:04d}"
        long = har(tool, report, hdr, True)[0]
        check(f"{hdr} names its block", long.split()[1] == e["name"], f"{long} is not {e['name']}")
        d = h[hdr]
        a = f_order(d["values"], d["dims"])
        rows[e["name"]] = a  # [..., 0] EqSum, 1 EqRatio, 2 SumABSTerms, 3 AllTerm1Not0
        if summary[k - 1, 0] != 1.0:
            untested.add(e["name"])
    check("untested blocks", untested == want_untested, f"{sorted(untested)}, expected {sorted(want_untested)}")
    inherent = INHERENT[test]
    for k, e in enumerate(cond):
        name, met = e["name"], summary[k, 1]
        if name in untested:
            continue
        if name in inherent:
            check(f"{name}: not homogeneous by the model's algebra", met > 1e-5, f"MaxErrMet {met}")
        elif name in MERGED.get(test, {}):
            continue
        else:
            check(f"{name}: MaxErrMet {met:.3g} at most 1e-5", abs(met) <= 1e-5)
    row_rules(test, rows, cvl)
    return sorted(untested)


# In the real test a poverty count's own row keeps one moving term, income's,
# whose coefficient the compiled code forms in single precision as the
# difference of the count's earnings and cost-of-living parts: the row's sum
# is that difference's rounding, and the row's absolute sum (the rounding
# again) is no measure of the terms that cancel. Its sum is held to 1e-5 of
# the sum of those terms' absolute values, in the original form of the row,
# from the base's coefficients (the data-only run's CVL file): for C_STRATA
# STRATHCOUNT/100 (sum over f of |POVELAS| + |TOTPOVELAST|), for c_HCREG
# REGHCOUNT/100 (sum over k of POVSHR times the sum over f of |POVELAS|, plus
# |NATLPOVELAST|).
MERGED = {"r": ("C_STRATA", "c_HCREG")}


def merged_scales(cvl):
    def coef(number):
        h = cvl["%04d" % number]
        return f_order(h["values"], h["dims"])
    strath, reghc, c210, povshr, tot, natl = (coef(n) for n in (201, 202, 210, 211, 212, 214))
    absc = np.abs(c210).sum(axis=1)                      # (i,k,r)
    return {"C_STRATA": np.transpose(strath, (0, 2, 1)) / 100 * (absc + np.abs(tot)),
            "c_HCREG": reghc / 100 * ((povshr * absc).sum(axis=1) + np.abs(natl))}


def close(a, b, scale):
    return np.all(np.abs(np.asarray(a) - np.asarray(b)) <= 1e-5 * np.maximum(1.0, scale))


def row_rules(test, rows, cvl):
    """The non-homogeneous blocks' rows in closed form: S per row."""
    def S(name):
        return rows[name][..., 0]

    def A(name):
        return rows[name][..., 2]

    scales = merged_scales(cvl) if MERGED.get(test) else {}
    for name in MERGED.get(test, ()):
        s, scale = rows[name][..., 0], scales[name]
        check(f"{name}: shapes", s.shape == scale.shape, f"{s.shape} and {scale.shape}")
        if s.shape == scale.shape:
            check(f"{name}: S at most 1e-5 of the terms that cancel", np.all(np.abs(s) <= 1e-5 * scale),
                  f"largest |S|/scale {np.max(np.abs(s) / np.maximum(scale, 1e-30))}")
    if test != "r":
        return
    # Transfers follow the region's income: only the income term moves, S = -1.
    for name in ("E_wpovTransfer", "POVREALTRANSF", "pftrans"):
        s, a = S(name), A(name)
        check(f"{name}: S = -1 in every row", close(s, -1.0, a), f"S from {s.min()} to {s.max()}")
    # The earnings and cost-of-living parts of a count's change cancel (the
    # count's own row, C_STRATA or c_HCREG, is homogeneous), and the strata's
    # and the earnings kinds' parts add up to the region's earnings part.
    for earn, col in (("CNTEarn", "CNTCOL"), ("RHCEarn", "RHCCOL")):
        check(f"{earn} + {col} = 0 row by row", close(S(earn) + S(col), 0.0, A(earn) + A(col)),
              f"largest {np.abs(S(earn) + S(col)).max()}")
    for part in ("BYSTRAT", "BYEINGS"):
        total = S(part).sum(axis=1)
        check(f"{part} sums to RHCEarn", close(total, S("RHCEarn"), A(part).sum(axis=1)),
              f"largest {np.abs(total - S('RHCEarn')).max()}")
        check(f"{part}: rows move", np.abs(S("RHCEarn")).max() > 1e-5)


# Variables of the homogeneity simulation whose results the model's algebra
# moves off homogeneity (the consequences of INHERENT), with the reason.
SIM_INHERENT = {
    "r": {
        "wpov": "the price of transfers follows the region's income",
        "pfact": "as wpov",
        "povinc": "the real earnings of transfers, as wpov",
        "vhhearn": "the earnings from transfers, as wpov",
        "vhhinc": "a stratum's income holds its transfers",
        "qhhinc": "a stratum's real income, as vhhinc",
        "hcstratum": "a stratum's count, moved by its real income from transfers",
        "hcregion": "a region's count, as hcstratum",
        "hcs_all": "as hcstratum",
        "hcr_all": "as hcregion",
        "hcs_earn": "a part of a count's change (CNTEarn)",
        "hcs_col": "a part of a count's change (CNTCOL)",
        "hcr_earn": "a part of a count's change (RHCEarn)",
        "hcr_col": "a part of a count's change (RHCCOL)",
        "hcr_bystrat": "a part of RHCEarn (BYSTRAT)",
        "hcr_byinc": "a part of RHCEarn (BYEINGS)",
    },
    "n": {},
}


def solution_results(tool, solution):
    """The cumulative results of the endogenous variables of a Solution file
    (all endogenous components retained): {name: array in component order}."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import trov_solution
    s = trov_solution.Solution(tool, solution)
    return {n: np.asarray(s[n], dtype=float) for n in s.names if None not in s[n]}


def levels_before(desc, tool, solution):
    """The levels values before the simulation of every in-system variable
    that has them, from the Solution file ("LEVB": those variables in
    variable order, all their components)."""
    sl = har(tool, solution)
    ncp = dict(zip([s.strip() for s in sl["VARS"]["values"]], [int(c) for c in sl["VNCP"]["values"]]))
    levb = sl["LEVB"]["values"]
    out, k = {}, 0
    for v in in_system(desc):
        if v.get("levels") is not None:
            out[v["name"]] = np.asarray(levb[k:k + ncp[v["name"]]], dtype=float)
            k += ncp[v["name"]]
    check("levels values", k == len(levb), f"{k} components with levels, LEVB holds {len(levb)}")
    return out


# Change variables without levels values that are the regions' sums of
# change variables with them: the world's equivalent variation and its
# decomposed twin.
WORLD_SUMS = {"eqvarwld": "eqvar", "eqvarsumwld": "eqvarsum"}


def check_simulation(test, desc, tool, result, log, solution):
    h = har(tool, result)
    vs = in_system(desc)
    levels = levels_before(desc, tool, solution)
    untested = untestable_variables(desc, test)
    tested = [v for v in vs if v["number"] not in untested]
    summary = f_order(h["0000"]["values"], h["0000"]["dims"])
    check("tested variables", summary.shape == (len(tested), 3),
          f"summary {summary.shape}, {len(tested)} tested variables expected")
    if summary.shape != (len(tested), 3):
        return
    names = har(tool, result, "0000", True)[2].split()[1:]
    check("tested variables by name", [n[:6] for n in names] == [v["name"][:6] for v in tested])
    inherent = SIM_INHERENT[test]
    details = 0
    for k, v in enumerate(tested):
        n = v["name"]
        hdr = f"{v['number']:04d}"
        mets = [summary[k, 0]]
        if hdr in h:
            d = f_order(h[hdr]["values"], [int(np.prod(h[hdr]["dims"][:-1])), 3])
            mets += list(d[:, 0])
            details += 1
            sim, exp = d[:, 1], d[:, 2]
            moves = v["vpq"] in MOVES[test]
            if v["change"] == "p":
                check(f"{n}: expected results", np.all(exp == (1.0 if moves else 0.0)))
        worst = max(abs(m) for m in mets)
        # A change variable's metric is in its own units: 1e-4 of its move by
        # 1 per cent (its levels value over 100), as for a percentage change.
        # The world's equivalent variations have no levels values of their
        # own; each is the sum of the regions' (EVWLD, WORLDEV), so its move
        # by 1 per cent is the sum of theirs.
        unit = 1.0
        if v["change"] == "c" and n in levels:
            unit = max(1.0, float(np.abs(levels[n]).max()) / 100)
        elif v["change"] == "c" and WORLD_SUMS.get(n) in levels:
            unit = max(1.0, float(np.abs(levels[WORLD_SUMS[n]]).sum()) / 100)
        if n in inherent:
            check(f"{n}: moved off homogeneity by the model's algebra", worst > 1e-4 * unit, f"largest metric {worst}")
        else:
            check(f"{n}: metrics at most 1e-4 of 1 per cent (largest {worst:.3g}, unit {unit:.3g})",
                  worst <= 1e-4 * unit)
    check("detail headers", details > 0)
    check_unspecified(desc, log)
    unspecified = unspecified_variables(desc)
    listed = listed_after(log, " VARIABLE(CHANGE) without ORIG_LEVEL value ")
    want = {v["name"] for v in vs if v["number"] in untested - unspecified}
    check("change variables without levels listed", listed == want, f"{sorted(listed)}, expected {sorted(want)}")
    # What the simulation leaves untested for want of a class: each of these
    # is minus the change of its total, which moves by 1 per cent where
    # the test moves it (the Solution file's results).
    results = solution_results(tool, solution)
    for name, (total, moves) in UNSPECIFIED.items():
        if test not in moves:
            continue
        want_move = moves[test]
        r = results.get(name)
        check(f"{name}: in the results", r is not None)
        if r is not None:
            check(f"{name}, minus the change of {total}: {want_move:g} per cent", close(r, want_move, 1.0),
                  f"from {np.min(r)} to {np.max(r)}")
    return sorted(want | {v["name"] for v in vs if v["number"] in unspecified})


def main():
    kind, test, desc_path, tool, path, log_path = sys.argv[1:7]
    test = test[0]
    desc = json.load(open(desc_path))
    log = open(log_path).read()
    if kind == "check":
        left = check_equations(test, desc, tool, path, log, json.load(open(sys.argv[7])))
        what = "blocks untested"
    else:
        left = check_simulation(test, desc, tool, path, log, sys.argv[7])
        what = "variables untested"
    if failures:
        print("\n".join("FAIL: " + f for f in failures))
        sys.exit(1)
    print(f"{kind} {test}: homogeneous but for the model's own non-homogeneous "
          f"{'blocks' if kind == 'check' else 'variables'} ({len((INHERENT if kind == 'check' else SIM_INHERENT)[test])}); "
          f"{what} (change variables without levels): {' '.join(left) or 'none'}")


if __name__ == "__main__":
    main()
