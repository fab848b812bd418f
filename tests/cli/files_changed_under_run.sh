#!/bin/bash
# The name of an updated data file or of the Solution file that the run is
# writing anew (over an earlier run's results, which the name holds until
# the run completes), changed by another hand while the run holds its lock
# (lib/signal_midway.py holds the run half-way meanwhile): another file or
# a symbolic link put under the name. The run never writes or reads
# anything but its own file, nor puts it over what stands there: it ends
# with exit status 1, not as an internal program error, naming the file;
# the file put under the name stays as it is (the undo puts nothing over
# it), a link stays a link and its target stays as it was, and every input
# is unchanged. A file removed first frees its inode number, which the
# system may give at once to the link or the copy put there: each such case
# is run at two points of the run. The earlier file renamed away leaves the
# name free: the run completes, its file under the name, the earlier one
# where it was put.
source "$(dirname "$0")/lib/common.bash"
midway="$(cd "$(dirname "$0")" && pwd)/lib/signal_midway.py"
mkdir "$work/bin" && cd "$work/bin" || exit 1
tiny_as_written

# Each case: the bytes of output after which the run is held, and what is
# done then to the run's updated data file r_upd.har, or to its Solution file
# r.sl4, which the run writes to its end (mine.har is a file of the user's
# beside them).
cases=(
  "8192 mv r_upd.har away.har"
  "8192 cp tiny.har other.har && mv other.har r_upd.har"
  "8192 rm r_upd.har && cp tiny.har r_upd.har"
  "16384 rm r_upd.har && cp tiny.har r_upd.har"
  "8192 rm r_upd.har && ln -s mine.har r_upd.har"
  "16384 rm r_upd.har && ln -s mine.har r_upd.har"
  "8192 rm r.sl4 && cp tiny.har r.sl4"
  "16384 rm r.sl4 && cp tiny.har r.sl4"
)
for held in "${cases[@]}"; do
  bytes="${held%% *}" change="${held#* }"
  rm -rf "$work/run" && mkdir "$work/run" && cd "$work/run" || exit 1
  cp ../bin/tiny.har . && cp tiny.har mine.har
  tiny_cmf r "method = gragg ;
steps = 2 4 6 ;"
  out="$(../bin/tiny -cmf r.cmf </dev/null 2>&1)" || fail "$change: the first run failed"$'\n'"$out"
  inputs="$(md5sum tiny.har r.cmf)"
  mine="$(stat -c %i mine.har)"
  python3 "$midway" then "$bytes" "$work/out.txt" ../bin/tiny -cmf r.cmf -- sh -c "$change" >/dev/null; rc=$?
  out="$(cat "$work/out.txt")"
  if [ "${change%% *}" = mv ]; then
    [ "$rc" -eq 0 ] || fail "$change: exit status $rc"$'\n'"$out"
    [ -f away.har ] && [ -f r_upd.har ] && [ -z "$(ls -A | grep -F .trov-)" ] || fail "$change: $(ls -A | tr '\n' ' ')"
    continue
  fi
  [ "$rc" -eq 1 ] || fail "$change: exit status $rc"$'\n'"$out"
  case "$change" in
    *r.sl4*)
      file=r.sl4
      has "$out" "   File is: r.sl4" "$change"
      has "$out" "  (The file was replaced or moved away by another hand during the run: what" "$change" ;;
    *)
      file=r_upd.har
      has "$out" "  %% UNABLE TO OPEN FILE 'r_upd.har'." "$change"
      has "$out" "   This run wrote that file, and another hand has replaced it (by a symbolic" "$change" ;;
  esac
  lacks "$out" "internal program error" "$change"
  [ "$(md5sum tiny.har r.cmf)" = "$inputs" ] || fail "$change: inputs changed"
  [ "$(md5sum < mine.har)" = "$(md5sum < tiny.har)" ] && [ "$(stat -c %i mine.har)" = "$mine" ] ||
    fail "$change: mine.har was written over or replaced"
  case "$change" in
    *"ln -s"*) [ -L $file ] && [ "$(readlink $file)" = mine.har ] || fail "$change: the link was replaced" ;;
    mv*) [ -f away.har ] || fail "$change: the file renamed away is gone" ;;
    *) [ -f $file ] && [ ! -L $file ] && [ "$(md5sum < $file)" = "$(md5sum < tiny.har)" ] ||
         fail "$change: the file put there was written over" ;;
  esac
done
exit 0
