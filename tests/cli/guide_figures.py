#!/usr/bin/env python3
"""The user guide's figures of the example against the runs of guide_figures.sh.

    guide_figures.py cmf GRAGG_CMF STEP...      a Command file for one run
    guide_figures.py second CMF whole|half      CMF with the second shocks
    guide_figures.py say GUIDE KEY              words of the guide the runs use
    guide_figures.py compare GUIDE MODEL_DOC HAR_VALUES WORK AXT

cmf: GRAGG_CMF without its post-sim table, changed by each STEP: "steps=N
M K", "method=M" (Johansen: one step, no steps statement), "scale=X" (every
uniform shock times X), "drop=TEXT" (statements that begin so left out),
"add=TEXT" (put after "rest endogenous ;").

second: CMF (gragg.cmf, leg1.cmf or leg2.cmf) with its shocks replaced by
the second shocks of the two-leg table (`tm_i` -10, `qo` of pasture 5 and
of land -3, `aosec` 1): whole, or each leg's half of every shock,
compounded (100 (sqrt(1 + x/100) - 1)).

compare: every figure is read out of the guide's text (and docs/model.md's),
lines joined, and must be what the runs in WORK give, to the digits it is
printed with: a figure "8.46e-6" is the measured value rounded to three
significant digits, "0.126" rounded to three decimals, a count exactly. A
figure the guide no longer gives fails as a figure that differs does. Each
failure is one line; exit status 1 when there is any."""
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "lib"))
from trov_solution import Solution, headers  # noqa: E402
import trov_path_check as path_check  # noqa: E402  (beside this file)

WORDS = {"one": 1, "two": 2, "three": 3, "four": 4, "five": 5, "all five": 5, "six": 6, "seven": 7, "eight": 8,
         "nine": 9}


def cmf(src, steps):
    out = []
    adds = [s[4:] for s in steps if s.startswith("add=")]
    drops = [s[5:] for s in steps if s.startswith("drop=")]
    opt = dict(s.split("=", 1) for s in steps if s.split("=", 1)[0] in ("steps", "method", "scale"))
    for line in open(src).read().splitlines():
        if line.startswith(("xpostsim", "xfile", "xwrite")) or any(line.startswith(d) for d in drops):
            continue
        if line.startswith("steps = ") and "steps" in opt:
            line = "steps = %s ;" % opt["steps"]
        if line.startswith("steps = ") and opt.get("method") == "johansen":
            continue
        if line.startswith("method = ") and "method" in opt:
            line = "method = %s ;" % opt["method"]
        if line.startswith("shock ") and "scale" in opt:
            head, value = line.rsplit("uniform", 1)
            line = "%suniform %.10g ;" % (head, float(value.strip(" ;")) * float(opt["scale"]))
        out.append(line)
        if line == "rest endogenous ;":
            out.extend(adds)
    return "\n".join(out) + "\n"


SECOND = (("tm_i", -10.0), ('qo("pasture",REGIONS)', 5.0), ('qo("land",REGIONS)', -3.0), ("aosec", 1.0))


def second(src, how):
    out, done = [], False
    for line in open(src).read().splitlines():
        if line.startswith("shock "):
            if not done:
                for name, x in SECOND:
                    v = x if how == "whole" else 100.0 * ((1.0 + x / 100.0) ** 0.5 - 1.0)
                    out.append("shock %s = uniform %.10f ;" % (name, v))
                done = True
            continue
        out.append(line)
    return "\n".join(out) + "\n"


def flat(text):
    return re.sub(r"\s+", " ", text)


def block_after(guide, words, k=0):
    """The k-th indented block after WORDS (the guide's lines joined), its lines
    less the indent."""
    raw = open(guide).read()
    at = flat(raw).find(words)
    if at < 0:
        return None
    # the same place in the raw text: count the words before it
    n = len(flat(raw)[:at].split())
    pos = [m.start() for m in re.finditer(r"\S+", raw)][n]
    blocks = re.findall(r"((?:^    .*\n)+)", raw[pos:], re.M)
    return None if len(blocks) <= k else "".join(l[4:] + "\n" for l in blocks[k].splitlines())


