"""The tiny model's equations in closed form, for the checks of the
homogeneity tests: the terms of every row of the condensed system as the
model's description writes them, worked out from the base data, and what the
homogeneity test of the equations must find and print for them, and the
results a homogeneity simulation must give. Written apart from the program;
the single-precision steps are those the test's rules name."""
import json
import subprocess
import sys

import numpy as np

f32 = np.float32
COM = ["food", "mfg", "svc"]
REG = ["north", "south"]


def base_data(path):
    d = {a["header"]: a["values"] for a in json.load(open(path))["arrays"]}
    vout = {(c, r): f32(d["VOUT"][i + 3 * j]) for j, r in enumerate(REG) for i, c in enumerate(COM)}
    elas = {c: f32(d["ELAS"][i]) for i, c in enumerate(COM)}
    tot = {r: f32(sum(float(vout[c, r]) for c in COM)) for r in REG}
    return vout, elas, tot


def rows(data):
    """Blocks of rows; each row its label and terms (variable, component
    key, coefficient), components in the order first index fastest."""
    vout, elas, tot = data
    ex = [(f'"{c}","{r}"', [("x", (c, r), f32(1.0)), ("p", c, -elas[c])]) for r in REG for c in COM]
    et = [(f'"{r}"', [("t", r, tot[r])] + [("p", k, -vout[k, r]) for k in COM] +
           [("x", (k, r), -vout[k, r]) for k in COM]) for r in REG]
    return [("E_x", ex), ("E_t", et)]


def g15_7(x):
    """A real as the default edit format 1PG15.7E2 writes it, trimmed."""
    x = float(f32(x))
    a = abs(x)
    if a != 0.0 and (a < 0.1 or a >= 1.0e7):
        m, e = f"{x:.7E}".split("E")
        return f"{m}E{int(e):+03d}"
    k = 0 if a < 1.0 else len(str(int(a)))
    return f"{x:.{7 - k}f}"


def calcratio(s, a):
    if a == 0:
        return f32(0.0)
    r = f32(s / float(a))
    return a if (a <= f32(1.0e-6) and r > a) else r


