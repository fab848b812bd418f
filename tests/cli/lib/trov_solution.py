"""A Solution file of trov read back through har_values --json, written apart
from the program's reader: every variable of the results (the condensed and
backsolved ones) with the result of each component, from the component
lists of the exogenous, shocked and cumulatively-retained endogenous
components, the shock values and the cumulative solution. Unshocked
exogenous components are 0."""
import json
import os
import subprocess
import tempfile


def headers(tool, path):
    """Every header of a Header Array file: {name: {"type", "dims", "values"}}."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "h.json")
        subprocess.run([tool, "--json", out, path], check=True, capture_output=True)
        with open(out) as f:
            return json.load(f)


def _list(h, counts, name, ncp):
    """A component list: per variable its listed component numbers (from 1).
    A variable listed whole has no entries; one listed in part has its
    component numbers, in increasing order."""
    n = [int(v) for v in h[counts]["values"]]
    items = [int(v) for v in h[name]["values"]] if name in h else []
    out, k = [], 0
    for c, size in zip(n, ncp):
        if c == size:
            out.append(list(range(1, size + 1)))
        else:
            out.append(items[k:k + c])
            k += c
    if k != len(items) or len(n) != len(ncp):
        raise ValueError(f"{name}: {len(items)} entries, {k} used")
    return out


class Solution:
    def __init__(self, tool, path):
        h = headers(tool, path)
        self.h = h
        self.names = [s.strip() for s in h["VARS"]["values"]]
        self.ncp = [int(v) for v in h["VNCP"]["values"]]
        allnames = [s.strip() for s in h["VCNM"]["values"]]
        kind = dict(zip(allnames, [s.strip() for s in h["VCT0"]["values"]]))
        vpq = dict(zip(allnames, [s.strip() for s in h["VPQ0"]["values"]]))
        self.kind = {n: kind[n] for n in self.names}
        self.vpq = {n: vpq[n] for n in self.names}
        exo = _list(h, "OREX", "OREL", self.ncp)
        endo = _list(h, "ORND", "ORNL", self.ncp)
        shocked = _list(h, "SHCK", "SHCL", self.ncp)
        kept = _list(h, "CMND", "CMNL", self.ncp)
        shoc = [float(v) for v in h["SHOC"]["values"]] if "SHOC" in h else []
        cums = [float(v) for v in h["CUMS"]["values"]] if "CUMS" in h else []
        if sum(map(len, shocked)) != len(shoc) or sum(map(len, kept)) != len(cums):
            raise ValueError("shock or result counts differ from their lists")
        self.exogenous, self.values = {}, {}
        ks = kc = 0
        for n, c, ex, en, sh, ke in zip(self.names, self.ncp, exo, endo, shocked, kept):
            if sorted(ex + en) != list(range(1, c + 1)):
                raise ValueError(f"{n}: exogenous and endogenous components do not partition 1..{c}")
            if not set(sh) <= set(ex):
                raise ValueError(f"{n}: a shocked component is not exogenous")
            vals = [None] * c
            for j in ex:
                vals[j - 1] = 0.0
            for j in sh:
                vals[j - 1] = shoc[ks]
                ks += 1
            for j in ke:
                vals[j - 1] = cums[kc]
                kc += 1
            self.exogenous[n] = set(ex)
            self.values[n] = vals

    def __getitem__(self, name):
        return self.values[name]
