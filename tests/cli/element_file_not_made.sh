#!/bin/bash
# The element work file that every run makes at its start (the Command
# file's name with ".el2") cannot be made when something that is not a file
# it may replace stands under that name in the run's folder: a folder, a
# symbolic link to nothing, a pipe. The run then says which file it could
# not make and the system's reason, and stops as the user's mistake: exit
# status 1, the status line "(E-EL2UN not open)", no internal program error,
# what stands there and every other file of the folder as they were.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
tiny_cmf r "method = johansen ;"

# The cases: what stands under the name | the system's reason, as the file
# layer words it | a line said of that case only.
cases=(
  "folder|File exists|  A folder of that name stands there: no file can take its name. Move or"
  "link|A symbolic link to no file: no file is made at its target|"
  "pipe|Not a regular file, and not one that can be written line by line|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r kind reason line <<<"$case"
  case "$kind" in
    folder) mkdir r.el2 && touch r.el2/inside ;;
    link) ln -s elsewhere/made.el2 r.el2 && mkdir elsewhere ;;
    pipe) mkfifo r.el2 ;;
  esac
  before="$(snapshot)"
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  rm -f ./*.log
  [ "$rc" -eq 1 ] || fail "$kind: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
  lacks "$out" "internal program error" "$kind"
  has "$out" "  %% UNABLE TO CREATE NEW FILE 'r.el2'." "$kind"
  [ "$(grep -A1 -F " %% trov file layer error message is:" <<<"$out" | tail -n 1)" = \
    " Cannot open file 'r.el2': $reason" ] || fail "$kind: not the system's reason"$'\n'"$(tail -n 20 <<<"$out")"
  [ -z "$line" ] || has "$out" "$line" "$kind"
  [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 2 | paste -sd'|')" = \
    " (ERROR RETURN FROM ROUTINE:QGRFE)| (E-EL2UN not open)" ] ||
    fail "$kind: not the status of the element work file"$'\n'"$(tail -n 20 <<<"$out")"
  unchanged "$before" "$kind"
  rm -rf r.el2 elsewhere
done
exit 0
