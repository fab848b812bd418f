#!/bin/bash
# Two debug options of a simulation of the tiny model.
# - 116: a run of three calculations writes the accumulated linear solution
#   of every component, shocked ones included, as header "LINA" at the end
#   of its Solution file: the shocks of the exogenous p (food raised by 10
#   per cent) followed by the endogenous x and t, which are the cumulative
#   solution "CUMS" (every endogenous component is retained). Without the
#   option, or with two calculations, there is no such header.
# - 141: the subset mappings are listed on the first pass and on the third
#   pass of the post-sim job: the counts of sets, subsets and mappings and
#   the positions of the subset's elements in its enclosing set (here a
#   subset TRAD given in another order than COM's, so the positions are not
#   1, 2, ...), from the model description.
source "$(dirname "$0")/lib/common.bash"
for tool in tiny_prog aux_writer har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
tiny_model 'next(s for s in m["sets"] if s["name"] == "TRAD")["elements"] = ["svc", "food"]'

# run NAME STATEMENTS: the simulation; its output in NAME.out.
run() {
  tiny_cmf "$1" "$2"
  ./tiny -cmf "$1.cmf" </dev/null >"$1.out" 2>&1 || fail "$1: exit status $?"$'\n'"$(tail -30 "$1.out")"
}
values() { "$tools/har_values" "$1" "$2" | grep -E '^-?[0-9]' | tr '\n' ' '; }

run lina "method = gragg ;
steps = 2 4 6 ;
debug options = 116 141 ;"
has "$("$tools/har_values" lina.sl4 LINA --labels)" "long: Linear solution accumulated (including shocked components)" "lina"
want="10 0 0 $(values lina.sl4 CUMS)"
[ "$(values lina.sl4 LINA)" = "$want" ] || fail "lina: LINA $(values lina.sl4 LINA), expected $want"

# The listing: once on pass 1 of the first calculation, once on post-sim
# pass 3, with the subset's positions from the model description.
python3 - tiny.json lina.out <<'PY' || exit 1
import json, sys
m = json.load(open(sys.argv[1]))
out = open(sys.argv[2]).read()
sets = {s["name"]: s["elements"] for s in m["sets"]}
lines = [" [Subset mappings. NUMST=%d, NUMSS=%d, mappings=0.]" % (len(m["sets"]), len(m["subsets"]))]
for k, ss in enumerate(m["subsets"], 1):
    pos = " ".join(str(sets[ss["big"]].index(e) + 1) for e in sets[ss["small"]])
    lines.append(' Subset %d: "%s" in "%s", positions: %s' % (k, ss["small"], ss["big"], pos))
listing = "\n".join(" " + line for line in lines)  # each line as the terminal shows it
if out.count(listing) != 2 or "positions: 3 1" not in listing:
    sys.exit("FAIL: lina: the listing %r appears %d times" % (listing, out.count(listing)))
first, postsim = out.index(listing), out.index("[On this pass, carry out all actions")
if not (out.index("Beginning pass number 1 of 3-pass calculation.") < first < out.index("Beginning pass number 2 of 3-pass")
        and out.rindex(listing) < postsim):
    sys.exit("FAIL: lina: the listings are not on the first pass and post-sim pass 3")
PY

# Without the options, and with two calculations: no LINA, no listing.
run nolina "method = gragg ;
steps = 2 4 6 ;"
run twocalc "method = euler ;
steps = 2 4 ;
debug options = 116 ;"
for f in nolina twocalc; do
  [ -z "$(values $f.sl4 LINA 2>/dev/null)" ] || fail "$f: a LINA header"
  lacks "$(cat $f.out)" "[Subset mappings." "$f"
done
exit 0
