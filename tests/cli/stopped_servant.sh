#!/bin/bash
# A servant that is stopped (SIGSTOP) does not keep its master waiting
# without a word: the master sees from the servant's process state that it
# is stopped and says so, and waits; once the servant goes on (SIGCONT) the
# run completes. The servant (calculation 3, of 5000 steps) is stopped as
# soon as it appears, long before it could finish, so the master meets it
# stopped when it comes to wait for its calculation.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
cat > r.cmf <<'EOF2'
method = gragg ;
steps = 2 4 5000 ;
servants = 1 ;
file basedata = tiny.har ;
updated file basedata = r_upd.har ;
file summary = r_summary.har ;
solution file = r ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
# wait_for WHAT COMMAND...: polls COMMAND until it holds, however long a busy
# machine makes that, or until the master has ended (the check's time limit
# ends a wait for what never comes; what it waits for is in its output then).
wait_for() {
  local what="$1"
  shift
  "$@" && return 0
  echo "waiting for $what"
  until "$@"; do
    kill -0 "$master" 2>/dev/null ||
      fail "$what: the master ended first"$'\n'"$(grep -n "ervant" out.txt | tail -8)"
    sleep 0.01
  done
}
./tiny -cmf r.cmf </dev/null > out.txt 2>&1 &
master=$!
servant=""
find_servant() { servant="$(pgrep -P "$master" -f -- "-servant3=" | head -n 1)"; [ -n "$servant" ]; }
wait_for "the servant's start" find_servant
kill -STOP "$servant" || fail "cannot stop the servant"
stopped() { [ "$(sed 's/.*) //' "/proc/$servant/stat" | cut -d' ' -f1)" = T ]; }
wait_for "the servant's stop" stopped
said() { grep -qF "$1" out.txt; }
wait_for "the master's word" said "  %% The servant running multi-step calculation 3 (process $servant) is stopped,"
has "$(cat out.txt)" "    by a signal such as SIGSTOP: this run waits until it goes on (SIGCONT)." "stopped"
kill -CONT "$servant"
wait "$master"; rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"$'\n'"$(tail -30 out.txt)"
has "$(cat out.txt)" " (The program has completed without error.)" "the end"
exit 0
