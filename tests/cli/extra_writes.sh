#!/bin/bash
# WRITE and DISPLAY statements added to a run of the tiny model by "xwrite"
# and "xdisplay" in its Command file: a write over an extra set and writes
# with element arguments to an extra file, read back (header, values, long
# name, coefficient, sets and elements, and the set, name and position of
# each fixed element, through the reader tool and from the bytes of the set
# and element record), each value equal to the one the case computes from
# the base data; a table of two coefficients, a set and all
# sets; a display over a subset; writes of a
# coefficient and of a variable and a display of a variable in the post-sim
# part, carried out in the post-sim job, equal to the oracle's total of the
# updated data, its cumulative result and the shock. "<cmf>" in an extra
# file's name: each Command file its own table. Then a table of wrong statements, every one reported
# with its explanation before the run stops, and a run with one wrong
# statement leaving no work file or output file behind.
source "$(dirname "$0")/lib/common.bash"
bin="$tools"
data="$tests/models/tiny/tiny_data.json"
oracle="$(cd "$(dirname "$0")" && pwd)/lib/tiny_oracle.py"
cd "$work" || exit 1
tiny_as_written
cp "$tests/models/tiny/data.cmf" . || fail "no data.cmf"

# values FILE HEADER: one value a line; labels FILE HEADER: the long name,
# the coefficient and each dimension's set with its elements (or the one
# element the dimension is fixed at).
values() { "$bin/har_values" "$1" "$2" 2>/dev/null | grep -E '^-?[0-9]'; }
labels() { "$bin/har_values" "$1" "$2" --labels 2>/dev/null | grep -E '^(long|coefficient|[A-Z][A-Z0-9@]*):'; }
setel="$(cd "$(dirname "$0")" && pwd)/lib/har_setel.py"
# check_setel FILE HEADER ARGS SETS: the labelling of the header, as the
# reader tool shows it and as the bytes of its set/element record hold it,
# against what ARGS says: per dimension "SET" (all of SET) or "SET@ELEMENT"
# (the dimension fixed at that element of SET, whose position is counted in
# SETS, a JSON object of the sets' element lists).
check_setel() {
  local lab raw l
  want_setel() {
    python3 - "$1" "$2" "$3" <<'PY'
import json, sys
args, sets, mode = sys.argv[1].split(), json.loads(sys.argv[2]), sys.argv[3]
dims, tool, raw = [], [], []
for a in args:
    s, _, e = a.partition("@")
    if e:
        p = sets[s].index(e) + 1
        dims.append(1)
        tool.append("%s: element %s, position %d" % (s, e, p))
        raw.append("%s e %s %d" % (s, e, p))
    else:
        dims.append(len(sets[s]))
        tool.append("%s: %s" % (s, " ".join(sets[s])))
        raw.append("%s k %s" % (s, " ".join(sets[s])))
print("\n".join(tool if mode == "tool" else ["dims: " + " ".join(map(str, dims))] + raw))
PY
  }
  lab="$(labels "$1" "$2")"
  [ "$(grep -cE '^[A-Z][A-Z0-9@]*:' <<<"$lab")" -eq "$(wc -w <<<"$3")" ] || fail "$2: labels of other dimensions in"$'\n'"$lab"
  while IFS= read -r l; do
    grep -qxF -- "$l" <<<"$lab" || fail "$2: no label line '$l' in"$'\n'"$lab"
  done < <(want_setel "$3" "$4" tool)
  raw="$(python3 "$setel" "$1" "$2")" || fail "$2: set/element record unreadable"
  [ "$raw" = "$(want_setel "$3" "$4" raw)" ] ||
    fail "$2: set/element record"$'\n'"$raw"$'\n'"expected"$'\n'"$(want_setel "$3" "$4" raw)"
}
# values_c FILE HEADER: the strings of a character header, in one line.
values_c() {
  "$bin/har_values" --json "$1.json" "$1" >/dev/null 2>&1 &&
    python3 -c 'import json,sys; print(" ".join(json.load(open(sys.argv[1]))[sys.argv[2]]["values"]))' "$1.json" "$2"
}
# expect WHAT EXPRESSION: the values of a Python expression over the base
# data (V: VOUT, X: VEXP by element names), one a line, first index fastest.
expect() {
  python3 - "$data" "$2" <<'PY'
import json, sys
arrays = {a["header"]: a for a in json.load(open(sys.argv[1]))["arrays"]}
COM, REG, TRAD = ["food", "mfg", "svc"], ["north", "south"], ["food", "mfg"]
def table(h, rows, cols):
    v = arrays[h]["values"]
    return {(r, c): v[j * len(rows) + i] for j, c in enumerate(cols) for i, r in enumerate(rows)}
V, X = table("VOUT", COM, REG), table("VEXP", TRAD, REG)
for x in eval(sys.argv[2]):
    print("%.9g" % x)
PY
}

