"""Compares trov's compiled statement routines of the reads-and-formulas part,
one at a time, with the transcript evaluator (tests/transcript).

    python3 compare.py --probe build/tests/formula_probe [--routines 1-185] [--seeds 1,2,3,4] [--keep DIR]

For every routine the probe lists (or those asked for) and every data set,
the routine runs in C++ (formula_probe) and in the evaluator on the same data:
random set sizes that respect the subset relations, as distinct as those
relations allow, random subset maps, and random values of every coefficient.
The data sets: two of positive values; one where a third of the values are
zero and the zero-by-zero default is 0.25; one where some sets are empty and
a tenth of the values zero. Every element the routine writes must agree to
single-precision accuracy: |c - t| <= 2e-5 max(1, |t|), the routines rounding
to single precision where the evaluator computes in double; every other
element must keep its value bit for bit. The first arithmetic error (code,
division or logarithm, indices, operands), the zero-by-zero count, the
failing positions of an assertion and the flags of a set formula must agree.
With --mkdb and --vocabulary, the set-size formulas and the two size
assertions also run one after the other on the sets of the data bases that
tests/tools/mkdb writes: they must hold on its base and the assertion on
the demanded goods (line 321) must fail on its base made with --break-size,
in the program as in the evaluator.

Prints one line per disagreement and exits 1 when there is any.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from probe_data import RTOL, close, data_sets, evaluator_data, numbers_of, request_data, transcript  # noqa: E402


class Comparison:
    def __init__(self, model, routines, probe, keep=None):
        self.model, self.probe, self.keep = model, probe, keep
        self.by_number = {r.number: r for r in routines if r.kind in ("formula", "assertion", "setformula")}
        self.problems = []

    def say(self, seed, n, text):
        self.problems.append("data set %d, routine %d: %s" % (seed, n, text))

    def run(self, numbers, sets):
        for seed, sizes, maps, values, zdzval in sets:
            self.one_data_set(numbers, seed, sizes, maps, values, zdzval)
        return self.problems

    def one_data_set(self, numbers, seed, sizes, maps, values, zdzval):
        data, dump = evaluator_data(self.model, sizes, maps, values, zdzval)
        asked = []
        for n in numbers:
            r = self.by_number.get(n)
            if r is None:
                self.say(seed, n, "the transcript has no such routine")
                continue
            w = {"routine": n, "coef": r.head.get("coef_no")}
            if r.kind == "setformula":
                w.update(subset=r.head["subset"], within=r.head["enclosing"])
            asked.append(w)
        request = dict(request_data(sizes, maps, values), zdzval=zdzval, routines=asked)
        with tempfile.TemporaryDirectory() as tmp:
            where = self.keep or tmp
            req, res = os.path.join(where, "request-%d.json" % seed), os.path.join(where, "result-%d.json" % seed)
            with open(req, "w") as f:
                json.dump(request, f)
            if self.keep:
                with open(os.path.join(where, "dump-%d.json" % seed), "w") as f:
                    json.dump(dump, f)
            p = subprocess.run([self.probe, req, res], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if p.returncode != 0:
                self.problems.append("data set %d: the probe failed (%d): %s" % (seed, p.returncode, p.stdout[-2000:]))
                return
            with open(res) as f:
                results = json.load(f)["results"]
        for out in results:
            n = out["routine"]
            if out.get("missing"):
                self.say(seed, n, "the program has no such routine")
                continue
            if "stopped" in out:
                self.say(seed, n, "the routine stopped the run: %s" % out["stopped"].strip())
                continue
            r = self.by_number[n]
            res = transcript.evaluate(self.model, r, data)
            self.compare(seed, n, r, out, res, values)

    def compare(self, seed, n, r, out, res, values):
        self.compare_error(seed, n, out["error"], res.error)
        if out["error"] is None and res.error is None:
            nzdz = max(out["nzdz"], 0)
            if nzdz != res.nzdz:
                self.say(seed, n, "%d zero-by-zero defaults, the transcript %d" % (nzdz, res.nzdz))
        if r.kind == "assertion":
            if len(out["failed"]) != len(res.failed):
                self.say(seed, n, "fails at %d positions, the transcript at %d" % (len(out["failed"]), len(res.failed)))
            return
        if r.kind == "setformula":
            if out["flags"] != res.flags:
                self.say(seed, n, "flags %s, the transcript %s" % (out["flags"], res.flags))
            return
        shape, before = values[r.head["coef_no"]]
        got = np.array(out["values"], dtype=np.float64)
        want = np.asarray(res.values, dtype=np.float64).flatten(order="F")
        if got.shape != want.shape:
            self.say(seed, n, "%d values, the transcript %d" % (got.size, want.size))
            return
        written = np.zeros(got.size, dtype=bool)
        for pos in res.written:
            k, stride = 0, 1
            for p, e in zip(pos, shape):
                k += (p - 1) * stride
                stride *= e
            written[k] = True
        bad = []
        for k in range(got.size):
            c, t = got[k], (want[k] if written[k] else before[k])
            if np.isnan(c) and np.isnan(t):
                continue
            ok = abs(c - t) <= RTOL * max(1.0, abs(t)) if written[k] else c == t
            if not ok:
                bad.append("element %d: %r, %s %r" % (k + 1, c, "the transcript" if written[k] else "kept", t))
        if bad:
            self.say(seed, n, "%d of %d elements differ; %s" % (len(bad), got.size, "; ".join(bad[:4])))

    def compare_error(self, seed, n, got, want):
        if got is None and want is None:
            return
        if got is None or want is None:
            self.say(seed, n, "error %s, the transcript %s" % (got, want))
            return
        same = got["code"] == want["code"]
        same = same and [tuple(x) for x in got["indices"]] == [tuple(x) for x in want["indices"]]
        if want["code"] == 32:
            same = same and got.get("log") == want["log"] and close(got["num"], want["arg"])
        else:
            same = same and got.get("div") == want["div"]
            same = same and close(got["num"], want["num"]) and close(got["den"], want["den"])
        if not same:
            self.say(seed, n, "error %s, the transcript %s" % (got, want))


def mkdb_sizes(mkdb, vocabulary, broken):
    """The set sizes of mkdb's data base (seed 1), as the number of element
    names of each set the files hold."""
    with open(vocabulary) as f:
        vocab = json.load(f)
    with tempfile.TemporaryDirectory() as d:
        meant = os.path.join(d, "meant.json")
        subprocess.run([mkdb, "--seed", "1", "--json", meant] + (["--break-size"] if broken else []) + [vocabulary, d],
                       check=True, stdout=subprocess.DEVNULL)
        with open(meant) as f:
            files = json.load(f)
    return {row["set"]: len(files[row["file"]][row["header"]]["values"])
            for row in vocab["sets"] if "file" in row and row["header"] in files.get(row["file"], {})}


def size_assertions(model, routines, probe, mkdb, vocabulary):
    """The set-size formulas (routines 1, 2, 3, 5, 6) and the assertions (4, 7)
    of m00002 and m00003 in order, on mkdb's sets."""
    problems = []
    by_number = {r.number: r for r in routines}
    chain = [1, 2, 3, 4, 5, 6, 7]
    for broken in (False, True):
        what = "mkdb%s" % (" --break-size" if broken else "")
        sizes = mkdb_sizes(mkdb, vocabulary, broken)
        asked = [{"routine": n, "coef": by_number[n].head.get("coef_no")} for n in chain]
        request = {"sizes": {str(k): v for k, v in sizes.items()}, "maps": {}, "values": {}, "routines": asked,
                   "chain": True}
        with tempfile.TemporaryDirectory() as tmp:
            req, res = os.path.join(tmp, "request.json"), os.path.join(tmp, "result.json")
            with open(req, "w") as f:
                json.dump(request, f)
            subprocess.run([probe, req, res], check=True, stdout=subprocess.DEVNULL)
            with open(res) as f:
                got = {r["routine"]: r for r in json.load(f)["results"]}
        want = transcript.run_block(model, [by_number[n] for n in chain], transcript.Data(sizes))
        for n, w in zip(chain, want):
            if by_number[n].kind == "assertion":
                if len(got[n]["failed"]) != len(w.failed):
                    problems.append("%s, routine %d: fails at %d positions, the transcript at %d"
                                    % (what, n, len(got[n]["failed"]), len(w.failed)))
            elif got[n]["values"] != [float(w.values)]:
                problems.append("%s, routine %d: %s, the transcript %s" % (what, n, got[n]["values"], w.values))
        failed = [n for n in (4, 7) if got[n]["failed"]]
        if failed != ([4] if broken else []):
            problems.append("%s: the assertions of routines %s fail" % (what, failed))
    return problems


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--probe", required=True)
    p.add_argument("--routines", help="routine numbers (1-185,190); default: every routine the probe has")
    p.add_argument("--seeds", default="1,2,3,4")
    p.add_argument("--description")
    p.add_argument("--keep", help="keep the requests, results and dumps in this folder")
    p.add_argument("--mkdb", help="tests/tools/mkdb: check the size assertions on its data bases")
    p.add_argument("--vocabulary", help="the data vocabulary mkdb takes (models/trov/data-vocabulary.json)")
    a = p.parse_args(argv)
    model = transcript.Model.load(a.description)
    routines = transcript.load(model)
    if a.routines:
        numbers = numbers_of(a.routines)
    else:
        listed = subprocess.run([a.probe, "--list"], stdout=subprocess.PIPE, text=True, check=True).stdout
        numbers = [int(x) for x in listed.split()]
    sets = data_sets(model, [int(s) for s in a.seeds.split(",")])
    problems = Comparison(model, routines, a.probe, a.keep).run(numbers, sets)
    if a.mkdb:
        problems += size_assertions(model, routines, a.probe, a.mkdb, a.vocabulary)
    for line in problems:
        print(line)
    print("%d routines on %d data sets: %s" % (len(numbers), len(sets),
                                              "%d disagreements" % len(problems) if problems else "all agree"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
