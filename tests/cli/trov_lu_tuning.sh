#!/bin/bash
# The factorisation tuning test ("KRLUOptimize = yes ;") on trov's synthetic
# base (mkdb, seed 2) with the example's Command file: the run simulates
# nothing. At its first factorisation it makes the five filter tries and the
# five depth tries, each with its four lines, prints one recommendation and
# ends with exit status 0. It writes no results, so the files of an earlier
# run of the same names (Solution, SLC, Extrapolation Accuracy and the three
# updated data files) keep their contents byte for byte, the files it made
# (work files and the rest) are gone, and its last lines list them; the LOG
# holds the tries and the recommendation. Without an earlier run it leaves
# only its LOG.
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
[ -x "$tools/mkdb" ] || fail "no mkdb at $tools/mkdb"
mkdir "$work/run" && cd "$work/run" || exit 1
"$tools/mkdb" --seed 2 "$vocab" . >/dev/null || fail "mkdb failed"
sed -e '/^xpostsim (begin)/,/^xpostsim (end)/d' "$tests/../examples/trov/gragg.cmf" >t.cmf || fail "no example"
echo "KRLUOptimize = yes ;" >>t.cmf
base="$(files .)"

# count OUTPUT LINE: how many lines of OUTPUT begin with LINE.
count() { grep -c -F -- "$2" <<<"$1"; }
check_tries() {
  local out="$1" what="$2" n
  [ "$(count "$out" " Testing KRLUEpsColFilter value of ")" -eq 5 ] || fail "$what: not 5 filter tries"
  [ "$(count "$out" " Testing KRLUSearchDepth value of ")" -eq 5 ] || fail "$what: not 5 depth tries"
  for line in "    Analysis time      =  " "    Factorisation time =  " "    Total Time         =  " \
    "    Min MMNZ           =  "; do
    n="$(count "$out" "$line")"
    [ "$n" -eq 10 ] || fail "$what: '$line' $n times, not 10"
  done
  grep -qE '^ +KRLUSearchDepth  = (32|64|128|256|512);$' <<<"$out" || fail "$what: no depth recommended"
  grep -qE '^ +KRLUEpsColFilter = (0\.005|0\.01|0\.02|0\.05|0\.1);$' <<<"$out" || fail "$what: no filter recommended"
  grep -qE '^ +start with mmnz  = [0-9]+; ! or larger$' <<<"$out" || fail "$what: no storage recommended"
  lacks "$out" "(Calculating the LU decomposition.)" "$what: a simulation"
  has "$out" " (The program has completed without error.)" "$what"
}

# Alone: nothing but the LOG is left.
out="$("$trov" -cmf t.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "alone: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
check_tries "$out" "alone"
has "$out" " (The run writes no results, so its files were not written. Files it would" "alone"
for f in t.upd t-parm.upd t-povd.upd t.sl4 t.slc t.cdk t.e2k t.swk; do has "$out" "   $f  (removed)" "alone"; done
[ -s t.log ] || fail "alone: no LOG"
check_tries "$(cat t.log)" "the LOG"
[ "$(files .)" = "${base}t.log " ] || fail "alone: files left: $(files .)"

# Over the files of an earlier run of the same names: they stay as they were.
rm t.log
for f in t.upd t-parm.upd t-povd.upd t.sl4 t.slc t.xac; do echo "an earlier run's $f" >"$f"; done
before="$(snapshot)"
out="$("$trov" -cmf t.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "over earlier files: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
check_tries "$out" "over earlier files"
for f in t.upd t-parm.upd t-povd.upd t.sl4 t.slc t.xac; do has "$out" "   $f  (left as it was)" "over earlier files"; done
rm t.log
unchanged "$before" "over earlier files"
