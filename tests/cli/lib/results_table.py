#!/usr/bin/env python3
"""The table of trov's main results that the example's Command files write
in the post-sim job (examples/trov/gragg.cmf, johansen.cmf), against the
results of the run's own Solution file.

    results_table.py SOLUTION DUMP TABLE

SOLUTION is the Solution file as `har_values --json` reads it, DUMP the
run's data base as `mkdb --dump --json` writes it (the elements of the
regions, traded goods, endowments and produced goods), TABLE the text file.
The file must hold two tables: per region (rows in the order of the
regions) the columns eqvar, gdpreal, termstrade and tradebal, then per
traded good and region (goods fastest) the column qo; each value, read back
to its 8 significant figures, is the cumulative result of its component on
the Solution file (an exogenous component's shock, or 0). Each failure is one
line; exit status 1 when there is any."""

import json, math, struct, sys
sol = json.load(open(sys.argv[1]))
dump = json.load(open(sys.argv[2]))
f32 = lambda v: struct.unpack("f", struct.pack("f", v))[0]


def written_as(cell, v):
    """The cell is v as the table writes it, 8 significant figures (1PG15.8):
    equal once rounded to single precision, or within half a unit of the
    eighth figure (8 figures do not always single out a single-precision
    value)."""
    if f32(cell) == f32(v):
        return True
    if v == 0:
        return False
    return abs(cell - v) <= 0.5000001 * 10.0 ** (math.floor(math.log10(abs(v))) - 7)


faults = []

def elements(header):
    return [str(x).strip() for x in dump["SETS"][header]["values"]]

regions, traded = elements("S001"), elements("S002")
allgoods = elements("S006") + elements("S007")   # the endowments, then the produced goods

def listed(count_h, list_h, ncomp):
    counts, flat, at, out = sol[count_h]["values"], sol.get(list_h, {"values": []})["values"], 0, []
    for c, n in zip(counts, ncomp):
        if c == n:
            out.append(list(range(1, n + 1)))
        else:
            out.append(list(flat[at:at + c]))
            at += c
    return out

names = [str(x).strip() for x in sol["VARS"]["values"]]
ncomp = sol["VNCP"]["values"]
kept, shocked = listed("CMND", "CMNL", ncomp), listed("SHCK", "SHCL", ncomp)
cums, shoc = sol["CUMS"]["values"], sol["SHOC"]["values"]
result, at, sat = {}, 0, 0
for name, n, ret, sh in zip(names, ncomp, kept, shocked):
    v = [0.0] * n
    for k in sh:
        v[k - 1] = shoc[sat]
        sat += 1
    for k in ret:
        v[k - 1] = cums[at]
        at += 1
    result[name] = v

want = [(["eqvar", "gdpreal", "termstrade", "tradebal"],
         [(r, [result[c][k] for c in ("eqvar", "gdpreal", "termstrade", "tradebal")]) for k, r in enumerate(regions)]),
        (["qo"], [("%s:%s" % (g, r), [result["qo"][allgoods.index(g) + len(allgoods) * k]])
                  for k, r in enumerate(regions) for g in traded])]
lines = open(sys.argv[3]).read().split("\n")
tables, cur = [], None
for line in lines:
    s = line.strip()
    if s.startswith("! Table with"):
        cur = {"columns": None, "rows": []}
        tables.append(cur)
    elif cur is not None and s and not s.startswith("!"):
        cells = [c.strip() for c in s.rstrip(",").split(",")]
        if cur["columns"] is None:
            cur["columns"] = cells[1:]
        else:
            cur["rows"].append((cells[0], cells[1:]))
if len(tables) != 2:
    faults.append("%d tables, not 2" % len(tables))
for (cols, rows), got in zip(want, tables):
    if got["columns"] != cols:
        faults.append("columns %s, not %s" % (got["columns"], cols))
    if [r for r, _ in got["rows"]] != [r for r, _ in rows]:
        faults.append("rows %s, not %s" % ([r for r, _ in got["rows"]], [r for r, _ in rows]))
        continue
    for (label, cells), (_, values) in zip(got["rows"], rows):
        for c, cell, v in zip(cols, cells, values):
            if not written_as(float(cell), v):
                faults.append("%s of %s: %s in the table, %r on the Solution file" % (c, label, cell, v))
for f in faults[:20]:
    print("FAIL: the table of results: " + f)
if not faults:
    print("the table of results: %d regions and %d traded goods, as on the Solution file" % (len(regions), len(traded)))
sys.exit(1 if faults else 0)
