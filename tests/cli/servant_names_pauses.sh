#!/bin/bash
# Servants on the tiny model (x(food,r) = ELAS(food) p(food), p(food) raised
# by 100 per cent, Gragg 2-4-6, one servant doing calculation 3).
# Names: a servant reads a copy of its master's Command file in its own work
# directory, yet "<cmf>" in its data-file names stands for its master's
# Command file, so it reads and updates the master's files: the results and
# updated data are those of the run without servants.
# Debug option 142: the master pauses for one answer line at every pass start
# and before every update, a servant at every pass start of its calculation
# (where it also looks for its master's stop request); a servant started by
# its master has no terminal and goes on.
# A servant's fatal error: its master stops with it, says what the error
# was and takes the servant's LOG into its own; like any run that does not
# complete it leaves nothing of the servant behind: the servant's work
# directory is removed with what the servant wrote there.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
for tool in aux_writer tiny_prog har_values; do
  [ -x "$bin/$tool" ] || fail "no $tool at $bin/$tool"
done
cp "$bin/tiny_prog" "$work/tiny" && cd "$work" || exit 1
"$bin/aux_writer" "$tests/models/tiny/tiny.json" tiny >/dev/null || fail "writer failed"
"$bin/aux_writer" --data "$tests/models/tiny/tiny_data.json" base.har >/dev/null || fail "data writer failed"
# ELAS(food) = -4 and VOUT at least 0: one Euler step of the doubled price
# takes VOUT(food) below 0.
python3 - "$tests/models/tiny/tiny_data.json" > steep.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
next(a for a in d["arrays"] if a["header"] == "ELAS")["values"][0] = -4.0
json.dump(d, sys.stdout)
PY
"$bin/aux_writer" --data steep.json steep.har >/dev/null || fail "data writer failed"
python3 - "$tests/models/tiny/tiny.json" > steep_model.json <<'PY' || fail "model description"
import json, sys
m = json.load(open(sys.argv[1]))
next(c for c in m["coefficients"] if c["name"] == "VOUT")["ranges"] = ["G", "E", "0"]
json.dump(m, sys.stdout)
PY

gragg="method = gragg ;
steps = 2 4 6 ;"
# run NAME STATEMENTS [INPUT-LINES]: the simulation of NAME.cmf, whose data
# files are named after the Command file; its terminal text in $out. With
# INPUT-LINES, that many numbered answer lines ("answer1", ...) on its input.
run() {
  cp "${data:-base.har}" "$1-base.har"
  cat > "$1.cmf" <<CMF
file basedata = <cmf>-base.har ;
updated file basedata = <cmf>-upd.har ;
intermediate file basedata = <cmf>-mid ;
file summary = <cmf>-summary.har ;
solution file = $1 ;
log file = $1.log ;
$2
exogenous p ;
rest endogenous ;
shock p("food") = 100 ;
verbal description = Doubling the price of food ;
CMF
  out="$(for ((i = 1; i <= ${3:-0}; ++i)); do echo "answer$i"; done | ./tiny -cmf "$1.cmf" 2>&1)"; rc=$?
}
# values FILE HEADER: the header's values, one a line.
values() { "$bin/har_values" "$1" "$2" 2>&1 | grep -E '^-?[0-9]'; }
# same A B: the results of the Solution files and the updated data agree
# value for value.
same() {
  local h
  for h in CUMS LEVA LEVB SHOC PCUM; do
    cmp -s <(values "$1.sl4" $h) <(values "$2.sl4" $h) || fail "$2: header $h of the Solution file differs from $1's"
  done
  cmp -s <(values "$1-upd.har" VOUT) <(values "$2-upd.har" VOUT) || fail "$2: the updated VOUT differs from $1's"
  [ "$(values "$2.sl4" CUMS | wc -l)" -eq 8 ] || fail "$2: not the 8 results"
}
# servant_log LOG: the servant's part of a master's LOG.
servant_log() { sed -n '/&&& SERVANT LOG && Begin/,/&&& SERVANT LOG && End/p' "$1"; }
# answered TEXT PAUSE...: every pause line of TEXT is followed by the next
# numbered answer, in order; prints how many pauses there were.
answered() {
  local text="$1"; shift
  local pattern
  pattern="$(printf '%s\n' "$@" | sed 's/[.[\*^$]/\\&/g' | paste -sd'|')"
  grep -E "^ ($pattern)\$|^ *(answer|reply)[0-9]+\$" <<<"$text" | awk -v re="^ ($pattern)\$" '
    $0 ~ re { if (want) bad = 1; want = 1; ++n; next }
    { if (!want || $1 !~ ("^[a-z]+" n "$")) bad = 1; want = 0 }
    END { if (want || bad) exit 1; print n }'
}
# finished DIR: waits for the servant of DIR to end (its Finished file),
# however long it takes (the check's time limit ends a wait for one that
# never does).
finished() {
  until [ -e "$1/servant-finished.ms0" ]; do sleep 0.1; done
}

