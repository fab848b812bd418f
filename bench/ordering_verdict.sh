#!/bin/bash
# The own pivot ordering of every large block of trov's example simulation
# on a synthetic base, replayed by the plain rendering of its rule
# (tests/lu/ordering_rendering.h, through BUILD/tests/ordering_replay) and
# compared with trov's, pivot by pivot: the run writes each block it orders
# (TROV_ORDERING_DUMP), the rendering orders it again from what trov was
# handed (the block, the options, the saved sequence of the step before).
# For each ordering: the step at which a saved pivot failed the reuse test,
# the pivots, the columns set aside as dense, the storage figure (info(4):
# the sparse factors' estimate plus the dense part's square) and the
# verdict. Then the ordering with the largest figure ordered again by the
# rendering afresh, with the search depth 512 and with the reuse threshold
# 0.001, to tell which part of the rule made its fill. A benchmark, not a
# test (tests/lu/ordering_rendering_test.cpp is the test).
#   bash bench/ordering_verdict.sh BUILD DIR R,G,E
# BUILD: the build folder (trov, trov.axs, trov.axt, tests/mkdb,
# tests/ordering_replay); DIR: a scratch folder; R,G,E: the base (mkdb
# --size). TROV_SHOCKS, TROV_SEED as bench/example_cmf.sh says; TROV_EXTRA:
# statements added to the Command file; KEEP=1 keeps the written blocks
# (about 11 bytes an entry each).
set -euo pipefail
. "$(dirname "$0")/example_cmf.sh"
build="$(cd "$1" && pwd)"; dir="$2"; size="$3"
root="$(cd "$(dirname "$0")/.." && pwd)"
run="$dir/base_${size//,/_}"
rm -rf "$run"; mkdir -p "$run/blocks"; cd "$run"
"$build/tests/mkdb" --seed "$(mkdb_seed)" --size "$size" "$root/models/trov/data-vocabulary.json" . >/dev/null
cp "$build/trov" "$build/trov.axs" "$build/trov.axt" .
{ example_cmf "$root"; [ -z "${TROV_EXTRA:-}" ] || echo "$TROV_EXTRA"; } > g.cmf
TROV_ORDERING_DUMP="$run/blocks" /usr/bin/time -v -o time.txt ./trov -cmf g.cmf </dev/null >out.txt 2>&1 ||
  { echo "base $size: trov failed, see $run/out.txt" >&2; exit 1; }
python3 - "$build/tests/ordering_replay" "$run/blocks" "$size" <<'PY' | tee "$run/verdict.txt"
import glob, re, subprocess, sys
replay, blocks, size = sys.argv[1], sys.argv[2], sys.argv[3]
def run(f, *extra):
    p = subprocess.run([replay, f, *extra], capture_output=True, text=True)
    t = p.stdout
    g = lambda pat, d="-": (re.search(pat, t).group(1) if re.search(pat, t) else d)
    return p.returncode, {
        "rows": g(r"block \d+, (\d+) rows"), "failed": g(r"saved pivot (\d+) of", "none" if "every saved" in t else "-"),
        "reason": g(r"failed: (.*)", ""), "np": g(r"rendering: (\d+) pivots"), "dense": g(r"(\d+) columns and"),
        "sparse": g(r"sparse storage (\d+)"), "info4": int(g(r"info\(4\) (\d+),", "0")), "out": t}
files = sorted(glob.glob(blocks + "/ordering-*.bin"))
print(f"base {size}: {len(files)} orderings of blocks of 1000 rows or more")
print(f"{'ordering':>8} {'rows':>8} {'reuse failed at':>16} {'pivots':>8} {'set aside':>9} {'sparse':>11} {'info(4)':>11} {'x first':>7}  verdict")
first, rows, bad = None, [], 0
for k, f in enumerate(files, 1):
    rc, r = run(f, "quiet")
    first = first or r["info4"]
    bad += rc != 0
    rows.append((r["info4"], k, f))
    print(f"{k:>8} {r['rows']:>8} {r['failed']:>16} {r['np']:>8} {r['dense']:>9} {r['sparse']:>11} {r['info4']:>11} {r['info4'] / first:>7.2f}  "
          + ("the same, pivot by pivot" if rc == 0 else "DIFFERENT:\n" + r["out"]))
print(f"verdict: {'every ordering the same as the rendering of the rule, pivot by pivot' if bad == 0 else str(bad) + ' orderings differ'}")
worst = max(rows[1:] or rows)
print(f"the largest, ordering {worst[1]} (info(4) {worst[0]}, {worst[0] / first:.2f} times the first's), ordered again by the rendering:")
for label, extra in (("afresh, depth of the run", ["fresh"]), ("saved sequence, depth 512", ["depth=512"]),
                     ("afresh, depth 512", ["fresh", "depth=512"]), ("saved sequence, reuse threshold 0.001", ["reuse_u=0.001"])):
    _, r = run(worst[2], *extra)
    print(f"  {label:38s} reuse failed at {r['failed']:>8}  set aside {r['dense']:>6}  sparse {r['sparse']:>10}  info(4) {r['info4']:>11} ({r['info4'] / first:.2f} times the first's)")
PY
grep -E "Elapsed|Maximum resident" time.txt
[ -n "${KEEP:-}" ] || rm -rf "$run/blocks"
