#!/bin/bash
# The user guide's commands for reading one variable's results and for
# changing one number of the data, run as the guide writes them, on the
# example (examples/trov/gragg.cmf) and its base (mkdb, seed 2):
# - "Reading the result files": its five lines print the results of
#   gdpreal from CUMS (through VARS, PCUM and CMND), the values its
#   Extrapolation Accuracy file gives (a writer of its own); the layout it
#   describes (CMND and CMNL, under a cumulatively-retained list too, and
#   the subtotals at the positions of CUMS) finds each retained
#   component's result, named by its elements, as that file and the
#   subtotal's own results give it;
# - "Changing a number of the data": the vocabulary's line of C018, the
#   "(none on this file)" of the base's labels and the updated file's
#   own, and scripts/har_set_value.py, which changes that one value and no
#   other (the files' headers read back apart), after which the example
#   still runs;
# - "Extra statements": the table of several names that it gives, whose
#   later names carry no arguments, writes each name's results as the
#   Extrapolation Accuracy file has them, and the three tables it says are
#   refused are, with the words it quotes;
# - "Methods, steps, subintervals and accuracy": Newton's method with three
#   step counts, and on trov at all, stops with the words the guide quotes;
#   its search for the "diverging" verdicts finds on the example the one
#   component, with the results and the code, that the guide names;
# - "What the program promises about files", Signals: a run started in the
#   background from a script goes on after SIGINT (ignored, as the shell
#   started it) to its end, and stops at SIGTERM, as the guide says;
# - examples/trov/closure.cmf: the swap of pimtarget that its comment gives
#   solves, and moves what the comment says by as much as it says.
source "$(dirname "$0")/lib/common.bash"
root="$tests/.."
guide="$root/docs/user-guide.md"
vocab="$root/models/trov/data-vocabulary.json"
examples="$root/examples/trov"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
"$tools/mkdb" --seed 2 "$vocab" . >/dev/null || fail "mkdb failed"
cp "$root/examples/trov/gragg.cmf" . || fail "no gragg.cmf"
out="$("$trov" -cmf gragg.cmf </dev/null 2>&1)" || fail "the example failed"$'\n'"$(tail -n 20 <<<"$out")"

# block FIRST: the guide's indented lines from the one that begins FIRST.
block() {
  awk -v first="    $1" 'index($0, first) == 1 { on = 1 } on && !/^    / { exit } on { print substr($0, 5) }' "$guide"
}
# xac VARIABLE: the extrapolated results of VARIABLE on the Extrapolation
# Accuracy file, one "component value" a line.
xac() {
  awk -v v="$1" '$0 ~ "-->  Variable " v "[(]" { on = 1; next } on && NF == 0 { exit }
                 on { print $1, $5 }' "$2"
}

# Reading one variable's results.
cmds="$(block 'h=build/tests/har_values')"
[ "$(wc -l <<<"$cmds")" -eq 5 ] || fail "the guide's lines for one variable's results:"$'\n'"$cmds"
got="$(cd "$root/.." && bash -c "$(sed "s|build/tests/har_values|$tools/har_values|; s|gragg.sl4|$work/gragg.sl4|g" <<<"$cmds")")" ||
  fail "the guide's lines for one variable's results failed"
want="$(xac gdpreal gragg.xac | awk '{ print $2 }')"
[ "$(wc -l <<<"$want")" -eq 5 ] || fail "no gdpreal on the Extrapolation Accuracy file"
python3 - "$got" "$want" <<'PY' || fail "the guide's lines print other values than the XAC file's gdpreal"
import sys
got, want = ([float(v) for v in s.split()] for s in sys.argv[1:3])
# The XAC file prints six figures.
sys.exit(0 if len(got) == len(want) and all(abs(a - b) <= 5e-6 * max(1, abs(b)) for a, b in zip(got, want)) else 1)
PY
grep -qF "1.46994901 to 1.46648967" "$guide" && [ "$(head -n1 <<<"$got")" = 1.46994901 ] &&
  [ "$(tail -n1 <<<"$got")" = 1.46648967 ] || fail "the guide's figures of gdpreal: $got"

# The layout, under a retained list with a subtotal, against the XAC file.
sed -e 's/^rest endogenous ;/rest endogenous ;\ncumulatively-retained endogenous gdpreal qo(TRADED,"north") eqvar("isles") ;\nsubtotal tm_i avareg qo = all ;/' \
    gragg.cmf | grep -v '^xpostsim\|^xfile\|^xwrite' > kept.cmf
