#!/bin/bash
# The user guide's figures that depend on the base, measured on mkdb bases
# of the given seeds and sizes: for each base, the example's run
# (examples/trov/gragg.cmf without its post-sim table) by default, the same
# started with the default run's figure ("start with MMNZ = <figure> ;"),
# and, when that run grew its store, once more started with its own figure;
# and the example with two servants (gragg-servants.cmf, the same way). For
# each base it prints the default run's figure, the started run's and their
# ratio (the margin a start with the default run's figure needed), whether
# the started run grew its store (the ADVICE line), the largest gap of the
# started run's and of the servants' results from the default run's, of
# max(1, |result|), with the variable, and the walls and processor times.
# Run big bases one at a time. A benchmark, not a test.
#   bash bench/guide_bases.sh BUILD DIR SEED:SIZE [SEED:SIZE ...]
# BUILD: the build folder (trov, trov.axs, trov.axt, tests/mkdb,
# tests/har_values); DIR: a scratch folder (one subfolder per base);
# SIZE as mkdb's --size (R,G,E), or "example" for mkdb's own size.
# SERVANTS=no leaves the servants' run out.
set -euo pipefail
build="$(cd "$1" && pwd)"; dir="$2"; shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
vocab="$root/models/trov/data-vocabulary.json"
python="${TROV_NUMPY_PYTHON:-python3}"
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"

# run FOLDER CMF_SOURCE [STATEMENT]: the run's Command file, without its
# post-sim table, with STATEMENT after "rest endogenous ;"; its LOG in
# FOLDER/run.log, its times in FOLDER/time.txt.
run() {
  local f="$1" src="$2"; shift 2
  mkdir -p "$f" && cp "$base"/*.har "$f/"
  "$python" "$root/tests/cli/guide_figures.py" cmf "$src" "${@/#/add=}" > "$f/run.cmf"
  (cd "$f" && /usr/bin/time -f "%e %U %S %M" -o time.txt "$build/trov" -cmf run.cmf </dev/null >out 2>&1)
}
figure() { grep -A1 "Minimum values for successful completion seem to be:" "$1/run.log" | sed -n 's/^ *MMNZ=\([0-9]*\),.*/\1/p' | tail -n 1; }
grew() { grep -q "ADVICE. During this run MMNZ,MMNZ1 were" "$1/run.log" && echo grew || echo "did not grow"; }
for spec in "$@"; do
  seed="${spec%%:*}"; size="${spec#*:}"
  base="$dir/s${seed}_${size//,/_}/base"
  mkdir -p "$base"
  if [ "$size" = example ]; then
    "$build/tests/mkdb" --seed "$seed" "$vocab" "$base" >/dev/null
  else
    "$build/tests/mkdb" --seed "$seed" --size "$size" "$vocab" "$base" >/dev/null
  fi
  d="$(dirname "$base")"
  run "$d/default" "$root/examples/trov/gragg.cmf"
  f0="$(figure "$d/default")"
  run "$d/started" "$root/examples/trov/gragg.cmf" "start with MMNZ = $f0 ;"
  f1="$(figure "$d/started")"; g1="$(grew "$d/started")"
  line="seed $seed, $size: default figure $f0; started with it: figure $f1 (ratio $(python3 -c "print('%.3f' % ($f1 / $f0))")), $g1"
  if [ "$g1" = grew ]; then
    run "$d/restarted" "$root/examples/trov/gragg.cmf" "start with MMNZ = $f1 ;"
    line+="; started with $f1: figure $(figure "$d/restarted"), $(grew "$d/restarted")"
  fi
  echo "$line"
  for r in default started restarted; do
    [ -s "$d/$r/time.txt" ] && echo "  $r: wall, user, system (s), peak (KB): $(cat "$d/$r/time.txt")"
  done
  if [ "${SERVANTS:-yes}" != no ]; then
    run "$d/servants" "$root/examples/trov/gragg-servants.cmf"
    echo "  servants: wall, user, system (s), peak of the master (KB): $(cat "$d/servants/time.txt")"
  fi
  "$python" - "$root" "$build/tests/har_values" "$d" <<'PY'
import os, sys
root, tool, d = sys.argv[1:4]
sys.path.insert(0, os.path.join(root, "tests", "cli", "lib"))
from trov_solution import Solution
ref = Solution(tool, os.path.join(d, "default", "run.sl4"))
for other in ("started", "restarted", "servants"):
    path = os.path.join(d, other, "run.sl4")
    if not os.path.exists(path):
        continue
    s = Solution(tool, path)
    total = differ = 0
    worst = (0.0, "")
    for n in ref.names:
        for k, (x, y) in enumerate(zip(ref[n], s[n]), 1):
            if k in ref.exogenous[n]:
                continue
            total += 1
            differ += x != y
            worst = max(worst, (abs(x - y) / max(1.0, abs(x)), n))
    print(f"  {other} against the default run: {differ} of {total} results differ, largest gap {worst[0]:.3g} "
          f"({worst[1]})")
PY
done
