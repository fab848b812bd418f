#!/bin/bash
# The example in two legs against one (the user guide's "Continuing from a
# simulation"; tests/cli/trov_legs.sh on seed 2) on mkdb bases of the
# example's size and the given seeds: gragg.cmf, then leg1.cmf and leg2.cmf
# with the first leg's updated files laid over its start as the guide
# says, compared by tests/cli/trov_path_check.py, whose summary (the
# largest gaps, and those of each group of variables that depend on the
# path) is printed for each seed, the bounds it holds the example to
# overstepped or not. A benchmark, not a test.
#   bash bench/guide_legs.sh BUILD DIR SEED[:SIZE] [SEED[:SIZE] ...]
# SIZE as mkdb's --size (R,G,E); without it, the example's size. CMFS: a
# folder of other gragg.cmf, leg1.cmf and leg2.cmf (other shocks, each leg's
# half of every shock compounded), examples/trov by default.
set -euo pipefail
build="$(cd "$1" && pwd)"; dir="$2"; shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
vocab="$root/models/trov/data-vocabulary.json"
python="${TROV_NUMPY_PYTHON:-python3}"
overlay="$root/scripts/har_overlay.py"
mkdir -p "$dir"; dir="$(cd "$dir" && pwd)"
for spec in "$@"; do
  seed="${spec%%:*}"; size=""; [ "$spec" != "$seed" ] && size="${spec#*:}"
  d="$dir/s$seed${size:+_${size//,/_}}"; rm -rf "$d"; mkdir -p "$d"; cd "$d"
  "$build/tests/mkdb" --seed "$seed" ${size:+--size "$size"} "$vocab" . >/dev/null
  cmfs="${CMFS:-$root/examples/trov}"
  cp "$cmfs"/{gragg,leg1,leg2}.cmf .
  for c in gragg leg1; do "$build/trov" -cmf $c.cmf </dev/null >$c.out 2>&1; done
  for f in data parm povd; do
    u="leg1-$f.upd"; [ "$f" = data ] && u=leg1.upd
    python3 "$overlay" "$f.har" "$u" "leg1-$f.har" >/dev/null
  done
  "$build/trov" -cmf leg2.cmf </dev/null >leg2.out 2>&1
  mkdir -p AB/end A B/end
  cp gragg.sl4 AB/run.sl4 && cp leg1.sl4 A/run.sl4 && cp leg2.sl4 B/run.sl4
  for f in data parm povd; do
    s="-$f"; [ "$f" = data ] && s=""
    python3 "$overlay" "$f.har" "gragg$s.upd" "AB/end/$f.har" >/dev/null
    python3 "$overlay" "leg1-$f.har" "leg2$s.upd" "B/end/$f.har" >/dev/null
  done
  echo "seed $seed${size:+, $size}:"
  "$python" "$root/tests/cli/trov_path_check.py" compare "$build/tests/har_values" "$root/models/trov/trov.json" \
    "$vocab" AB A B | grep -v '^FAIL' | sed 's/; /;\n    /g; s/^/  /' || true
  # The results that are neither prices, quantities nor values (the head
  # counts of the poverty module, hc..., the welfare decomposition evc_...):
  # the largest gaps, of max(1, |result|), compounded as the comparison does.
  "$python" - "$root" "$build/tests/har_values" <<'PY'
import os, sys
root, tool = sys.argv[1:3]
sys.path.insert(0, os.path.join(root, "tests", "cli", "lib"))
sys.path.insert(0, os.path.join(root, "tests", "cli"))
from trov_solution import Solution
import trov_path_check as check
ab, a, b = (Solution(tool, os.path.join(r, "run.sl4")) for r in ("AB", "A", "B"))
worst = sorted(((max((check.gap(check.compound(ab.kind[n], y, z), x), k)
                     for k, (x, y, z) in enumerate(zip(ab[n], a[n], b[n]), 1)), n)
                for n in ab.names if ab.vpq[n] not in ("p", "q", "v")), reverse=True)
print("  neither price, quantity nor value: " + ", ".join(f"{n}({k}) {g:.3g}" for (g, k), n in worst[:4]))
PY
done
