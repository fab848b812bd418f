#!/bin/bash
# The LOG is not behind the run while the run is quiet: trov's example
# (examples/trov/gragg.cmf, Gragg 2-4-6) on the example's base (mkdb,
# seed 2), its terminal into a file (so that standard output keeps its
# lines in its buffer), killed outright (SIGKILL) inside its first LU
# decomposition. The run is held there by a breakpoint (gdb) on the entry to
# the decomposition's analysis, which comes after the line "(Calculating the
# LU decomposition.)" and before any other line of the decomposition, and is
# killed while it stands there: nothing of the check hangs on the machine's
# speed. The LOG must then hold that line and, before it, every line the
# same run's LOG holds up to it when the run goes to its end in the same
# folder (the lines that give a time or a processor time aside). Twice: with
# "log file" and with "log only" (its terminal silent). Where gdb is missing
# or cannot run a program under it, the check says so with status 77.
source "$(dirname "$0")/lib/common.bash" || exit 1
: "${work:?}"
examples="$tests/../examples/trov"
vocab="$tests/../models/trov/data-vocabulary.json"
command -v gdb >/dev/null || { echo "no gdb here: no run is held inside its LU decomposition"; exit 77; }
gdb -nx -batch -ex run --args true >"$work/gdb_try.txt" 2>&1
grep -q "exited normally" "$work/gdb_try.txt" ||
  { echo "gdb cannot run a program here: no run is held inside its LU decomposition"; exit 77; }
mkdir "$work/base" && "$tools/mkdb" --seed 2 "$vocab" "$work/base" >/dev/null || fail "mkdb failed"
line="(Calculating the LU decomposition.)"
# fresh STATEMENT: the folder "$work/run", new, with the base and the
# example's Command file, its LOG statement STATEMENT.
fresh() {
  rm -rf "${work:?}/run" && mkdir "$work/run" && cd "$work/run" || exit 1
  cp "$work/base"/*.har . && cp "$examples/gragg.cmf" . || fail "cannot copy the example"
  sed -i "s/^log file = <cmf>\.log ;\$/$1 = <cmf>.log ;/" gragg.cmf
  grep -qx "$1 = <cmf>.log ;" gragg.cmf || fail "the Command file has no LOG statement to change"
}
# steady LOG: the LOG's lines but those that give a time or a processor time.
steady() { grep -vE '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]|CPU|[Ee]lapsed time' "$1"; }

for statement in "log file" "log only"; do
  what="$statement"
  # The run to its end: its LOG up to the line.
  fresh "$statement"
  "$trov" -cmf gragg.cmf </dev/null >terminal.txt 2>&1 || fail "$what: the run to its end failed"$'\n'"$(tail -20 terminal.txt)"
  grep -qF -- " $line" gragg.log || fail "$what: the complete run's LOG has no line '$line'"
  steady gragg.log | awk -v l="$line" '{ print } index($0, l) { exit }' > "$work/expected.txt"
  # The same run in the same folder, killed inside the decomposition.
  fresh "$statement"
  gdb -nx -batch -ex 'set pagination off' -ex 'set breakpoint pending on' \
    -ex 'break ma48mod::ma48a_clean' -ex "run -cmf gragg.cmf </dev/null >terminal.txt 2>&1" \
    -ex 'info inferiors' -ex 'kill' "$trov" >"$work/gdb.txt" 2>&1
  grep -qE "(^|hit )Breakpoint 1, " "$work/gdb.txt" ||
    fail "$what: the run was not held in its LU decomposition"$'\n'"$(tail -20 "$work/gdb.txt")"
  grep -q "exited normally\|exited with code" "$work/gdb.txt" && fail "$what: the run went on to its end"
  [ -e gragg.sl4 ] && fail "$what: the run had ended (its Solution file is there)"
  [ -f gragg.log ] || fail "$what: the killed run left no LOG"
  grep -qF -- " $line" gragg.log ||
    fail "$what: the LOG of the run killed inside its LU decomposition lacks '$line'; its last lines:"$'\n'"$(tail -5 gragg.log)"
  steady gragg.log | head -n "$(wc -l < "$work/expected.txt")" > "$work/held.txt"
  cmp -s "$work/held.txt" "$work/expected.txt" ||
    fail "$what: the killed run's LOG is not the run's LOG up to '$line':"$'\n'"$(diff "$work/expected.txt" "$work/held.txt" | head -20)"
  echo "$what: killed inside the LU decomposition, the LOG holds $(wc -l < "$work/expected.txt") steady lines up to '$line'"
done
exit 0
