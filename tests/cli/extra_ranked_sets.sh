#!/bin/bash
# Sets ranked by the values of a coefficient, added to a data-only run of the
# tiny model by "xset": ranked up and down by a coefficient read from the
# data (ELAS, its first value changed so that neither order is the model's)
# and by one the formulas work out (TOT). Each set is written to a file and
# read back; its elements must be those of the set ranked, in the order the
# case works out from the data, and a coefficient written over the ranked set
# must come out in that order too (the set is a subset of the one ranked).
# Then a set ranked by a variable, refused.
source "$(dirname "$0")/lib/common.bash"
bin="$tools"
cd "$work" || exit 1
tiny_as_written 1.2
cp "$tests/models/tiny/data.cmf" . || fail "no data.cmf"

# values_c FILE HEADER: the strings of a character header, in one line.
values_c() {
  "$bin/har_values" --json "$1.json" "$1" >/dev/null 2>&1 &&
    python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))[sys.argv[2]]["values"]))' "$1.json" "$2"
}
values() { "$bin/har_values" "$1" "$2" 2>/dev/null | grep -E '^-?[0-9]'; }
# order SET COEFFICIENT up|down: the elements of SET in the order of the
# coefficient's values, worked out from the data description.
order() {
  python3 - data.json "$1" "$2" "$3" <<'PY'
import json, sys
arrays = {a["header"]: a["values"] for a in json.load(open(sys.argv[1]))["arrays"]}
COM, REG = ["food", "mfg", "svc"], ["north", "south"]
sets = {"COM": COM, "REG": REG}
elements = sets[sys.argv[2]]
if sys.argv[3] == "ELAS":
    value = dict(zip(COM, arrays["ELAS"]))
else:  # TOT(r) = sum of VOUT(c,r) over COM
    v = arrays["VOUT"]
    value = {r: sum(v[j * len(COM) + i] for i in range(len(COM))) for j, r in enumerate(REG)}
assert len(set(value.values())) == len(value), "ties make the order ambiguous"
print(" ".join(sorted(elements, key=value.get, reverse=sys.argv[4] == "down")))
PY
}

# Each case: the statement's set name, the set ranked, the coefficient and
# the direction.
cases=(
  'RDN|COM|ELAS|down'
  'RUP|COM|ELAS|up'
  'TDN|REG|TOT|down'
  'TUP|REG|TOT|up'
)
cp data.cmf r.cmf
echo 'xfile (new) ranked "ranked.har" ;' >> r.cmf
for c in "${cases[@]}"; do
  IFS='|' read -r name base coef dir <<<"$c"
  echo "xset $name = $base ranked $dir by $coef ;" >> r.cmf
  echo "xwrite (set) $name to file ranked header \"$name\" ;" >> r.cmf
done
# ELAS over the set ranked down by it: the values in that order.
echo 'xwrite (all,c,RDN) ELAS(c) to file ranked header "ERDN" ;' >> r.cmf
out="$(./tiny -cmf r.cmf -lon r.log </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "ranked: exit status $rc"$'\n'"$out"
log="$(cat r.log)"
has "$log" "  (The program has completed without error.)" "ranked"
for c in "${cases[@]}"; do
  IFS='|' read -r name base coef dir <<<"$c"
  want="$(order "$base" "$coef" "$dir")" || fail "$name: no order worked out"
  got="$(values_c ranked.har "$name")"
  [ "$got" = "$want" ] || fail "$name: elements '$got', expected '$want'"
  has "$log" " '$name' as a subset of '$base'" "$name"
  has "$log" " '$base' as a subset of '$name'" "$name"
done
# The written ELAS values follow RDN's order: the data's values of ELAS taken
# element by element in the order the case worked out, each equal to within
# the rounding of a single-precision value.
values ranked.har ERDN > erdn.txt
python3 - data.json "$(order COM ELAS down)" erdn.txt <<'PY' || fail "ERDN: values $(tr '\n' ' ' < erdn.txt)"
import json, sys
elas = [a["values"] for a in json.load(open(sys.argv[1]))["arrays"] if a["header"] == "ELAS"][0]
value = dict(zip(["food", "mfg", "svc"], elas))
want = [value[e] for e in sys.argv[2].split()]
got = [float(x) for x in open(sys.argv[3]).read().split()]
assert len(got) == len(want), (got, want)
for g, w in zip(got, want):
    assert abs(g - w) <= 2.0 ** -23 * abs(w), (got, want)
PY

# ---- ranked by a variable ------------------------------------------------------------------
# A SET statement ranked by a variable is refused even between the post-sim
# brackets: only WRITE and DISPLAY statements carry a post-sim qualifier.
cp data.cmf v.cmf
printf '%s\n' 'xpostsim (begin) ;' 'xset TV = REG ranked up by t ;' 'xpostsim (end) ;' >> v.cmf
out="$(./tiny -cmf v.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "variable: exit status $rc"$'\n'"$out"
has "$out" ' This variable "t" is only allowed in Postsim statements.' "variable"
[ ! -e r.exs ] && [ ! -e r.inx ] && [ ! -e v.exs ] && [ ! -e v.inx ] || fail "work files left: $(files .)"
exit 0
