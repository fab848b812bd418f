#!/usr/bin/env python3
"""Path independence of trov's simulations: shocks A and B applied together
from the base (run AB) against A from the base and then B from A's updated
data (runs A and B).

    trov_path_check.py overlay BASE UPDATED OUT
    trov_path_check.py compare HAR_VALUES DESCRIPTION VOCABULARY AB A B

overlay: OUT is the Header Array file BASE with every header that UPDATED
holds taken from UPDATED (an updated data file holds only the coefficients
the simulation changed; the others keep their values on the file the run
started from), by scripts/har_overlay.py.

compare: AB, A and B are folders, each with the run's Solution file
(run.sl4) and the data it ended with (end/: data.har, parm.har, povd.har,
the updated files laid over those it started from). HAR_VALUES is the test
equipment's Header Array reader, DESCRIPTION the model description
(models/trov/trov.json), VOCABULARY its data vocabulary. Then:

- results: every price, quantity and value (VPQ type p, q or v on the
  Solution file; incomes are values), but those the integrability audit
  leaves out (audit_left_out: its committed table), compounded
  over A then B equals AB's: |c - ab| <= 1e-3 max(1, |ab|), where
  c = 100 ((1 + a/100)(1 + b/100) - 1) for a percentage change and a + b
  for an ordinary change (the change type from the Solution file). Results
  are in per cent, so a result below 1 per cent is held to 1e-3 of a
  percentage point, 1e-5 of its level.
- the trade balances (TRADE_BALANCES), ordinary changes of exports less
  imports, the same compounded, within 1e-5 of the exports and imports
  they net at AB's end (the relative bound their flows meet).
- data: every header of the three data files after B equals the same
  header after AB, a real one within |b - ab| <= 1e-3 max(|ab|, 1e-6 M)
  (M the header's largest |ab|), the others exactly, but the history of
  the file (RUN_HEADERS).

The files of the three runs must agree on the variables, their types and
the closure. Each failure is one line; exit status 1 when there is any, 0
otherwise; the last lines count what was compared and give the largest gap
of each group left out."""

import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))

from trov_solution import Solution  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import har_overlay  # noqa: E402  (the overlay a modeller uses between legs)

BOUND = 1e-3
# A change of a difference of two flows (exports less imports) against the
# flows: the bound the flows' own percentage changes meet, 1e-3 of a
# percentage point, is 1e-5 of their value.
FLOW_BOUND = 1e-5
# Data are compared value by value, relative to the value (flows, shares and
# parameters alike), or, near zero, to 1e-6 of the header's largest: a
# single-precision value carries about 7 digits, and a small one that is a
# difference of large ones fewer.
DATA_FLOOR = 1e-6
FILES = ("data.har", "parm.har", "povd.har")
# Headers that each write of a file renews: its creation and history.
RUN_HEADERS = {"XXCD", "XXHS"}

# The prices, quantities and values that are not functions of the start and
# the end of a simulation but of its path, by the model's own equations: the
# integrability audit of the equation checker (tests/checker/audit.py) finds
# the equations whose rows are no derivative of a levels equation both end
# states satisfy, solves for the path gaps their rows imply on these very
# runs, and lists in its committed table (tests/checker/integrability.md)
# the variables whose implied gap exceeds BOUND, with the equations behind
# each. Those are left out here, grouped by their first equation, with that
# equation's reason from the table.
AUDIT = os.path.normpath(os.path.join(HERE, "..", "checker", "integrability.md"))


def audit_left_out(path=AUDIT):
    """{equation: (its reason, [variables])} from the audit's table."""
    reasons, groups, section = {}, {}, False
    with open(path) as f:
        for line in f:
            if line.startswith("## "):
                section = True
                continue
            if not line.startswith("| ") or line.startswith("| equation") or line.startswith("| variable"):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if not section and cells[-1]:
                reasons[cells[0]] = cells[-1]
            elif section:
                first = cells[2].split(",")[0].strip()
                groups.setdefault(first, []).append(cells[0])
    missing = [e for e in groups if e not in reasons]
    if missing or not groups:
        raise ValueError(f"{path}: no left-out variables, or equations without a reason: {missing}")
    return {e: (reasons[e], names) for e, names in groups.items()}


