"""A Solution file of the program read back (through `har_values --json`,
the program's own Header Array reader): the variables of its results
(VARS) with their component counts (VNCP); the cumulatively retained
endogenous components of each (CMND counts, CMNL their component numbers
for a variable that is only partly retained, PCUM their start in CUMS) and
their results (CUMS); the shocked components (SHCK, SHCL, PSHK) and their
shocks (SHOC). A list header (CMNL, SHCL, ORNL, OREL) names components only
for the variables it holds in part; a variable held whole has all its
components, in order."""

import json
import os
import subprocess
import tempfile

import numpy as np


def har_json(har_values, path):
    """Every header of a Header Array file, as har_values writes them."""
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "h.json")
        subprocess.run([har_values, "--json", out, path], check=True, capture_output=True)
        with open(out) as f:
            return json.load(f)


def values(h):
    return list(h["values"])


def component_lists(heads, count_header, list_header):
    """Per variable name: its component numbers (from 1) in a list, in the
    order of the file."""
    names = [x.strip() for x in values(heads["VARS"])]
    ncomp = values(heads["VNCP"])
    counts = values(heads[count_header])
    listed = values(heads[list_header]) if list_header in heads else []
    out, pos = {}, 0
    for name, n, c in zip(names, ncomp, counts):
        if c == 0:
            continue
        if c == n:
            out[name] = list(range(1, n + 1))
        else:
            out[name] = [int(k) for k in listed[pos:pos + c]]
            pos += c
            if len(out[name]) != c or not all(1 <= k <= n for k in out[name]):
                raise ValueError("%s: the components of %s run past the list" % (list_header, name))
    return out


class Solution:
    """results[name]: {component number (from 1): cumulative result} of the
    retained endogenous components; shocks[name]: {component: shock}."""

    def __init__(self, har_values, path):
        heads = har_json(har_values, path)
        self.heads = heads
        self.ncomp = dict(zip((x.strip() for x in values(heads["VARS"])), values(heads["VNCP"])))
        cums = values(heads["CUMS"])
        starts = dict(zip((x.strip() for x in values(heads["VARS"])), values(heads["PCUM"])))
        self.results = {}
        for name, comps in component_lists(heads, "CMND", "CMNL").items():
            p = starts[name] - 1
            self.results[name] = {k: float(cums[p + j]) for j, k in enumerate(comps)}
        shoc = values(heads["SHOC"])
        pshk = dict(zip((x.strip() for x in values(heads["VARS"])), values(heads["PSHK"])))
        self.shocks = {}
        for name, comps in component_lists(heads, "SHCK", "SHCL").items():
            p = pshk[name] - 1
            self.shocks[name] = {k: float(shoc[p + j]) for j, k in enumerate(comps)}
        self.endogenous = component_lists(heads, "ORND", "ORNL")
        self.exogenous = component_lists(heads, "OREX", "OREL")

    def count(self):
        return sum(len(v) for v in self.results.values())


def flat(array):
    """A variable's values, first argument fastest (component k at k - 1)."""
    return np.asarray(array, dtype=np.float64).flatten(order="F")
