#!/bin/bash
# The figures that the user guide gives as the example's (examples/trov on
# the base of mkdb, seed 2), run again and compared with the guide's own
# words, read out of docs/user-guide.md (and docs/model.md) so that a figure
# left stale fails here; guide_figures.py says what is compared and how
# closely (to the digits each figure is printed with). The runs:
# - the example (gragg.cmf) and with two servants (gragg-servants.cmf):
#   how many results differ, by how much, where most ("Servants");
# - the population up 2 per cent alone: eqvarsum against eqvar ("Walras'
#   law, homogeneity and path independence", docs/model.md's note);
# - the swap of examples/trov/closure.cmf that the guide names: its Walras
#   slack against the example's, with Gragg 4-8-12, the shocks halved and
#   quartered and by Johansen, and the mobile endowments' gap that
#   trov_walras.py --multistep computes from the results and the base;
# - the example in two legs (leg1.cmf, leg2.cmf) against one: the table's
#   first row, as trov_path_check.py compares them ("Continuing from a
#   simulation"); and the table's second shocks so on seed 139: its row and
#   the head counts' gap, the largest the guide gives;
# - the ranges the guide states over the seeds of its tables (the servants'
#   gap against seed 2's, the start of the LU store), held to those tables;
# - the shocks from text files that "Shocks" gives, and a file of the wrong
#   size; "SSL = all ;", "SSL = last ;" and "SUP = all ;" ("Files of a
#   run"); a file of the user's named <cmf>.el2; M28 with and without
#   "KoramelLU = no ;"; and the start-up lines the guide shows.
source "$(dirname "$0")/lib/common.bash"
root="$tests/.."
examples="$root/examples/trov"
vocab="$root/models/trov/data-vocabulary.json"
python="${TROV_NUMPY_PYTHON:-python3}"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
mkdir -p "$work/base" && "$tools/mkdb" --seed 2 "$vocab" "$work/base" >/dev/null || fail "mkdb failed"