class EquationsTest:
    """What the test of the equations finds: model is the description (its
    variables' VPQ types, kinds and levels), kind "r" or "n"."""

    def __init__(self, model, data, kind):
        self.vars = {v["name"]: v for v in model["variables"]}
        self.kind = kind
        _, _, tot = data
        self.blocks = []
        for name, block in rows(data):
            out = []
            for label, terms in block:
                s, a, notdone = 0.0, f32(0.0), False
                for var, key, coef in terms:
                    move = self.movement(var, key, tot)
                    if move is None:
                        notdone = True
                    elif move is not False:
                        term = float(coef) if move == 1 else float(move * coef)
                        s += term
                        a = f32(a + f32(abs(term)))
                out.append({"label": label, "S": s, "A": a, "notdone": notdone})
            self.blocks.append((name, out))

    def vpq(self, var):
        return self.vars[var].get("vpq", "u")

    def nolevels(self, var):
        v = self.vars[var]
        return v["change"] == "c" and "levels" not in v and "levels_value" not in v

    def movement(self, var, key, tot):
        """1 (percentage change), the level over 100 in single precision,
        False when it does not move, None when the term cannot be evaluated."""
        v = self.vars[var]
        t = self.vpq(var)
        if t == "u":
            return None
        if not (t == "v" or t == ("q" if self.kind == "r" else "p")):
            return False
        if v["change"] == "p":
            return 1
        if self.nolevels(var):
            return None
        level = tot[key] if v.get("levels") == "TOT" else f32(float(v["levels_value"]))
        return f32(level / f32(100.0))

    def summary(self):
        """Per block: eqsummary row, nNZM, worst row's label."""
        res = []
        for name, out in self.blocks:
            maxerr, worst, first, nnzm = f32(0.0), None, None, 0
            for r in out:
                if not r["A"] > 0:
                    continue
                first = first or r
                ratio = abs(calcratio(r["S"], r["A"]))
                metric = ratio if r["A"] >= 1 else min(ratio, f32(abs(r["S"])))
                if r["notdone"]:
                    continue
                nnzm += metric > 0
                if metric > maxerr:
                    maxerr, worst = metric, r
            notdone = any(r["notdone"] for r in out)
            row = [0.0 if notdone else 1.0, maxerr]
            if worst:
                row += [f32(worst["S"]), abs(calcratio(worst["S"], worst["A"])), worst["A"]]
            else:
                row += [0.0, 0.0, first["A"] if first else 0.0]
            res.append({"name": name, "row": row, "nnzm": nnzm, "worst": worst, "neq": len(out),
                        "marked": sum(r["notdone"] for r in out)})
        return res

    def messages(self, fname):
        """The messages of the test, in order (the program's own texts)."""
        real = self.kind == "r"
        m = ["\\n", "=" * 37 + " REAL homogeneity check " + "=" * 36 if real else
             "=" * 35 + " NOMINAL homogeneity check " + "=" * 35]
        unspec = [n for n in self.vars if self.vpq(n) == "u"]
        if unspec:
            m += ["", "-" * 30 + " Variables with unspecified VPQ Type " + "-" * 30 + "\\n"]
            m += ["    " + n for n in unspec] + [""]
        nolev = [n for n in self.vars if self.vpq(n) != "u" and self.nolevels(n) and
                 (self.vpq(n) == "v" or self.vpq(n) == ("q" if real else "p"))]
        if nolev:
            m += ["-" * 27 + " VARIABLE(CHANGE) without ORIG_LEVEL value " + "-" * 27 + "\\n"]
            m += ["    " + n for n in nolev] + [""]
        summ = self.summary()
        untested = [b for b in summ if b["marked"]]
        if untested:
            m += ["-" * 24 + " Equation blocks containing untested Components " + "-" * 25 + "\\n"]
            m += [f"    {b['name']:<20} :: {b['marked']} out of {b['neq']} could not be tested" for b in untested]
            m += [""]
        bad = sorted([b for b in summ if b["row"][1] > 0], key=lambda b: -b["row"][1])
        if bad:
            m += ["-" * 12 + " Summary of fully specified Equation components with nonzero metric (NZM) " +
                  "-" * 11 + "\\n",
                  "     Equation Block | MaxErrMet in Block |    nNZM  / nEquation| Component with MaxErrMet",
                  "    " + "-" * 16 + "|" + "-" * 20 + "|" + "-" * 21 + "|" + "-" * 41]
            m += [f"    {b['name'][:15]:<15} | {g15_7(b['row'][1]):<19}|{b['nnzm']:>10}/{b['neq']:<10}| "
                  f"{b['worst']['label']}" for b in bad] + [""]
        m += [f"(Opened new header file '{fname}'.)",
              "\\n Equation row sum info written to Homogeneity Report file:\\n   " + fname, "\\n",
              "=" * 34 + " END OF REAL homogeneity check " + "=" * 34 if real else
              "=" * 33 + " END OF NOMINAL homogeneity check " + "=" * 32, "\\n"]
        return m


def rendered(messages):
    """Lines as the output routine prints messages: each record of a message
    (records parted by the escape \\n) after one blank; a message that ends
    with the escape ends with a line of two blanks."""
    lines = []
    for msg in messages:
        recs = msg.split("\\n")
        for i, rec in enumerate(recs):
            lines.append("  " if (i == len(recs) - 1 and rec == "" and len(recs) > 1) else " " + rec)
    return lines


def block_of(text_lines, expected):
    """The lines of the output where the expected lines should stand: from
    two before the heading (the second expected line's second record)."""
    head = expected[2]
    idx = text_lines.index(head)
    return text_lines[idx - 2: idx - 2 + len(expected)]


def har(tool, path, header, labels=False):
    cmd = [tool, path, header] + (["--labels"] if labels else [])
    out = subprocess.run(cmd, capture_output=True, text=True).stdout.splitlines()
    return [l for l in out if l and not l.startswith(" ")]


