#!/bin/bash
# The LOG is a report of the run, written under its name from the moment it
# is opened, over an earlier LOG too: the tiny model's Gragg run (r.cmf,
# shocked by 10 per cent) in a folder holding the files and the LOG of an
# earlier run of it (shocked by 5), held half-way (lib/signal_midway.py):
# - what a reader of the LOG finds then (as `tail` shows it) is the new
#   run's, not the earlier one's;
# - killed there (SIGKILL), the run leaves its LOG under its name;
# - another run of r.cmf then, refused at the live run's locks, touches
#   neither the live run's LOG nor anything else: the live run completes,
#   its LOG whole.
# A run that stops before its LOG is opened leaves no temporary LOG
# (krxx1.log ...): a run refused at the locks (above), a run whose Command
# file has an error before its LOG statement.
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
mkdir "$work/earlier" && cd "$work/earlier" || exit 1
tiny_as_written
# r_cmf SHOCK: r.cmf with that shock.
r_cmf() {
  tiny_cmf r "method = gragg ;
steps = 2 4 6 ;
log file = r.log ;" "exogenous p ;
rest endogenous ;
shock p(\"food\") = $1 ;"
}
r_cmf 5
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the earlier run failed"$'\n'"$out"
r_cmf 10
grep -qF 'shock p("food") = 5 ;' r.log || fail "the earlier LOG does not show its shock"
earlier='shock p("food") = 5 ;'
new='shock p("food") = 10 ;'
# again: the folder as the earlier run left it, in $work/run.
again() { cd "$work" && rm -rf run && cp -a earlier run && cd run || exit 1; }
no_temporary_log() { [ -z "$(ls -A | grep -E '^krx[x0-9]*\.log$')" ] || fail "$1: temporary LOG left: $(ls -A | tr '\n' ' ')"; }

# ---- read while the run goes, and a run refused at its locks meanwhile ------------------
again
python3 "$midway" then 8192 "$work/out.txt" ./tiny -cmf r.cmf -- sh -c 'cat r.log > ../seen.log; exec ./tiny -cmf r.cmf' > "$work/other.txt"
rc=$?
[ "$rc" -ne 125 ] || fail "the run ended before it was held"
[ "$rc" -eq 0 ] || fail "the live run: exit status $rc"$'\n'"$(tail -20 "$work/out.txt")"
seen="$(cat "$work/seen.log")"
[ -n "$seen" ] || fail "the LOG, read while the run went, was empty"
has "$seen" "$new" "the LOG read while the run went"
lacks "$seen" "$earlier" "the LOG read while the run went"
refused="$(cat "$work/out.txt.other")"
grep -qx "other 1" "$work/other.txt" || fail "the run beside the live one: $(cat "$work/other.txt")"$'\n'"$refused"
has "$refused" "(E-Another run is writing these files)" "the run beside the live one"
log="$(cat r.log)"
has "$log" "$new" "the live run's LOG"
has "$log" " (The program has completed without error.)" "the live run's LOG"
lacks "$log" "Another run is writing" "the live run's LOG"
no_temporary_log "the run refused at the locks"

# ---- killed half-way ---------------------------------------------------------------------
again
python3 "$midway" KILL 8192 "$work/out.txt" ./tiny -cmf r.cmf; rc=$?
[ "$rc" -eq 137 ] || fail "killed run: exit status $rc"
[ -f r.log ] || fail "killed run: no LOG under its name"
log="$(cat r.log)"
has "$log" "$new" "the killed run's LOG"
lacks "$log" "$earlier" "the killed run's LOG"
lacks "$log" " (The program has completed without error.)" "the killed run's LOG"

# ---- a Command-file error before the LOG statement ------------------------------------
again
{ echo "unknown statement = 3 ;"; cat r.cmf; } > e.cmf
out="$(./tiny -cmf e.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "Command-file error: exit status $rc"$'\n'"$out"
has "$out" "(E-Error in command file input)" "Command-file error"
no_temporary_log "Command-file error"
exit 0