out="$("$trov" -cmf kept.cmf </dev/null 2>&1)" || fail "the retained run failed"$'\n'"$(tail -n 20 <<<"$out")"
for f in gragg kept; do
  "$tools/har_values" --json "$f.json" "$f.sl4" >/dev/null || fail "$f.sl4 unreadable"
  for v in gdpreal qo eqvar; do xac "$v" "$f.xac"; done > "$f.xac.txt"
done
python3 - <<'PY' || exit 1
import json
faults = []
def results(sol, name, vocab_names):
    """{component name: result} of NAME by the guide's layout."""
    h = json.load(open(sol))
    v = lambda k: h[k]["values"]
    names = [s.strip() for s in v("VARS")]
    k = names.index(name)
    p, n, ncp = v("PCUM")[k], v("CMND")[k], v("VNCP")[k]
    if n == ncp:
        comps = list(range(1, ncp + 1))
    else:
        before = sum(v("CMND")[j] for j in range(k) if v("CMND")[j] != v("VNCP")[j])
        comps = v("CMNL")[before:before + n]
    # The XAC file names the endogenous components, in their order.
    if v("ORND")[k] == ncp:
        endo = list(range(1, ncp + 1))
    else:
        before = sum(v("ORND")[j] for j in range(k) if v("ORND")[j] != v("VNCP")[j])
        endo = v("ORNL")[before:before + v("ORND")[k]]
    return {vocab_names[name][endo.index(c)]: (v("CUMS")[p - 1 + i], v("001S")[p - 1 + i] if "001S" in h else None)
            for i, c in enumerate(comps)}
def xac_names(path):
    """{variable: [component names in component order]} and {component: value} of the XAC lines."""
    order, values = {}, {}
    for line in open(path):
        comp, val = line.split()
        var = comp.split("(")[0]
        order.setdefault(var, []).append(comp)
        values[comp] = float(val)
    return order, values
order, full = xac_names("gragg.xac.txt")
_, kept = xac_names("kept.xac.txt")
for var, want in (("gdpreal", 5), ("qo", 6), ("eqvar", 1)):
    got = results("kept.json", var, order)
    if len(got) != want:
        faults.append("%s: %d retained results by the layout, not %d" % (var, len(got), want))
    for comp, (cums, sub) in got.items():
        if abs(cums - kept[comp]) > 5e-6 * max(1, abs(kept[comp])):
            faults.append("%s: %g by the layout, %g on the XAC file" % (comp, cums, kept[comp]))
        # One subtotal of every shock: the whole result.
        if abs(sub - cums) > 1e-4 * max(1, abs(cums)):
            faults.append("%s: subtotal %g at the position of CUMS, result %g" % (comp, sub, cums))
if sorted(results("kept.json", "qo", order)) != sorted('qo("%s","north")' % g for g in
                                                     ("haul", "grain", "herds", "fibre", "tools", "ships")):
    faults.append("qo: the retained components are not the traded goods of north")
got = results("gragg.json", "qo", order)
comps = json.load(open("gragg.json"))["CMNL"]["values"][:35]
if len(got) != 35 or comps[:7] != list(range(9, 16)) or comps[7:14] != list(range(24, 31)):
    faults.append("qo: %d results, CMNL begins %s, not as the guide says" % (len(got), comps[:14]))
for comp, (cums, _) in got.items():
    if abs(cums - full[comp]) > 5e-6 * max(1, abs(full[comp])):
        faults.append("%s: %g by the layout, %g on the XAC file" % (comp, cums, full[comp]))
for f in faults:
    print("FAIL: " + f)
sys_exit = 1 if faults else 0
print("the layout of CUMS, CMND and CMNL finds %d results as the XAC file gives them" % len(got))
raise SystemExit(sys_exit)
PY

