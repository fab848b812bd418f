#!/bin/bash
# Debug option 53 on trov's older LU path (every factorisation with JOB = 1,
# the pivot block written right after each analysis): Gragg runs on the
# synthetic data base whose later passes find new entries in the left-hand
# side. A pass that would modify the stored pivots for them analyses afresh
# instead, since no block would follow its pattern group on the work file
# (the next pass stopped with an end of file in QGPWK, or, with the transpose
# decomposed, with "lhsnz /= n1" reading the block of an earlier pass). Each
# run ends with exit status 0 and agrees with the same run without the
# option, every result of the Extrapolation Accuracy files to the figures the
# runs claim for it (xac_agree.py).
source "$(dirname "$0")/lib/common.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
cd "$work" || exit 1
trov_base

# The cases: name | statements (besides the older LU path and Gragg 2-4-6).
cases=(
  "nokeep|pivots keep adding MA48 = no ;"
  "subintervals|subintervals = 2 ;"
  "autoacc|automatic accuracy = yes ;"
  "transpose|LU decompose transpose = yes ;"
)
run() {
  {
    trov_files
    echo "solution file = <cmf> ; extrapolation accuracy file = yes ;"
    echo "verbal description = trov: $1 ;"
    echo "method = gragg ; steps = 2 4 6 ; KoramelLU = no ;"
    echo "$2"
    echo "$closure"
    echo "$shocks"
  } > "$1.cmf"
  out="$("$trov" -cmf "$1.cmf" </dev/null 2>&1)"; local rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$(grep -E '^ *\((E-|ERROR)' <<<"$out")"$'\n'"$(tail -n 25 <<<"$out")"
  [ -s "$1.xac" ] || fail "$1: no Extrapolation Accuracy file"
}
for case in "${cases[@]}"; do
  IFS='|' read -r name statements <<<"$case"
  run "$name" "$statements"
  run "$name-53" "$statements
debug options = 53 ;"
  has "$out" " (1 debug options set.)" "$name-53"
  python3 "$lib/xac_agree.py" "$name-53.xac" "$name.xac" || fail "$name: results differ with debug option 53"
done
exit 0
