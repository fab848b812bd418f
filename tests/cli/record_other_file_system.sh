#!/bin/bash
# A run killed outright (SIGKILL) with two of its commit's renames made,
# over the complete files of an earlier run of the same names (the tiny
# model's Gragg run with its Extrapolation Accuracy file), and its folder
# then moved to another file system (`mv` onto a tmpfs mounted in a mount
# namespace of the check's own, which copies the folder and removes the
# first): the record no longer stands where it was made, and the run's
# files can no longer be told by their inodes. The next run there (of
# another Command file) says so once: it lists every name the dead run's
# commit would have changed, says that they may hold files of two runs and
# to run that simulation again; it changes none of them, removes the dead
# run's new contents beside them and its record, and a run after it says
# nothing of it. The renames of the commit are read from a trace of a run
# to its end (lib/commit_renames.py); strace kills the run on its entry to
# the third. Needs the superuser, unshare and strace: where one is missing
# the check says so and is skipped (status 77).
skip() { echo "SKIPPED: $*: no folder is moved to another file system"; exit 77; }
if [ -z "${TROV_OWN_MOUNTS:-}" ]; then
  [ "$(id -u)" -eq 0 ] || skip "not the superuser"
  command -v unshare >/dev/null || skip "no unshare"
  unshare -m --propagation private true 2>/dev/null || skip "no mount namespace of its own"
  TROV_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
need_strace "the commit is not cut"
mkdir "$work/other" && mount -t tmpfs -o size=64m trov-other "$work/other" || skip "cannot mount a tmpfs"
trap 'cd /; umount "$work/other" 2>/dev/null || umount -l "$work/other"; rm -rf "$work"' EXIT
run_folder "$work/run"
o_cmf
earlier_run
strace -f -o "$work/trace.txt" -e trace=rename,renameat,renameat2,fsync,fdatasync ./tiny -cmf r.cmf </dev/null \
  >"$work/out.txt" 2>&1 || fail "the reference run failed"$'\n'"$(cat "$work/out.txt")"
# shellcheck disable=SC2086
python3 "$lib/commit_renames.py" "$work/trace.txt" $results r.log > "$work/renames.txt" ||
  fail "no rename of the commit in the trace"
[ "$(wc -l < "$work/renames.txt")" -ge 4 ] || fail "the commit has fewer than 4 renames"$'\n'"$(cat "$work/renames.txt")"
read -r call n name < <(sed -n 3p "$work/renames.txt")
restore "$work/earlier"
sh -c '"$@"; exit $?' sh strace -f -o /dev/null -e "trace=$call" -e "inject=$call:signal=SIGKILL:when=$n" \
  ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1; rc=$?
[ "$rc" -eq 137 ] || fail "killed run: exit status $rc"$'\n'"$(tail -20 "$work/out.txt")"
[ -e "$(echo ".$name".trov-new-??????)" ] || fail "killed run: no new contents of $name wait beside it: $(ls -A | tr '\n' ' ')"
cd / && mv "$run" "$work/other/run" && cd "$work/other/run" || fail "cannot move the folder"
[ "$(stat -c %d .)" != "$(stat -c %d "$work")" ] || fail "the folder moved stands on the same device"
here="$(pwd -P)"
record="$(ls -A | grep '^\.trov-run-......$')"
[ -n "$record" ] || fail "no record moved with the folder: $(ls -A | tr '\n' ' ')"
# shellcheck disable=SC2086
held="$(md5sum $results)"

out="$(./tiny -cmf o.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "the next run: exit status $rc"$'\n'"$out"
joined="$(tr '\n' ' ' <<<"$out" | tr -s ' ')"
n_said="$(grep -oF "in a folder moved here from another file system" <<<"$joined" | wc -l)"
[ "$n_said" -eq 1 ] || fail "the next run said $n_said times that a folder was moved here"$'\n'"$out"
has_unfolded "$out" "(it was made in '$run'): '$here/$record'" "the next run"
has_unfolded "$out" "so these names may hold files of two runs, some of the earlier run and some of that run:" "the next run"
for f in $results; do
  has "$out" "   '$here/$f'" "the next run"
done
has_unfolded "$out" "Run that simulation again to have its complete results under them." "the next run"
has_unfolded "$out" "This run removed the record and" "the next run"
lacks "$out" "this run finished" "the next run"
lacks "$out" "made in another folder" "the next run"
# shellcheck disable=SC2086
[ "$(md5sum $results)" = "$held" ] || fail "the next run changed a name the dead run's commit would have changed"
left="$(ls -A | grep -e '^\.r' -e '^\.trov-run-')"
[ -z "$left" ] || fail "left after the next run: $(tr '\n' ' ' <<<"$left")"
out="$(./tiny -cmf o.cmf </dev/null 2>&1)" || fail "the run after it failed"$'\n'"$out"
lacks "$out" "moved here" "the run after it"
lacks "$out" " %% " "the run after it"
# Run again, the simulation leaves its complete results under the names.
out="$(./tiny -cmf r.cmf </dev/null 2>&1)" || fail "the simulation run again failed"$'\n'"$out"
lacks "$out" " %% " "the simulation run again"
exit 0
