#!/bin/bash
# Extra statements in the Command file of a data-only run of the tiny model:
# sets added with xset (listed elements, ranges of numbered names, a fixed
# size, a copy of a set, a product of two), a file with xfile and
# post-sim brackets, and a subset with the relation it implies, carried out
# on their pass; then a table of wrong
# statements, each reported with its explanation, all of them before the run
# stops, and a run with one wrong statement leaving no work file or output
# file behind.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
for tool in aux_writer tiny_prog; do
  [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
done
cp "$bin/tiny_prog" "$work/tiny" && cp "$tests/models/tiny/data.cmf" "$work/" && cd "$work" || exit 1
python3 - "$tests/models/tiny/tiny.json" > tiny.json <<'PY'
import json, sys
m = json.load(open(sys.argv[1]))
for f in m["files"]:
    f["sm"] = True
json.dump(m, sys.stdout)
PY
"$bin/aux_writer" tiny.json tiny >/dev/null || fail "writer failed"
"$bin/aux_writer" --data "$tests/models/tiny/tiny_data.json" tiny.har >/dev/null || fail "data writer failed"

# ---- sets added and carried out --------------------------------------------------------------
# Each case: the statement, the set's name and the size it must have (counted
# from the statement's own text).
cases=(
  'xset SUB (food, mfg) ;|SUB|2'
  'xset NUM (c1 - c12) ;|NUM|12'
  'xset PAD (p08 - p11, x) ;|PAD|5'
  'xset FIX #Fixed size# SIZE 4 ;|FIX|4'
  'xset COPY = COM ;|COPY|3'
  'xset PAIR = TRAD x REG ;|PAIR|4'
  # Set expressions over the model's COM (food, mfg, svc), TRAD (food, mfg)
  # and REG (north, south) and single elements.
  'xset UNI = COM + REG ;|UNI|5'
  'xset NT = COM - TRAD ;|NT|1'
  'xset INT = COM INTERSECT TRAD ;|INT|2'
  'xset REL = COM \ "mfg" ;|REL|2'
  'xset BR = (TRAD UNION "svc") INTERSECT COM ;|BR|3'
  'xset ONE = "x" + "y" + REG ;|ONE|4'
  # Intertemporal sets: ranges of a stem with fixed offsets, and a fixed list.
  'xset (intertemporal) YR (p[0] - p[9]) ;|YR|10'
  'xset (intertemporal) MID #Middle years# (p[-2] - p[2]) ;|MID|5'
  'xset (intertemporal) ONEYR (p[3]) ;|ONEYR|1'
  'xset (intertemporal) LST (a, b) ;|LST|2'
)
cp data.cmf sets.cmf
for c in "${cases[@]}"; do echo "${c%%|*}" >> sets.cmf; done
# A subset of the model's TRAD (food, mfg), which is a subset of COM: the
# relation with COM follows and is added.
printf '%s\n' 'xset T2 (food) ;' 'xsubset T2 is subset of TRAD ;' >> sets.cmf
printf '%s\n' 'xset (intertemporal) EARLY (p[0] - p[2]) ;' 'xsubset EARLY is subset of YR ;' >> sets.cmf
printf '%s\n' 'xpostsim (begin) ;' 'xfile (new) extra "extra.har" ;' 'xpostsim (end) ;' >> sets.cmf
out="$(./tiny -cmf sets.cmf -lon sets.log </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "sets: exit status $rc"$'\n'"$out"
log="$(cat sets.log)"
has "$log" '  [Starting to check "extra" statements on the Command file.]' "sets"
has "$log" '  [Finished checking "extra" statements on the Command file.]' "sets"
for c in "${cases[@]}"; do
  rest="${c#*|}"; name="${rest%%|*}"; size="${rest#*|}"
  grep -A1 -xF " Set '$name'" <<<"$log" | grep -qxF "   [Set has size $size.]" ||
    fail "set $name: no size $size in the log"$'\n'"$log"
done
# The extra sets are settled after the model's own, on the preliminary pass.
model_set="$(grep -nxF " Set 'REG'" <<<"$log" | head -1 | cut -d: -f1)"
extra_set="$(grep -nxF " Set 'SUB'" <<<"$log" | head -1 | cut -d: -f1)"
[ -n "$model_set" ] && [ -n "$extra_set" ] && [ "$model_set" -lt "$extra_set" ] || fail "set order"$'\n'"$log"
has "$log" " 'COM' as a subset of 'COPY'" "copy"
has "$log" " 'COPY' as a subset of 'COM'" "copy"
has "$log" ' [Statement "T2 is subset of COM ;" added by QORVA.]' "implied subset"
has "$log" " 'T2' as a subset of 'TRAD'" "subset"
has "$log" " 'EARLY' as a subset of 'YR'" "intertemporal subset"
has "$log" " 'T2' as a subset of 'COM'" "implied subset"
# The subset relations the forms of the expressions imply.
for pair in "COM UNI" "REG UNI" "NT COM" "INT COM" "INT TRAD" "REL COM" "BR COM" "REG ONE"; do
  has "$log" " '${pair% *}' as a subset of '${pair#* }'" "expression subsets"
done
has "$log" "  (The program has completed without error.)" "sets"
[ ! -e sets.exs ] && [ ! -e sets.inx ] || fail "work files left: $(files .)"

# ---- wrong statements: every one reported, then the stop -----------------------------------
# Each case: the statement and the explanation it must give.
wrong=(
  'xset COM (a, b) ;| This has already been used as a set.'
  'xset S2 (a, b, A) ;| The same name (ignoring case) "a" has been used for'
  'xset S3 (c1 - c012) ;| Digits before and after the common stem do not match.'
  'xset S5 SIZE NOSUCH ;| Unknown coefficient.'
  'xfile basedata "other.har" ;| This has already been used as a logical file name.'
  'xfile (new) noname "" ;| The actual file name is empty.'
  'xpostsim (start) ;| Expected "BEGIN" or "END".'
  'xsubset COM is subset of TRAD ;| Element "svc" of the first set "COM" is not in this set "TRAD".'
  'xsubset NOSET is subset of COM ;| Unknown set.'
  # A set ranked by a coefficient over another set, and by a variable
  # outside the post-sim part.
  'xset RANK = COM ranked down by TOT ;| The argument of this Coefficient does not range over the set "COM".'
  'xset RANKV = COM ranked up by p ;| This variable "p" is only allowed in Postsim statements.'
  # A post-sim display does not make the SET statement after it a post-sim
  # one: the variable is refused there too (counted below).
  'xdisplay (postsim) (all,c,COM) p(c) ;|'
  'xset RANKW = COM ranked up by p ;|'
  'xwrite NOSUCH to terminal ;| Unknown coefficient.'
  'xset BAD1 = COM + TRAD ;| Problem forming disjoint union of sets "COM" and "TRAD"'
  'xset BAD2 = TRAD - REG ;| Problem forming complement of set "REG" in "TRAD"'
  'xset BAD3 = (COM + REG ;| Bracket mismatch problem in set expression.'
  'xset BAD4 = COM + REG) ;| Is no earlier matching "("'
  'xset BAD5 = COM UNION ;|Expecting set name or element or ( as part of set expression.'
  "xset (intertemporal) BADT SIZE 10 ;|Expecting '(', ';' or 'READ ELEMENTS FROM ...'."
  'xset (intertemporal) BADS SIZE 5 (p[0] - p[9]) ;| Number of elements 10 does not agree with set size 5 specified.'
  'xset (intertemporal) BADQ (p[0] - q[3]) ;| Intertemporal elements stems are different.'
  'xset (intertemporal) BADN (p[- NOSUCH]) ;|Expecting integer as part of intertemporal element.'
  # A header the model's WRITE puts on its new file, a header twice to one
  # new file, and a header the model reads, to the updated data file.
  'xtransfer "TOT" from file basedata to file summary ;| A previous WRITE statement writes to the'
  'xtransfer "ELAS" from file basedata to file summary ;|'
  'xtransfer "elas" from file basedata to file summary ;| A previous TRANSFER statement writes to the'
  'xtransfer "VOUT" from file basedata to updated file ;| A previous READ statement means is a write to the'
  'xtransfer "EXTA" from file nofile to file summary ;| Unknown logical file.'
  # An index over an intertemporal set where the coefficient's argument is
  # over a set that is not (the intertemporal check comes before the offset
  # is found; its lines are checked below).
  'xset (intertemporal) YRX (p[0] - p[2]) ;|'
  'xwrite (all,t,YRX) TOT(t+1) to terminal ;| Expected index "t" to range over non-intertemporal set'
  # A statement without its semicolon runs on into the next one.
  'xset S4 (a, b)|Expecting ";" to end a SET statement.'
  'xset S7 (c) ;|'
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
grep -A3 -F ' Expected index "t" to range over non-intertemporal set' <<<"$log" | tr -s ' ' | tr '\n' '|' |
  grep -qF ' Expected index "t" to range over non-intertemporal set| (either "REG" or a subset of "REG")| but it is ranging over intertemporal set "YRX".| |' ||
  fail "wrong: the intertemporal check's lines"$'\n'"$log"
has "$log" " Index offsets not allowed in Write statement." "wrong: offset"
n="$(grep -c ' This variable "p" is only allowed in Postsim statements.' <<<"$log")"
[ "$n" -eq 2 ] || fail "wrong: the variable refused $n times, expected 2 (RANKV and RANKW)"
has "$log" '(E-Errors found in "extra" statements on Command file)' "wrong"
has "$log" '  the "extra" QORVA-like statements on the Command file.' "wrong"
lacks "$log" "Beginning the preliminary pass" "wrong"

# An empty actual file name alone: a wrong statement, not a fault of the
# program found later.
cp data.cmf empty.cmf && echo 'xfile (new) noname "" ;' >> empty.cmf
out="$(./tiny -cmf empty.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "empty name: exit status $rc"$'\n'"$out"
has "$out" " The actual file name is empty." "empty name"
has "$out" '(E-Errors found in "extra" statements on Command file)' "empty name"
lacks "$out" "AFN problem" "empty name"

# A misspelt keyword and a quote left open are found by the check of the
# Command file itself, before the extra statements are read.
for c in 'xst SUB (food) ;|  %% Unknown keyword '"'"'xst'"'" \
         'xfile (new) f1 "unclosed ;|  %% No matching quote for quote in position 16.'; do
  cp data.cmf early.cmf && echo "${c%%|*}" >> early.cmf
  out="$(./tiny -cmf early.cmf </dev/null)"; rc=$?
  [ "$rc" -eq 1 ] || fail "${c%%|*}: exit status $rc"$'\n'"$out"
  has "$out" "${c#*|}" "${c%%|*}"
done

# A model whose Auxiliary files do not allow extra statements refuses the
# first one.
mkdir nxs && cp tiny nxs/tiny && cp data.cmf tiny.har nxs/ || fail "no copy"
python3 -c 'import json,sys; m=json.load(open("tiny.json")); m["allexs"]=False; json.dump(m,open("nxs/tiny.json","w"))'
"$bin/aux_writer" nxs/tiny.json nxs/tiny >/dev/null || fail "writer failed"
echo 'xset SUB (food, mfg) ;' >> nxs/data.cmf
out="$(cd nxs && ./tiny -cmf data.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "not allowed: exit status $rc"$'\n'"$out"
has "$out" "(E-Extra statements not allowed)" "not allowed"

# ---- a subset no statement can check before the run -------------------------------------
# D's elements are read when the run starts, so neither "D is subset of COM"
# nor "A is subset of D" can be checked by the names before; the relation they
# imply, A in COM, could, and fails. That is the Command file's fault, found
# when the relations are carried out, not a fault of the Auxiliary Table file.
mkdir implied && cp tiny tiny.axs tiny.axt data.cmf implied/ || fail "no copy"
python3 - "$tests/models/tiny/tiny_data.json" > implied/data.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
d["arrays"].append({"header": "DEL", "long": "Elements of D", "strings": ["food", "mfg"]})
json.dump(d, sys.stdout)
PY
"$bin/aux_writer" --data implied/data.json implied/tiny.har >/dev/null || fail "data writer failed"
printf '%s\n' 'xset D READ ELEMENTS FROM FILE basedata HEADER "DEL" ;' 'xsubset D is subset of COM ;' \
  'xset A (food, other) ;' 'xsubset A is subset of D ;' >> implied/data.cmf
out="$(cd implied && ./tiny -cmf data.cmf -lon implied.log </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "implied: exit status $rc"$'\n'"$out"
log="$(cat implied/implied.log)"
has "$log" ' [Statement "A is subset of COM ;" added by QORVA.]' "implied"
lacks "$log" "Auxiliary Table file" "implied"
has "$log" "   element 'other' of set 'A' is not" "implied"
has "$log" "(E-Subset declaration not satisfied)" "implied"

# ---- the complement of a subset whose elements are read when the run starts ---------------
# D (food, mfg) is read from the data; CMP = COM - D is worked out when the
# statement is carried out, after D: it holds svc alone.
mkdir complement && cp tiny tiny.axs tiny.axt data.cmf implied/tiny.har complement/ || fail "no copy"
printf '%s\n' 'xset D READ ELEMENTS FROM FILE basedata HEADER "DEL" ;' 'xsubset D is subset of COM ;' \
  'xset CMP = COM - D ;' >> complement/data.cmf
out="$(cd complement && ./tiny -cmf data.cmf -lon complement.log </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "complement: exit status $rc"$'\n'"$out"
log="$(cat complement/complement.log)"
grep -A1 -xF " Set 'CMP'" <<<"$log" | grep -qxF "   [Set has size 1.]" || fail "complement: no size 1"$'\n'"$log"
has "$log" " 'CMP' as a subset of 'COM'" "complement"

# ---- one wrong statement: nothing left behind -----------------------------------------------
rm -f summary.har
cp data.cmf one.cmf && echo 'xset BAD (x1 - y2) ;' >> one.cmf
before="$(files .)"
out="$(./tiny -cmf one.cmf -lon one.log </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "one: exit status $rc"$'\n'"$out"
has "$(cat one.log)" " Element names before and after this have no common stem." "one"
after="$(files . | sed 's/one\.log //')"
[ "$after" = "$before" ] || fail "one: files '$after', before '$before'"
[ ! -e summary.har ] && [ ! -e one.exs ] && [ ! -e one.inx ] && [ ! -e one.el2 ] || fail "one: files left: $after"
exit 0
