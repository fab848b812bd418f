#!/bin/bash
# The start-up options dialogue of a whole run: "-cmf" hands over to the
# Command file without a question, a Command file that cannot be opened ends
# the run with an error, and an interactive run can choose a report file and
# a Command file at the options menu.
source "$(dirname "$0")/lib/common.bash"
start_up_program
# ---- -cmf with a readable Command file --------------------------------------------
# (The runs with the example's Command file do not simulate: -nosim, or the
# option NSM.)
mkdir "$work/cmf" && cd "$work/cmf" && example_files || exit 1
out="$("$trov" -cmf run.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "-cmf: exit status $rc"
has "$out" "QORVA-GENERATED PROGRAM OPTIONS" "-cmf"
has "$out" " (Taking inputs from a command file.)" "-cmf"
grep -q "Your selection >" <<<"$out" && fail "-cmf: a question was asked"
[ "$(grep -c "QORVA-GENERATED PROGRAM OPTIONS" <<<"$out")" -eq 1 ] || fail "-cmf: menu not shown once"

# ---- -cmf with a Command file that is not there -------------------------------------
mkdir "$work/nocmf" && cd "$work/nocmf" || exit 1
out="$("$trov" -cmf nothere.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "missing Command file: exit status $rc"
has "$out" " (E-Unable to open Command file)" "missing Command file"
has "$out" "  (The program terminated with an error.)" "missing Command file"

# ---- interactive: a report file, then the Command file named as an answer ----------
mkdir "$work/ask" && cd "$work/ask" && example_files || exit 1
out="$(printf 'rpt\nrun.rpt\nNRP\nNSM\ncmf\nrun.cmf\n' | "$trov")"; rc=$?
[ "$rc" -eq 0 ] || fail "interactive: exit status $rc"
has "$out" " Writing a report file" "interactive"
has "$out" " Not reusing pivots" "interactive"
has "$out" " (Taking inputs from a command file.)" "interactive"
[ -s run.rpt ] || fail "interactive: no report file"
has "$(cat run.rpt)" "PRVer Integer = 41000" "report file"

# ---- interactive: an invalid code is asked again; an empty answer ends the dialogue --
# (Without a Command file the model's equations are not done: "neq".)
mkdir "$work/bad" && cd "$work/bad" || exit 1
out="$(printf 'xyz\nneq\n\n' | "$trov")"; rc=$?
[ "$rc" -eq 0 ] || fail "invalid code: exit status $rc"
has "$out" "  Invalid option code" "invalid code"
# ... but ends a batch run.
out="$(printf 'bat\nxyz\n' | "$trov")"; rc=$?
[ "$rc" -eq 1 ] || fail "invalid code in batch: exit status $rc"
has "$out" "  (The program terminated with an error.)" "invalid code in batch"
echo "ok"
