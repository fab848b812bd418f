#!/bin/bash
# A folder whose file system refuses flock (ENOLCK, as a network folder
# without a lock service: the preloaded library flock_fails.so makes every
# flock fail so) is still worked in: the run locks its files by lock files
# made only where none stands, says so once, and completes, its lock files
# gone at the end. A lock file naming a live run (this shell, or a run of
# another machine, which nothing here can tell to be gone) stops the run
# before it writes anything, exit status 1; one naming a run that is gone (a
# process that has ended, a boot of this machine that is over) is taken over.
# A second run while the first holds the locks (lib/signal_midway.py holds
# the first in a write to a full pipe) stops, and the first completes with
# the results of a run alone: never do both write.
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
tiny_without_flock_run
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the run with flock failed"$'\n'"$out"
alone="$(results)"
[ -n "$alone" ] || fail "no results"
listed="$(ls -A)"
note="  (The folder '$here' does not lock files (No locks available):"

# ---- alone: completes, says so once, no lock file left --------------------------
out="$(LD_PRELOAD="$preload" ./tiny -cmf r.cmf -log r.log </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "alone: exit status $rc"$'\n'"$out"
[ "$(grep -cF -- "$note" <<<"$out")" -eq 1 ] || fail "alone: the lock files are not said once"$'\n'"$out"
has "$out" "   naming the run holding it; one left by a run that is gone is taken over.)" "alone"
[ "$(results)" = "$alone" ] || fail "alone: results $(results), with flock $alone"
rm r.log
[ "$(ls -A)" = "$listed" ] || fail "alone: files left: $(ls -A | tr '\n' ' ')"

# ---- lock files naming a run --------------------------------------------------
boot="$(cat /proc/sys/kernel/random/boot_id)"
host="$(hostname)"
start_of() { sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f20; }
true & gone_pid=$!
wait "$gone_pid"
# Each case: the run named (pid, machine, boot, start) and whether it is live.
cases=(
  "this shell|$$|$host|$boot|$(start_of $$)|live"
  "another machine|$$|elsewhere.example|$boot|$(start_of $$)|live"
  "an ended process|$gone_pid|$host|$boot|1|gone"
  "a process number reused|$$|$host|$boot|1|gone"
  "an earlier boot|$$|$host|00000000-0000-0000-0000-000000000000|$(start_of $$)|gone"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what pid on_host in_boot start state <<<"$c"
  printf 'r.sl4\ntrov lock: pid %s host %s boot %s start %s\n' "$pid" "$on_host" "$in_boot" "$start" > r.sl4.lock
  before="$(snapshot)"
  out="$(LD_PRELOAD="$preload" ./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  if [ "$state" = live ]; then
    [ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$out"
    has "$out" "  %% Another run is writing the files named after the Solution file 'r.sl4'" "$what"
    has "$out" " (E-Another run is writing these files)" "$what"
    [ -e krxx1.log ] && fail "$what: the temporary LOG left"
    unchanged "$before" "$what"
    rm r.sl4.lock
  else
    [ "$rc" -eq 0 ] || fail "$what: exit status $rc"$'\n'"$out"
    [ "$(results)" = "$alone" ] || fail "$what: results $(results)"
    [ "$(ls -A)" = "$listed" ] || fail "$what: files left: $(ls -A | tr '\n' ' ')"
  fi
done

# ---- a second run while the first holds the locks ------------------------------
other="$(python3 "$midway" then 8192 "$work/first.txt" env LD_PRELOAD="$preload" ./tiny -cmf r.cmf -- \
  env LD_PRELOAD="$preload" ./tiny -cmf r.cmf)"; rc=$?
[ "$rc" -eq 0 ] || fail "first run: exit status $rc"$'\n'"$(cat "$work/first.txt")"
second="$(cat "$work/first.txt.other")"
[ "$other" = "other 1" ] || fail "second run: $other"$'\n'"$second"
has "$second" "  %% Another run is writing the files named after the Solution file 'r.sl4'" "second run"
has "$second" " (E-Another run is writing these files)" "second run"
has "$(cat "$work/first.txt")" " (The program has completed without error.)" "first run"
[ "$(results)" = "$alone" ] || fail "first run: results $(results), alone $alone"
[ -e krxx1.log ] && fail "second run: the temporary LOG left"
[ "$(ls -A)" = "$listed" ] || fail "two runs: files left: $(ls -A | tr '\n' ' ')"
exit 0