# ---- writes to an extra file and a display, carried out ---------------------------------------
cp data.cmf w.cmf
cat >> w.cmf <<'EOF'
xfile (new) extra "extra.har" ;
xset SUB (food, mfg) ;
xsubset SUB is subset of COM ;
xwrite (all,c,SUB)(all,r,REG) VOUT(c,r) to file extra header "VSUB" longname "Output of SUB" ;
xwrite VOUT(COM,"south") to file extra header "VSOU" ;
xwrite (all,r,REG) TOT(r) to file extra header "XTOT" #Totals# ;
xwrite (all,r,REG) VOUT("mfg",r) to file extra header "VMFG" ;
xwrite VOUT("svc","north") to file extra header "VSN" ;
xwrite (all,c,SUB) VOUT(c,"north") to file extra header "VSBN" ;
xdisplay (all,c,TRAD) VEXP(c,"north") ;
EOF
out="$(./tiny -cmf w.cmf -lon w.log </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "writes: exit status $rc"$'\n'"$out"
log="$(cat w.log)"
has "$log" "  (The program has completed without error.)" "writes"
has "$log" " Writing VOUT(SUB,REG)" "writes"
has "$log" "      o can produce 1 DISPLAYs" "writes"
# Each header: its values, its long name and coefficient, and per dimension
# its set with the set's elements or, where the write names an element, the
# set it is declared over with that element and its position there.
sets="$(python3 -c 'import json, sys
s = {x["name"]: x["elements"] for x in json.load(open(sys.argv[1]))["sets"]}
s["SUB"] = ["food", "mfg"]
print(json.dumps(s))' "$tests/models/tiny/tiny.json")"
cases=(
  'VSUB|[V[c, r] for r in REG for c in ["food", "mfg"]]|long: Output of SUB;coefficient: VOUT|SUB REG'
  'VSOU|[V[c, "south"] for c in COM]|coefficient: VOUT|COM REG@south'
  'XTOT|[sum(V[c, r] for c in COM) for r in REG]|coefficient: TOT|REG'
  'VMFG|[V["mfg", r] for r in REG]|coefficient: VOUT|COM@mfg REG'
  'VSN|[V["svc", "north"]]|coefficient: VOUT|COM@svc REG@north'
  'VSBN|[V[c, "north"] for c in ["food", "mfg"]]|coefficient: VOUT|SUB REG@north'
)
for c in "${cases[@]}"; do
  IFS='|' read -r hd expr want args <<<"$c"
  got="$(values extra.har "$hd")" || fail "$hd: not on the file"
  [ "$got" = "$(expect "$hd" "$expr")" ] || fail "$hd: values $(tr '\n' ' ' <<<"$got")"
  lab="$(labels extra.har "$hd")"
  IFS=';' read -ra lines <<<"$want"
  for l in "${lines[@]}"; do grep -qxF -- "$l" <<<"$lab" || fail "$hd: no label line '$l' in"$'\n'"$lab"; done
  check_setel extra.har "$hd" "$args" "$sets"
done
# The display: the two components of VEXP(TRAD,"north") and their total.
[ -f w.dis ] || fail "no Display file: $(files .)"
dis="$(cat w.dis)"
has "$dis" 'Display of the VEXP(TRAD,"north") part of' "display"
row="$(python3 - "$data" <<'PY'
import json, sys
v = [a for a in json.load(open(sys.argv[1]))["arrays"] if a["header"] == "VEXP"][0]["values"]
print(" ".join("%.6f" % x for x in (v[0], v[1], v[0] + v[1])))
PY
)"
grep -E '^ +1 ' <<<"$dis" | tr -s ' ' | grep -qxF " 1 $row" || fail "display: no row '1 $row' in"$'\n'"$dis"
[ ! -e w.exs ] && [ ! -e w.inx ] || fail "work files left: $(files .)"

