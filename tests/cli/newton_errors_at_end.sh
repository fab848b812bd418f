#!/bin/bash
# "report newton errors = final ;" on the Newton test model (tests/models/
# newton), whose equation E_x(c) carries ERR(c) = 100 ln(XL(c) / (X0(c)
# PL(c)^ELAS(c))) as the coefficient of the Newton variable $del_Newton.
# After the simulation the post-sim job makes one pass on the updated data:
# its reads and formulas, then the equations, whose step reports the Newton
# error terms and solves nothing, and the job finishes. Each run is made
# twice in directories of their own, under the same file names, with and
# without the statement. The report run must show the job after the final
# results, on the terminal and in the LOG file, with no solve, backsolve or
# update in it; its error terms, their sums, norm and largest term must be
# those computed apart from the updated data file; and its Solution, SLC
# and updated data files must hold what the run without the report wrote,
# header for header (only the creation history and times, the Command
# file's text and the run's directory differ). Plain Euler steps leave
# errors of several per cent; Newton's method leaves next to none.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
newton_model

# run DIR METHOD [STATEMENT]: the simulation in DIR (the program and its
# Auxiliary files linked in), its terminal output in DIR/out.
run() {
  mkdir "$work/$1" && cd "$work/$1" || exit 1
  ln ../newton ../newton.axs ../newton.axt ../base.har . || fail "$1: no files"
  cat > run.cmf <<CMF
file basedata = base.har ;
updated file basedata = upd.har ;
solution file = run ;
log file = run.log ;
method = $2 ;
steps = 2 ;
exogenous p \$del_Newton ;
rest endogenous ;
shock p = uniform 40 ;
verbal description = Prices up by 40 per cent ;
${3:-}
CMF
  ./newton -cmf run.cmf </dev/null > out 2>&1; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$(cat out)"
  out="$(cat out)"
  has "$out" " (The program has completed without error.)" "$1"
  lacks "$out" "(The program terminated with an error.)" "$1"
  cd "$work"
}

for method in euler newton; do
  run "$method-plain" "$method"
  run "$method-report" "$method" "report newton errors = final ;"
  plain="$(cat "$method-plain/out")"
  has "$(cat "$method-report/out")" " (Report Newton errors after the simulation)" "$method-report"
  lacks "$plain" "Starting the Post-sim Job" "$method-plain"
  lacks "$plain" "Final Newton error terms" "$method-plain"
  for h in XL PL; do
    "$bin/har_values" "$method-report/upd.har" $h | grep -E '^-?[0-9]' > "$method.$h" || fail "$method: no updated $h"
  done
  python3 - "$tests/models/newton/newton_data.json" "$method" <<'PY' || exit 1
import json, math, struct, sys

data_file, method = sys.argv[1], sys.argv[2]
name = f"{method}-report"
base = {a["header"]: [float(v) for v in a["values"]] for a in json.load(open(data_file))["arrays"]}
read = lambda f: [float(v) for v in open(f).read().split()]  # noqa: E731
xl, pl = read(f"{method}.XL"), read(f"{method}.PL")
elements = ["food", "mfg"]
# The Newton error of each equation on the updated data.
want = [100.0 * math.log(xl[c] / (base["X0"][c] * pl[c] ** base["ELAS"][c])) for c in range(len(elements))]
if method == "euler" and max(abs(e) for e in want) < 1.0:
    sys.exit(f"FAIL: {name}: plain Euler steps should leave errors of per cents, got {want}")
# Single-precision formula and 7 printed figures.
tol = lambda v: 1e-4 + 2e-6 * abs(v)  # noqa: E731


def lines(path):
    return [line.strip() for line in open(path, errors="replace").read().replace("\r", "").split("\n")]


def in_order(got, wanted, where):
    """Each wanted line (or one that goes on after it with a blank) after
    the one before it; the position of each."""
    at, pos = -1, []
    for w in wanted:
        at = next((i for i in range(at + 1, len(got)) if got[i] == w or got[i].startswith(w + " ")), None)
        if at is None:
            sys.exit(f"FAIL: {name}: {where}: no '{w}' after line {pos[-1] + 1 if pos else 0}")
        pos.append(at)
    return pos


