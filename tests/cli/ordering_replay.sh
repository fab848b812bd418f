#!/bin/bash
# The own pivot ordering of trov's example (Gragg 2-4-6 on the synthetic
# base of mkdb, seed 2) against the plain rendering of its rule: the run
# writes every block it orders (TROV_ORDERING_DUMP, blocks of 50 rows or
# more), and tests/tools/ordering_replay orders each again from what the
# run was handed and finds the same pivots, pivot by pivot, the first step's
# ordered afresh and the later ones' reusing the saved sequence of the step
# before, where it holds and where a saved pivot fails. Writing the blocks
# changes no result.
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
replay="$tools/ordering_replay"
[ -x "$tools/mkdb" ] || fail "no mkdb at $tools/mkdb"
[ -x "$replay" ] || fail "no ordering_replay at $replay"
aux="$(dirname "$trov")/trov"
mkdir "$work/base" && cd "$work/base" || exit 1
"$tools/mkdb" --seed 2 "$vocab" . >/dev/null || fail "mkdb failed"
sed -e '/^xpostsim (begin)/,/^xpostsim (end)/d' "$tests/../examples/trov/gragg.cmf" >g.cmf || fail "no example"
for run in plain dumped; do
  mkdir "$work/$run" && cd "$work/$run" || exit 1
  cp "$work"/base/*.har "$work/base/g.cmf" . && cp "$aux.axs" "$aux.axt" . || fail "files"
  if [ "$run" = dumped ]; then
    mkdir blocks
    TROV_ORDERING_DUMP="$work/$run/blocks" TROV_ORDERING_DUMP_MIN=50 "$trov" -cmf g.cmf </dev/null >out.txt 2>&1 ||
      fail "$run: trov failed: $(tail -5 out.txt)"
  else
    "$trov" -cmf g.cmf </dev/null >out.txt 2>&1 || fail "$run: trov failed: $(tail -5 out.txt)"
  fi
done
cd "$work/dumped" || exit 1
n=0 fresh=0 held=0 failed=0
for f in blocks/ordering-*.bin; do
  [ -f "$f" ] || fail "no block written"
  out="$("$replay" "$f")" || fail "$f: the rendering differs from the run's ordering: $out"
  has "$out" "verdict: the same ordering, pivot by pivot" "$f"
  n=$((n + 1))
  grep -q "ordered afresh" <<<"$out" && fresh=$((fresh + 1))
  grep -q "every saved pivot taken" <<<"$out" && held=$((held + 1))
  grep -q "^  saved pivot [0-9]* of [0-9]* failed: " <<<"$out" && failed=$((failed + 1))
done
[ "$n" -ge 13 ] || fail "only $n blocks written"
[ "$fresh" -ge 1 ] || fail "no block ordered afresh"
[ $((held + failed)) -ge 1 ] || fail "no block reused a saved sequence"
# A changed setting is reported, not compared.
out="$("$replay" blocks/ordering-001.bin depth=512)" || fail "replay with depth 512"
has "$out" "(settings changed: not compared)" "depth 512"
# The same results with and without the blocks written.
for f in g.sl4 g.upd g-parm.upd g-povd.upd; do
  [ -f "$f" ] || fail "no $f"
  "$tools/har_values" --json "$work/dumped.$f.json" "$f" >/dev/null || fail "har_values $f"
  "$tools/har_values" --json "$work/plain.$f.json" "../plain/$f" >/dev/null || fail "har_values plain $f"
done
python3 - "$work" <<'PY' || fail "results differ with the blocks written"
import json, sys
w = sys.argv[1]
for f in ("g.sl4", "g.upd", "g-parm.upd", "g-povd.upd"):
    a, b = json.load(open(f"{w}/dumped.{f}.json")), json.load(open(f"{w}/plain.{f}.json"))
    d = sorted(h for h in set(a) | set(b) if a.get(h) != b.get(h) and h not in {"PGNM", "WDIR", "XXCD", "XXHS", "XXTD"})
    if d:
        sys.exit(f"{f}: {' '.join(d)}")
PY
echo "ok: $n orderings ($fresh afresh, $held with every saved pivot, $failed with a saved pivot failing) the rendering's"