# ---- a table, a set, all sets and a GAMS file ------------------------------------------------
cp data.cmf t.cmf
cat >> t.cmf <<'EOF'
xfile (new, text, sse) tab "tab.csv" ;
xfile (new) sets "sets.har" ;
xfile (new) one "one.har" ;
xwrite (table) VOUT : SHARE to file tab ;
xwrite (allsets) to file sets ;
xwrite (set) TRAD to file one header "TRAD" ;
xfile (new, gams) g "g.gms" ;
xwrite VOUT to file g ;
xwrite ELAS to file g ;
xwrite VEXP to file g ;
EOF
out="$(./tiny -cmf t.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "table: exit status $rc"$'\n'"$out"
# The table: one row per component of VOUT, its value and SHARE = VOUT / TOT.
python3 - "$data" tab.csv <<'PY' || fail "table: $(cat tab.csv)"
import json, sys
v = [a for a in json.load(open(sys.argv[1]))["arrays"] if a["header"] == "VOUT"][0]["values"]
COM, REG = ["food", "mfg", "svc"], ["north", "south"]
rows = [l.split(",") for l in open(sys.argv[2]) if ":" in l and "(" not in l and not l.lstrip().startswith("!")]
want = []
for j, r in enumerate(REG):
    tot = sum(v[j * 3 + i] for i in range(3))
    want += [("%s:%s" % (c, r), v[j * 3 + i], v[j * 3 + i] / tot) for i, c in enumerate(COM)]
assert len(rows) == len(want), rows
for row, (name, x, share) in zip(rows, want):
    assert row[0].strip() == name, (row, name)
    assert abs(float(row[1]) - x) <= 1e-6 * abs(x), (row, x)
    # SHARE is a single-precision quotient, printed to 8 figures.
    assert abs(float(row[2]) - share) <= 1e-6 * abs(share), (row, share)
PY
# The sets: each set's elements as the model lists them, on its own header.
[ "$(values_c one.har TRAD)" = "food mfg" ] || fail "set: TRAD is '$(values_c one.har TRAD)'"
"$bin/har_values" --json sets.json sets.har >/dev/null 2>&1 || fail "all sets: no file"
python3 - "$tests/models/tiny/tiny.json" sets.json <<'PY' || fail "all sets: $(cat sets.json)"
import json, sys
sets = [s["elements"] for s in json.load(open(sys.argv[1]))["sets"]]
got = json.load(open(sys.argv[2]))
heads = sorted(h for h in got if not h.startswith("XX"))
assert [got[h]["values"] for h in heads] == sets, (heads, got)
PY
# The GAMS file: after the comment lines of a new file, each set block
# before the first parameter over it (once), then one PARAMETER block per
# write, the non-zero values in column order, each line the element names in
# double quotes joined by "." and the value in a blank and an E20.12 field.
python3 - "$tests/models/tiny/tiny.json" "$data" g.gms <<'PY' || fail "GAMS: $(cat g.gms)"
import json, re, sys
model = json.load(open(sys.argv[1]))
sets = {s["name"]: s["elements"] for s in model["sets"]}
coefs = {c["name"]: c for c in model["coefficients"]}
arrays = {a["header"]: a["values"] for a in json.load(open(sys.argv[2]))["arrays"]}
lines = [l.rstrip("\n") for l in open(sys.argv[3])]
body = [l for l in lines if l.strip()]
k = 0
while k < len(body) and body[k].startswith(" !"):
    k += 1
assert k > 0, "no comment lines"
want = []
done = set()
for name in ["VOUT", "ELAS", "VEXP"]:
    args = coefs[name]["args"]
    for s in args:
        if s not in done:
            want += ["SET %s /" % s] + sets[s] + ["/;"]
            done.add(s)
    want.append("PARAMETER %s(%s) %s /" % (name, ",".join(args), coefs[name]["label"]))
    combos = [[]]
    for s in args:  # the first argument fastest
        combos = [c + [e] for e in sets[s] for c in combos]
    for c, v in zip(combos, arrays[name]):
        if v != 0:
            want.append("%s  %r" % (".".join('"%s"' % e for e in c), float(v)))
    want.append("/;")
