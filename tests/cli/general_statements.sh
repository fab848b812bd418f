#!/bin/bash
# A whole run interprets the general statements of its Command file: one
# statement of every group is taken and confirmed on the terminal and in the
# LOG file, and a wrong value in each group ends the run with its message and
# an error status.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1

# ---- one statement of every group: the run gets past the Command-file phase ----
# (and then stops: Newton's method is chosen, and the model has no Newton
# variable)
cat > all.cmf <<'CMF'
auxiliary files = trov ;
log file = yes ;
simulation = no ;
CPU = each-action ;
EAA = yes ;
NRP = yes ;
display width = 120 ;
NWT = yes ;
report newton errors = subinterval ;
closure information file = <cmf>.cli ;
check-on-read all = warn ;
duplicate headers = warn ;
complementarity steps_approx_run = 3 ;
complementarity subtotals = accurate ;
initialise coefficients = 2.5 ;
KoramelLU = no ;
share_memory yes ;
ma48 increase_mmnz = fast ;
arithmetic problems = warn ;
servants = 1 ;
pivots modify MA48 = yes ;
WriteHAV2 = always ;
homogeneity check = real ;
threads = 2 ;
CMF
out="$("$trov" -cmf all.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "every group: exit status $rc"$'\n'"$out"
has "$out" "(E-Newton variable not found)" "every group"
[ -f all.log ] || fail "every group: no LOG file all.log"
log="$(cat all.log)"
for line in \
  "(Writing output to log file, and also to the terminal.)" \
  "(Not doing a simulation.)" \
  "[Reporting CPU times for each action]" \
  "(Echoing all activity.)" \
  "(Not reusing pivots.)" \
  "(Display file width set to 120.)" \
  "(Using Newtons method.)" \
  "(Report Newton errors after each subinterval)" \
  "A warning only will be issued.)" \
  "(Approximate run will use 3 Euler steps.)" \
  "(Subtotals will be calculated on accurate run.)" \
  "(Will initialise all coefficients to 2.5.)" \
  "(Using Pre Release 12 version (HSL LU + reuse of pivots).)" \
  "[Sharing memory.]" \
  "(Will do compressions in MA48A since are sharing memory.)" \
  "(Will increase MMNZ fast in MA48.)" \
  "(Arithmetic problems will not be fatal.)" \
  "(Will be a master program with 1 servants.)" \
  "(Will modify pivots for MA48" \
  "(Will always write version 2 header arrays.)"; do
  has "$out" "$line" "every group (terminal)"
  has "$log" "$line" "every group (LOG)"
done
lacks "$out" "Search depth for LU" "every group"

# ---- a wrong value in each group: its message and an error status ----------------------
# Each case: the statement, the message it must print, the status line of the stop.
# (The runs with a wrong statement do not simulate, -nosim: the general
# statements are interpreted all the same.)
check_stop() {
  printf 'auxiliary files = trov ;\n%s\n' "$1" > bad.cmf
  out="$("$trov" -cmf bad.cmf -nosim </dev/null)"; rc=$?
  [ "$rc" -ne 0 ] || fail "'$1': exit status 0"
  [ -z "$2" ] || has "$out" "$2" "'$1'"
  has "$out" "$3" "'$1'"
  has "$out" "(ERROR RETURN FROM ROUTINE:" "'$1'"
}
check_stop "NSC = no ;" "are no longer available." "(E-NSC/NSE statements no longer available)"
check_stop "display width = 300 ;" "%% Display width must be between 70 and 200." "(E-"
check_stop "RQF = lots ;" "Expected integer after" "(E-Expected integer in Command file statement)"
check_stop "report newton errors = yearly ;" "Unexpected word number 5" \
  "(E-Unexpected option yearly in Command file statement)"
check_stop "check-on-read exact = warn ;" 'The statement "check-on-read exact = warn ;" is not allowed.' \
  "(E-Unexpected check-on-read statement)"
check_stop $'check-on-read all = yes ;\ncheck-on-read sets = no ;' 'Since is a "check-on-read all" statement,' \
  "(E:Check-on-read problem)"
check_stop "complementarity steps_approx_run = 0 ;" "" "(E-Must be at least 1 Euler step in approx run)"
check_stop "complementarity redo_step_min_fraction = 2 ;" "redo_step_min_fraction value must be between zero and 0.9." \
  "(E-Unexpected redo_step_min_fraction)"
check_stop $'initialise coefficients = 1 ;\ninitialize coefficients = 2 ;' '"INITIALIZE COEFFICIENTS =" cannot both occur.' "(E-"
check_stop $'KoramelLU = no ;\nshare_memory yes ;\nshare_memory no ;' 'not both allowed.' \
  "(E-Problem with share_memory statements)"
check_stop "pivots keep adding MA48 = always ;" "Unexpected word number 6" \
  "(E-Unexpected option always in Command file statement)"
check_stop "pivots modify MA48 ;" 'Expected word after "pivots modify MA48".' \
  "(E-Expected word in Command file statement)"
check_stop "threads = two ;" "Expected integer after" "(E-Expected integer in Command file statement)"

check_stop $'LU decompose transpose = yes ;\nKoramelLU = no ;\nM28 = yes ;' \
  "%% Sorry. You cannot LU decompose the tranpose of the LHS Matrix" "(E-Cannot LU decomp tranpose if using MA28)"

# ---- a LOG file named on the command line leaves no room for a LOG statement -------------
printf 'auxiliary files = trov ;\nlog file = a.log ;\n' > log.cmf
out="$("$trov" -cmf log.cmf -log given.log -nosim </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "LOG twice: exit status $rc"
has "$out" "%% LOG file command invalid since a log file is already open.." "LOG twice"
has "$out" "(E-Log command invalid)" "LOG twice"
[ ! -e a.log ] || fail "LOG twice: a.log was made"

# ---- wrong words the check of the Command file sees: every one reported, then the stop ----
cat > words.cmf <<'CMF'
auxiliary files = trov ;
simulation = perhaps ;
check-on-read sets = often ;
WHS = maybe ;
servants = 3 ;
WriteHAV3 = sometimes ;
CMF
out="$("$trov" -cmf words.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "wrong words: exit status $rc"
for word in perhaps often maybe 3 sometimes; do
  has "$out" "%% Unexpected input '$word'" "wrong words"
done
has "$out" "(E-Error in command file input)" "wrong words"

# ---- an offending word longer than a line is reported whole, on its own line --------------
long="$(printf 'y%.0s' $(seq 1 490))"
printf 'auxiliary files = trov ;\n%s ;\n' "$long" > long.cmf
out="$("$trov" -cmf long.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "long word: exit status $rc"
has "$out" "  %% Unknown keyword '$long'" "long word"
exit 0
