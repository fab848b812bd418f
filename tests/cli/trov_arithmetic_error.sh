#!/bin/bash
# An arithmetic error in one of trov's formulas, in a data-only run
# (examples/trov/data.cmf) on the synthetic data base (mkdb, seed 1) with a
# zero put into it: DPARSUM (header C113 of parm.har), the sum of the
# distribution parameters of regional spending, is 0 in the first region,
# and the formula
#   UTILELAS(r) = (UELASPRIV(r) * XSHRPRIV(r) + XSHRGOV(r) + XSHRSAVE(r)) / DPARSUM(r)
# divides a nonzero by it. The run ends with the arithmetic-error report:
# the formula and its QVT-file line, the numerator's value, the active
# index, the operands of the division and the whole formula printed back
# from its compiled statement in the program's Auxiliary Table file, the
# values of the five coefficients that it reads in the Assert Fail file
# (DPARSUM as the changed base holds it, the numerator their combination),
# and the status of the error, exit status 1.
# Then a huge shock on the base as mkdb writes it: avareg raised by 1e20 per
# cent in a two-step Euler run overflows, at the second step, in the formula
# of C00217 that condensation introduced (formula 187), whose compiled
# statement the writer makes from the text that models/trov/statement-texts.json
# gives it (its sum over an index of its own, XX01): the report prints the
# formula back and the run ends with the status of the arithmetic error.
# Last, an invalid operation in a compiled submatrix: in the one-step
# Johansen run of the example on the base as mkdb writes it, with VIWS
# (header C026 of data.har) of the first element infinite and VXWD (C027)
# there 0, the formulas carry the infinity without a fault (MTAX = VIMS -
# VIWS is -inf, FOBSHR = VXWD / VIWSCOST is 0), and the first submatrix of
# TIMPRATIO, whose entries are -(MTAX * FOBSHR), multiplies -inf by 0. The
# report prints that submatrix's term from its compiled statement and writes
# the values of its two coefficients to the Assert Fail file; the run ends
# with the arithmetic error, exit status 1.
# Then a zero divisor in the formula of sUS for the farm sectors (statement
# 1132), which writes one fixed element of its first argument, "farm", the
# first entry of subset 88: in the data-only run, with EVFA (C018) of the
# unskilled labour kinds in the farm sectors of the first region all zero
# but handA's in grain, and handB's there its negative, the denominator (the
# sum over the three kinds and the farm sectors) is zero and handA's
# numerator is not. The report prints the operands and the formula, its
# fixed element by name, from its compiled statement.
# Last, an overflow in a compiled submatrix of the poverty blocks, whose only
# division is by the constant 100: in the Johansen run, with STRATHCOUNT
# (C201 of povd.har) of the first element scaled to about 3.5e37 and
# POVELAS (C210) there to about -1.3e5, the entry POVELAS * (STRATHCOUNT /
# 100) of the submatrix of povinc in POVCHNG_STRATA overflows; the report
# prints that submatrix's term and writes its two coefficients' values.
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
scale="$tests/cli/lib/har_scale_value.py"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
"$tools/mkdb" --seed 1 "$vocab" . || fail "mkdb failed"
cp "$tests/../examples/trov/data.cmf" . || fail "no data.cmf"
python3 "$scale" "$tools/har_values" parm.har C113 1 0 zero.har || fail "cannot put the zero in"
mv zero.har parm.har || exit 1
# values FILE HEADER: the values of a header, one a line (inf and nan too).
values() { "$tools/har_values" "$1" "$2" | grep -E '^-?([0-9]|inf|nan)'; }
[ "$(values parm.har C113 | head -n 1)" = 0 ] || fail "DPARSUM of the first region is not 0"
# The first region: the first name of header S001 (the lines before it are
# the reader's notes, each beginning with a blank).
region="$("$tools/har_values" sets.har S001 | grep -E '^[^ ]' | head -n 1 | sed 's/ *$//')"
[ -n "$region" ] || fail "no region names"