# Changing a number of the data.
line="$(block "grep '\"C018\"'" | sed -n 1p)"
[ "$line" = "grep '\"C018\"' models/trov/data-vocabulary.json" ] || fail "the guide's grep: $line"
[ "$(cd "$root" && bash -c "$line")" = "$(block "grep '\"C018\"'" | sed -n 2p)" ] || fail "the guide's line of C018 is not the vocabulary's"
has "$("$tools/har_values" data.har C018 --labels)" "long: (none on this file)" "labels of the base"
labels="$("$tools/har_values" gragg.upd C018 --labels)"
has "$labels" "coefficient: EVFA" "labels of the updated file"
has "$labels" "PRODUCED: haul grain herds fibre tools ships capgoods" "labels of the updated file"
cmds="$(block 'python3 scripts/har_set_value.py')"
cp data.har data.before || fail "no data.har"
printed="$(cd "$root" && python3 $(sed -n 1p <<<"$cmds" | sed "s|^python3 ||; s|data.har|$work/data.har|g"))" ||
  fail "the guide's har_set_value.py command failed"
[ "${printed/$work\//}" = "$(sed -n 2p <<<"$cmds")" ] || fail "har_set_value.py printed '$printed'"
"$tools/har_values" --json before.json data.before >/dev/null && "$tools/har_values" --json after.json data.har >/dev/null ||
  fail "data.har unreadable after the change"
python3 - <<'PY' || fail "har_set_value.py changed other values than C018(2,3,1)"
import json
a, b = json.load(open("before.json")), json.load(open("after.json"))
moved = [(h, i) for h in a for i, (x, y) in enumerate(zip(a[h]["values"], b[h]["values"])) if x != y]
dims = a["C018"]["dims"]
# land (2nd of 8 endowments), herds (3rd of 7 produced goods), north (1st region), first index fastest.
raise SystemExit(0 if sorted(a) == sorted(b) and moved == [("C018", 1 + dims[0] * 2)] and
                 b["C018"]["values"][1 + dims[0] * 2] == 1000 else 1)
PY
out="$("$trov" -cmf gragg.cmf </dev/null 2>&1)" || fail "the example on the changed data failed"
has "$out" "  (The program has completed without error.)" "the example on the changed data"
cp "$work/data.before" data.har || fail "cannot put data.har back"
out="$("$trov" -cmf gragg.cmf </dev/null 2>&1)" || fail "the example failed"

guide_text="$(cat "$guide")"
# with NAME LINE...: the example as NAME.cmf, the lines in place of its table
# of qo (or, with "-", without its post-sim table, the lines after its
# closure); its terminal text in $out, its exit status in $rc.
with() {
  local name="$1" where=table; shift
  [ "$1" = - ] && { where=closure; shift; }
  python3 - "$examples/gragg.cmf" "$where" "$@" > "$name.cmf" <<'PY'
import sys
where, lines = sys.argv[2], sys.argv[3:]
table = "xwrite (postsim, table) qo(TRADED,REGIONS) to file results ;"
for line in open(sys.argv[1]).read().splitlines():
    if where == "table" and line == table:
        print("\n".join(lines))
    elif where == "closure" and line.startswith(("xpostsim", "xfile", "xwrite")):
        continue
    else:
        print(line)
        if where == "closure" and line == "rest endogenous ;":
            print("\n".join(lines))
PY
  out="$("$trov" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
}

# A table of several names.
stmt="$(block 'xwrite (postsim, table) qo(TRADED,REGIONS) : pm ')"
[ "$(wc -l <<<"$stmt")" -eq 1 ] && [ -n "$stmt" ] || fail "the guide's table of qo and pm: '$stmt'"
with table "$stmt"
[ "$rc" -eq 0 ] || fail "the guide's table of qo and pm: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
for v in qo pm; do xac "$v" table.xac; done > table.xac.txt
python3 - gragg-results.csv table.xac.txt <<'PY' || fail "the table of qo and pm is not the results of qo and pm"
import sys
lines = open(sys.argv[1]).read().splitlines()
xac = dict(l.split() for l in open(sys.argv[2]))
head = [i for i, l in enumerate(lines) if l.split() == ["(TRADED:REGIONS)", ",", "qo,", "pm,"]]
rows = [l.replace(",", " ").split() for l in lines[head[0] + 1:] if l.strip()] if len(head) == 1 else []
bad = len(rows) != 30
for row in rows:
    good, region = row[0].split(":")
    for name, value in zip(("qo", "pm"), row[1:3]):
        want = float(xac['%s("%s","%s")' % (name, good, region)])
        bad |= abs(float(value) - want) > 5e-6 * max(1, abs(want))