def say(guide, key):
    g = flat(open(guide).read())
    found = None
    if key == "pop-statement":
        m = re.search(r"\(`(shock pop = uniform 2 ;)` in place of the example's three shocks", g)
        found = m and m.group(1)
    elif key == "swap-statement":
        m = re.search(r"as an example \(`(swap [^`]+;)`", g)
        found = m and m.group(1)
    elif key == "file-statements":
        found = block_after(guide, "with its first two shocks as")
    elif key in ("tech.txt", "tariffs.txt"):
        found = block_after(guide, "`tech.txt` and `tariffs.txt`", 0 if key == "tech.txt" else 1)
    if not found:
        print(f"no words for {key}", file=sys.stderr)
        return 1
    sys.stdout.write(found if found.endswith("\n") else found + "\n")
    return 0


def said(value, text):
    """VALUE printed as TEXT is: rounded to TEXT's digits, it is TEXT."""
    t = text.replace(",", "")
    if "e" in t:
        mant = t.split("e")[0]
        d = len(mant.split(".")[1]) if "." in mant else 0
        return float("%.*e" % (d, value)) == float(t)
    d = len(t.split(".")[1]) if "." in t else 0
    return round(float(value), d) == float(t)


def xac(path, variable):
    """{component: extrapolated result} of VARIABLE on an Extrapolation Accuracy file."""
    out, on = {}, False
    for line in open(path):
        if ("-->  Variable " + variable + "(") in line:
            on = True
            continue
        if on and not line.strip():
            break
        if on:
            f = line.split()
            out[f[0]] = float(f[4])
    return out


