#!/bin/bash
# trov's example simulation (Gragg 2-4-6 with extrapolation, the standard
# closure of examples/trov/closure.cmf and the example's shocks) on mkdb's
# synthetic data base of the shipped size and on larger bases of the same
# shape: the run's wall and CPU time (user + system) and the CPU time of each
# phase, summed over the run's passes from the LOG file's own reports (reads,
# formulas etc. of the first pass; formulas and equations of every pass; the
# LU decomposition with its analysis; backsolve and update; extrapolation);
# then the exponent of the growth of each time with
# the number of endogenous components (the least-squares slope of log time
# against log size over the bases). Beside them: the run's peak memory
# (resident set) and the largest memory of the LU decomposition's arrays
# that the LOG reports, the LU decomposition of the first step and the mean of the
# later ones, each with its analysis, the mean factorisation (MA48B) of the
# later steps (the part that a refactorisation with the pivots of the step
# before repeats), and how the later steps reused the first step's work
# (pivots reused in full, in part, or blocks recomputed); last, for each base,
# the storage each LU decomposition needed (the first's, the largest later
# one's, their ratio). TROV_SHOCKS and TROV_SEED as bench/example_cmf.sh says.
# A benchmark, not a test.
#   bash bench/trov_phases.sh BUILD DIR [R,G,E ...]
# BUILD: the build folder (trov, trov.axs, trov.axt, tests/mkdb); DIR: a
# scratch folder (one subfolder per base); each R,G,E is a base of R regions,
# G traded goods and E endowments (mkdb --size) besides the shipped one.
# TROV_PROGRAM: another program to run in place of BUILD/trov (with BUILD's
# Auxiliary files); TROV_EXTRA: statements added to the Command file (such
# as "KRLUHarwellReuseU = 0.01 ;"); TROV_NO_SHIPPED=1 leaves the shipped base
# out; TROV_KLU=1 has each run save its LU file and times KLU on the left-hand
# side of its first step (BUILD/bench/trov_lhs_klu, TROV_KLU_ROUNDS rounds
# after a warm-up, 1 by default; 0: one round).
set -euo pipefail
. "$(dirname "$0")/example_cmf.sh"
build="$(cd "$1" && pwd)"; dir="$2"; shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
vocab="$root/models/trov/data-vocabulary.json"
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"
if [ -n "${TROV_NO_SHIPPED:-}" ]; then sizes=("$@"); else sizes=("shipped" "$@"); fi
program="${TROV_PROGRAM:-$build/trov}"
report="$dir/phases.txt"; : > "$report"; rm -f "$dir/klu.txt"; : > "$dir/fills.txt"
for size in "${sizes[@]}"; do
  run="$dir/base_${size//,/_}"
  rm -rf "$run"; mkdir -p "$run"; cd "$run"
  if [ "$size" = shipped ]; then
    "$build/tests/mkdb" --seed "$(mkdb_seed)" "$vocab" . >/dev/null
  else
    "$build/tests/mkdb" --seed "$(mkdb_seed)" --size "$size" "$vocab" . >/dev/null
  fi
  cp "$program" trov
  cp "$build/trov.axs" "$build/trov.axt" .
  {
    example_cmf "$root"
    [ -z "${TROV_EXTRA:-}" ] || echo "$TROV_EXTRA"
    [ -z "${TROV_KLU:-}" ] || echo "save LU file lhs ;"
  } > g.cmf
  /usr/bin/time -f "%e %U %S %M" -o time.txt ./trov -cmf g.cmf </dev/null >out.txt 2>&1 ||
    { echo "base $size: trov failed, see $run/out.txt" >&2; exit 1; }
  python3 - "$size" g.log time.txt >>"$report" <<'PY'
import re, sys
size, log, timing = sys.argv[1], open(sys.argv[2]).read(), open(sys.argv[3]).read().split()
def cpu(pattern):
    return sum(float(x) for x in re.findall(r"\[CPU (?:time )?for " + pattern + r" is +([0-9.]+) seconds\.\]", log))
