#!/bin/bash
# A shock to trov's output tax power `to` of the capital goods, named
# (to("capgoods",REGIONS)) or with `to` over all goods, is said to move only
# `to`, `ato` and the goods' market price `pm`: a warning on the terminal
# and in the LOG, counted at the end. A shock to `to` of the traded goods
# alone gets none. On the synthetic base (mkdb, seed 2) under the standard
# closure, a Johansen run of the first shock bears the warning out: every
# result but those of to, ato and pm is zero, and pm moves at the shocked
# components alone. (Zero in exact arithmetic: the 4-byte results of the
# solve may differ from it by rounding, far below the 1e-5 allowed here
# against a shock of 1.)
source "$(dirname "$0")/lib/common.bash"
solution="$(cd "$(dirname "$0")" && pwd)/lib/trov_solution.py"
cd "$work" || exit 1
trov_base
warning="  %%WARNING. The shock to 'to' of the capital goods (\"capgoods\") moves only"
# The cases: name | the shock | whether the run warns.
cases=(
  'capgoods|shock to("capgoods",REGIONS) = uniform 1 ;|yes'
  'allgoods|shock to = uniform 1 ;|yes'
  'traded|shock to(TRADED,REGIONS) = uniform 1 ;|no'
)
for case in "${cases[@]}"; do
  IFS='|' read -r name shock warns <<<"$case"
  {
    trov_files
    echo "solution file = <cmf> ; log file = <cmf>.log ; method = johansen ;"
    echo "$closure"
    echo "$shock"
    echo "verbal description = a shock to output taxes ;"
  } > "$name.cmf"
  out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)" || fail "$name: exit status $?"$'\n'"$(tail -n 25 <<<"$out")"
  if [ "$warns" = yes ]; then
    has "$out" "$warning" "$name"
    has "$out" "   'to', 'ato' and the market price 'pm' of these goods: their sales are their" "$name"
    has "$out" "  (There was 1 general warning.)" "$name"
    grep -qF -- "$warning" "$name.log" || fail "$name: no warning in the LOG"
  else
    lacks "$out" "%%WARNING" "$name"
  fi
done

python3 - "$tools/har_values" capgoods.sl4 "$solution" <<'PY' || fail "capgoods: results"
import importlib.util, sys
spec = importlib.util.spec_from_file_location("trov_solution", sys.argv[3])
ts = importlib.util.module_from_spec(spec)
spec.loader.exec_module(ts)
s = ts.Solution(sys.argv[1], sys.argv[2])
bound = 1e-5
moved = {n: [j + 1 for j, x in enumerate(s[n]) if x is not None and abs(x) > bound] for n in s.names}
shocked = moved["to"]
if not shocked:
    sys.exit("to: no component shocked")
others = {n: c for n, c in moved.items() if c and n not in ("to", "ato", "pm")}
if others:
    sys.exit(f"results beside to, ato and pm: {sorted(others)}")
if moved["pm"] != shocked:
    sys.exit(f"pm moves at {moved['pm']}, the shocks are at {shocked}")
PY
exit 0