def compare(guide, model_doc, tool, work, axt):
    g = flat(open(guide).read())
    raw = open(guide).read()
    faults = []

    def need(pattern, text, what):
        m = re.search(pattern, text)
        if not m:
            faults.append(f"the guide gives no {what}")
        return m

    def check(value, text, what):
        if not said(value, text):
            faults.append(f"{what}: the guide says {text}, the run gives {value:.6g}")

    sol = lambda name, f=None: Solution(tool, os.path.join(work, name, (f or name) + ".sl4"))  # noqa: E731
    ex, sv = sol("example"), sol("servants")

    # Servants: the results of the runs with and without them.
    m = need(r"On the example, ([\d,]+) of the ([\d,]+) results differ,(.{0,300}?)the largest by ([\d.]+e-\d+)", g,
             "count of the example's results that servants change")
    if m:
        total = differ = over = 0
        worst = (0.0, "")
        for n in ex.names:
            for k, (x, y) in enumerate(zip(ex[n], sv[n]), 1):
                if k in ex.exogenous[n]:
                    continue
                total += 1
                differ += x != y
                gap = abs(x - y) / max(1.0, abs(x))
                over += gap >= 1e-6
                worst = max(worst, (gap, n))
        check(differ, m.group(1), "results that differ with servants")
        check(total, m.group(2), "the example's results")
        check(worst[0], m.group(4), "the largest gap with servants")
        b = re.search(r"all but (\d+) by less than 1e-6", m.group(3))
        if b:
            check(over, b.group(1), "results 1e-6 or more apart with servants")
        v = re.match(r" \(`(\w+)`", g[m.end():])
        if v and v.group(1) != worst[1]:
            faults.append(f"the largest gap with servants: the guide says {v.group(1)}, the run gives {worst[1]}")

    # The population up 2 per cent alone: eqvarsum against eqvar.
    pop = sol("pop")
    ev, evs = pop["eqvar"], pop["eqvarsum"]
    above = sum(y > x for x, y in zip(ev, evs))
    larger = sum(abs(y) > abs(x) for x, y in zip(ev, evs))
    for doc, text, q in (("the guide", g, "`"), ("docs/model.md", flat(open(model_doc).read()), "")):
        m = need(r"population up 2 per cent alone (.{0,300}?)lies above %seqvar%s in (all five|one|two|three|four|five) "
                 r"regions( of five)?" % (q, q), text, f"regions where eqvarsum lies above eqvar ({doc})")
        if not m:
            continue
        if WORDS[m.group(2)] != above:
            faults.append(f"{doc}: eqvarsum lies above eqvar in {m.group(2)} regions, the run gives {above}")
        v = re.match(r" \(%seqvar%s ([-\d., ]+); %seqvarsum%s ([-\d., ]+)" % (q, q, q, q), text[m.end():])
        if not v:
            faults.append(f"{doc} gives no eqvar and eqvarsum of the population run")
            continue
        for what, got, words in (("eqvar", ev, v.group(1)), ("eqvarsum", evs, v.group(2))):
            figures = [w for w in words.replace(",", " ").split() if w]
            if len(figures) != len(got):
                faults.append(f"{doc}: {len(figures)} figures of {what}, the run has {len(got)} regions")
            for x, w in zip(got, figures):
                check(x, w, f"{doc}, {what} of the population run")
        if doc == "the guide":
            s = need(r"so it is larger in magnitude in the (\w+)", g[m.end():m.end() + 300],
                     "regions where eqvarsum is larger in magnitude")
            if s and WORDS.get(s.group(1)) != larger:
                faults.append(f"eqvarsum larger in magnitude in {s.group(1)} regions, the run gives {larger}")

    # The swap of closure.cmf and the Walras slack.
    gap = {r: sol(r)["walrasgap"][0] for r in ("swap", "swap8", "swaphalf", "swapquarter", "swapjohansen")}
    m = need(r"on the example ([\d.]+e-\d+) of world saving \(`walrasgap` ([\d.]+) per cent\)", g,
             "Walras slack of the example")
    if m:
        check(ex["walrasgap"][0], m.group(2), "the example's walrasgap")
    m = need(r"saving share up (\d+) per cent\) leaves `walrasgap` at ([\d.]+) per cent, (\d+) times the example's", g,
             "Walras slack of closure.cmf's swap")
    if m:
        coast = xac(os.path.join(work, "swap", "swap.xac"), "dpsave").get('dpsave("coast")')
        if coast is None:
            faults.append("no dpsave(\"coast\") on the swap's Extrapolation Accuracy file")
        else:
            check(coast, m.group(1), "coast's saving share under the swap")
        check(gap["swap"], m.group(2), "the swap's walrasgap")
        check(gap["swap"] / ex["walrasgap"][0], m.group(3), "the swap's walrasgap against the example's")
    m = need(r"Gragg 4-8-12 gives the same ([\d.]+)", g, "Walras slack of the swap by Gragg 4-8-12")
    if m:
        check(gap["swap8"], m.group(1), "the swap's walrasgap by Gragg 4-8-12")
    m = need(r"\(([\d.]+) per cent with the example's three shocks halved under that swap, ([\d.]+) at a quarter of them",
             g, "Walras slack of the swap with smaller shocks")
    if m:
        check(gap["swaphalf"], m.group(1), "the swap's walrasgap, the shocks halved")
        check(gap["swapquarter"], m.group(2), "the swap's walrasgap, a quarter of the shocks")
    m = need(r"(-?[\d.]+e-\d+) per cent, zero to the precision of the results, by Johansen", g,
             "Walras slack of the swap by Johansen")
    if m:
        check(gap["swapjohansen"], m.group(1), "the swap's walrasgap by Johansen")
    m = need(r"the mobile endowments' gap that the results and the base data give \(([\d.]+e-\d+) of world saving", g,
             "mobile endowments' gap of the swap")
    if m:
        w = re.search(r"(-?[\d.e-]+) of world saving\)", open(os.path.join(work, "swap", "walras.txt")).read())
        if not w:
            faults.append("trov_walras.py gave no gap of world saving for the swap")
        else:
            check(abs(float(w.group(1))), m.group(1), "the swap's mobile endowments' gap of world saving")

    # Two legs against one: the table's first row and the sentence before it.
    summary = open(os.path.join(work, "legs", "compare.txt")).read()
    s = re.search(r"largest gap ([\d.e+-]+) \((\w+)\(\d+\)\), of the trade balances ([\d.e+-]+) of the flows.*?"
                  r"data values compared, largest gap ([\d.e+-]+)", summary, re.S)
    m = need(r"\| 2, the example's \| the example's \| ([\d.]+e-\d+) \(`(\w+)`\) \| ([\d.]+e-\d+) \| ([\d.]+e-\d+) \|",
             raw, "two-leg table's row of the example")
    if m and s:
        # the comparison prints three significant digits, the table two
        check(float(s.group(1)), m.group(1), "two legs: the largest gap")
        check(float(s.group(3)), m.group(3), "two legs: the trade balances' gap")
        check(float(s.group(4)), m.group(4), "two legs: the data's gap")
        if m.group(2) != s.group(2):
            faults.append(f"two legs: the guide's largest gap is {m.group(2)}'s, the run's {s.group(2)}'s")
        e = need(r"\(the largest gap ([\d.]+e-\d+), `(\w+)`\)", g, "largest gap of the two legs")
        if e and (e.group(1), e.group(2)) != (m.group(1), m.group(2)):
            faults.append("two legs: the sentence and the table's row give other figures")

    # The second shocks in two legs on seed 139: the table's row, and the
    # head counts (hc...) compounded as the comparison compounds results.
    summary = open(os.path.join(work, "legs139", "compare.txt")).read()
    s = re.search(r"largest gap ([\d.e+-]+) \((\w+)\(\d+\)\), of the trade balances ([\d.e+-]+) of the flows.*?"
                  r"data values compared, largest gap ([\d.e+-]+)", summary, re.S)
    m = need(r"\| 139 \| `tm_i` -10, `qo` of pasture 5 and of land -3, `aosec` 1 \| ([\d.]+e-\d+) \(`(\w+)`\) \| "
             r"([\d.]+e-\d+) \| ([\d.]+e-\d+) \|", raw, "two-leg table's row of seed 139")
    if m and s:
        check(float(s.group(1)), m.group(1), "seed 139's legs: the largest gap")
        check(float(s.group(3)), m.group(3), "seed 139's legs: the trade balances' gap")
        check(float(s.group(4)), m.group(4), "seed 139's legs: the data's gap")
        if m.group(2) != s.group(2):
            faults.append(f"seed 139's legs: the guide's largest gap is {m.group(2)}'s, the run's {s.group(2)}'s")
    elif m:
        faults.append("seed 139's legs: no comparison")
    legs = [Solution(tool, os.path.join(work, "legs139", r, "run.sl4")) for r in ("AB", "A", "B")]
    heads = max((path_check.gap(path_check.compound(legs[0].kind[n], y, z), x), n) for n in legs[0].names
                if n.startswith("hc") for x, y, z in zip(*(l[n] for l in legs)))
    m = need(r"\((\d+) per cent, `(\w+)`, on seed 139", g, "head counts' gap on seed 139")
    if m:
        check(100 * heads[0], m.group(1), "seed 139's legs: the head counts' gap, per cent")
        if m.group(2) != heads[1]:
            faults.append(f"seed 139's legs: the head counts part most in {heads[1]}, the guide says {m.group(2)}")

    # The servants' gap seed by seed: the ranges the guide states are those
    # of its table, against seed 2's.
    rows = re.findall(r"^\| (\d+) \|\s*(?:([\d.]+e-\d+) \(`\w+`\))?\s*\|\s*(?:([\d.]+e-\d+) \(`\w+`\))?\s*\|$",
                      raw[raw.find("seed by seed (the same runs)"):], re.M)
    m = need(r"so at 10,24,12 the (\w+) other seeds give ([\d.]+) to ([\d.]+) times seed 2's gap, and at 20,24,12 "
             r"the (\w+) others ([\d.]+) to ([\d.]+) times it", g, "ranges of the servants' gap")
    ref = {k: float(v) for k, v in ((1, r[1]) for r in rows if r[0] == "2")} | \
        {k: float(v) for k, v in ((2, r[2]) for r in rows if r[0] == "2")}
    if m and len(ref) == 2:
        for col, (count, lo, hi) in ((1, m.group(1, 2, 3)), (2, m.group(4, 5, 6))):
            ratios = [float(r[col]) / ref[col] for r in rows if r[0] != "2" and r[col]]
            if WORDS.get(count) != len(ratios):
                faults.append(f"the servants' gap: the guide counts {count} other seeds, its table {len(ratios)}")
            if ratios:
                check(min(ratios), lo, "the servants' gap: the least ratio to seed 2's")
                check(max(ratios), hi, "the servants' gap: the largest ratio to seed 2's")
    elif m:
        faults.append("the servants' gap: no row of seed 2 in the table")

    # The start of the LU store, seed by seed: the ratio is the started
    # run's figure over the default run's; a run grows its store exactly
    # when it needs more than it was started with; the ranges and the
    # counterexamples said in the text are those of the table.
    rows = [(int(a), b, int(c.replace(",", "")), int(d.replace(",", "")), e, f, float(x), v)
            for a, b, c, d, e, f, x, v in re.findall(
                r"^\| (\d+) \| (\d+,\d+,\d+) \| ([\d,]+) \| ([\d,]+) \(([\d.]+)\) \| (grew once|did not grow) \| "
                r"([\d.]+e-\d+) \(`(\w+)`\) \|$", raw, re.M)]
    if not rows:
        faults.append("the guide gives no table of runs started with the default run's figure")
    for seed, size, f0, f1, ratio, grew, _, _ in rows:
        check(f1 / f0, ratio, f"seed {seed} at {size}: the started run's figure over the default's")
        if (grew == "grew once") != (f1 > f0):
            faults.append(f"seed {seed} at {size}: started with {f0}, needing {f1}, the guide says it {grew}")
    m = need(r"on seeds 127 to 139 it needed ([\d.]+) to ([\d.]+) times it, and 15 per cent fell short on seed (\d+) "
             r"at ([\d,]+) ", g, "range of the started runs' needs")
    if m and rows:
        check(min(r[3] / r[2] for r in rows), m.group(1), "the least need of a started run")
        check(max(r[3] / r[2] for r in rows), m.group(2), "the largest need of a started run")
        short = [(r[0], r[1]) for r in rows if r[3] > 1.15 * r[2]]
        if short != [(int(m.group(3)), m.group(4))]:
            faults.append(f"15 per cent falls short on {short}, the guide says seed {m.group(3)} at {m.group(4)}")
    m = need(r"results by ([\d.]+e-\d+) to ([\d.]+e-\d+) over seeds .{0,400}?and ([\d.]+e-\d+), `(\w+)`, on seed (\d+) "
             r"at ([\d,]+);", g, "range of the started runs' gaps")
    if m and rows:
        top = max(rows, key=lambda r: r[6])
        if (float(m.group(2)), float(m.group(3)), m.group(4), int(m.group(5)), m.group(6)) != \
                (top[6], top[6], top[7], top[0], top[1]):
            faults.append(f"the started runs' largest gap: the guide says {m.group(2)}, {m.group(3)} "
                          f"({m.group(4)}, seed {m.group(5)} at {m.group(6)}), its table {top[6]} ({top[7]}, "
                          f"seed {top[0]} at {top[1]})")

    # Shocks from text files.
    m = need(r"a tariff cut of (\d+) per cent on grain into coast \(component (\d+) of `tm_i`", g,
             "component of the tariffs' file")
    if m:
        files = sol("files")
        tm = files["tm_i"]
        k, cut = int(m.group(2)), float(m.group(1))
        if tm[k - 1] != -cut or any(v != -5.0 for j, v in enumerate(tm, 1) if j != k):
            faults.append(f"the tariffs' file: tm_i component {k} {tm[k - 1]}, the others {sorted(set(tm))}")
        tech = [float(w) for w in open(os.path.join(work, "files", "tech.txt")).read().split("real ;")[1].split()]
        if files["avareg"] != tech:
            faults.append(f"the technology's file: avareg {files['avareg']}, the file {tech}")
    out = flat(open(os.path.join(work, "files", "out")).read())
    m = need(r"the LOG echoes each file's values after \"([^\"]+)\"", g, "line of an opened shock file")
    if m and m.group(1) not in out:
        faults.append(f"the run with shock files: no line {m.group(1)}")
    m = need(r"stops the run \(\"(Expected 5 values on shock file) \.\.\.\", \"(\(E-[^\"]+\))\"\)", g,
             "words of a shock file of the wrong size")
    if m:
        short = flat(open(os.path.join(work, "shortfile", "out")).read())
        for w in m.groups():
            if w not in short:
                faults.append(f"a shock file of the wrong size: no words {w}")

    # SSL and SUP.
    h = {r: headers(tool, os.path.join(work, r, r + ".sl4")) for r in ("plain", "sslall", "ssllast", "supall")}
    m = need(r"with `all` the 2-, 4- and 6-step results of Gragg 2-4-6 as headers \"(\w+)\", \"(\w+)\" and \"(\w+)\" "
             r".*?line k of \"STDS\" saying which \(\"([^\"]+)\", \.\.\.\); with `last` only the last calculation's, "
             r"as \"(\w+)\" \(\"([^\"]+)\"\)", g, "headers of SSL")
    if m:
        a, last = h["sslall"], h["ssllast"]
        first = m.group(4)
        want = [first.replace("2-step", f"{n}-step") for n in (2, 4, 6)]
        if not all(x in a for x in m.group(1, 2, 3)) or [v.strip() for v in a.get("STDS", {}).get("values", [])] != want:
            faults.append(f"SSL = all: headers {sorted(set(a) - set(h['plain']))}, STDS "
                          f"{a.get('STDS', {}).get('values')}")
        elif a[m.group(3)]["values"] == a["CUMS"]["values"]:
            faults.append("SSL = all: the 6-step results are the extrapolated ones")
        if m.group(5) not in last or [v.strip() for v in last["STDS"]["values"]] != [m.group(6)] or \
                last[m.group(5)]["values"] != a[m.group(3)]["values"]:
            faults.append("SSL = last: not the 6-step results alone")
    if need(r"`SUP = all ;`, `SUP = last ;` \| read, and then ignored: the run makes no file, header or word for it", g,
            "words of SUP"):
        if sorted(h["supall"]) != sorted(h["plain"]):
            faults.append(f"SUP = all: headers {sorted(set(h['supall']) ^ set(h['plain']))}")
        made = {r: sorted(f.replace(r, "R") for f in os.listdir(os.path.join(work, r))) for r in ("plain", "supall")}
        if made["plain"] != made["supall"]:
            faults.append(f"SUP = all: files {made['supall']} against {made['plain']}")

    # A file of the user's named <cmf>.el2; M28.
    m = need(r"\"\(Existing file '(\w+)\.el2' has been deleted\.\)\"", g, "words of a removed <cmf>.el2")
    if m and f"(Existing file 'plain.el2' has been deleted.)" not in flat(open(os.path.join(work, "plain", "out")).read()):
        faults.append("the run with a plain.el2 of the user's: not the guide's words")
    m = need(r"says \"(\(Using MA28 routines \(rather than MA48\)\.\))\"", g, "words of M28")
    if m:
        if m.group(1) not in open(os.path.join(work, "m28classic", "out")).read():
            faults.append("M28 = yes ; with KoramelLU = no ;: not the guide's words")
        if m.group(1) in open(os.path.join(work, "m28", "out")).read():
            faults.append("M28 = yes ; alone: the words of the classic path")

    # The start-up lines.
    lines = block_after(guide, "The start-up lines. Every run begins")
    head = [l.strip() for l in open(os.path.join(work, "example", "out")).read().splitlines()[1:4]]
    if not lines or [l.strip() for l in lines.splitlines()] != head:
        faults.append(f"the start-up lines: {head} against the guide's {lines!r}")
    m = need(r"\"(Auxiliary Table File was created by QORVA at ([\d:]+ on [\w-]+))\"", g, "date of the Auxiliary files")
    if m:
        if m.group(1) not in open(os.path.join(work, "example", "out")).read():
            faults.append(f"the example's run: no line {m.group(1)}")
        dtxt = headers(tool, axt).get("DTXT", {}).get("values", [""])[0].strip()
        if dtxt != "at " + m.group(2):
            faults.append(f"the Auxiliary Table file's DTXT is {dtxt!r}")
    m = need(r"the two integers of its header \"XXPR\" \((\d+) and (\d+)\)", g, "version integers of the Solution file")
    if m and [int(v) for v in ex.h["XXPR"]["values"]] != [int(m.group(1)), int(m.group(2))]:
        faults.append(f"XXPR holds {ex.h['XXPR']['values']}")

    for f in faults:
        print("FAIL: " + f)
    print(f"{len(faults)} of the guide's figures and words differ from the runs")
    return 1 if faults else 0


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "cmf":
        sys.stdout.write(cmf(sys.argv[2], sys.argv[3:]))
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "second" and sys.argv[3] in ("whole", "half"):
        sys.stdout.write(second(sys.argv[2], sys.argv[3]))
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "say":
        return say(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 7 and sys.argv[1] == "compare":
        return compare(*sys.argv[2:7])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