for where in ("out", "run.log"):
    got = lines(f"{name}/{where}")
    pos = in_order(got, [
        "(Final cumulative solution written to Solution file.)",
        "---> Starting the Post-sim Job",
        "[Deallocated MMNZ memory.]",
        "--->  Beginning pass number 1 of 1-pass calculation.",
        "[On this pass, do all reads and formulas, starting from the updated data. "
        "This finds the post-simulation values of all Coefficients.]",
        "Formula for 'ERR'",
        "Equation 'E_x'",
        "Final Newton error terms (based on updated data).",
        "[Finished the Post-sim Job.]",
        "(The program has completed without error.)",
    ], where)
    start, report, finish = pos[1], pos[7], pos[8]
    job = got[start:finish + 1]
    # The job solves nothing: no solve, backsolve or update, and one pass.
    for line in job:
        for no in ("(Calculating the LU decomposition.)", "(Cumulative solution obtained.)",
                   "Beginning the backsolve", "Beginning the update", "Beginning pass number 2"):
            if no in line:
                sys.exit(f"FAIL: {name}: {where}: '{line}' in the post-sim job")
    if sum(line.startswith("Final Newton error terms") for line in got) != 1:
        sys.exit(f"FAIL: {name}: {where}: the final report is not there once")
    # The report: each term above the listing threshold (0) named by its
    # equation, then the sums, the norm and the largest term.
    rep = got[report + 1:finish]
    listed = {}
    for line in rep:
        if line.startswith("Newton error = "):
            value, label = line[len("Newton error = "):].split(" in equation ")
            listed[label] = float(value)
    for c, e in enumerate(want):
        label = f'E_x("{elements[c]}").'
        if label in listed:
            if abs(listed[label] - e) > tol(e):
                sys.exit(f"FAIL: {name}: {where}: error of {label} {listed[label]}, expected {e}")
        elif abs(e) > tol(e):
            sys.exit(f"FAIL: {name}: {where}: no error line for {label} (expected {e})")
    if set(listed) - {f'E_x("{el}").' for el in elements}:
        sys.exit(f"FAIL: {name}: {where}: lines for other equations: {listed}")

    def number(prefix, suffix="."):
        hits = [line for line in rep if line.startswith(prefix)]
        if len(hits) != 1 or not hits[0].endswith(suffix):
            sys.exit(f"FAIL: {name}: {where}: no single line '{prefix}...'")
        return float(hits[0][len(prefix):-len(suffix)])

    total, norm = sum(abs(e) for e in want), math.sqrt(sum(e * e for e in want))
    for got_v, want_v, what in ((number("Sum of absolute values of the del_Newton terms is "), total, "sum"),
                                (number("The norm of this del_Newton terms vector is "), norm, "norm")):
        if abs(got_v - want_v) > 2 * tol(want_v):
            sys.exit(f"FAIL: {name}: {where}: {what} {got_v}, expected {want_v}")
    big = max(range(len(want)), key=lambda c: abs(want[c]))
    if abs(want[big]) > tol(want[big]):
        if f'Largest $del_Newton term is in equation E_x("{elements[big]}").' not in rep:
            sys.exit(f"FAIL: {name}: {where}: largest term not in E_x(\"{elements[big]}\")")
        if abs(number("The $del_newton term in this is ") - want[big]) > tol(want[big]):
            sys.exit(f"FAIL: {name}: {where}: the largest term is not {want[big]}")


def headers(path):
    """The headers of a Header Array file with their records: a record of
    four characters not all blank names the array whose records follow."""
    b, i, out, cur = open(path, "rb").read(), 0, {}, None
    while i < len(b):
        n = struct.unpack_from("<i", b, i)[0]
        rec = b[i + 4:i + 4 + n]
        if struct.unpack_from("<i", b, i + 4 + n)[0] != n:
            sys.exit(f"FAIL: {path}: broken record at byte {i}")
        i += 8 + n
        if n == 4 and rec.strip():
            cur = rec.decode("latin1")
            out[cur] = []
        else:
            out[cur].append(rec)
    return out


# The report changes no result: every header of the files of results the
# same, bar the creation history, the times the files were made (XXCD,
# XXTD, and XXSU, the checksum of bytes that hold them), the Command file's
# text and the names of the program and the directory it ran in.
when = {"XXHS", "XXCD", "XXTD", "XXSU"}
for f, skip in (("run.sl4", when | {"CMDF", "PGNM", "WDIR"}), ("run.slc", when), ("upd.har", when)):
    a, b = headers(f"{method}-plain/{f}"), headers(f"{method}-report/{f}")
    if sorted(a) != sorted(b):
        sys.exit(f"FAIL: {method}: {f}: headers {sorted(a)} and {sorted(b)}")
    if f == "run.sl4" and "CUMS" not in a:
        sys.exit(f"FAIL: {method}: {f}: no results (CUMS)")
    differ = [h for h in a if h not in skip and a[h] != b[h]]
    if differ:
        sys.exit(f"FAIL: {method}: {f}: headers {differ} differ with the report")
PY
done
exit 0
