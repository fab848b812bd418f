#!/bin/bash
# The LOG follows the run, and a run that stops keeps the LOG of the results
# that stand. trov's example (examples/trov/gragg.cmf, Gragg 2-4-6) on the
# example's base (mkdb, seed 2):
# - killed outright (SIGKILL) when its terminal shows the start of the
#   second pass of the 7-pass calculation, about 60 % of its wall (held
#   there: its terminal is a pipe of one page read line by line, so it
#   cannot run on): the LOG holds at least half the lines the terminal had
#   shown, that line among them, and the run had not ended (no Solution
#   file);
# - with `log only`, its LOG a named pipe read line by line: when the LOG
#   shows the start of the 5-pass calculation the run is held in its write
#   to the LOG, and neither its Solution file nor its Extrapolation Accuracy
#   file holds anything yet (the LOG showed the pass while the run was at
#   it, not at the run's end); read on, the run completes, its LOG whole;
# - stopped by SIGINT (as Ctrl-C) over the complete results of a run
#   before it: exit status 1, the results left as they were, the LOG the
#   stopped run's, and the complete run's LOG kept, byte for byte, as
#   gragg.log.earlier (its accuracy summary readable there), which the last
#   lines name; a second stop keeps that same LOG (not the first stop's);
#   a run that completes then removes it.
source "$(dirname "$0")/lib/common.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
examples="$tests/../examples/trov"
vocab="$tests/../models/trov/data-vocabulary.json"
mkdir "$work/base" && "$tools/mkdb" --seed 2 "$vocab" "$work/base" >/dev/null || fail "mkdb failed"
# fresh NAME: a folder of its own with the base and the example's Command file.
fresh() {
  mkdir "$work/$1" && cd "$work/$1" || exit 1
  cp "$work/base"/*.har . && cp "$examples/gragg.cmf" . || fail "cannot copy the example"
}

# ---- killed at about 60 % of its wall ------------------------------------------------
fresh killed
pass7="--->  Beginning pass number 2 of 7-pass calculation."
python3 "$lib/log_follow.py" kill "$pass7" terminal.txt "$trov" -cmf gragg.cmf; rc=$?
[ "$rc" -eq 137 ] || fail "killed: exit status $rc"$'\n'"$(tail -20 terminal.txt)"
[ -e gragg.sl4 ] && fail "killed: the run had ended (its Solution file is there)"
shown="$(wc -l < terminal.txt)"
logged="$(wc -l < gragg.log)"
[ "$shown" -gt 3000 ] || fail "killed: the terminal had shown only $shown lines"
[ $((2 * logged)) -ge "$shown" ] || fail "killed: the LOG holds $logged lines, the terminal had shown $shown"
grep -qF -- "$pass7" gragg.log || fail "killed: the LOG lacks the line the terminal had shown last: $pass7"
echo "killed: the terminal had shown $shown lines, the LOG holds $logged"

# ---- log only, its LOG read while it runs ----------------------------------------------
fresh log_only
sed -i 's/^log file = <cmf>\.log ;$/log only = <cmf>.log ;/' gragg.cmf
grep -qx "log only = <cmf>.log ;" gragg.cmf || fail "log only: the Command file has no LOG statement to change"
mkfifo gragg.log || fail "no named pipe"
pass5="--->  Beginning pass number 1 of 5-pass calculation."
python3 "$lib/log_follow.py" fifo "$pass5" gragg.log "$work/held.txt" "$work/log_copy.txt" "$trov" -cmf gragg.cmf; rc=$?
[ "$rc" -eq 0 ] || fail "log only: exit status $rc"$'\n'"$(tail -20 "$work/log_copy.txt")"
# While held: the Solution and Extrapolation Accuracy files (under their
# names or beside them, new) hold nothing yet.
written="$(awk '$1 > 0 && $2 ~ /^\.?gragg\.(sl4|xac)(\.trov-new-......)?$/' "$work/held.txt")"
[ -z "$written" ] || fail "log only: the LOG showed '$pass5' only once the results were written:"$'\n'"$written"
grep -q "^ This run ended " "$work/log_copy.txt" || fail "log only: the LOG did not reach the run's end"
grep -qF " (The program has completed without error.)" "$work/log_copy.txt" || fail "log only: the run did not complete"
[ -s gragg.sl4 ] && [ -s gragg.xac ] || fail "log only: the completed run's results are missing"

# ---- stopped over complete results ---------------------------------------------------
fresh stopped
out="$("$trov" -cmf gragg.cmf </dev/null 2>&1)" || fail "the complete run failed"$'\n'"$(tail -20 <<<"$out")"
cp gragg.log "$work/complete.log"
grep -q "results are judged accurate to" gragg.log || fail "the complete run's LOG has no accuracy summary"
sums="$(md5sum gragg.sl4 gragg.upd gragg.xac gragg-results.csv)"
kept="(This run's LOG took the place of the LOG that stood under its name; that one is kept as 'gragg.log.earlier' until a run completes.)"
for k in 1 2; do
  python3 "$lib/signal_midway.py" INT 65536 "$work/out.txt" "$trov" -cmf gragg.cmf; rc=$?
  out="$(cat "$work/out.txt")"
  [ "$rc" -eq 1 ] || fail "stop $k: exit status $rc"$'\n'"$(tail -20 <<<"$out")"
  has "$out" " (E-Stopped by signal SIGINT)" "stop $k"
  has_unfolded "$out" "$kept" "stop $k: the last lines"
  grep -qF " (E-Stopped by signal SIGINT)" gragg.log || fail "stop $k: gragg.log is not the stopped run's LOG"
  cmp -s gragg.log.earlier "$work/complete.log" || fail "stop $k: gragg.log.earlier is not the complete run's LOG"
  [ "$(md5sum gragg.sl4 gragg.upd gragg.xac gragg-results.csv)" = "$sums" ] || fail "stop $k: the results changed"
done
grep -q "results are judged accurate to" gragg.log.earlier || fail "the earlier LOG's accuracy summary is not readable"
out="$("$trov" -cmf gragg.cmf </dev/null 2>&1)" || fail "the run after the stops failed"$'\n'"$(tail -20 <<<"$out")"
[ -e gragg.log.earlier ] && fail "a complete run left the earlier LOG"
lacks "$out" "is kept as 'gragg.log.earlier'" "the run after the stops"
exit 0