sys.exit(1 if bad else 0)
PY
while IFS='|' read -r names said; do
  has_unfolded "$guide_text" "$said" "the guide on the table $names"
  with refused "xwrite (postsim, table) $names to file results ;"
  [ "$rc" -eq 1 ] || fail "the table $names: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
  has_unfolded "$out" "$said" "the table $names"
  # Refused when the Command file is read: no pass of the simulation begins.
  lacks "$out" "Beginning pass number" "the table $names"
  [ ! -e refused.sl4 ] || fail "the table $names: a Solution file was written"
done <<'CASES'
qxs("fibre",REGIONS,REGIONS) : pfob|A WRITE(TABLE) takes at most 2 arguments (its rows range over one set or two), but the first Coeff/Var here has 3.
qo(TRADED,REGIONS) : pm(TRADED,REGIONS)|Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names.
eqvar : pm|This Coeff/Var has 2 arguments but the first Coeff/Var in this Write(TABLE) statement has a different number 1.
qo(TRADED,REGIONS) : pfactreal|Argument number 1 of the first Coeff/Var "TRADED" is not a subset of the corresponding argument "ENDOWMENTS" of this Coeff/Var.
CASES

# A table of a name without arguments has one row; its heading says it ranges
# over no set, "()".
stmt="$(block 'xwrite (postsim, table) walrasgap ')"
[ "$(wc -l <<<"$stmt")" -eq 1 ] && [ -n "$stmt" ] || fail "the guide's table of walrasgap: '$stmt'"
with scalar "$stmt"
[ "$rc" -eq 0 ] || fail "the table of walrasgap: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
grep -qxF '   ! Table has 1 rows which range over ()' gragg-results.csv &&
  grep -qxF '     ()  , walrasgap,' gragg-results.csv || fail "the table of walrasgap's heading:"$'\n'"$(tail -n 5 gragg-results.csv)"
has_unfolded "$guide_text" "! Table has 1 rows which range over ()" "the guide on a table without arguments"

# Debug option 232 writes each table's first name as a labelled text array:
# the example's eqvar, a variable, by region as the XAC file has it.
{ echo "debug options = 232 ;"; cat "$examples/gragg.cmf"; } > labels.cmf
out="$("$trov" -cmf labels.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "debug option 232: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
grep -qxF ' 5  real col_order coefficient eqvar ;' gragg-results.csv || fail "debug option 232: no array of eqvar"
xac eqvar labels.xac > labels.xac.txt
python3 - gragg-results.csv labels.xac.txt <<'PY' || fail "debug option 232: eqvar's array is not its results"
import re, sys
lines = open(sys.argv[1]).read().splitlines()
xac = dict(l.split() for l in open(sys.argv[2]))
start = lines.index(" 5  real col_order coefficient eqvar ;")
rows = [re.fullmatch(r"\s*(\S+)\s+!\s+\((\"\w+\")\)", l) for l in lines[start + 2:start + 7]]
bad = len(xac) != 5 or not all(rows)
for m in filter(None, rows):
    want = float(xac["eqvar(%s)" % m.group(2)])
    bad |= abs(float(m.group(1)) - want) > 5e-6 * max(1, abs(want))
sys.exit(1 if bad else 0)
PY

# Newton's method: one step count, and a model with the Newton variable.
while IFS='|' read -r steps said status; do
  for text in "$said" "$status"; do has_unfolded "$guide_text" "$text" "the guide on Newton's method"; done
  sed -e 's/^method = gragg ;$/method = newton ;/' -e "s/^steps = 2 4 6 ;\$/steps = $steps ;/" gragg.cmf > newton.cmf
  out="$("$trov" -cmf newton.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "Newton's method, steps = $steps: exit status $rc"
  has_unfolded "$out" "$said" "Newton's method, steps = $steps"
  has "$out" "$status" "Newton's method, steps = $steps"
done <<'CASES'
2 4 6|%% For Newton's method, only one number after steps is allowed, not 3.|(E-Newton's method and nmstsl > 1)
4|%% The Newton variable "$del_Newton" is not in the model.|(E-Newton variable not found)
CASES