# Ordinary changes of a region's trade balance (exports less imports at
# world prices) by good and in all, checked against the flows (FLOW_BOUND).
TRADE_BALANCES = {"tbal_i": "by good", "tradebal": "in all"}


def overlay(base, updated, out):
    taken, total, added = har_overlay.overlay(base, updated, out)
    print(f"{out}: {taken} of {total} headers from {updated}, {added} added")


def har_json(tool, path):
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "h.json")
        subprocess.run([tool, "--json", out, path], check=True, capture_output=True)
        with open(out) as f:
            return json.load(f)


def gap(x, ref):
    return abs(x - ref) / max(1.0, abs(ref))


def compound(kind, a, b):
    if kind == "p":
        return 100.0 * ((1.0 + a / 100.0) * (1.0 + b / 100.0) - 1.0)
    if kind == "c":
        return a + b
    raise ValueError(f"change type {kind!r}")


def values(heads, vocab, desc, name):
    """The values of the read coefficient NAME on one of the data files
    (HEADS: {file: {header: ...}}), first index fastest, with its dims."""
    number = [c["number"] for c in desc["coefficients"] if (c.get("name") or c.get("storage")) == name]
    row = [r for r in vocab["coefficients"] if [r["coef"]] == number]
    if len(row) != 1:
        raise ValueError(f"{name}: not one read coefficient")
    h = heads[row[0]["file"].lower() + ".har"][row[0]["header"]]
    return h["values"], h["dims"]


def trade_flows(heads, vocab, desc, ngoods, nregions):
    """Per (good, region), first index fastest: its exports and imports at
    world prices, VXWD(i,r,s) summed over destinations s and VIWS(i,s,r)
    over sources s."""
    out = [0.0] * (ngoods * nregions)
    for name, region_at in (("VXWD", 1), ("VIWS", 2)):
        v, dims = values(heads, vocab, desc, name)
        if list(dims[:3]) != [ngoods, nregions, nregions] or len(v) != ngoods * nregions * nregions:
            raise ValueError(f"{name}: dimensions {dims}")
        for i in range(ngoods):
            for a in range(nregions):
                for b in range(nregions):
                    r = a if region_at == 1 else b
                    out[i + ngoods * r] += abs(v[i + ngoods * (a + nregions * b)])
    return out