# ---- "<cmf>" in a servant's data-file names ---------------------------------------
run plain "$gragg"
[ "$rc" -eq 0 ] || fail "no servants: exit status $rc"$'\n'"$out"
run serv "$gragg
servants = 1 ;"
[ "$rc" -eq 0 ] || fail "servant: exit status $rc"$'\n'"$out"
has "$out" "  [Servant to do multi-step calculation 3 started " "servant"
same plain serv
slog="$(servant_log serv.log)"
has "$slog" "  (Data file with logical name 'basedata')" "servant"
lacks "$slog" "servant-cmf-" "servant"
# The servant opens no data file while it names them: its master has.
lacks "$slog" "(Opened, as header, existing file 'serv-base.har'.)" "servant"

# Two subintervals: the servant of the second makes the preliminary pass of
# the first and skips the rest of it.
run plain2 "$gragg
subintervals = 2 ;"
[ "$rc" -eq 0 ] || fail "two subintervals, no servants: exit status $rc"$'\n'"$out"
run serv2 "$gragg
subintervals = 2 ;
servants = 1 ;"
[ "$rc" -eq 0 ] || fail "two subintervals: exit status $rc"$'\n'"$out"
same plain2 serv2
slog="$(sed -n '/for multi-step calculation number 3\./,/End of servant log file for multi-step calculation number 3\./p' serv2.log)"
[ "$(grep -c "&&& SERVANT LOG && Begin" <<<"$slog")" -eq 2 ] || fail "two subintervals: not two servant runs"
slog2="$(awk '/&&& SERVANT LOG && Begin/{++n} n == 2' <<<"$slog")"
has "$slog2" " Is a servant but will do preliminary pass and then skip rest of subinterval number 1.." "two subintervals"
has "$slog2" " Is a servant, only doing subinterval number 2. So are skipping rest of subinterval number 1." "two subintervals"
lacks "$(awk '/&&& SERVANT LOG && Begin/{++n} n == 1' <<<"$slog")" "Is a servant, only doing" "two subintervals"

# ---- debug option 142 --------------------------------------------------------------
# The master: 3 + 5 passes of its calculations 1 and 2, each with an update,
# the first pass start of calculation 3 (which it skips) and the pass of the
# closing calculation: 10 pass starts and 8 updates, 18 answers.
master_pauses=("Is master. C/R to continue" "Is master. Check the servants before update. C/R to continue")
run pause "$gragg
servants = 1 ;
debug options = 124 142 ;" 18
[ "$rc" -eq 0 ] || fail "pauses: exit status $rc"$'\n'"$out"
n="$(answered "$out" "${master_pauses[@]}")" || fail "pauses: a pause without its answer"$'\n'"$out"
[ "$n" -eq 18 ] || fail "pauses: $n pauses of the master, not 18"
[ "$(grep -cxF " Is master. Check the servants before update. C/R to continue" <<<"$out")" -eq 8 ] ||
  fail "pauses: not 8 pauses before the updates"