got = body[k:]
def norm(l):
    # The value field: a blank and E20.12, whose leading digit is 0.
    m = re.fullmatch(r'(.*")  ( {1,}-?0\.\d{12}E[+-]\d\d)', l)
    if not m:
        return l
    assert len(m.group(2)) == 21, l
    return (m.group(1), float(m.group(2)))
def norm_want(l):
    m = re.fullmatch(r'(.*")  (.*)', l)
    return (m.group(1), float(m.group(2))) if m else l
assert [norm(l) for l in got] == [norm_want(l) for l in want], (got, want)
PY

# ---- a write in the post-sim part, in the post-sim job -----------------------------------------
cat > p.cmf <<'EOF'
method = euler ;
steps = 3 ;
file basedata = tiny.har ;
updated file basedata = p_upd.har ;
file summary = p_summary.har ;
solution file = p ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
xpostsim (begin) ;
xfile (new) post "post.har" ;
xwrite (all,r,REG) PTOT(r) to file post header "XPT" ;
xwrite (postsim) (all,r,REG) t(r) to file post header "XT" ;
xdisplay (postsim) (all,c,COM) p(c) ;
xpostsim (end) ;
EOF
out="$(./tiny -cmf p.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "post-sim: exit status $rc"$'\n'"$out"
job="$(grep -nF " ---> Starting the Post-sim Job" <<<"$out" | head -1 | cut -d: -f1)"
wrote="$(grep -nF " Writing PTOT(REG)" <<<"$out" | tail -1 | cut -d: -f1)"
[ -n "$job" ] && [ -n "$wrote" ] && [ "$wrote" -gt "$job" ] || fail "post-sim: no write in the job"$'\n'"$out"
# The total of the updated VOUT and the cumulative result of t, as the
# oracle computes them.
values post.har XPT > p.ptot || fail "post-sim: no XPT"
values post.har XT > p.t || fail "post-sim: no XT"
python3 "$oracle" postsim "$data" euler 3 10 p.ptot p.t || exit 1
# The display of the shocked variable: 10 per cent for food, nothing for
# the others; the row's total is the food component.
has "$(cat p.dis)" "Display of (all of) 'p(COM)'." "post-sim display"
grep -E '^ +1 ' p.dis | awk '{ if ($2 != "10.000000" || $NF != "10.000000") exit 1 }' ||
  fail "post-sim display: row $(grep -E '^ +1 ' p.dis)"

# ---- sets of the post-sim part in a simulation ------------------------------------------------
# A set ranked by a coefficient and one made by a set expression between the
# post-sim brackets: their elements and subset maps are settled in the
# post-sim job, after the shock, subtotal and cumulatively-retained
# statements have named components by their sets and elements. The ranked
# set's elements (COM by ELAS, largest first), the updated VOUT over it, the
# cumulative x over COM without "mfg", and the retained components of the
# Solution file with their results are worked out apart.
cat > ps.cmf <<'EOF'
method = euler ;
steps = 3 ;
file basedata = tiny.har ;
updated file basedata = ps_upd.har ;
file summary = ps_summary.har ;
solution file = ps ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
subtotal p("food") = food price ;
cumulatively-retained endogenous x(TRAD,"south") t ;
verbal description = A rise in the price of food ;
xpostsim (begin) ;
xfile (new) post "pset.har" ;
xset RE = COM ranked down by ELAS ;
xwrite (set) RE to file post header "RE" ;
xwrite (all,c,RE) VOUT(c,"south") to file post header "XRE" ;
xset PSV = COM \ "mfg" ;
xwrite (postsim) (all,c,PSV)(all,r,REG) x(c,r) to file post header "XPS" ;
xpostsim (end) ;
EOF
out="$(./tiny -cmf ps.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "post-sim sets: exit status $rc"$'\n'"$out"
job="$(grep -nF " ---> Starting the Post-sim Job" <<<"$out" | head -1 | cut -d: -f1)"
set_at="$(grep -nxF " Set 'RE'" <<<"$out" | head -1 | cut -d: -f1)"
[ -n "$job" ] && [ -n "$set_at" ] && [ "$set_at" -gt "$job" ] || fail "post-sim sets: RE not settled in the job"$'\n'"$out"
values_c pset.har RE > ps.re || fail "post-sim sets: no RE"
values pset.har XRE > ps.xre || fail "post-sim sets: no XRE"
values pset.har XPS > ps.xps || fail "post-sim sets: no XPS"
[ "$(labels pset.har XPS | grep '^PSV:')" = "PSV: food svc" ] || fail "post-sim sets: XPS labels $(labels pset.har XPS)"
"$bin/har_values" --json ps.json ps.sl4 >/dev/null 2>&1 || fail "post-sim sets: no Solution file"
python3 - "$oracle" "$data" ps.re ps.xre ps.xps ps.json <<'PY' || exit 1
import importlib.util, sys
spec = importlib.util.spec_from_file_location("tiny_oracle", sys.argv[1])
o = importlib.util.module_from_spec(spec)
spec.loader.exec_module(o)
vout, elas = o.load_data(sys.argv[2])
COM = ["food", "mfg", "svc"]
total, vout1 = o.simulate(vout, elas, [10.0, 0.0, 0.0], "euler", 3)
assert len(set(elas)) == len(elas), "ties make the order ambiguous"
order = sorted(range(len(COM)), key=lambda c: -elas[c])
got = open(sys.argv[3]).read().split()
if got != [COM[c] for c in order]:
    sys.exit(f"FAIL: RE is {got}, expected {[COM[c] for c in order]}")
