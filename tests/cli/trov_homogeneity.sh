#!/bin/bash
# trov's homogeneity tests on the synthetic data base that mkdb writes, for
# two seeds, with the example's Command files (examples/trov/homog-*.cmf,
# whose closure must be the standard one of closure.cmf): the check of the
# equations, real and nominal, and the homogeneity simulation, real and
# nominal. trov_homogeneity.py reads the report and result files back and
# holds them to what the model description and the equations' algebra say:
# of type "u" (unspecified) exactly the poverty shares' update partners that
# are minus the change of a total (a reciprocal's change, which no class
# describes), listed by both tests and falling by 1 per cent in the
# simulation where their totals rise; untested exactly the blocks (and
# variables) of those and of the change variables that move without levels
# values; MaxErrMet at most 1e-5 in every block and every metric of the
# simulation at most 1e-4 (in the nominal tests without exception), but for
# the blocks the real test finds non-homogeneous by the model's own algebra
# (the transfers priced at the region's income, and the parts of the
# poverty counts' changes, head counts being data), whose rows are checked
# in closed form, and two rows whose terms cancel in single precision, held
# to 1e-5 of those terms (from the data-only run's CVL file).
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
desc="$tests/../models/trov/trov.json"
examples="$tests/../examples/trov"
python="${TROV_NUMPY_PYTHON:-python3}"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done

# The closure statements of each Command file are closure.cmf's.
closure() { sed -n '/^exogenous/,/^rest endogenous ;/p' "$1"; }
want="$(closure "$examples/closure.cmf")"
[ -n "$want" ] || fail "no closure in closure.cmf"
for f in "$examples"/homog-{check,sim}-{real,nominal}.cmf; do
  [ "$(closure "$f")" = "$want" ] || fail "$(basename "$f"): not the standard closure"
done

for seed in 1 2; do
  mkdir -p "$work/seed$seed" && cd "$work/seed$seed" || exit 1
  "$tools/mkdb" --seed "$seed" "$vocab" . >/dev/null || fail "seed $seed: mkdb failed"
  # The base's coefficients, for the bounds of the rows whose terms cancel.
  cp "$examples/data.cmf" . && "$trov" -cmf data.cmf </dev/null >/dev/null 2>&1 || fail "seed $seed: data-only run"
  "$tools/har_values" --json cvl.json data.cvl >/dev/null || fail "seed $seed: CVL file unreadable"
  for kind in check sim; do
    for test in real nominal; do
      name="homog-$kind-$test"
      cp "$examples/$name.cmf" . || fail "no $name.cmf"
      out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
      [ "$rc" -eq 0 ] || fail "seed $seed, $name: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
      has "$out" "  (The program has completed without error.)" "seed $seed, $name"
      report="$name-${test:0:1}homo-$kind.har"
      [ -s "$report" ] || fail "seed $seed, $name: no $report"
      result="$("$python" "$tests/cli/lib/trov_homogeneity.py" "$kind" "$test" "$desc" "$tools/har_values" \
        "$report" "$name.log" "$([ "$kind" = check ] && echo cvl.json || echo "$name.sl4")")" || fail "seed $seed, $name:"$'\n'"$result"
      echo "seed $seed: $result"
    done
  done
done
exit 0