# cmf NAME STEP...: gragg.cmf without its table, changed by each STEP of
# guide_figures.py's "cmf" (steps=..., method=..., scale=X, drop=STATEMENT,
# add=STATEMENT after "rest endogenous ;"), as $work/NAME/NAME.cmf beside
# the base.
cmf() {
  local name="$1"; shift
  mkdir -p "$work/$name" && cp "$work"/base/*.har "$work/$name/" || fail "$name: cannot lay out the run"
  "$python" "$tests/cli/guide_figures.py" cmf "$examples/gragg.cmf" "$@" > "$work/$name/$name.cmf" ||
    fail "$name: cannot write its Command file"
}
# run NAME [STATUS]: trov on NAME.cmf in its folder, its terminal text in
# NAME/out; the exit status must be STATUS (0).
run() {
  (cd "$work/$1" && "$trov" -cmf "$1.cmf" </dev/null >out 2>&1); local rc=$?
  [ "$rc" -eq "${2:-0}" ] || fail "$1: exit status $rc"$'\n'"$(tail -n 20 "$work/$1/out")"
}
# The words the guide gives for the runs below.
say() { "$python" "$tests/cli/guide_figures.py" say "$root/docs/user-guide.md" "$1"; }

# The example, and with two servants.
mkdir -p "$work/example" "$work/servants" && cp "$work"/base/*.har "$work/example/" &&
  cp "$work"/base/*.har "$work/servants/" && cp "$examples/gragg.cmf" "$work/example/example.cmf" &&
  cp "$examples/gragg-servants.cmf" "$work/servants/servants.cmf" || fail "cannot lay out the example"
run example
run servants

# The population alone.
words="$(say pop-statement)" || fail "the guide gives no statement of the population run"
cmf pop drop=shock add="$words"
run pop

# The swap, the same with more steps, smaller shocks and by Johansen.
swap="$(say swap-statement)" || fail "the guide gives no swap of closure.cmf"
cmf swap add="$swap"
cmf swap8 add="$swap" steps="4 8 12"
cmf swaphalf add="$swap" scale=0.5
cmf swapquarter add="$swap" scale=0.25
cmf swapjohansen add="$swap" method=johansen
for r in swap swap8 swaphalf swapquarter swapjohansen; do run "$r"; done
mkdir -p "$work/swap/upd" && cp "$work"/base/{sets,parm,povd}.har "$work/swap/upd/" &&
  cp "$work/swap/swap.upd" "$work/swap/upd/data.har" &&
  "$tools/mkdb" --dump --json "$work/swap/upd.json" "$vocab" "$work/swap/upd" >/dev/null &&
  "$tools/mkdb" --dump --json "$work/base.json" "$vocab" "$work/base" >/dev/null || fail "the swap's dumps"
"$python" "$tests/cli/lib/trov_walras.py" --multistep "$work/swap/swap.sl4" "$work/base.json" "$work/swap/upd.json" \
  "$vocab" "$tools/har_values" > "$work/swap/walras.txt" || fail "the swap's Walras check:"$'\n'"$(cat "$work/swap/walras.txt")"

# The example in two legs.
d="$work/legs"
mkdir -p "$d/AB/end" "$d/A" "$d/B/end" && cp "$work"/base/*.har "$d/" && cp "$examples/leg1.cmf" "$examples/leg2.cmf" "$d/" &&
  cp "$work/example/example.sl4" "$d/AB/run.sl4" || fail "cannot lay out the legs"
(cd "$d" && "$trov" -cmf leg1.cmf </dev/null >leg1.out 2>&1) || fail "leg1.cmf failed"
for f in data parm povd; do
  u="leg1-$f.upd"; [ "$f" = data ] && u=leg1.upd
  e="example-$f.upd"; [ "$f" = data ] && e=example.upd
  python3 "$root/scripts/har_overlay.py" "$d/$f.har" "$d/$u" "$d/leg1-$f.har" >/dev/null &&
    python3 "$root/scripts/har_overlay.py" "$d/$f.har" "$work/example/$e" "$d/AB/end/$f.har" >/dev/null ||
    fail "cannot lay $f over its start"
done
(cd "$d" && "$trov" -cmf leg2.cmf </dev/null >leg2.out 2>&1) || fail "leg2.cmf failed"
cp "$d/leg1.sl4" "$d/A/run.sl4" && cp "$d/leg2.sl4" "$d/B/run.sl4" || fail "no legs' Solution files"
for f in data parm povd; do
  u="leg2-$f.upd"; [ "$f" = data ] && u=leg2.upd
  python3 "$root/scripts/har_overlay.py" "$d/leg1-$f.har" "$d/$u" "$d/B/end/$f.har" >/dev/null || fail "leg2's $f"
done
"$python" "$tests/cli/trov_path_check.py" compare "$tools/har_values" "$root/models/trov/trov.json" "$vocab" \
  "$d/AB" "$d/A" "$d/B" > "$d/compare.txt"
grep -q '^[0-9]* results of [0-9]* variables compared' "$d/compare.txt" || fail "the legs' comparison:"$'\n'"$(cat "$d/compare.txt")"

# The second shocks of the two-leg table in two legs against one, on the
# base of seed 139 (the example's size): the row where the poverty shares
# part most, and the head counts that part most of all the table's rows.
d="$work/legs139"
mkdir -p "$d/AB/end" "$d/A" "$d/B/end" && "$tools/mkdb" --seed 139 "$vocab" "$d" >/dev/null || fail "mkdb --seed 139 failed"
for c in gragg leg1 leg2; do
  h=half; [ "$c" = gragg ] && h=whole
  "$python" "$tests/cli/guide_figures.py" second "$examples/$c.cmf" "$h" > "$d/$c.cmf" || fail "cannot write $c.cmf"
done
(cd "$d" && "$trov" -cmf gragg.cmf </dev/null >gragg.out 2>&1 && "$trov" -cmf leg1.cmf </dev/null >leg1.out 2>&1) ||
  fail "seed 139: gragg.cmf or leg1.cmf failed"
for f in data parm povd; do
  u="leg1-$f.upd"; [ "$f" = data ] && u=leg1.upd
  python3 "$root/scripts/har_overlay.py" "$d/$f.har" "$d/$u" "$d/leg1-$f.har" >/dev/null || fail "seed 139: leg1's $f"
done
(cd "$d" && "$trov" -cmf leg2.cmf </dev/null >leg2.out 2>&1) || fail "seed 139: leg2.cmf failed"
cp "$d/gragg.sl4" "$d/AB/run.sl4" && cp "$d/leg1.sl4" "$d/A/run.sl4" && cp "$d/leg2.sl4" "$d/B/run.sl4" ||
  fail "seed 139: no Solution files"
for f in data parm povd; do
  s="-$f"; [ "$f" = data ] && s=""
  python3 "$root/scripts/har_overlay.py" "$d/$f.har" "$d/gragg$s.upd" "$d/AB/end/$f.har" >/dev/null &&
    python3 "$root/scripts/har_overlay.py" "$d/leg1-$f.har" "$d/leg2$s.upd" "$d/B/end/$f.har" >/dev/null ||
    fail "seed 139: cannot lay $f over its start"
done
"$python" "$tests/cli/trov_path_check.py" compare "$tools/har_values" "$root/models/trov/trov.json" "$vocab" \
  "$d/AB" "$d/A" "$d/B" > "$d/compare.txt"
grep -q '^[0-9]* results of [0-9]* variables compared' "$d/compare.txt" || fail "seed 139's legs:"$'\n'"$(cat "$d/compare.txt")"

# Shocks from text files, as "Shocks" gives them, and one of the wrong size.
words="$(say file-statements)" || fail "the guide gives no statements of shocks from files"
cmf files drop="shock tm_i" drop="shock avareg" add="$words"
say tech.txt > "$work/files/tech.txt" && say tariffs.txt > "$work/files/tariffs.txt" || fail "the guide gives no shock files"
run files
cmf shortfile drop="shock avareg" add="shock avareg = file tech.txt ;"
printf '4 real ;\n1 1 1 1\n' > "$work/shortfile/tech.txt"
run shortfile 1

# SSL and SUP; a file of the user's named <cmf>.el2; M28.
cmf plain
cmf sslall add="SSL = all ;"
cmf ssllast add="SSL = last ;"
cmf supall add="SUP = all ;"
cmf m28 add="M28 = yes ;"
cmf m28classic add="M28 = yes ;" add="KoramelLU = no ;"
echo "my notes" > "$work/plain/plain.el2"
for r in plain sslall ssllast supall m28 m28classic; do run "$r"; done
[ -e "$work/plain/plain.el2" ] && fail "plain.el2 is still there after a run that completed"

"$python" "$tests/cli/guide_figures.py" compare "$root/docs/user-guide.md" "$root/docs/model.md" "$tools/har_values" \
  "$work" "$(dirname "$trov")/trov.axt" || fail "the guide's figures are not what the runs give"
exit 0