o.close(o.read_values(sys.argv[4]), [vout1[o.NCOM + c] for c in order], "updated VOUT over RE")
x = total[o.NCOM:o.NCOM + o.NCOM * o.NREG]
keep = [c for c in range(o.NCOM) if COM[c] != "mfg"]
o.close(o.read_values(sys.argv[5]), [x[r * o.NCOM + c] for r in range(o.NREG) for c in keep], "x over PSV")
# The retained components of x(COM,REG): TRAD (food, mfg) in the region
# "south", first index fastest; then all of t.
import json
sol = json.load(open(sys.argv[6]))
want = [1 + c + 1 * o.NCOM for c in range(2)]
if sol["CMNL"]["values"] != want:
    sys.exit(f"FAIL: retained components of x {sol['CMNL']['values']}, expected {want}")
t = total[o.NCOM + o.NCOM * o.NREG:]
o.close(sol["CUMS"]["values"], [x[k - 1] for k in want] + t, "retained results")
PY

# ---- element arguments of a set whose elements are read at run time ------------------------
# A variant of the tiny model whose REG takes its elements from the data when
# the run starts, in the order south, north: an element of REG in a WRITE is
# then a set of that one element, a subset of REG, settled when the run reads
# REG. Each case: the write, its header and the values the case takes from
# the base data by the position of the element among the elements read.
mkdir rt && cp data.cmf rt/ && cp "$bin/tiny_prog" rt/tiny || fail "no copy"
python3 - "$tests/models/tiny/tiny.json" "$data" rt <<'PY' || fail "run-time REG: no model"
import json, sys
m = json.load(open(sys.argv[1]))
reg = [s for s in m["sets"] if s["name"] == "REG"][0]
reg.update({"size": len(reg.pop("elements")), "stelst": "r", "file": "basedata", "header": "REGN"})
json.dump(m, open(sys.argv[3] + "/tiny.json", "w"))
d = json.load(open(sys.argv[2]))
d["arrays"].append({"header": "REGN", "long": "Regions", "strings": ["south", "north"]})
json.dump(d, open(sys.argv[3] + "/data.json", "w"))
PY
"$bin/aux_writer" rt/tiny.json rt/tiny >/dev/null && "$bin/aux_writer" --data rt/data.json rt/tiny.har >/dev/null ||
  fail "run-time REG: writer failed"
