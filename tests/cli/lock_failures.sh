#!/bin/bash
# A lock that cannot be taken is never passed over: where the lock file
# cannot be made (a folder in its place), the run stops before it writes
# anything, exit status 1, naming the file, its folder and the reason. The
# folder holds what it held (inputs unchanged), with no lock file, no work
# file and none of the run's files, nor its temporary LOG (the terminal has
# what it said).
# (A folder whose file system refuses flock is worked in with lock files of
# another kind: cli/locks_without_flock.sh.)
source "$(dirname "$0")/lib/common.bash"
mkdir "$work/run" && cd "$work/run" || exit 1
here="$(pwd -P)"
tiny_as_written
tiny_cmf r "method = euler ;
steps = 2 ;"
before="$(snapshot)"

# Each case: how the lock fails ("folder" for a folder named like the
# Solution file's lock file), the options, and the lines said.
cases=(
  "folder||  %% This run cannot lock the files named after the Solution file 'r.sl4' in the folder '$here':|  its lock file '$here/r.sl4.lock' cannot be made there (Is a directory)."
)
for c in "${cases[@]}"; do
  IFS='|' read -r how options first second <<<"$c"
  mkdir r.sl4.lock
  # shellcheck disable=SC2086 # the options are words or none
  out="$(./tiny -cmf r.cmf $options </dev/null 2>&1)"; rc=$?
  rmdir r.sl4.lock || fail "$how: the folder in the lock file's place is gone"
  [ "$rc" -eq 1 ] || fail "$how $options: exit status $rc"$'\n'"$out"
  has "$out" "$first" "$how $options"
  has "$out" "$second" "$how $options"
  has "$out" "  run stops before it writes anything: run it in a folder that it may write." "$how $options"
  has "$out" " (E-Unable to lock a file of the run)" "$how $options"
  lacks "$out" "(removed)" "$how $options"
  [ -e krxx1.log ] && fail "$how $options: the temporary LOG left"
  unchanged "$before" "$how $options"
done
exit 0
