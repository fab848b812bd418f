#!/bin/bash
# Whole simulations of the tiny test model scaled up (bench/tiny_scaled.sh):
# Euler in 4 steps and Gragg in 2, 4 and 6 steps, each on the own LU path,
# the classic path with MA48 ("KoramelLU = no ;") and with MA28 ("M28 =
# yes ;"). For each run, from the LOG's processor times: the first step
# (LU decomposition, solve, the whole simulation part, backsolve, the step)
# and the mean of the later steps that solve (the same columns), with the
# share of the backsolve (the combination of passes and the backsolve blocks)
# in a later step; and the run's wall, user and system time. A benchmark,
# not a test.
#   bash bench/tiny_steps.sh BUILD DIR REGIONS [OTHER_BUILD]
# With OTHER_BUILD the two programs run side by side, alternating, each run
# in its own folder under the same names, and the values on their Solution
# and updated data files are compared header by header (the headers of a
# file's history, program and folder left out).
# When BUILD has own_lu_bench (TROV_BUILD_BENCHMARKS) and DIR the Equations
# file of tiny_scaled.sh, KLU's refactorisation and one unrefined solve of
# the same left-hand side are timed first (the best of 3 rounds), and each
# run's line ends with its later steps' LU and solve over their sum.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"; dir="$2"; regions="$3"; other="${4:-}"
[ -n "$other" ] && other="$(cd "$other" && pwd)"
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"; cd "$dir"
stem="tiny$regions"
[ -f "$stem.har" ] || bash "$here/tiny_scaled.sh" "$build" "$dir" "$regions" >/dev/null
builds=("$build"); [ -n "$other" ] && builds=("$other" "$build")
klu_sum=""
if [ -x "$build/bench/own_lu_bench" ] && [ -f "$stem.eq4" ]; then
  klu=$("$build/bench/own_lu_bench" 1 tiny klu rounds=3 rhs=1 "$dir/$stem.eq4:p" 2>/dev/null | grep "| KLU " | head -1)
  # The columns after the solver's: analyse, factor, a+f, refactor, later, solve.
  read -r refac ksolve <<<"$(echo "$klu" | awk -F'|' '{split($4, v, " "); print v[4], v[6]}')"
  if [ -n "${refac:-}" ] && [ -n "${ksolve:-}" ]; then
    klu_sum=$(awk -v a="$refac" -v b="$ksolve" 'BEGIN { printf "%.4f", a + b }')
    echo "KLU on $stem.eq4: refactorisation $refac s, one unrefined solve $ksolve s, sum $klu_sum s"
  fi
fi
summary() {
  KLU_SUM="$klu_sum" python3 - "$1" <<'PY'
import os, re, sys
steps, cur = [], {}
for line in open(sys.argv[1]):
    m = re.search(r"\[CPU (?:time )?for (.+?) is +([0-9.]+) seconds\.\]", line)
    if not m:
        continue
    key, value = m.group(1).strip(), float(m.group(2))
    if re.fullmatch(r"step \d+", key):
        cur["step"] = value
        steps.append(cur)
        cur = {}
    else:
        cur[key] = cur.get(key, 0.0) + value
cols = ["LU decomposition", "MA48C/MA28I", "simulation", "backsolve", "step"]
later = [s for s in steps[1:] if "LU decomposition" in s]
mean = lambda k: sum(s.get(k, 0.0) for s in later) / len(later) if later else float("nan")
share = 100.0 * mean("backsolve") / mean("step") if later and mean("step") > 0 else float("nan")
klu = float(os.environ["KLU_SUM"]) if os.environ.get("KLU_SUM") else 0.0
ratio = " | (LU+solve)/KLU %4.2f" % ((mean("LU decomposition") + mean("MA48C/MA28I")) / klu) if later and klu > 0 else ""
print("first " + " ".join("%6.2f" % steps[0].get(k, 0.0) for k in cols) if steps else "first -",
      "| later(%d) " % len(later) + " ".join("%6.3f" % mean(k) for k in cols) + " | backsolve %4.1f%%" % share + ratio)
PY
}
echo "CPU seconds: LU decomposition, solve, simulation part, backsolve, step"
for meth in "euler:method = euler ; steps = 4 ;" "gragg:method = gragg ; steps = 2 4 6 ;"; do
  for lu in "own:" "classic:KoramelLU = no ;" "ma28:KoramelLU = no ; M28 = yes ;"; do
    name="${meth%%:*}_${lu%%:*}"
    k=0
    for b in "${builds[@]}"; do
      k=$((k + 1)); run="$dir/run$k"; mkdir -p "$run"; cd "$run"
      for f in "$stem.har" "$stem.axs" "$stem.axt"; do ln -sf "$dir/$f" .; done
      rm -f "$stem" && cp "$b/tests/tiny_prog" "$stem"
      {
        echo "${meth#*:}"; echo "${lu#*:}"
        echo "file basedata = $stem.har ;"; echo "file summary = ${name}_summary.har ;"
        echo "updated file basedata = $name.upd ;"; echo "solution file = $name ;"; echo "log file = $name.log ;"
        echo "verbal description = tiny model with $regions regions ;"
        echo "exogenous p ;"; echo "rest endogenous ;"; echo 'shock p("food") = 10 ;'
      } > "$name.cmf"
      /usr/bin/time -f "%e %U %S" -o "$name.time" "./$stem" -cmf "$name.cmf" </dev/null >"$name.out" 2>&1 ||
        { echo "$name with $b failed, see $run/$name.out" >&2; exit 1; }
      printf "%-14s %-6s %s | wall/user/sys %s\n" "$name" "run$k" "$(summary "$name.log")" "$(cat "$name.time")"
      cd "$dir"
    done
    if [ -n "$other" ]; then
      for ext in sl4 upd; do
        for k in 1 2; do "$build/tests/har_values" --json "run$k/$name.$ext.json" "run$k/$name.$ext" >/dev/null; done
        python3 - "run1/$name.$ext.json" "run2/$name.$ext.json" "$ext" <<'PY'
import json, sys
a, b = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
keys = [k for k in a if not k.startswith("XX") and k not in ("PGNM", "WDIR")]
diff = [k for k in keys if k not in b or a[k] != b[k]]
print("               %s: %d headers, %s" % (sys.argv[3], len(keys), "the same values" if not diff else "DIFFER: " + " ".join(diff)))
PY
      done
    fi
  done
done
