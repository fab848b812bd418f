#!/bin/bash
# Arithmetic problems in the tiny model's formulas, in data-only runs. The
# arithmetic-error report prints the failing statement back as text from its
# compiled form in the Auxiliary Table file, with the operands of the failing
# division, and writes the values of the coefficients the statement reads to
# the Assert Fail file.
#  - A region whose outputs add up to zero: SHARE = VOUT / TOT divides a
#    nonzero by zero, which the model does not allow; the run stops whatever
#    "arithmetic problems" says.
#  - Outputs whose total overflows single precision: TOT's sum overflows; the
#    run stops under "arithmetic problems = fatal ;" with the statement's text,
#    and goes on with a warning under "= warn ;".
#  - A huge shock in a simulation: p("food") raised by 1e38 per cent; the
#    shock's column of the submatrix of p in E_t, VOUT(k,r) times the shock,
#    overflows, and the report prints the submatrix's compiled statement and
#    writes VOUT's values.
#  - Auxiliary files without SHARE's compiled statement (an older writer's):
#    the zero total ends with the division's status all the same, the report
#    saying that the expression is not available.
#  - Auxiliary files with SHARE's compiled statement damaged: the same, the
#    report saying that the statement cannot be read; no internal error, and
#    the run's files are undone.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
for tool in aux_writer tiny_prog har_values; do
  [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
done
cd "$work" || exit 1
tiny_model
# data VALUES...: the model's data file with VOUT replaced (c fastest).
data() {
  python3 - "$tests/models/tiny/tiny_data.json" "$@" > data.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
for a in d["arrays"]:
    if a["header"] == "VOUT":
        a["values"] = [float(v) for v in sys.argv[2:]]
json.dump(d, sys.stdout)
PY
  "$bin/aux_writer" --data data.json tiny.har >/dev/null || fail "data writer failed"
}
# values FILE HEADER: the values of a header, in one line.
values() { "$bin/har_values" "$1" "$2" | grep -E '^-?[0-9]' | tr '\n' ' '; }
# in_order OUTPUT LINE...: the lines occur in OUTPUT in this order.
in_order() {
  local out="$1" at=0 n
  shift
  for line in "$@"; do
    n="$(tail -n +"$((at + 1))" <<<"$out" | grep -nF -m1 -- "$line" | cut -d: -f1)"
    [ -n "$n" ] || fail "no line '$line' after line $at"$'\n'"$out"
    at=$((at + n))
  done
}

# Region south: 4 + (-4) + 0 = 0.
data 10 20 30 4 -4 0
for setting in fatal warn; do
  { cat data.cmf; echo "arithmetic problems = $setting ;"; } > run.cmf
  rm -f run-assert-arith-fail.har
  out="$(./tiny -cmf run.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$setting, zero total: exit status $rc"$'\n'"$out"
  in_order "$out" \
    "     Arithmetic error report" \
    "  %% Error doing formula for coefficient \"SHARE\"," \
    "     at line 15 in the QVT file." \
    "     Division of a nonzero by zero when this is not allowed." \
    "     nonzero numerator=4.000000" \
    "     (There are 2 active indices)" \
    "     index \"c\" from set \"COM\", value \"food\" (element 1)" \
    "     index \"r\" from set \"REG\", value \"south\" (element 2)" \
    "     Expression for numerator is:" \
    "       VOUT(c,r)" \
    "     Expression for the denominator is:" \
    "       TOT(r)" \
    "     Expression being evaluated is:" \
    "       (ALL,c,COM) (ALL,r,REG) SHARE(c,r) = VOUT(c,r) / TOT(r)" \
    "  [Have written Coefficient values to headers \"0001\" to \"0002\"" \
    "   of file \"run-assert-arith-fail.har\".]" \
    "     End of arithmetic error report" \
    " (E-Unexpected division of nonzero by zero)"
  # The operands' values: VOUT as read, TOT its sum over COM by region.
  [ "$(values run-assert-arith-fail.har 0001)" = "10 20 30 4 -4 0 " ] || fail "$setting: VOUT written"
  [ "$(values run-assert-arith-fail.har 0002)" = "60 0 " ] || fail "$setting: TOT written"
done

# Region north: 3e38 + 3e38 overflows.
data 3e38 3e38 1 4 5 6
{ cat data.cmf; echo "arithmetic problems = fatal ;"; } > run.cmf
rm -f run-assert-arith-fail.har
out="$(./tiny -cmf run.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "fatal, overflow: exit status $rc"$'\n'"$out"
in_order "$out" \
  "     Arithmetic error report" \
  "    arithmetic overflow" \
  "    This occurred doing formula for coefficient \"TOT\"," \
  "     Expression being evaluated is:" \
  "       (ALL,r,REG) TOT(r) = SUM(c,COM,VOUT(c,r))" \
  "  [Have written Coefficient values to header \"0001\"" \
  "     This occurred doing formula for coefficient \"TOT\"," \
  "     End of arithmetic error report" \
  " (E-Arithmetic error)"
lacks "$out" "Expression for numerator" "overflow"
[ "$(values run-assert-arith-fail.har 0001)" = "3.00000001e+38 3.00000001e+38 1 4 5 6 " ] || fail "overflow: VOUT written"

{ cat data.cmf; echo "arithmetic problems = warn ;"; } > run.cmf
out="$(./tiny -cmf run.cmf -lon run.log </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "warn, overflow: exit status $rc"$'\n'"$out"
log="$(cat run.log)"
has "$log" "  %%WARNING. Have encountered the following arithmetic problem(s)" "warn"
has "$log" "  %%WARNING. There have been 1 arithmetic problems." "warn"
lacks "$log" "Arithmetic error report" "warn"
has "$log" "  (The program has completed without error.)" "log"

# Auxiliary files of an older writer, without SHARE's compiled statement: the
# report says that the expression is not available and still ends with the
# division's status.
tiny_model 'del m["statements"][8]["compiled"]'
data 10 20 30 4 -4 0
{ cat data.cmf; echo "arithmetic problems = fatal ;"; } > run.cmf
out="$(./tiny -cmf run.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "no statement header: exit status $rc"$'\n'"$out"
in_order "$out" \
  "     Arithmetic error report" \
  "  %% Error doing formula for coefficient \"SHARE\"," \
  "     nonzero numerator=4.000000" \
  "     (The text of the expression is not available:" \
  "      header \"FM2\" is not on the Auxiliary Table file.)" \
  "     End of arithmetic error report" \
  " (E-Unexpected division of nonzero by zero)"
lacks "$out" "Expression being evaluated" "no statement header"
lacks "$out" "not on file" "no statement header"

# Auxiliary files whose compiled statement of SHARE is damaged: a token of
# VOUT's arguments made a header's ("H1  " for "I1  "), which the walk of the
# statement cannot read. The report says that the text is not available and
# ends with the division's status, as a user's error (exit status 1), not an
# internal one; the run's files are undone as after any other error.
tiny_model
data 10 20 30 4 -4 0
python3 - tiny.axt <<'PY' || fail "no damaged statement"
import sys
d = bytearray(open(sys.argv[1], "rb").read())
at = d.find(b"O:= C1  I1  I2  O/  ")
if at < 0 or d.find(b"O:= C1  I1  I2  O/  ", at + 1) >= 0:
    sys.exit("SHARE's compiled statement not found once")
d[at + 8] = ord("H")
open(sys.argv[1], "wb").write(d)
PY
{ cat data.cmf; echo "arithmetic problems = fatal ;"; } > run.cmf
rm -f run-assert-arith-fail.har
before="$(snapshot)"
out="$(./tiny -cmf run.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "damaged statement: exit status $rc"$'\n'"$out"
in_order "$out" \
  "     Arithmetic error report" \
  "  %% Error doing formula for coefficient \"SHARE\"," \
  "     nonzero numerator=4.000000" \
  "     (The text of the expression is not available:" \
  "      header \"FM2\" on the Auxiliary Table file cannot be read: it is damaged.)" \
  "     End of arithmetic error report" \
  " (E-Unexpected division of nonzero by zero)"
lacks "$out" "Please notify the suppliers" "damaged statement"
lacks "$out" "Unexpected TKTP1" "damaged statement"
# What the run leaves: its LOG and the Assert Fail file, both reports.
rm -f run-assert-arith-fail.har krx*.log
unchanged "$before" "damaged statement"

# The huge shock, on the base data, with the Auxiliary files as written.
tiny_model
tiny_cmf huge "method = euler ;
steps = 1 ;
arithmetic problems = fatal ;" 'exogenous p ;
rest endogenous ;
shock p("food") = 1e38 ;'
out="$(./tiny -cmf huge.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "huge shock: exit status $rc"$'\n'"$out"
in_order "$out" \
  "     Arithmetic error report" \
  "    arithmetic overflow" \
  "    This occurred doing submatrix for variable \"p\"," \
  "      in equation \"E_t\"." \
  "     Expression being evaluated is:" \
  "       (ALL,r,REG) -SUM(k,COM,VOUT(k,r) * p(k))" \
  "  [Have written Coefficient values to header \"0001\"" \
  "   of file \"huge-assert-arith-fail.har\".]" \
  "     This occurred doing submatrix for variable \"p\"," \
  "     End of arithmetic error report" \
  " (E-Arithmetic error)"
lacks "$out" "not on file" "huge shock"
[ "$(values huge-assert-arith-fail.har 0001)" = "$(values tiny.har VOUT)" ] || fail "huge shock: VOUT written"
exit 0
