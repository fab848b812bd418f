#!/bin/bash
# Runs with debug option 184 (the Solution and Equations files in the older
# sequential layout) that write an Equations file and an SLC file, and later
# runs that start from them ("use equations file", "use SLC file"). The SLC
# file, a Header Array file whatever the layout of the Solution file, says so
# in its XXWT, so that the later run reads it as one; the Equations file holds
# the element names and addresses of the sets (STEL, ELAD) in the Header Array
# form among its sequential records, and the later run reads them there. Each
# run ends with exit status 0 and updates the data as the same simulation
# without the option does, value for value (the tiny model: Johansen and
# Gragg 2-4-6, on the classic LU path and the program's own, the plain run
# checked against the oracle; trov: Johansen on its synthetic data base).
source "$(dirname "$0")/lib/common.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
data="$tests/models/tiny/tiny_data.json"
cd "$work" || exit 1
tiny_as_written

# run PROGRAM NAME STATEMENTS: NAME.cmf run; its terminal text in $out.
run() {
  out="$("$1" -cmf "$2.cmf" </dev/null 2>&1)"; local rc=$?
  [ "$rc" -eq 0 ] || fail "$2: exit status $rc"$'\n'"$(grep -E '^ *\((E-|ERROR)' <<<"$out")"$'\n'"$(tail -n 20 <<<"$out")"
}
# xxwt FILE TYPE: the write type FILE records.
xxwt() {
  local got
  got="$("$tools/har_values" "$1" XXWT | tail -n 1 | tr -d ' ')"
  [ "$got" = "$2" ] || fail "$1: write type '$got', not '$2'"
}

# The cases: name | method and LU path | oracle method and steps.
cases=(
  "johansen|method = johansen ;|results euler 1"
  "gragg|method = gragg ; steps = 2 4 6 ;|extrapolation gragg 2,4,6"
  "classic|method = gragg ; steps = 2 4 6 ; KoramelLU = no ;|extrapolation gragg 2,4,6"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name method oracle <<<"$case"
  tiny_cmf "$name" "$method
extrapolation accuracy file = yes ;"
  run ./tiny "$name"
  "$tools/har_values" "$name.sl4" CUMS | grep -E '^-?[0-9]' > "$name.cums" || fail "$name: no CUMS"
  "$tools/har_values" "${name}_upd.har" VOUT | grep -E '^-?[0-9]' > "$name.vout" || fail "$name: no updated VOUT"
  read -r command kind steps <<<"$oracle"
  # shellcheck disable=SC2086
  python3 "$lib/tiny_oracle.py" "$command" "$data" "$kind" "$steps" 10 "$name.cums" "$name.vout" \
    $([ "$command" = extrapolation ] && echo "$name.xac") || fail "$name: results"
  tiny_cmf "$name-save" "$method
debug options = 184 ;
equations file = $name-save ;
SLC file = yes ;"
  run ./tiny "$name-save"
  xxwt "$name-save.slc" ha
  tiny_cmf "$name-use" "$method
debug options = 184 ;
use equations file $name-save ;
use SLC file $name-save ;
postsim = no ;"
  run ./tiny "$name-use"
  has "$out" " (Using existing SLC file '$name-save.slc'.)" "$name-use"
  for f in save use; do
    "$tools/har_values" "${name}-${f}_upd.har" VOUT | grep -E '^-?[0-9]' > "$name-$f.vout" || fail "$name-$f: no updated VOUT"
    cmp -s "$name-$f.vout" "$name.vout" || fail "$name-$f: updated data differ"$'\n'"$(paste "$name-$f.vout" "$name.vout")"
  done
done

# ---- trov: Johansen ---------------------------------------------------------------------
trov_base
trovcmf() {
  {
    trov_files
    echo "solution file = <cmf> ; verbal description = trov: $1 ; method = johansen ;"
    echo "$2"
    echo "$closure"
    echo "$shocks"
  } > "$1.cmf"
}
trovcmf plain ""
trovcmf save "debug options = 184 ; equations file = save ; SLC file = yes ;"
trovcmf use "debug options = 184 ; use equations file save ; use SLC file save ; postsim = no ;"
for name in plain save use; do
  run "$trov" "$name"
  "$tools/har_values" --json "$name.upd.json" "$name.upd" >/dev/null || fail "$name.upd unreadable"
done
xxwt save.slc ha
python3 - <<'PY' || fail "trov: updated data differ"
import json, sys
plain = json.load(open("plain.upd.json"))
faults = []
for name in ("save", "use"):
    other = json.load(open(name + ".upd.json"))
    heads = sorted(h for h in plain if not h.startswith("XX"))
    for h in heads:
        if h not in other or other[h].get("values") != plain[h].get("values"):
            faults.append("%s: %s differs" % (name, h))
    if len(heads) < 10:
        faults.append("only %d headers" % len(heads))
for f in faults[:20]:
    print("FAIL: " + f)
sys.exit(1 if faults else 0)
PY
exit 0