out="$("$trov" -cmf data.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc"$'\n'"$(tail -n 40 <<<"$out")"
# in_order LINE...: the lines occur in the output in this order.
in_order() {
  local at=0 n
  for line in "$@"; do
    n="$(tail -n +"$((at + 1))" <<<"$out" | grep -nF -m1 -- "$line" | cut -d: -f1)"
    [ -n "$n" ] || fail "no line '$line' after line $at"$'\n'"$(tail -n 60 <<<"$out")"
    at=$((at + n))
  done
}
in_order \
  "     Arithmetic error report" \
  "  %% Error doing formula for coefficient \"UTILELAS\"," \
  "     at line 3027 in the QVT file." \
  "     Division of a nonzero by zero when this is not allowed." \
  "     nonzero numerator=" \
  "     (There is 1 active index)" \
  "     index \"r\" from set \"REGIONS\", value \"$region\" (element 1)" \
  "     Expression for numerator is:" \
  "       UELASPRIV(r) * XSHRPRIV(r) + XSHRGOV(r) + XSHRSAVE(r)" \
  "     Expression for the denominator is:" \
  "       DPARSUM(r)" \
  "     Expression being evaluated is:" \
  "       (ALL,r,REGIONS) UTILELAS(r) = {UELASPRIV(r) * XSHRPRIV(r) +" \
  "       XSHRGOV(r) + XSHRSAVE(r)} / DPARSUM(r)" \
  "  [Have written Coefficient values to headers \"0001\" to \"0005\"" \
  "   of file \"data-assert-arith-fail.har\".]" \
  "     This occurred doing formula for coefficient \"UTILELAS\"," \
  "     End of arithmetic error report" \
  " (E-Unexpected division of nonzero by zero)"
lacks "$out" "not on file" "report"
lacks "$out" "not available" "report"
# The operands' values: DPARSUM (coefficient 113, the last of the five) as
# the base holds it, and the numerator printed is their combination in the
# first region.
[ "$(values data-assert-arith-fail.har 0005)" = "$(values parm.har C113)" ] || fail "DPARSUM written"
numerator="$(grep -F "     nonzero numerator=" <<<"$out" | head -n 1 | sed 's/.*=//')"
first() { values data-assert-arith-fail.har "$1" | head -n 1; }
python3 - "$numerator" "$(first 0001)" "$(first 0002)" "$(first 0003)" "$(first 0004)" <<'PY' ||
import sys
printed, uelas, xpriv, xgov, xsave = (float(v) for v in sys.argv[1:])
want = uelas * xpriv + xgov + xsave
if want == 0 or abs(printed - want) > 1e-5 * abs(want):
    sys.exit(f"numerator {printed}, the operands give {want}")
PY
  fail "numerator"

# The huge shock.
mkdir huge && cd huge || exit 1
"$tools/mkdb" --seed 1 "$vocab" . || fail "mkdb failed"
{
  cat <<'CMF'
verbal description = trov with a huge shock ;
file SETS = sets.har ;
file DATA = data.har ;
file PARM = parm.har ;
file POVD = povd.har ;
updated file DATA = h.upd ;
updated file PARM = hparm.upd ;
updated file POVD = hpovd.upd ;
solution file = h ;
method = euler ;
steps = 2 ;
arithmetic problems = fatal ;
CMF
  cat "$tests/../examples/trov/closure.cmf"
  echo "shock avareg = uniform 1e20 ;"
} > h.cmf
out="$("$trov" -cmf h.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "huge shock: exit status $rc"$'\n'"$(tail -n 40 <<<"$out")"
in_order \
  "  --->  Beginning pass number 2 of 2-pass calculation." \
  "     Arithmetic error report" \
  "    arithmetic overflow" \
  "    This occurred doing formula for coefficient \"C00217\"," \
  "     introduced during condensation." \
  "     Expression being evaluated is:" \
  "       (ALL,i,TRADED) (ALL,r,REGIONS) C00217(i,r) = -{VGA(i,r) * 0} -" \
  "       SUM(XX01,TRADED,VGA(XX01,r) * VGA(i,r) / GOVEXP(r))" \
  "     This occurred doing formula for coefficient \"C00217\"," \
  "     End of arithmetic error report" \
  " (E-Arithmetic error)"