# The "diverging" verdicts of the example's Extrapolation Accuracy file.
search="$(grep -o "\`grep -B1 '[^\`]*' gragg.xac\`" "$guide" | tr -d '\`')"
[ -n "$search" ] || fail "no search for the diverging verdicts in the guide"
found="$(bash -c "$search" | grep '[MO]D[!?] [0-9]')"
[ "$(wc -l <<<"$found")" -eq 1 ] || fail "the guide's search finds:"$'\n'"$found"
read -r name r2 r4 r6 _ code figures _ <<<"$found"
[ "$name" = walrasgap ] && [ "$code $figures" = "OD! 3" ] || fail "the guide's search finds '$found'"
has_unfolded "$guide_text" "such component is \`walrasgap\` ($r2, $r4, $r6, \"$code $figures\")" "the guide on the verdicts"

# A run in the background of a script: SIGINT ignored, SIGTERM obeyed.
has_unfolded "$guide_text" "Stop such a run with SIGTERM" "the guide on the signals"
mkdir big && "$tools/mkdb" --seed 2 --size 10,24,12 "$vocab" big >/dev/null || fail "mkdb of 10,24,12 failed"
grep -v '^xpostsim\|^xfile\|^xwrite' gragg.cmf > big/big.cmf
for sig in INT TERM; do
  got="$(cd big && bash -c '
    "$1" -cmf big.cmf </dev/null >"out-$2" 2>&1 &
    pid=$!
    # Once the run has set its handlers (SIGTERM caught), however long a
    # busy machine makes its start.
    caught() {
      local m
      m="$(sed -n "s/^SigCgt:[[:space:]]*//p" "/proc/$pid/status" 2>/dev/null)"
      [ -n "$m" ] && [ $(( 0x$m >> 14 & 1 )) = 1 ]
    }
    until caught || ! kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
    ignored=$(( 0x$(sed -n "s/^SigIgn:[[:space:]]*//p" "/proc/$pid/status") >> 1 & 1 ))
    kill -"$2" "$pid" || echo "gone before the signal"
    wait "$pid"
    echo "status $? ignored $ignored"' sh "$trov" "$sig")"
  case "$sig" in
    INT) [ "$got" = "status 0 ignored 1" ] || fail "SIGINT to a run in the background of a script: $got"
         has "$(cat big/out-INT)" "  (The program has completed without error.)" "SIGINT in the background" ;;
    TERM) [ "$got" = "status 1 ignored 1" ] || fail "SIGTERM to a run in the background of a script: $got"
          has "$(cat big/out-TERM)" "(E-Stopped by signal SIGTERM)" "SIGTERM in the background" ;;
  esac
done

# The swap of pimtarget in the comment of the standard closure.
comment="$(sed -n 's/^! \{0,1\}//p' "$examples/closure.cmf" | tr '\n' ' ' | tr -s ' ')"
swap="$(grep -o 'swap dpsave("coast") = pimtarget("grain","coast") ;' <<<"$comment")"
[ -n "$swap" ] || fail "no swap of pimtarget in closure.cmf's comment"
figures="$(sed -n "s/.* by \([0-9.]*\) per cent until the two prices of its grain both fall \([0-9.]*\) per cent, and coast's eqvar falls by \([0-9.]*\) while its utility per person rises by \([0-9.]*\) per cent.*/\1 \2 \3 \4/p" <<<"$comment")"
[ -n "$figures" ] || fail "closure.cmf's comment gives no figures of the swap"
with swapped - "$swap"
[ "$rc" -eq 0 ] || fail "the swap of closure.cmf's comment: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
for v in dpsave pm pim eqvar utilpc; do xac "$v" swapped.xac; done > swapped.xac.txt
python3 - swapped.xac.txt $figures <<'PY' || fail "the swap moves other figures than closure.cmf's comment says ($figures)"
import sys
r = dict(l.split() for l in open(sys.argv[1]))
share, fall, ev, util = sys.argv[2:6]
def said(value, text):
    digits = len(text.split(".")[1]) if "." in text else 0
    return round(float(value), digits) == float(text)
grain = [float(r['%s("grain","coast")' % n]) for n in ("pm", "pim")]
ok = (said(r['dpsave("coast")'], share) and abs(grain[0] - grain[1]) <= 1e-5 * abs(grain[1])
      and said(-grain[0], fall) and said(-float(r['eqvar("coast")']), ev) and said(r['utilpc("coast")'], util))
print("dpsave %s, pm and pim of grain %s, eqvar %s, utilpc %s" % (r['dpsave("coast")'], grain, r['eqvar("coast")'],
                                                                   r['utilpc("coast")']))
sys.exit(0 if ok else 1)
PY
echo "the guide's commands hold"
exit 0
