#!/bin/bash
# Rows and columns of the left-hand side without entries are named by
# equation and by variable component, on both LU paths (the program's own
# and the classic one). The tiny model with the supply elasticity of mfg and
# its values of output set to zero, and x("mfg","north") exogenous in place
# of p("mfg"): the equation E_x("mfg","north") keeps no endogenous entry and
# p("mfg") has no entry left (the zero coefficients are left out on the first
# step). Each is listed twice, with no entries and with only zero entries,
# and the run stops as a user error.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
python3 - "$tests/models/tiny/tiny_data.json" > data.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
for a in d["arrays"]:
    if a["header"] == "ELAS":
        a["values"][1] = 0.0
    if a["header"] == "VOUT":
        a["values"][1] = a["values"][4] = 0.0
json.dump(d, sys.stdout)
PY
"$(dirname "$trov")/tests/aux_writer" --data data.json tiny.har >/dev/null || fail "data writer failed"

# The cases: name, the statements that choose the LU path.
cases=(
  "own|"
  "classic|KoramelLU = no ; NRP = yes ;"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements <<<"$case"
  tiny_cmf "$name" "method = johansen ; $statements" \
    'exogenous p("food") p("svc") x("mfg","north") ; rest endogenous ; shock p("food") = 10 ;'
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc, expected 1"$'\n'"$out"
  has "$out" " (E-One row or column of LHS Matrix has no entries)" "$name"
  for line in '    E_x("mfg","north")' '    p("mfg")'; do
    [ "$(grep -cxF -- "$line" <<<"$out")" -eq 2 ] || fail "$name: '$line' not listed twice"$'\n'"$out"
  done
  lacks "$out" 'component number' "$name"
  lacks "$out" "Look at a map of the equations" "$name"
done
exit 0
