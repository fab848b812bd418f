#!/bin/bash
# A run with a servant that ends with an error leaves nothing of its servant:
# the servant's process is gone when the master has ended (the master stops
# it, SIGTERM then SIGKILL), and the servant's work folder with everything
# the servant wrote in it is gone too, so that the folder stands as before
# the run and a second run of the same names completes. Each case stops the
# run another way while the servant works on its long calculation (3, of
# 200000 steps, a minute's work): a signal to the master, SIGKILL to the servant, SIGTERM to the
# servant (which then stops with an error of its own and says so). A master
# killed outright (SIGKILL) cannot stop its servant: the servant sees its
# master go and stops by itself.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
# cmf NAME STEPS: NAME.cmf, a Gragg run with one servant, its files named after r.
cmf() {
  cat > "$1.cmf" <<EOF2
method = gragg ;
steps = $2 ;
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
}
# wait_for WHAT COMMAND...: polls COMMAND until it holds, however long a busy
# machine makes that (the check's time limit ends a wait for what never
# comes; what it waits for is in its output then).
wait_for() {
  local what="$1"
  shift
  "$@" && return 0
  echo "waiting for $what"
  until "$@"; do sleep 0.02; done
}
alive() { [ -e "/proc/$1" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1)" != Z ]; }
gone() { ! alive "$1"; }
find_servant() { servant="$(pgrep -P "$master" -f -- "-servant3=" | head -n 1)"; [ -n "$servant" ]; }
servant_working() { [ -f r-ms3/servant-running.ms0 ]; }
# start: the long run in the background, its output in out.txt, with SIGINT
# taken as at a terminal (a background job of a script starts with SIGINT
# ignored, and a signal ignored at the start stays so).
start() {
  python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' \
    ./tiny -cmf long.cmf </dev/null > out.txt 2>&1 &
  master=$!
  servant=""
}

cmf r "2 4 6"
cmf long "2 4 200000"
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"
before="$(snapshot)"

# Each case: whom the signal goes to, the signal, and a line the master's
# output must hold.
cases=(
  "master|TERM| (E-Stopped by signal SIGTERM)"
  "master|INT| (E-Stopped by signal SIGINT)"
  "servant|KILL|(E-Servant job has terminated abnormally)"
  "servant|TERM|(E-Stopping because a servant has stopped with fatal error)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r whom sig line <<<"$c"
  what="SIG$sig to the $whom"
  start
  wait_for "$what: the servant's start" find_servant
  wait_for "$what: the servant at work" servant_working
  if [ "$whom" = master ]; then kill -"$sig" "$master"; else kill -"$sig" "$servant"; fi
  wait "$master"; rc=$?
  out="$(cat out.txt)"
  [ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$(tail -30 out.txt)"
  has "$out" "$line" "$what"
  lacks "$out" "INTERNAL" "$what"
  # The files the master made for its servant are listed as the run's own,
  # removed, not as lost to another hand.
  has "$out" "    r-ms3/servant-xs.axs  (removed)" "$what"
  lacks "$out" "(not found:" "$what"
  # Its master has ended: the servant has ended before it.
  gone "$servant" || fail "$what: the servant (process $servant) outlived its master"$'\n'"$(ps -o pid,ppid,stat,args -p "$servant")"
  rm -f out.txt
  unchanged "$before" "$what"
done

# The master killed outright: its servant stops by itself, soon; the work
# folder stays, with its marker, as the master left it, and is the next
# run's own.
start
wait_for "SIGKILL to the master: the servant's start" find_servant
wait_for "SIGKILL to the master: the servant at work" servant_working
kill -KILL "$master"
{ wait "$master"; } 2>/dev/null
wait_for "SIGKILL to the master: the servant's end" gone "$servant"
[ -f r-ms3/.trov-servant-work ] || fail "SIGKILL to the master: the work folder's marker is gone"

# A second run of the same names completes, and takes its folder back.
out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "the second run: exit status $rc"$'\n'"$out"
has "$out" " (The program has completed without error.)" "the second run"
lacks "$out" "Servant work directory name taken" "the second run"
[ -e r-ms3 ] && fail "the second run: its work folder left: $(ls -A r-ms3 | tr '\n' ' ')"
exit 0
