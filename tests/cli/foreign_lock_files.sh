#!/bin/bash
# A file that stands under a lock file's name and is not a lock file of this
# program is not the run's to change: a second name (hard link) of a data
# file, a file of notes, a symbolic link to a file and a pipe. The run stops
# before it writes anything, exit status 1, naming the lock file and what
# stands there, and leaves it as it was (contents, name, kind), with every
# other file of the folder as it was (its temporary LOG gone too). An
# empty file under the name (a run stopped just after it made it) and a lock
# file a killed run left are lock files: the run takes them and completes.
source "$(dirname "$0")/lib/common.bash"
mkdir "$work/run" && cd "$work/run" || exit 1
here="$(pwd -P)"
tiny_as_written
tiny_cmf r "method = euler ;
steps = 2 ;"
echo "notes of the user" > notes.txt

# Each case: the lock file, how it is made, the options, the file it locks
# as the run names it and what stands there as the run says it.
cases=(
  "r_upd.har.lock|ln tiny.har r_upd.har.lock||the file 'r_upd.har'|a second name, a hard link, of another file"
  "r.log.lock|cp notes.txt r.log.lock|-log r.log|the LOG file 'r.log'|a file holding something else"
  "r.sl4.lock|ln -s notes.txt r.sl4.lock||the files named after the Solution file 'r.sl4'|a symbolic link"
  "r_summary.har.lock|mkfifo r_summary.har.lock||the file 'r_summary.har'|it is not a regular file"
)
for c in "${cases[@]}"; do
  IFS='|' read -r lock make options what why <<<"$c"
  $make || fail "$lock: cannot make it"
  before="$(snapshot)"
  # shellcheck disable=SC2086 # the options are words or none
  out="$(./tiny -cmf r.cmf $options </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$lock: exit status $rc"$'\n'"$out"
  has "$out" "  %% This run cannot lock $what: the name of its lock file" "$lock"
  has_unfolded "$out" "'$here/$lock' is taken by something that is not a lock file of this program ($why)." "$lock"
  has "$out" " (E-Something else stands under the name of a lock file)" "$lock"
  [ -e krxx1.log ] && fail "$lock: the temporary LOG left"
  unchanged "$before" "$lock"
  rm "$lock"
done
[ "$(cat notes.txt)" = "notes of the user" ] || fail "notes.txt changed"

# An empty file under the Solution file's lock file's name: taken, and gone
# at the end with the run's other lock files.
: > r.sl4.lock
out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "empty lock file: exit status $rc"$'\n'"$out"
[ -z "$(ls -A | grep '\.lock$')" ] || fail "empty lock file: lock files left: $(ls -A | tr '\n' ' ')"
exit 0