lacks "$out" "not on file" "huge shock"
lacks "$out" "not available" "huge shock"

# The invalid operation in a submatrix.
cd "$work" && mkdir submatrix && cd submatrix || exit 1
"$tools/mkdb" --seed 1 "$vocab" . || fail "mkdb failed"
cp "$tests/../examples/trov/johansen.cmf" j.cmf || fail "no johansen.cmf"
python3 "$scale" "$tools/har_values" data.har C026 1 inf x.har && mv x.har data.har || fail "cannot put the infinity in"
python3 "$scale" "$tools/har_values" data.har C027 1 0 x.har && mv x.har data.har || fail "cannot put the zero in"
[ "$(values data.har C026 | head -n 1)" = inf ] || fail "VIWS of the first element is not infinite"
out="$("$trov" -cmf j.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "submatrix: exit status $rc"$'\n'"$(tail -n 40 <<<"$out")"
in_order \
  "     Arithmetic error report" \
  "    invalid operation" \
  "    This occurred doing submatrix for variable \"pm\"," \
  "      in equation \"TIMPRATIO\"." \
  "     Expression being evaluated is:" \
  "       (ALL,i,REGIONS) SUM(j,REGIONS,SUM(k,TRADED,{-[MTAX(k,j,i) * FOBSHR(k," \
  "       j,i)]} * pm(k,j)))" \
  "  [Have written Coefficient values to headers \"0001\" to \"0002\"" \
  "   of file \"j-assert-arith-fail.har\".]" \
  "     End of arithmetic error report" \
  " (E-Arithmetic error)"
lacks "$out" "not available" "submatrix"
lacks "$out" "not on file" "submatrix"
# The operands: MTAX and FOBSHR of the first element, -inf and 0.
[ "$(values j-assert-arith-fail.har 0001 | head -n 1)" = -inf ] || fail "MTAX written"
[ "$(values j-assert-arith-fail.har 0002 | head -n 1)" = 0 ] || fail "FOBSHR written"

# The zero divisor in sUS's formula. EVFA (C018) over ENDOWMENTS (8: handA
# land handB handC craftA pasture craftB capital), PRODUCED (7: the farm
# sectors grain herds fibre second to fourth) and the regions, the first
# index fastest.
cd "$work" && mkdir fixed && cd fixed || exit 1
"$tools/mkdb" --seed 1 "$vocab" . || fail "mkdb failed"
cp "$tests/../examples/trov/data.cmf" . || fail "no data.cmf"
[ "$("$tools/har_values" sets.har S006 | grep -E '^[^ ]' | tr '\n' ' ')" = \
  "handA land handB handC craftA pasture craftB capital " ] || fail "the endowments are not those the case counts on"
[ "$("$tools/har_values" sets.har S012 | grep -E '^[^ ]' | tr '\n' ' ')" = "grain herds fibre " ] || fail "farm sectors"
at() { echo $(($1 + 8 * ($2 - 1))); }
handa="$(values data.har C018 | sed -n "$(at 1 2)p")"
handb="$(values data.har C018 | sed -n "$(at 3 2)p")"
for e in 1 3 4; do
  for j in 2 3 4; do
    factor=0
    [ "$e$j" = 12 ] && continue
    [ "$e$j" = 32 ] && factor="$(python3 -c "print(-float('$handa') / float('$handb'))")"
    python3 "$scale" "$tools/har_values" data.har C018 "$(at "$e" "$j")" "$factor" x.har && mv x.har data.har ||
      fail "cannot change EVFA"
  done