# Each case: the statement, its header, then a Python expression over V (VOUT
# by element names, the regions named as REGN orders them), then the header's
# dimensions as check_setel takes them: a fixed region is labelled as the
# element of REG at its position among the elements read, not as the
# one-element set that stands for it.
rt_cases=(
  'xwrite VOUT(COM,"south") to file extra header "VSOU" ;|VSOU|[V[c, "south"] for c in COM]|COM REG@south'
  'xwrite (all,c,COM) VOUT(c,"north") to file extra header "VNOR" ;|VNOR|[V[c, "north"] for c in COM]|COM REG@north'
  'xwrite TOT("north") to file extra header "TNOR" ;|TNOR|[sum(V[c, "north"] for c in COM)]|REG@north'
  'xwrite VOUT("food","south") to file extra header "VFS" ;|VFS|[V["food", "south"]]|COM@food REG@south'
)
echo 'xfile (new) extra "rt.har" ;' >> rt/data.cmf
for c in "${rt_cases[@]}"; do echo "${c%%|*}" >> rt/data.cmf; done
out="$(cd rt && ./tiny -cmf data.cmf -lon rt.log </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "run-time REG: exit status $rc"$'\n'"$out"
log="$(cat rt/rt.log)"
for e in south north; do has "$log" " 'S@$e' as a subset of 'REG'" "run-time REG"; done
rt_sets="$(python3 -c 'import json, sys
s = {x["name"]: x.get("elements") for x in json.load(open(sys.argv[1]))["sets"]}
s["REG"] = [a for a in json.load(open(sys.argv[2]))["arrays"] if a["header"] == "REGN"][0]["strings"]
print(json.dumps(s))' "$tests/models/tiny/tiny.json" rt/data.json)"
for c in "${rt_cases[@]}"; do
  IFS='|' read -r stmt hd expr args <<<"$c"
  got="$(values rt/rt.har "$hd")" || fail "$hd: not on the file"
  want="$(python3 - rt/data.json "$expr" <<'PY'
import json, sys
arrays = {a["header"]: a for a in json.load(open(sys.argv[1]))["arrays"]}
COM, REG = ["food", "mfg", "svc"], arrays["REGN"]["strings"]
v = arrays["VOUT"]["values"]
V = {(c, r): v[j * len(COM) + i] for j, r in enumerate(REG) for i, c in enumerate(COM)}
for x in eval(sys.argv[2]):
    print("%.9g" % x)
PY
)"
  [ "$got" = "$want" ] || fail "$hd: values $(tr '\n' ' ' <<<"$got"), expected $(tr '\n' ' ' <<<"$want")"
  check_setel rt/rt.har "$hd" "$args" "$rt_sets"
done

# ---- wrong statements: every one reported, then the stop ----------------------------------------
q="'"
wrong=(
  "xwrite NOSUCH to terminal ;| Unknown coefficient."
  "xwrite VOUT(COM,\"east\") to terminal ;| Expected an element of the set ${q}REG${q}."
  "xdisplay (all,r,REG) ELAS(r) ;| Expected index \"r\" to range over (a subset of) \"COM\"."
  "xwrite (all,r,REG) VOUT(r) to terminal ;| Expected 2 argument(s), but found 1."
  "xwrite (all,c,COM) TOT to terminal ;| ALL index ${q}c${q} expected in one argument."
  "xwrite (all,i,NOSET) TOT(i) to terminal ;| Unknown set."
  "xwrite (all,r,REG) VOUT(TOT,r) to terminal ;| Set Mappings not allowed in Write statement."
  "xdisplay (all,c,COM) VOUT(c+1,\"north\") ;| Index offsets not allowed in Display statement."
  "xdisplay p ;| Can only write/display a Variable in a post-sim statement."
  "xwrite (set, allsets) COM to terminal ;| WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified."
  "xwrite TOT to file nofile header \"X1\" ;| Unknown logical file."
  "xwrite TOT to file basedata header \"X1\" ;| Wrong file type to write to."
  "xwrite TOT to file summary ;| Header not specified but file is Header Array file."
  "xwrite TOT to file summary header \"XXAB\" ;| Headers beginning with XX are reserved for system use."
  "xwrite PTOT to terminal ;| This coefficient \"PTOT\" is a Postsim one, so is  only allowed in Postsim statements."
  "xwrite ((((((((((((((((((((TOT to terminal ;| Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM."
  "xdisplay TOT #one# #two# ;| More than one lot of information given.  All but the first are ignored."
  # A GAMS file takes no quantifiers.
  "xfile (new, gams) gw \"gw.gms\" ;|"
  "xwrite (all,r,REG) TOT(r) to file gw ;| No ALL quantifiers are allowed in WRITEs to a GAMS file."
  # A statement without its semicolon runs on into the next one.
  "xwrite TOT to terminal| Expected information, ${q};${q} or ${q}LONGNAME${q}."
  "xdisplay TOT ;|"
)
cp data.cmf wrong.cmf
for c in "${wrong[@]}"; do echo "${c%%|*}" >> wrong.cmf; done
out="$(./tiny -cmf wrong.cmf -lon wrong.log </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "wrong: exit status $rc"$'\n'"$out"
log="$(cat wrong.log)"
for c in "${wrong[@]}"; do
  msg="${c#*|}"
  [ -z "$msg" ] || has "$log" "$msg" "wrong: ${c%%|*}"
