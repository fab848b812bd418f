#!/bin/bash
# A folder the run may not write ends the run at once (within 5 seconds:
# a permission that is refused is not tried again), exit status 1, with the
# program's own error naming the folder and the reason: the current folder,
# where the temporary LOG is made before anything else, and the Solution
# file's folder, where its lock file is made. Nothing in either folder
# changes. A current folder that is no longer there (removed after the
# shell entered it: the run cannot even learn its name) ends the run the
# same way, saying so.
# The superuser may write anywhere: run as the superuser, the check runs the
# program as the user nobody (setpriv); where it cannot, it says so and is
# skipped (status 77) after the case of the removed folder, which needs no
# other user.
source "$(dirname "$0")/lib/common.bash"
as_user=()
skip=""
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null || ! id -u nobody >/dev/null 2>&1; then
    skip="run as the superuser, with no setpriv or no user nobody to run as"
  else
    # The other user's temporary files (the loop files of the Auxiliary
    # Statement file) go to a folder it may write, whatever TMPDIR is here.
    mkdir -m 1777 "$work/other_tmp"
    as_user=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups
      env TMPDIR="$work/other_tmp")
    "${as_user[@]}" true 2>/dev/null || skip="cannot run as the user nobody here"
  fi
fi
# The other user reaches the scratch folder (made private by mktemp), unless
# a folder above it is private too (a TMPDIR of the superuser's own).
chmod 755 "$work"
if [ -z "$skip" ] && [ "${#as_user[@]}" -gt 0 ] && ! "${as_user[@]}" test -x "$work"; then
  skip="the user nobody cannot reach the scratch folder '$work'"
fi
mkdir "$work/w" && cd "$work/w" || exit 1
here="$(pwd -P)"
tiny_as_written
tiny_cmf r "method = euler ;
steps = 2 ;"

# The run started in a folder that was removed after its shell entered it.
before="$(snapshot)"
out="$(mkdir gone && cd gone && rmdir ../gone && timeout 60 "$here/tiny" -cmf "$here/r.cmf" </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "removed folder: exit status $rc"$'\n'"$out"
has "$out" "  %% The folder this run was started in is no longer there (it was removed" "removed folder"
has "$out" "(No such file or directory)" "removed folder"
has "$out" "(Nothing has been written.)" "removed folder"
has "$out" " (E-Unable to open temporary log file)" "removed folder"
lacks "$out" "folder ''" "removed folder"
lacks "$out" "Please notify the suppliers" "removed folder"
unchanged "$before" "removed folder"
[ -z "$skip" ] || { echo "SKIPPED: $skip"; exit 77; }
tiny_cmf ro_sol "method = euler ;
steps = 2 ;"
sed -i 's/^solution file = ro_sol ;/solution file = ro\/r ;/' ro_sol.cmf
mkdir ro
# A folder the run may not write, and the folder it runs in, which it may.
chmod 555 ro
chmod 777 .
# Each case: the folder the run is in, its Command file, the line said.
cases=(
  "ro|../r.cmf|  %% This run cannot write in the folder '$here/ro':"
  ".|ro_sol.cmf|  %% This run cannot lock the files named after the Solution file 'ro/r.sl4' in the folder '$here/ro':"
)
for c in "${cases[@]}"; do
  IFS='|' read -r folder cmf said <<<"$c"
  before="$(snapshot)"
  start=$(date +%s%N)
  out="$(cd "$folder" && timeout 60 "${as_user[@]}" "$here/tiny" -cmf "$cmf" </dev/null 2>&1)"; rc=$?
  took=$((($(date +%s%N) - start) / 1000000))
  [ "$took" -lt 5000 ] || fail "$folder $cmf: the run took $took ms"
  [ "$rc" -eq 1 ] || fail "$folder $cmf: exit status $rc"$'\n'"$out"
  has_unfolded "$out" "$said" "$folder $cmf"
  has "$out" "(Permission denied)" "$folder $cmf"
  has "$out" "(Nothing has been written.)" "$folder $cmf"
  # The temporary LOG goes: the terminal has what the run said.
  [ -e krxx1.log ] && fail "$folder $cmf: the temporary LOG left"
  unchanged "$before" "$folder $cmf"
done

chmod 755 ro
exit 0