done
[ "$(values data.har C018 | sed -n "$(at 3 2)p")" = "-$handa" ] || fail "handB's EVFA in grain is not the negative of handA's"
out="$("$trov" -cmf data.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "fixed element: exit status $rc"$'\n'"$(tail -n 40 <<<"$out")"
in_order \
  "     Arithmetic error report" \
  "  %% Error doing formula for coefficient \"sUS\"," \
  "     at line 5327 in the QVT file." \
  "     numerator=$handa" \
  "     index \"i\" from set \"UNSKLABOUR\", value \"handA\" (element 1)" \
  "     index \"r\" from set \"REGIONS\", value \"$region\" (element 1)" \
  "     Expression for numerator is:" \
  "       SUM(a,FARMSECS,EVFA(i,a,r))" \
  "     Expression for the denominator is:" \
  "       SUM(b,FARMSECS,SUM(c,UNSKLABOUR,EVFA(c,b,r)))" \
  "     Expression being evaluated is:" \
  "       (ALL,i,UNSKLABOUR) (ALL,r,REGIONS) sUS(\"farm\",i,r) = SUM(a,FARMSECS," \
  "       EVFA(i,a,r)) / SUM(b,FARMSECS,SUM(c,UNSKLABOUR,EVFA(c,b,r)))" \
  "  [Have written Coefficient values to header \"0001\"" \
  "   of file \"data-assert-arith-fail.har\".]" \
  "     End of arithmetic error report" \
  " (E-Division by zero)"
lacks "$out" "not on file" "fixed element"
lacks "$out" "not available" "fixed element"
# EVFA is the one coefficient written: as the changed base holds it.
[ "$(values data-assert-arith-fail.har 0001)" = "$(values data.har C018)" ] || fail "EVFA written"

# The overflow in the submatrix of povinc in POVCHNG_STRATA.
cd "$work" && mkdir poverty && cd poverty || exit 1
"$tools/mkdb" --seed 1 "$vocab" . || fail "mkdb failed"
cp "$tests/../examples/trov/johansen.cmf" j.cmf || fail "no johansen.cmf"
python3 "$scale" "$tools/har_values" povd.har C201 1 1e35 x.har && mv x.har povd.har || fail "cannot scale STRATHCOUNT"
python3 "$scale" "$tools/har_values" povd.har C210 1 1e5 x.har && mv x.har povd.har || fail "cannot scale POVELAS"
python3 - "$(values povd.har C201 | head -n 1)" "$(values povd.har C210 | head -n 1)" <<'PY' ||
import struct
import sys
count, elas = (float(v) for v in sys.argv[1:])
quotient = struct.unpack("<f", struct.pack("<f", count / 100))[0]  # rounded to single
entry = elas * quotient  # exact in double; beyond the largest single, it overflows there
largest = struct.unpack("<f", bytes.fromhex("ffff7f7f"))[0]
sys.exit(0 if abs(entry) > largest else f"the entry {entry} does not overflow")
PY
  fail "the changed values"
out="$("$trov" -cmf j.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "poverty submatrix: exit status $rc"$'\n'"$(tail -n 40 <<<"$out")"
in_order \
  "    Submatrix for variable 'povinc'" \
  "     Arithmetic error report" \
  "    arithmetic overflow" \
  "    This occurred doing submatrix for variable \"povinc\"," \
  "      in equation \"POVCHNG_STRATA\"." \
  "     Expression being evaluated is:" \
  "       (ALL,i,HHKINDS) (ALL,j,STRATA) (ALL,k,HHREGIONS) SUM(f,INCOMEKINDS,{" \
  "       POVELAS(i,f,j,k) * [STRATHCOUNT(i,k,j) / 100]} * povinc(i,f,k))" \
  "  [Have written Coefficient values to headers \"0001\" to \"0002\"" \
  "   of file \"j-assert-arith-fail.har\".]" \
  "     End of arithmetic error report" \
  " (E-Arithmetic error)"
lacks "$out" "not available" "poverty submatrix"
lacks "$out" "not on file" "poverty submatrix"
# STRATHCOUNT (coefficient 201) and POVELAS (210), in that order, as the
# changed base holds them.
[ "$(values j-assert-arith-fail.har 0001)" = "$(values povd.har C201)" ] || fail "STRATHCOUNT written"
[ "$(values j-assert-arith-fail.har 0002)" = "$(values povd.har C210)" ] || fail "POVELAS written"
exit 0