done
has "$log" '(E-Errors found in "extra" statements on Command file)' "wrong"
lacks "$log" "Beginning the preliminary pass" "wrong"

# A header that an earlier WRITE or TRANSFER to the same file uses (checked
# while no extra statement had an error): another extra WRITE's, in any
# letter case, the model's own WRITE of TOT to the summary file, an extra
# TRANSFER's. Each case: the statements, then the lines the report holds.
conflicts=(
  'xwrite TOT to file extra header "TT" ;+xwrite ELAS to file extra header "tt" ;|  Header '"'tt'"' has already been used on the WRITE file with+   logical name '"'extra'"'.+  A previous WRITE statement writes to the'
  'xwrite (all,r,REG) TOT(r) to file summary header "TOT" ;|  Header '"'TOT'"' has already been used on the WRITE file with+   logical name '"'summary'"'.'
  'xtransfer "ELAS" from file basedata to file extra ;+xwrite ELAS to file extra header "ELAS" ;|  A previous TRANSFER statement writes to the+   same header "ELAS" on this file '"'extra'"'.'
)
for c in "${conflicts[@]}"; do
  IFS='|' read -r stmts lines <<<"$c"
  cp data.cmf twice.cmf && echo 'xfile (new) extra "twice.har" ;' >> twice.cmf
  tr '+' '\n' <<<"$stmts" >> twice.cmf
  out="$(./tiny -cmf twice.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "conflict: exit status $rc"$'\n'"$out"
  IFS='+' read -ra want <<<"$lines"
  for l in "${want[@]}"; do has "$out" "$l" "conflict ${stmts%%+*}"; done
  [ "$(grep -c "has already been used" <<<"$out")" -le 1 ] || fail "conflict: reported more than once"$'\n'"$out"
  [ ! -e twice.har ] || fail "conflict: twice.har left"
done

# ---- "<cmf>" in an extra file's name ------------------------------------------------------------
# Each Command file of a folder writes its own table, the one the table case
# above writes as tab.csv (but for the time it was made), under its own name; a Command file in a folder
# below writes it there, since "<cmf>" carries the Command file's folder.
mkdir -p sub
for c in a b sub/c; do
  cp data.cmf "$c.cmf"
  printf '%s\n' 'xfile (new, text, sse) tab "<cmf>-tab.csv" ;' 'xwrite (table) VOUT : SHARE to file tab ;' >> "$c.cmf"
  out="$(./tiny -cmf "$c.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "<cmf> $c: exit status $rc"$'\n'"$out"
  [ -f "$c-tab.csv" ] || fail "<cmf> $c: no $c-tab.csv: $(files .) / $(files sub)"
  cmp -s <(grep -v ' created at ' "$c-tab.csv") <(grep -v ' created at ' tab.csv) ||
    fail "<cmf> $c: $c-tab.csv differs from tab.csv"$'\n'"$(cat "$c-tab.csv")"
done
[ ! -e '<cmf>-tab.csv' ] && [ ! -e 'sub/<cmf>-tab.csv' ] || fail "<cmf>: a file named as written: $(files .)"

# ---- one wrong statement: nothing left behind ---------------------------------------------------
rm -f summary.har extra.har
cp data.cmf one.cmf
printf '%s\n' 'xfile (new) extra "extra.har" ;' 'xwrite (all,r,REG) TOT(r) to file extra header "X" longname ;' >> one.cmf
before="$(files .)"
out="$(./tiny -cmf one.cmf -lon one.log </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "one: exit status $rc"$'\n'"$out"
has "$(cat one.log)" " Expecting a long name." "one"
after="$(files . | sed 's/one\.log //')"
[ "$after" = "$before" ] || fail "one: files '$after', before '$before'"
[ ! -e summary.har ] && [ ! -e extra.har ] && [ ! -e one.exs ] && [ ! -e one.inx ] && [ ! -e one.el2 ] ||
  fail "one: files left: $after"
exit 0
