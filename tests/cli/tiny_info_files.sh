#!/bin/bash
# The Closure Information file and the Set/Variable Information file of a
# tiny-model simulation whose closure leaves p("svc") endogenous and makes
# x("svc","north") exogenous. Both files are written on the first pass (the
# Set/Variable Information file before the closure is set, the Closure
# Information file after it) and kept; their text is compared with the text
# built here from the model's description (tests/models/tiny/tiny.json) and
# the closure: the sets with their elements, the variables with their
# argument sets, in the Closure Information file the exogenous components of
# each variable as runs of component numbers (first index fastest), the
# status and type letters, the subset, and the section of the variables
# without results (none here).
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
tiny_as_written
cat > info.cmf <<'EOF'
KoramelLU = no ;
NRP = yes ;
method = johansen ;
file basedata = tiny.har ;
updated file basedata = info_upd.har ;
file summary = info_summary.har ;
solution file = info ;
exogenous p("food") p("mfg") x("svc","north") ;
rest endogenous ;
shock p("food") = 10 ;
closure information file = info.cli ;
SVI file = info.svi ;
verbal description = The information files ;
EOF
out="$(./tiny -cmf info.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"$'\n'"$out"
has "$out" " (Set/Variable Information file is 'info.svi'.)" "the run"
has "$out" " (Closure Information file is 'info.cli'.)" "the run"
# The Set/Variable Information file comes before the closure is set.
n_svi="$(grep -nF "Set/Variable Information file is" <<<"$out" | cut -d: -f1)"
n_clo="$(grep -nF "(Completed specifying a closure.)" <<<"$out" | cut -d: -f1)"
n_cli="$(grep -nF "Closure Information file is" <<<"$out" | cut -d: -f1)"
[ "$n_svi" -lt "$n_clo" ] && [ "$n_clo" -lt "$n_cli" ] || fail "order of the files and the closure"

python3 - "$tests/models/tiny/tiny.json" <<'PY' || exit 1
import json, sys
m = json.load(open(sys.argv[1]))
sets = [s["name"] for s in m["sets"]]
# The closure of info.cmf: exogenous component numbers per variable.
exogenous = {"p": [1, 2], "x": [3]}

def text(kind):
    lines = ["#SETS", "%5d" % len(m["sets"])]
    for i, s in enumerate(m["sets"], 1):
        lines.append(("%5d %-12s%10d  k%s" % (i, s["name"], len(s["elements"]), s["label"])).rstrip())
        lines += ["%-12s" % e for e in s["elements"]]
    lines += ["#VARIABLES", "%10d" % len(m["variables"])]
    for i, v in enumerate(m["variables"], 1):
        n = 1
        for a in v["args"]:
            n *= len(next(s for s in m["sets"] if s["name"] == a)["elements"])
        ex = exogenous.get(v["name"], [])
        letter = "?" if kind == "svi" else ("X" if len(ex) == n else "N" if not ex else "x")
        lines.append(("%5d %-15s %10d %5d %s%s" % (i, v["name"], n, len(v["args"]), letter, v["label"])).rstrip())
        if v["args"]:
            lines.append("".join("%5d" % (sets.index(a) + 1) for a in v["args"]))
        if kind == "cli" and 0 < len(ex) < n:
            lines.append("%9d" % len(ex))
            runs, start = [], ex[0]
            for a, b in zip(ex, ex[1:] + [None]):
                if b != a + 1:
                    runs.append((start, a))
                    start = b
            lines += ["%9d%9d" % r for r in runs] + ["%9d%9d" % (0, 0)]
    lines += ["#VCSTAT", "".join(v["status"] for v in m["variables"])]
    lines += ["#VCTP", "".join(v["change"] for v in m["variables"])]
    lines += ["#SUBSETS", "%6d" % len(m["subsets"])]
    for i, ss in enumerate(m["subsets"], 1):
        lines.append("%6d%6d%6d" % (i, sets.index(ss["small"]) + 1, sets.index(ss["big"]) + 1))
    lines += ["#NCVARIABLES", "%5d" % 0]
    return lines

for kind in ("svi", "cli"):
    got = open("info." + kind).read().split("\n")
    if got and got[-1] == "":
        got.pop()
    want = text(kind)
    if got != want:
        for i, (g, w) in enumerate(zip(got + [""] * len(want), want + [""] * len(got))):
            if g != w:
                sys.exit(f"FAIL: info.{kind} line {i + 1}: {g!r}, expected {w!r}")
PY
exit 0
