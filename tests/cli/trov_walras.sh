#!/bin/bash
# Walras' law in Johansen runs of trov on the synthetic data base that mkdb
# writes, under the standard closure (examples/trov/closure.cmf) and a table
# of shocks: the slack of the omitted market (walrasgap, the world market for
# saving) is 0 to within 1e-5 of the flows it balances, both sides are what
# their equations say, and the updated data keep world saving equal to world
# net investment (trov_walras.py). The shocks are taxes, endowments,
# population and technology. The technology case shifts the output
# technology of the farm sectors and the input technology of the goods other
# than feed; four cases shift one technology or tax each whose terms the
# demands, zero profits, the feed composite's price and the output tax
# revenue must all take alike: the output technology of every sector (its
# intermediate inputs carry it as value added does), the input technology of
# the feed goods (the feed composite's price carries it, as the feed demands
# do), the farm sectors' purchased-input technology (zero profits carry it at
# the inputs' cost share) and the output tax on every produced good (the
# capital goods' sales are their costs by the model's formula, VOM = VOA, so
# no revenue is counted on their power).
#
# Then the example's shocks and the taxes case, Gragg 2-4-6 extrapolated, on
# both seeds: a multi-step run leaves a slack, for the mobile endowments'
# value is not their users' payments away from the base (E_PMMOBILE weighs
# the groups at their quantity shares, the model's own form), and
# trov_walras.py --multistep holds the slack and the updated data's world
# saving less net investment to that gap, computed from the results and the
# base data.
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
examples="$tests/../examples/trov"
python="${TROV_NUMPY_PYTHON:-python3}"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
closure="$(sed -n '/^exogenous/,/^rest endogenous ;/p' "$examples/closure.cmf")"
[ -n "$closure" ] || fail "no closure in closure.cmf"

# name|shock statements
cases=(
  'trade|shock tm_i = uniform -5 ; shock qo("land",REGIONS) = uniform 2 ; shock avareg = uniform 1 ;'
  'people|shock pop = uniform 1 ; shock tx = uniform 2 ; shock qo("capital",REGIONS) = uniform -1 ;'
  'technology|shock aosec(FARMSECS) = uniform 1 ; shock afcom(NONFEEDS) = uniform 1 ; shock avasec = uniform -1 ;'
  'taxes|shock to(TRADED,REGIONS) = uniform -2 ; shock to(ENDOWMENTS,REGIONS) = uniform 1 ; shock tfd = uniform 1 ; shock tfm = uniform -3 ;'
  'output|shock aosec = uniform 1 ;'
  'feeds|shock afcom(FEEDS) = uniform 1 ;'
  'purchases|shock apurch_jr = uniform 1 ;'
  'outputtax|shock to = uniform 1 ;'
)
for seed in 1 2; do
  dir="$work/seed$seed"
  mkdir -p "$dir/base" && cd "$dir" || exit 1
  "$tools/mkdb" --seed "$seed" "$vocab" . >/dev/null || fail "seed $seed: mkdb failed"
  cp sets.har data.har parm.har povd.har base/ &&
    "$tools/mkdb" --dump --json base.json "$vocab" base >/dev/null || fail "seed $seed: base dump"
  # walras NAME SHOCKS DESCRIPTION METHOD STEPS [--multistep]: the run and
  # the check of its results against the base and its updated flows (all on
  # the DATA file, read with the base's sets and parameters).
  walras() {
    local name="$1" shocks
    shocks="$(sed 's/ ; */ ;\n/g' <<<"$2")"
    [ -n "$shocks" ] || fail "no shocks for $name"
    {
      echo "verbal description = trov Walras check, $3 ;"
      printf 'file %s = %s.har ;\n' SETS sets DATA data PARM parm POVD povd
      printf 'updated file %s = %s-%s.upd ;\n' DATA "$name" data PARM "$name" parm POVD "$name" povd
      echo "solution file = $name ;"
      echo "log file = $name.log ;"
      echo "method = $4 ;"
      echo "steps = $5 ;"
      echo "$closure"
      echo "$shocks"
    } >"$name.cmf"
    out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
    [ "$rc" -eq 0 ] || fail "seed $seed, $name: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
    mkdir -p "upd-$name" && cp sets.har parm.har povd.har "upd-$name/" && cp "$name-data.upd" "upd-$name/data.har" &&
      "$tools/mkdb" --dump --json "upd-$name.json" "$vocab" "upd-$name" >/dev/null || fail "seed $seed, $name: dump"
    result="$("$python" "$tests/cli/lib/trov_walras.py" ${6:-} "$name.sl4" base.json "upd-$name.json" "$vocab" \
      "$tools/har_values")" || fail "seed $seed, $name:"$'\n'"$result"
    echo "seed $seed, $name: $result"
  }
  for case in "${cases[@]}"; do
    walras "${case%%|*}" "${case#*|}" "${case%%|*}" johansen 1
  done
  # Gragg runs: the example's shocks (gragg.cmf) and the taxes case.
  for case in "example|$(grep -E '^shock ' "$examples/gragg.cmf" | tr '\n' ' ')" "${cases[3]/taxes/gragg-taxes}"; do
    walras "${case%%|*}" "${case#*|}" "${case%%|*}, Gragg 2-4-6" gragg "2 4 6" --multistep
  done
done
exit 0
