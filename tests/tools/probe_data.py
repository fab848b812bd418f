"""Random data sets for the routine probes (formula_probe, submatrix_probe):
set sizes that respect the subset relations of trov's description, as
distinct as those relations allow, random subset maps and random values of
every coefficient, and their forms for a probe's request and for the
transcript evaluator (tests/transcript).

The data sets by seed: seeds 1 and 2 mod 4, positive values; 3 mod 4, a
third of the values zero and the zero-by-zero default 0.25; 0 mod 4, four
sets empty and a tenth of the values zero.
"""

import ast
import json
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "transcript"))
import transcript  # noqa: E402

FIXED = {36: 3, 37: 2}  # sets whose elements the model fixes
# Single-precision accuracy: |c - t| <= RTOL max(1, |t|), the routines rounding
# to single precision where the evaluator computes in double.
RTOL = 2e-5
# Coefficients drawn from another range in the data sets without zeros:
# aQPUP above c00187, so that the logarithm of routine 165 has a positive
# argument there (with zeros it is not, and its error is compared).
RANGES = {190: (4.5, 8.0)}
# Sets that stand side by side in many arrays: distinct sizes within each group.
DISTINCT = [(1, 2, 3, 6, 7, 8, 9), (1, 4, 5), (1, 30, 33, 34, 35), (1, 12, 13), (1, 18, 19), (1, 24, 25, 26)]


def draw_sizes(model, rng, empty=0):
    """Set sizes: a set holding others is larger than each of them, by 1 to 4;
    within each group of DISTINCT the sizes differ where the relations let
    them."""
    nsets = len(model.d["sets"])
    inside = {s: set() for s in range(1, nsets + 1)}
    for small, big in model.subsets.values():
        if small is not None and big is not None and small != big:  # a set within itself holds no other
            inside[big].add(small)
    peers = {s: set() for s in range(1, nsets + 1)}
    for g in DISTINCT:
        for s in g:
            peers[s].update(x for x in g if x != s)
    # the sets whose elements the model fixes, and those it lists
    fixed = dict(FIXED)
    fixed.update({x["number"]: len(x["elements"]) for x in model.d["sets"] if isinstance(x.get("elements"), list)})
    sizes = {}

    def size(s, depth=0):
        if s in sizes:
            return sizes[s]
        if depth > nsets:
            raise ValueError("subset relations form a cycle at set %d" % s)
        below = [size(x, depth + 1) for x in sorted(inside[s])]
        if s in fixed:
            sizes[s] = fixed[s]
            return sizes[s]
        low = max(below) + 1 if below else 2
        taken = {sizes[p] for p in peers[s] if p in sizes}
        free = [n for n in range(low, low + 4) if n not in taken]
        sizes[s] = int(rng.choice(free)) if free else low
        return sizes[s]
    for s in range(1, nsets + 1):
        size(s)
    if empty:
        # sets that hold no other and are no subset's big set, nor fixed
        bigs = {big for _, big in model.subsets.values()}
        leaves = [s for s in range(1, nsets + 1) if not inside[s] and s not in fixed and s not in bigs]
        for s in rng.choice(leaves, size=empty, replace=False):
            sizes[int(s)] = 0
    return sizes


def draw_maps(model, sizes, rng):
    maps = {}
    for number, (small, big) in sorted(model.subsets.items()):
        if big is None:
            continue
        if small == big:  # a set within itself: each element in its own place
            maps[number] = list(range(1, sizes[big] + 1))
            continue
        n = sizes[small] if small is not None else min(2, sizes[big])
        n = min(n, sizes[big])
        maps[number] = [int(x) + 1 for x in rng.choice(sizes[big], size=n, replace=False)]
    return maps


def draw_values(model, sizes, rng, zeros):
    values = {}
    for c in model.d["coefficients"]:
        shape = []
        for a in c.get("args") or []:
            shape.append(a["fixed"] if isinstance(a, dict) else sizes[a])
        n = int(np.prod(shape)) if shape else 1
        if c["type"] == "i":
            v = rng.integers(-1, 4, size=n).astype(np.float64)
        else:
            low, high = RANGES.get(c["number"], (0.5, 4.0)) if not zeros else (0.5, 4.0)
            v = rng.uniform(low, high, size=n).astype(np.float32).astype(np.float64)
        if zeros:
            v[rng.random(n) < zeros] = 0.0
        values[c["number"]] = (shape, v)
    return values


