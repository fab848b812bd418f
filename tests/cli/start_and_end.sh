#!/bin/bash
# A run starts (banner and start-up lines, LOG file) and ends (final status
# line, elapsed time, end of the LOG file, exit status), with answers from a
# Stored-input file and a LOG file named on the command line, and without.
# Runs ended by an error exit with status 1.
source "$(dirname "$0")/lib/common.bash"
start_up_program
exe="$(readlink -f "$trov")"

# ---- -sti and -log: a run that completes --------------------------------------
mkdir "$work/ok" && cd "$work/ok" || exit 1
cp "$tests/data/cli/run.sti" run.sti
out="$(OMP_NUM_THREADS=3 "$trov" -sti run.sti -log run.log)"; rc=$?
[ "$rc" -eq 0 ] || fail "completed run: exit status $rc"
has "$out" " (Processing command line options.)" "completed run"
has "$out" " <trov 12-JUL-2021 (a QORVA-generated program)>" "completed run"
has "$out" "   This program accesses some of the routines in the KORAMEL software release" "completed run"
has "$out" " <KORAMEL Release 12.1.003   January 2020>" "completed run"
has "$out" "  Current directory is:" "completed run"
has "$out" " $work/ok" "completed run"
has "$out" "  Full path name of running EXE is: $exe" "completed run"
grep -qE "^  C\+\+ compiler = [A-Z0-9]+ +version " <<<"$out" || fail "completed run: no compiler line"
has "$out" "  BLAS library: OpenBlas" "completed run"
grep -qx "  OPENMP number of threads: 3" <<<"$out" || fail "completed run: thread count is not 3"
has "$out" "  Koramel source corresponds to revision 1156." "completed run"
grep -qE "^  Operating System is Linux " <<<"$out" || fail "completed run: no operating-system line"
has "$out" "  (The program has completed without error.)" "completed run"
# Without equations the model's post-sim part is left out, with a warning.
has "$out" "     Are not doing a simulation so the postsim" "completed run"
has "$out" "  (There was 1 general warning.)" "completed run"
grep -qE "^  Total elapsed time is: " <<<"$out" || fail "completed run: no elapsed time"
[ "$(tail -n 1 <<<"$out")" = " Output has also been written to log file run.log" ] ||
  fail "completed run: last line '$(tail -n 1 <<<"$out")'"
# The banner comes after the options of the command line, the final status
# after the banner.
[ "$(grep -n "Processing command line" <<<"$out" | cut -d: -f1)" -lt \
  "$(grep -n "<trov 12-JUL-2021" <<<"$out" | cut -d: -f1)" ] || fail "completed run: banner before the options"

[ "$(files .)" = "run.log run.sti " ] || fail "completed run: files left: $(files .)"
log="$(cat run.log)"
has "$log" " This KORAMEL log file was created at " "LOG file"
has "$log" " <trov 12-JUL-2021 (a QORVA-generated program)>" "LOG file"
has "$log" "  OPENMP number of threads: 3" "LOG file"
has "$log" "  (The program has completed without error.)" "LOG file"
grep -qE "^  Total elapsed time is: " <<<"$log" || fail "LOG file: no elapsed time"
grep -q "Output has also been written" <<<"$log" && fail "LOG file: names itself"
tail -n 1 run.log | grep -qE "^ This run ended at [0-9]{2}:[0-9]{2}:[0-9]{2} on [0-9]{2}-[A-Z]{3}-[0-9]{4}$" ||
  fail "LOG file: last line '$(tail -n 1 run.log)'"
cmp -s run.sti "$tests/data/cli/run.sti" || fail "Stored-input file changed"

# ---- a Stored-input file that is not there: the run ends with an error -------
mkdir "$work/missing" && cd "$work/missing" || exit 1
out="$("$trov" -sti missing.sti -log run.log)"; rc=$?
[ "$rc" -eq 1 ] || fail "missing Stored-input file: exit status $rc"
has "$out" "  %% UNABLE TO OPEN FILE 'missing.sti'." "missing Stored-input file"
has "$out" " (E-Unexpected input in non-recovery mode)" "missing Stored-input file"
has "$out" "  (The program terminated with an error.)" "missing Stored-input file"
grep -q "<trov 12-JUL-2021" <<<"$out" && fail "missing Stored-input file: banner after the error"
[ "$(files .)" = "run.log " ] || fail "missing Stored-input file: files left: $(files .)"
has "$(cat run.log)" "  (The program terminated with an error.)" "LOG file of the failed run"
tail -n 1 run.log | grep -q "^ This run ended at " || fail "failed run: LOG file not finished"

# ---- a refused command line ------------------------------------------------------
mkdir "$work/twice" && cd "$work/twice" || exit 1
out="$("$trov" -sti a.sti -sti b.sti)"; rc=$?
[ "$rc" -eq 1 ] || fail "repeated key: exit status $rc"
has "$out" '  %% "-sti" appears twice on the command line.' "repeated key"
has "$out" " (E-Repeated key on command line)" "repeated key"
grep -q "internal program error" <<<"$out" && fail "repeated key: reported as an internal error"

# ---- no keys: the temporary LOG file is not left behind ---------------------------
mkdir "$work/plain" && cd "$work/plain" || exit 1
out="$(printf 'neq\n\n' | "$trov")"; rc=$?   # no equations; an empty answer ends the options dialogue
[ "$rc" -eq 0 ] || fail "plain run: exit status $rc"
has "$out" "  (The program has completed without error.)" "plain run"
grep -q "Output has also been written" <<<"$out" && fail "plain run: names a LOG file"
[ -z "$(files .)" ] || fail "plain run: files left: $(files .)"

# ---- the small example: a Command file on the command line ------------------------
# Told not to simulate (the program's refusal of the simulation itself is
# checked in trov_simulation_stop.sh): the model's statement blocks are not
# in the program run here (trov_bare), so the run ends after its set-up,
# leaving its LOG file and nothing else.
mkdir "$work/example" && cd "$work/example" && example_files || exit 1
out="$("$trov" -cmf run.cmf -nosim)"; rc=$?
[ "$rc" -eq 0 ] || fail "example: exit status $rc"
has "$out" " <trov 12-JUL-2021 (a QORVA-generated program)>" "example"
has "$out" "  (The program has completed without error.)" "example"
has "$out" " (The model's statement blocks are not in this program: the run ends after its set-up.)" "example"
[ "$(files .)" = "basedata.har run.cmf run.log " ] || fail "example: files after the run: $(files .)"
echo "ok"