def compare(tool, desc_path, vocab_path, ab, a, b):
    with open(desc_path) as f:
        desc = json.load(f)
    with open(vocab_path) as f:
        vocab = json.load(f)
    sols = {k: Solution(tool, os.path.join(d, "run.sl4")) for k, d in (("AB", ab), ("A", a), ("B", b))}
    faults = []
    s_ab, s_a, s_b = sols["AB"], sols["A"], sols["B"]
    for k in ("A", "B"):
        s = sols[k]
        if s.names != s_ab.names or s.ncp != s_ab.ncp or s.kind != s_ab.kind or s.vpq != s_ab.vpq:
            faults.append(f"run {k}: its variables, sizes or types differ from AB's")
        if s.exogenous != s_ab.exogenous:
            faults.append(f"run {k}: its closure differs from AB's")
    left_out = {g: (why, [n for n in names if n not in TRADE_BALANCES])
                for g, (why, names) in audit_left_out().items()}
    left_out = {g: v for g, v in left_out.items() if v[1]}
    group = {n: g for g, (_, names) in left_out.items() for n in names}
    for n in list(group) + list(TRADE_BALANCES):
        if n not in s_ab.names or s_ab.vpq[n] not in ("p", "q", "v"):
            faults.append(f"{n}: left out or checked apart, but not a price, quantity or value of the Solution file")
    if faults:
        return faults, ""
    ends = {d: {f: har_json(tool, os.path.join(d, "end", f)) for f in FILES} for d in (ab, b)}

    def results(n):
        kind = s_ab.kind[n]
        for k, (x, y, z) in enumerate(zip(s_ab[n], s_a[n], s_b[n]), 1):
            yield k, x, y, z, compound(kind, y, z)

    core = [n for n in s_ab.names if s_ab.vpq[n] in ("p", "q", "v") and n not in group and n not in TRADE_BALANCES]
    compared, worst = 0, (0.0, "", 0)
    for n in core:
        for k, x, y, z, c in results(n):
            g = gap(c, x)
            compared += 1
            worst = max(worst, (g, n, k))
            if g > BOUND:
                faults.append(f"{n}({k}) [{s_ab.kind[n]} {s_ab.vpq[n]}]: AB {x:.6g}, A {y:.6g} then B {z:.6g} "
                              f"compound to {c:.6g}, gap {g:.3g}")
    # The trade balances, against the flows at AB's end.
    sizes = {n: len(s_ab[n]) for n in TRADE_BALANCES}
    nregions = sizes["tradebal"]
    flows = trade_flows(ends[ab], vocab, desc, sizes["tbal_i"] // nregions, nregions)
    scale = {"tbal_i": flows,
             "tradebal": [sum(flows[i + (len(flows) // nregions) * r] for i in range(len(flows) // nregions))
                        for r in range(nregions)]}
    flow_worst = (0.0, "", 0)
    for n in TRADE_BALANCES:
        if s_ab.kind[n] != "c":
            faults.append(f"{n}: not an ordinary change")
            continue
        for k, x, y, z, c in results(n):
            g = abs(c - x) / max(1.0, scale[n][k - 1])
            compared += 1
            flow_worst = max(flow_worst, (g, n, k))
            if g > FLOW_BOUND:
                faults.append(f"{n}({k}): AB {x:.6g}, A then B {c:.6g}, gap {abs(c - x):.3g} on flows of "
                              f"{scale[n][k - 1]:.6g}")
    data_compared, data_worst = 0, (0.0, "", 0)
    for f in FILES:
        h_ab, h_b = ends[ab][f], ends[b][f]
        if sorted(h_ab) != sorted(h_b):
            faults.append(f"{f}: the headers after B differ from those after AB")
            continue
        for name, h in h_ab.items():
            if name in RUN_HEADERS:
                continue
            if h["type"] != "r" or h_b[name]["type"] != "r":
                if h != h_b[name]:
                    faults.append(f"{f} {name}: not real, and not the same after B as after AB")
                continue
            if h["dims"] != h_b[name]["dims"] or len(h["values"]) != len(h_b[name]["values"]):
                faults.append(f"{f} {name}: dimensions {h_b[name]['dims']} after B, {h['dims']} after AB")
                continue
            floor = DATA_FLOOR * max(map(abs, h["values"]), default=0.0)
            for k, (x, y) in enumerate(zip(h["values"], h_b[name]["values"]), 1):
                den = max(abs(x), floor)
                g = 0.0 if y == x else abs(y - x) / den if den > 0 else math.inf
                data_compared += 1
                data_worst = max(data_worst, (g, f + " " + name, k))
                if g > BOUND:
                    faults.append(f"{f} {name}({k}): {y:.7g} after B, {x:.7g} after AB, gap {g:.3g}")
    left = []
    for g, (_, names) in left_out.items():
        w = max((gap(c, x), n, k) for n in names for k, x, _, _, c in results(n))
        left.append(f"{g} ({' '.join(names)}): largest gap {w[0]:.3g} ({w[1]}({w[2]}))")
    summary = (f"{compared} results of {len(core) + len(TRADE_BALANCES)} variables compared: largest gap "
               f"{worst[0]:.3g} ({worst[1]}({worst[2]})), of the trade balances {flow_worst[0]:.3g} of the flows "
               f"({flow_worst[1]}({flow_worst[2]})); {data_compared} data values compared, largest gap "
               f"{data_worst[0]:.3g} ({data_worst[1]}({data_worst[2]}))\nleft out: " + "; ".join(left))
    return faults, summary


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "overlay":
        overlay(*sys.argv[2:5])
        return 0
    if len(sys.argv) == 8 and sys.argv[1] == "compare":
        faults, summary = compare(*sys.argv[2:8])
        for line in faults:
            print("FAIL: " + line)
        print(summary)
        return 1 if faults else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