def data_sets(model, seeds):
    out = []
    for seed in seeds:
        rng = np.random.default_rng(seed)
        kind = seed % 4
        sizes = draw_sizes(model, rng, empty=4 if kind == 0 else 0)
        maps = draw_maps(model, sizes, rng)
        values = draw_values(model, sizes, rng, zeros={3: 0.35, 0: 0.1}.get(kind, 0.0))
        out.append((seed, sizes, maps, values, 0.25 if kind == 3 else 0.0))
    return out


def cvl_data_set(model, cvl, label="synthetic"):
    """The state a run leaves in its CVL file (`har_values --json`) as a data
    set: set sizes (SSZ), subset maps (SSMS, SSMP, SSLS) and every coefficient
    under its four-digit number (zero when the file has none)."""
    size, start, ssmp, small = (cvl[h]["values"] for h in ("SSZ", "SSMS", "SSMP", "SSLS"))
    sizes = {k + 1: n for k, n in enumerate(size)}
    maps = {k + 1: ssmp[start[k] - 1:start[k] - 1 + size[small[k] - 1]] for k in range(len(small))}
    values = {}
    for c in model.d["coefficients"]:
        shape = [a["fixed"] if isinstance(a, dict) else sizes[a] for a in c.get("args") or []]
        n = int(np.prod(shape)) if shape else 1
        h = cvl.get("%04d" % c["number"])
        v = np.array(h["values"], dtype=np.float64) if h is not None else np.zeros(n)
        values[c["number"]] = (shape, v)
    return (label, sizes, maps, values, 0.0)


class Absolute(transcript.Evaluator):
    """The formula on the absolute values of its operands, every difference
    taken as a sum; a guarded division by zero gives 1 as in the routines."""

    def element(self, name, args, env):
        return abs(super().element(name, args, env))

    def value(self, node, env, res, divs):
        if isinstance(node, ast.Constant):
            return abs(float(node.value))
        if isinstance(node, ast.UnaryOp):
            return self.value(node.operand, env, res, divs)
        if isinstance(node, ast.BinOp):
            a = self.value(node.left, env, res, divs)
            b = self.value(node.right, env, res, divs)
            if isinstance(node.op, (ast.Add, ast.Sub)):
                return a + b
            if isinstance(node.op, ast.Mult):
                return a * b
            return a / b if b != 0.0 else 1.0
        return super().value(node, env, res, divs)


def f32(x):
    return float(np.float32(x))


def close(c, t, rtol=None):
    """A program's single-precision value c against the evaluator's double t."""
    t = f32(t)
    return c == t or (np.isnan(c) and np.isnan(t)) or abs(c - t) <= (rtol or RTOL) * max(1.0, abs(t))


def request_data(sizes, maps, values):
    """The data as a probe's request reads it (tools/probe_data.h)."""
    return {"sizes": {str(k): v for k, v in sizes.items()},
            "maps": {str(k): v for k, v in maps.items()},
            "values": {str(k): v.tolist() for k, (_, v) in values.items()}}


def evaluator_data(model, sizes, maps, values, zdzval=0.0, kzc=False):
    """The data as the transcript evaluator takes it, and its dump (JSON)."""
    storage = {c["number"]: c.get("storage") for c in model.d["coefficients"]}
    dump = {"sizes": sizes, "maps": maps, "options": {"zdzval": zdzval, "kzc": kzc},
            "values": {storage[k]: {"shape": shape, "data": v.tolist()} if shape else float(v[0])
                       for k, (shape, v) in values.items()}}
    return transcript.Data.from_dump(json.loads(json.dumps(dump))), dump


def numbers_of(text):
    """Routine numbers from a list such as 1-185,190."""
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.extend(range(int(a), int(b or a) + 1))
    return out