n = int(re.search(r"Total number of endogenous variables is (\d+)", log).group(1))
nz = int(re.search(r"in the left hand side matrix is (\d+)", log).group(1))
# the LU decomposition's time includes its analysis
# the solve of the right-hand sides with refinement and check (a step with
# subtotals reports its solves in one line)
phases = [cpu(r"reads, formulas etc"), cpu(r"formulas and equations"), cpu(r"LU decomposition"),
          cpu(r"MA48C/MA28I") + cpu(r"solution accuracy check") + cpu(r"solving all RH sides"),
          cpu(r"backsolve") + cpu(r"update"), cpu(r"extrapolation")]
wall, cputime = float(timing[0]), float(timing[1]) + float(timing[2])
# the LU decomposition of each step, its analysis, and the reuse lines
lu = [float(x) for x in re.findall(r"\[CPU time for LU decomposition is +([0-9.]+) seconds\.\]", log)]
an = [float(x) for x in re.findall(r"\[CPU time for KRLU analysis is +([0-9.]+) seconds\.\]", log)]
fa = [float(x) for x in re.findall(r"\[CPU time for MA48B is +([0-9.]+) seconds\.\]", log)]
later = lambda v: sum(v[1:]) / len(v[1:]) if len(v) > 1 else 0.0
reuse = [log.count(" ReUse of pivots successful"), log.count(" Only part of previous pivots have been reused"),
         log.count(" Failed reusing strong connect permutation")]
# the memory of the LU decomposition's arrays (the largest the LOG reports)
arrays = max([float(x) for x in re.findall(r"Total memory currently used for all arrays is approximately +([0-9.]+) megabytes", log)] or [0.0])
print(size, n, nz, wall, cputime, *phases, float(timing[3]) / 1024.0, arrays,
      lu[0] if lu else 0.0, an[0] if an else 0.0, later(lu), later(an), later(fa), "%d/%d/%d" % tuple(reuse))
PY
  echo "base $size: $(lu_fills g.log)" >>"$dir/fills.txt"
  # KLU on the left-hand side the run factorised in its first step (its LU
  # file), beside the run's own figures for it.
  if [ -n "${TROV_KLU:-}" ]; then
    "$build/bench/trov_lhs_klu" lhs.lu4 "rounds=${TROV_KLU_ROUNDS:-1}" >klu.out 2>&1 &&
      sed -n "s/^lhs.lu4/base $size:/p" klu.out >>"$dir/klu.txt" ||
      echo "base $size: trov_lhs_klu failed, see $run/klu.out" >>"$dir/klu.txt"
  fi
  cd "$dir"
done
python3 - "$report" <<'PY'
import math, sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
names = ["wall", "cpu", "reads,formulas", "formulas+eqns", "LU", "solve", "backsolve+update", "extrapolation"]
more = ["peak MB", "LU arrays MB", "LU step 1", "analysis 1", "LU later", "analysis later", "MA48B later"]
print("%-10s %8s %9s " % ("base", "endog", "LHS nz") + " ".join("%16s" % n for n in names + more) +
      "  reused full/part/blocks anew")
for r in rows:
    print("%-10s %8s %9s " % tuple(r[:3]) + " ".join("%16.2f" % float(x) for x in r[3:-1]) + "  " + r[-1])
if len(rows) >= 2:
    x = [math.log(float(r[1])) for r in rows]
    out = []
    for k, name in enumerate(names):
        y = [float(r[3 + k]) for r in rows]
        pts = [(a, math.log(b)) for a, b in zip(x, y) if b > 0]
        if len(pts) < 2:
            out.append("%s: too small to time" % name)
            continue
        mx = sum(a for a, _ in pts) / len(pts); my = sum(b for _, b in pts) / len(pts)
        sxx = sum((a - mx) ** 2 for a, _ in pts)
        slope = sum((a - mx) * (b - my) for a, b in pts) / sxx if sxx else float("nan")
        out.append("%s: %.2f" % (name, slope))
    print("growth exponent (log time vs log endogenous components): " + "; ".join(out))
PY
cat "$dir/fills.txt"
[ ! -f "$dir/klu.txt" ] || cat "$dir/klu.txt"
