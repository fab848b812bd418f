#!/bin/bash
# Servants on the tiny model: copies of the same program, started by the
# master as processes of their own, that compute some of the multi-step
# calculations of each subinterval (x(food,r) = ELAS(food) p(food), p(food)
# raised by 100 per cent). With one servant (calculation 3) and with two
# (calculations 2 and 3) a Gragg 2-4-6 simulation gives the Solution file and
# the updated data of the run without servants, value for value; so does a
# run with automatic accuracy whose subinterval is redone. The servants'
# work directories are gone after the run, and kept with debug option 124.
# Stops: a servant that stops with a fatal error (an updated value out of
# range, no automatic accuracy) stops its master with that error; a servant
# that meets an updated value out of range under automatic accuracy makes
# its master redo the subinterval; a master that redoes a subinterval tells
# its running servants to stop, and a servant told to stop ends without its
# results.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
for tool in aux_writer tiny_prog har_values; do
  [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
done
cp "$bin/tiny_prog" "$work/tiny" && cd "$work" || exit 1
# VOUT must stay at least 0 (a test of updated values only).
python3 - "$tests/models/tiny/tiny.json" > tiny.json <<'PY' || fail "model description"
import json, sys
m = json.load(open(sys.argv[1]))
next(c for c in m["coefficients"] if c["name"] == "VOUT")["ranges"] = ["G", "E", "0"]
json.dump(m, sys.stdout)
PY
"$bin/aux_writer" tiny.json tiny >/dev/null || fail "writer failed"
for e in -0.5 -4; do
  python3 - "$tests/models/tiny/tiny_data.json" "$e" > "data$e.json" <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
next(a for a in d["arrays"] if a["header"] == "ELAS")["values"][0] = float(sys.argv[2])
json.dump(d, sys.stdout)
PY
  "$bin/aux_writer" --data "data$e.json" "tiny$e.har" >/dev/null || fail "data writer failed"
done

# run NAME ELASTICITY STATEMENTS [WORDS]: the simulation; its terminal text
# in $out, its LOG NAME.log.
run() {
  cat > "$1.cmf" <<CMF
file basedata = tiny$2.har ;
updated file basedata = $1_upd.har ;
file summary = $1_summary.har ;
solution file = $1 ;
log file = $1.log ;
range test updated values = updated ;
range test initial values = no ;
$3
exogenous p ;
rest endogenous ;
shock p("food") = 100 ;
verbal description = Doubling the price of food ;
CMF
  out="$(./tiny -cmf "$1.cmf" ${4:-} </dev/null 2>&1)"; rc=$?
}
# values FILE HEADER: the header's values, one a line.
values() { "$bin/har_values" "$1" "$2" 2>&1 | grep -E '^-?[0-9]'; }
# same A B: the results of the Solution files and the updated data agree
# value for value.
same() {
  local h
  for h in CUMS LEVA LEVB SHOC PCUM OREX ORND SHCK; do
    cmp -s <(values "$1.sl4" $h) <(values "$2.sl4" $h) || fail "$2: header $h of the Solution file differs from $1's"
  done
  cmp -s <(values "$1_upd.har" VOUT) <(values "$2_upd.har" VOUT) || fail "$2: the updated VOUT differs from $1's"
  [ "$(values "$2.sl4" CUMS | wc -l)" -eq 8 ] || fail "$2: not the 8 results"
}
gone() { ls -d "$1"-ms* >/dev/null 2>&1 && fail "$1: work directories left: $(ls -d "$1"-ms*)"; return 0; }

gragg="method = gragg ;
steps = 2 4 6 ;"
run none -0.5 "$gragg"
[ "$rc" -eq 0 ] || fail "no servants: exit status $rc"$'\n'"$out"
lacks "$out" "Servant" "no servants"
for n in 1 2; do
  run "serv$n" -0.5 "$gragg
servants = $n ;"
  [ "$rc" -eq 0 ] || fail "$n servants: exit status $rc"$'\n'"$out"
  has "$out" "  (Will be a master program with $n servants.)" "$n servants"
  same none "serv$n"
  gone "serv$n"
  # Each servant is a run of the same program of its own: its LOG, in the
  # master's, shows its start, its own calculation and its end.
  log="$(cat "serv$n.log")"
  for k in $(seq $((4 - n)) 3); do
    has "$out" "  [Servant to do multi-step calculation $k started " "$n servants"
    has "$log" "  &&& SERVANT LOG && Begin servant log file for multi-step calculation number $k." "$n servants"
  done
  [ "$(grep -c '^  \[Servant Running file created ' "serv$n.log")" -eq "$n" ] || fail "$n servants: not $n servant runs"
  [ "$(grep -c "^  Full path name of running EXE is: $work/tiny\$" "serv$n.log")" -eq $((n + 1)) ] ||
    fail "$n servants: the servants are not runs of the master's program"
  has "$log" "  Maximum residual ratio from this servant is " "$n servants"
done
lacks "$(cat serv1.log)" "Begin servant log file for multi-step calculation number 2." "1 servant"

# ---- debug option 124 keeps the work directory; a servant told to stop --------------
run kept -0.5 "$gragg
servants = 1 ;
debug options = 124 ;"
[ "$rc" -eq 0 ] || fail "kept: exit status $rc"$'\n'"$out"
[ -d kept-ms3 ] && [ -s kept-ms3/servant-output ] && [ -s kept-ms3/servant-job.ms0 ] ||
  fail "kept: no work directory with the servant's files: $(ls kept-ms3 2>&1)"
# The same servant again, with the master's stop request waiting for it: it
# goes as far as its first update, stops there, and leaves no results.
rm -f kept-ms3/servant-output kept-ms3/servant-finished.ms0 kept-ms3/master-stop kept-ms3/servant-running.ms0
echo slave-stop > kept-ms3/servant-stop
out="$(./tiny -servant3=kept-ms3 </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "told to stop: exit status $rc"$'\n'"$out"
has "$out" "  [Servant running KMSTSL=3 has been told to stop by the master program.]" "told to stop"
lacks "$out" "Beginning the update after pass" "told to stop"
[ -e kept-ms3/servant-output ] && fail "told to stop: the servant wrote its results"
[ -e kept-ms3/servant-stop ] && fail "told to stop: the stop request is still there"
[ -s kept-ms3/servant-finished.ms0 ] || fail "told to stop: no Finished file"

# ---- a servant's fatal error stops its master ----------------------------------------
# Euler with 1 and 2 steps, the first calculation handed to the servant
# (debug option 145): its one step takes VOUT(food) below 0.
run fatal -4 "method = euler ;
steps = 1 2 ;
servants = 1 ;
debug options = 145 ;"
[ "$rc" -eq 1 ] || fail "fatal: exit status $rc"$'\n'"$out"
has "$out" "  [Skipping rest of first multi-step calc since will be done by a servant.]" "fatal"
has "$out" "  %% Servant running KMSTSL=1 has had fatal error" "fatal"
has "$out" "   [Its error: E-Updated value out of range]" "fatal"
has "$out" " (E-Stopping because a servant has stopped with fatal error)" "fatal"
has "$(cat fatal.log)" " (E-Updated value out of range)" "fatal"

# ---- automatic accuracy: stops in both directions, and a redo ---------------------
# A servant's updated value out of range: the master redoes the subinterval
# shorter (the first two calculations are the servants').
euler="method = euler ;
steps = 1 2 3 ;
automatic accuracy = yes ;
accuracy figures = 1 ;"
run outrange0 -4 "$euler"
[ "$rc" -eq 0 ] || fail "outrange without servants: exit status $rc"$'\n'"$out"
run outrange -4 "$euler
servants = 2 ;
debug options = 145 ;"
[ "$rc" -eq 0 ] || fail "outrange: exit status $rc"$'\n'"$out"
has "$out" "  %% Servant running KMSTSL=1 has encountered " "outrange"
has "$out" "      Coefficient out of range, so must stop." "outrange"
has "$out" "  +++>  Redoing subinterval number 1." "outrange"
same outrange0 outrange
gone outrange
# The master's own calculation asks for a redo (the test word -csiflud):
# it tells its servant to stop and waits for it before the redo.
run master0 -0.5 "$gragg
automatic accuracy = yes ;
accuracy figures = 1 ;" -csiflud=1,1
[ "$rc" -eq 0 ] || fail "master's redo without servants: exit status $rc"$'\n'"$out"
run master -0.5 "$gragg
automatic accuracy = yes ;
accuracy figures = 1 ;
servants = 1 ;" -csiflud=1,1
[ "$rc" -eq 0 ] || fail "master's redo: exit status $rc"$'\n'"$out"
has "$out" "  [Master about to redo subint. Waiting for servants to finish.]" "master's redo"
has "$out" "  [Master telling servant doing multi-step calculation 3 to stop ASAP.]" "master's redo"
has "$out" "  +++>  Redoing subinterval number 1." "master's redo"
same master0 master
gone master
exit 0