def simulation(model, data, kind):
    """The results of the tiny model's homogeneity simulation with Johansen
    one step, in closed form: the nominal one shocks every price by 1 per
    cent (closure p exogenous), the real one the outputs of the north
    (closure x of the north exogenous), since quantities, values and prices
    are what the model's VPQ types make them. Each variable's components in
    component order (first index fastest)."""
    vout, elas, tot = data
    if kind == "n":
        p = {c: 1.0 for c in COM}
        x = {(c, r): float(elas[c]) for r in REG for c in COM}
    else:
        p = {c: 1.0 / float(elas[c]) for c in COM}
        x = {(c, r): 1.0 for r in REG for c in COM}
    t = {r: sum(float(vout[k, r]) * (p[k] + x[k, r]) for k in COM) / float(tot[r]) for r in REG}
    return {"p": [p[c] for c in COM], "x": [x[c, r] for r in REG for c in COM], "t": [t[r] for r in REG]}


def calcmetric(e, s):
    e, s = f32(e), f32(s)
    if abs(e) < 1 or abs(s) < 1:
        return f32(e - s)
    return f32(abs(e - s) / min(abs(e), abs(s)))


def expected_results(model, data, kind):
    """The result each tested variable must have: 1 when its class scales
    (a change variable its level over 100), else 0; None when untested."""
    _, _, tot = data
    out = {}
    for v in model["variables"]:
        t = v.get("vpq", "u")
        scaled = t == "v" or t == ("q" if kind == "r" else "p")
        n = {"p": 3, "x": 6, "t": 2}[v["name"]]
        if t == "u" or (v["change"] == "c" and "levels" not in v and "levels_value" not in v and scaled):
            out[v["name"]] = None
        elif not scaled:
            out[v["name"]] = [0.0] * n
        elif v["change"] == "p":
            out[v["name"]] = [1.0] * n
        elif "levels" in v:
            out[v["name"]] = [float(f32(tot[r]) / f32(100.0)) for r in REG]
        else:
            out[v["name"]] = [float(v["levels_value"]) / 100.0] * n
    return out


class Run:
    """The runs of one check in the current directory: the tiny model's
    program ("tiny") and its base data (tiny.har) are there; tools is the
    test tools' directory, tests the tests' one."""

    def __init__(self, tools, tests):
        self.tools = tools
        self.model = json.load(open(f"{tests}/models/tiny/tiny.json"))
        self.data = base_data(f"{tests}/models/tiny/tiny_data.json")
        self.hv = f"{tools}/har_values"
        self.failed = []

    def check(self, what, ok, detail=""):
        if not ok:
            self.failed.append(what)
            print(f"FAIL: {what} {detail}")

    def tiny(self, name, m, statements, closure, args=(), solution=None):
        """Runs the model m (a description) on the Command file name.cmf with
        the statements and the closure (and the program's options args); its
        exit status and its output. The Solution file is named solution, by
        default name."""
        json.dump(m, open(f"{name}.json", "w"))
        subprocess.run([f"{self.tools}/aux_writer", f"{name}.json", "tiny"], capture_output=True, check=True)
        open(f"{name}.cmf", "w").write(f"""method = johansen ;
{statements}
log file = {name}.log ;
file basedata = tiny.har ;
updated file basedata = {name}_upd.har ;
file summary = {name}_summary.har ;
solution file = {solution or name} ;
{closure}
rest endogenous ;
verbal description = A homogeneity test of the tiny model ;
""")
        p = subprocess.run(["./tiny", "-cmf", f"{name}.cmf", *args], stdin=subprocess.DEVNULL, capture_output=True, text=True)
        return p.returncode, p.stdout + p.stderr

    def report(self, name, out, want, same=lambda i, w, g: w == g):
        """The expected lines against the terminal text and the LOG file."""
        for where, text in (("terminal", out), ("LOG", open(f"{name}.log").read())):
            lines = text.splitlines()
            try:
                got = block_of(lines, want)
            except ValueError:
                got = []
            got += [""] * (len(want) - len(got))
            bad = [f"want |{w}|\n got |{g}|" for i, (w, g) in enumerate(zip(want, got)) if not same(i, w, g)]
            self.check(f"{name}: {where} report", not bad, "\n" + "\n".join(bad))

    def done(self):
        sys.exit(1 if self.failed else 0)


def close(a, b, rel=1e-6):
    return abs(float(a) - float(b)) <= rel * max(1.0, abs(float(b)))