same plain pause
# Its servant, started without a terminal: 7 passes of its 6-step Gragg
# calculation, and no wait.
slog="$(servant_log pause.log)"
[ "$(grep -cxF " Is servant doing KMSTSL=3. C/R to continue" <<<"$slog")" -eq 7 ] ||
  fail "pauses: not 7 pauses of the servant"$'\n'"$slog"
[ "$(grep -cxF "  [No terminal: going on.]" <<<"$slog")" -eq 7 ] || fail "pauses: the servant waited"
# One answer short: the master stops at its last pause.
run short "$gragg
servants = 1 ;
debug options = 124 142 ;" 17
[ "$rc" -eq 1 ] || fail "one answer short: exit status $rc"$'\n'"$out"
has "$out" " (E--END OF FILE DURING READ)" "one answer short"
[ "$(grep -cxF " Is master. C/R to continue" <<<"$out")" -eq 10 ] &&
  [ "$(grep -cxF " Is master. Check the servants before update. C/R to continue" <<<"$out")" -eq 8 ] ||
  fail "one answer short: not stopped at the last pause"
finished short-ms3

# The kept servant run by hand: it waits for a line at each of its 7 pass
# starts.
again() { rm -f pause-ms3/servant-output pause-ms3/servant-finished.ms0 pause-ms3/master-stop pause-ms3/servant-running.ms0; }
again
out="$(for i in 1 2 3 4 5 6 7; do echo "reply$i"; done | ./tiny -servant3=pause-ms3 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "servant by hand: exit status $rc"$'\n'"$out"
n="$(answered "$out" "Is servant doing KMSTSL=3. C/R to continue")" ||
  fail "servant by hand: a pause without its answer"$'\n'"$out"
[ "$n" -eq 7 ] || fail "servant by hand: $n pauses, not 7"
lacks "$out" "No terminal" "servant by hand"
[ -s pause-ms3/servant-output ] || fail "servant by hand: no results"
# With its master's stop request waiting, it stops at its first pause,
# before its first pass.
again
echo slave-stop > pause-ms3/servant-stop
out="$(echo reply1 | ./tiny -servant3=pause-ms3 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "told to stop: exit status $rc"$'\n'"$out"
has "$out" "  [Servant running KMSTSL=3 has been told to stop by the master program.]" "told to stop"
lacks "$out" "Beginning pass number" "told to stop"
[ -e pause-ms3/servant-output ] && fail "told to stop: the servant wrote its results"
[ -e pause-ms3/servant-stop ] && fail "told to stop: the stop request is still there"

# ---- a servant's fatal error -----------------------------------------------------
# The model with VOUT at least 0; Euler with 1 and 2 steps, the first
# calculation handed to the servant (debug option 145).
"$bin/aux_writer" steep_model.json tiny >/dev/null || fail "writer failed"
data=steep.har run fatal "method = euler ;
steps = 1 2 ;
range test updated values = updated ;
range test initial values = no ;
servants = 1 ;
debug options = 145 ;"
[ "$rc" -eq 1 ] || fail "fatal: exit status $rc"$'\n'"$out"
has "$out" " (E-Stopping because a servant has stopped with fatal error)" "fatal"
has "$out" "[Its error: E-Updated value out of range]" "fatal"
slog="$(sed -n '/Begin servant log file for multi-step calculation number 1\./,/End of servant log file for multi-step calculation number 1\./p' fatal.log)"
has "$slog" " (E-Updated value out of range)" "fatal: the servant's LOG in the master's"
[ -e fatal-ms1 ] && fail "fatal: the servant's work directory was left: $(ls -A fatal-ms1 | tr '\n' ' ')"
exit 0
