#!/bin/bash
# No lock file ever stands empty: a run writes its name and identity into a
# file of its own and only then gives that file the lock file's name, in one
# step that fails where a file stands under that name. In a folder without
# flock (flock_fails.so, preloaded) an unfinished lock file, which this
# program never leaves but a power cut or an earlier release may (empty, or
# its identity cut short), is taken over with a note once it has not changed
# for 5 seconds; a fresh one is a run's at work and stops the run. Where
# strace works: a run killed just before its lock file takes its name
# leaves no lock file, and what it left under its own name is tidied by the
# next run, which completes with the results of a run alone.
source "$(dirname "$0")/lib/common.bash"
tiny_without_flock_run
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the reference run failed"$'\n'"$out"
alone="$(results)"
[ -n "$alone" ] || fail "no results"
listed="$(ls -A)"

# Each case: the lock file's contents (printf's format), how long ago it
# last changed, and whether it is taken over.
cases=(
  "empty||1 minute ago|taken|empty"
  "cut in its identity|r.sl4\ntrov lock: pid 12|1 minute ago|taken|cut short"
  "cut in its mark|r.sl4\ntrov lo|10 seconds ago|taken|cut short"
  "empty, just made||now|held|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what contents when state said <<<"$c"
  # shellcheck disable=SC2059 # the contents are a format
  printf "$contents" > r.sl4.lock
  touch -d "$when" r.sl4.lock
  before="$(snapshot)"
  out="$(LD_PRELOAD="$preload" ./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  if [ "$state" = taken ]; then
    [ "$rc" -eq 0 ] || fail "$what: exit status $rc"$'\n'"$(grep -E '%%|E-' <<<"$out")"
    has_unfolded "$out" "(The lock file '$here/r.sl4.lock' names no run (it is $said), and it has not changed for 5 seconds: a run stopped while it was being made. This run takes it over.)" "$what"
    [ "$(results)" = "$alone" ] || fail "$what: results $(results)"
    [ "$(ls -A)" = "$listed" ] || fail "$what: files left: $(ls -A | tr '\n' ' ')"
  else
    [ "$rc" -eq 1 ] || fail "$what: exit status $rc"$'\n'"$out"
    has "$out" " (E-Another run is writing these files)" "$what"
    lacks "$out" "takes it over" "$what"
    [ -e krxx1.log ] && fail "$what: the temporary LOG left"
    unchanged "$before" "$what"
    rm r.sl4.lock
  fi
done

# ---- killed while the lock file is made ----------------------------------------
strace -f -qq -o /dev/null true 2>/dev/null || { echo "no strace here: the killed run is not tried"; exit 0; }
# strace kills the run (SIGKILL) as it enters its first link (where the lock
# file made whole takes its name) or its first ftruncate (where a lock file
# made empty under its name would be written).
for library in "" "$preload"; do
  what="killed${library:+ without flock}"
  strace -f -qq -o /dev/null -e trace=link,ftruncate -e inject=link,ftruncate:signal=SIGKILL:when=1 \
    env LD_PRELOAD="$library" ./tiny -cmf r.cmf </dev/null >/dev/null 2>&1; rc=$?
  [ "$rc" -eq 137 ] || fail "$what: exit status $rc, not that of a run killed"
  rm -f krxx1.log
  out="$(LD_PRELOAD="$preload" ./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$what: the next run: exit status $rc"$'\n'"$(grep -E '%%|E-' <<<"$out")"
  [ "$(results)" = "$alone" ] || fail "$what: results $(results)"
  [ "$(ls -A)" = "$listed" ] || fail "$what: files left: $(ls -A | tr '\n' ' ')"
done
exit 0
