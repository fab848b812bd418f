#!/bin/bash
# A run killed outright (SIGKILL) with three of its commit's renames made,
# over the complete files of an earlier run of the same names (the tiny
# model's Gragg run with its Extrapolation Accuracy file), in a folder on
# an ext4 file system of the check's own (an image in /dev/shm on a loop
# device); the file system then synced, unmounted and mounted again from
# another loop device (another image takes the first one's), so that its
# device number is another, as after a reboot. The next run there (of
# another Command file, whose files have other names) knows the killed
# run's files by the device of its record's file system as it is now,
# finishes the commit and says so file by file: the names hold the
# complete new set, byte for byte as a run of the new Command file to its
# end leaves them (lib/same_results.py), and nothing hidden is left. The
# same after a power cut (the ext4 shutdown ioctl, lib/power_cut.py) with
# the fourth rename held. The renames of the commit are read from a trace
# of a run to its end (lib/commit_renames.py); strace kills the run on its
# entry to the fourth.
# Needs the superuser, loop devices, losetup, mkfs.ext4 and strace: where
# one is missing the check says so and is skipped (status 77).
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
lib="$(cd "$(dirname "$0")" && pwd)/lib"
skip() { echo "SKIPPED: $*: no remount is tried"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "not the superuser"
for tool in losetup mkfs.ext4 mount umount mountpoint strace; do
  command -v "$tool" >/dev/null || skip "no $tool"
done
strace -f -o /dev/null true 2>/dev/null || skip "strace cannot trace a program here"
[ -d /dev/shm ] || skip "no /dev/shm"
img="/dev/shm/trov-record-remount.$$.img" other="/dev/shm/trov-record-remount.$$.other.img"
mnt="$work/mnt" loops=()
pid=""
cleanup() {
  cd / || true
  [ -n "$pid" ] && kill -KILL -- "-$pid" 2>/dev/null
  mountpoint -q "$mnt" 2>/dev/null && { umount "$mnt" 2>/dev/null || umount -l "$mnt"; }
  local d
  for d in "${loops[@]}"; do losetup -d "$d" 2>/dev/null; done
  rm -f "$img" "$other"
  rm -rf "$work"
}
trap cleanup EXIT
truncate -s 64M "$img" && truncate -s 1M "$other" || skip "cannot make an image in /dev/shm"
mkfs.ext4 -q -F "$img" >/dev/null 2>&1 || skip "mkfs.ext4 failed"
dev="$(losetup -f --show "$img" 2>/dev/null)" || skip "no loop device to attach the image to"
loops+=("$dev")
mkdir "$mnt" && { mount -t ext4 "$dev" "$mnt" 2>/dev/null || skip "cannot mount an ext4 image"; }
run_folder "$mnt/run"
tiny_cmf o "method = johansen ;"
earlier_run
strace -f -o "$work/trace.txt" -e trace=rename,renameat,renameat2,fsync,fdatasync ./tiny -cmf r.cmf </dev/null \
  >"$work/out.txt" 2>&1 || fail "the reference run failed"$'\n'"$(cat "$work/out.txt")"
cp -a "$run" "$work/ref"
# shellcheck disable=SC2086
python3 "$lib/commit_renames.py" "$work/trace.txt" $results r.log > "$work/renames.txt" ||
  fail "no rename of the commit in the trace"
[ "$(wc -l < "$work/renames.txt")" -ge 5 ] || fail "the commit has fewer than 5 renames"$'\n'"$(cat "$work/renames.txt")"
read -r call n name < <(sed -n 4p "$work/renames.txt")
pending="$(($(wc -l < "$work/renames.txt") - 3))"
# remount: the file system unmounted and its loop device let go; another
# image takes that loop device first and the image comes back on another
# (taken again, should another check free one meanwhile), so that its
# device number is another.
remount() {
  local first="$dev" taken try was
  was="$(stat -c %d "$mnt")"
  cd / && umount "$mnt" && losetup -d "$dev" || fail "$1: cannot unmount the image"
  for try in 1 2 3 4 5; do
    taken="$(losetup -f --show "$other" 2>/dev/null)" || skip "no second loop device"
    loops+=("$taken")
    dev="$(losetup -f --show "$img" 2>/dev/null)" || skip "no loop device to attach the image to again"
    [ "$dev" != "$first" ] && break
    losetup -d "$dev"
  done
  loops+=("$dev")
  [ "$dev" != "$first" ] || fail "$1: the image came back on its first loop device $first five times"
  mount -t ext4 "$dev" "$mnt" || fail "$1: cannot mount the image again"
  cd "$run" || exit 1
  [ "$(stat -c %d "$mnt")" != "$was" ] || fail "$1: the file system came back under the same device number $was"
  echo "$1: device number $was, then $(stat -c %d "$mnt")"
}
# next_run WHAT: the next run in the folder finishes the commit.
next_run() {
  local out rc said left
  out="$(./tiny -cmf o.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: the next run: exit status $rc"$'\n'"$out"
  has "$out" " %% An earlier run did not finish giving its files their names: this run finished that." "$1: the next run"
  lacks "$out" "NOT finished" "$1: the next run"
  said="$(tr '\n' ' ' <<<"$out" | tr -s ' ' | grep -oF "(its new contents now stand under its name)" | wc -l)"
  [ "$said" -ge "$pending" ] || fail "$1: the next run named $said files, $pending had still to take their names"$'\n'"$out"
  # shellcheck disable=SC2086
  python3 "$lib/same_results.py" "$tools/har_values" "$work/ref" . $results ||
    fail "$1: after the next run the names do not hold the new run's files"
  left="$(ls -A | grep -F '.trov-' | grep -v '^\.o')"
  [ -z "$left" ] || fail "$1: left after the next run: $(tr '\n' ' ' <<<"$left")"
}
# restore: the earlier files back in the run's folder, synced to the image.
restore() { cd "$mnt" && rm -rf "$run" && cp -a "$work/earlier" "$run" && sync -f "$mnt" && cd "$run" || exit 1; }

what="killed with three renames made"
restore
sh -c '"$@"; exit $?' sh strace -f -o /dev/null -e "trace=$call" -e "inject=$call:signal=SIGKILL:when=$n" \
  ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1; rc=$?
[ "$rc" -eq 137 ] || fail "$what: exit status $rc"$'\n'"$(tail -20 "$work/out.txt")"
[ -e "$(echo ".$name".trov-new-??????)" ] || fail "$what: no new contents of $name wait beside it: $(ls -A | tr '\n' ' ')"
sync -f "$mnt"
remount "$what"
next_run "$what"

# The same with a power cut while the fourth rename is held
# (lib/power_cut.py: the ext4 shutdown ioctl without flushing the journal),
# the run then killed.
what="a power cut with three renames made"
restore
(exec setsid strace -f -qq -o /dev/null -e "trace=$call" -e "inject=$call:delay_enter=20000000:when=$n" \
  ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1) &
pid=$!
python3 "$lib/power_cut.py" held "$pid" "$call" || fail "$what: the run never stood in that rename"$'\n'"$(tail -20 "$work/out.txt")"
python3 "$lib/power_cut.py" shutdown "$mnt" || fail "$what: the shutdown ioctl failed"
kill -KILL -- "-$pid" 2>/dev/null
wait "$pid" 2>/dev/null
while kill -0 -- "-$pid" 2>/dev/null; do sleep 0.05; done
pid=""
remount "$what"
next_run "$what"
exit 0
