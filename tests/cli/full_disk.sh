#!/bin/bash
# A data file written to a full file system ends the run with the write-error
# report, naming the full disk, and a non-zero exit status; no empty or cut
# short file is left under its name. The same when the working folder itself
# is full. The disk keeps room for the one lock file the run makes there (a
# page), and in the working folder for the run's record too: a lock file is never left empty, so a disk with no room at all
# stops the run before it writes anything, the lock file named with the
# reason (last case). Needs the superuser, to mount a small file system of its own: an
# ordinary user's run says so and is skipped (status 77).
source "$(dirname "$0")/lib/common.bash"
[ "$(id -u)" -eq 0 ] || { echo "not the superuser: no file system of our own to fill"; exit 77; }

mkdir "$work/run" && cd "$work/run" || exit 1
tiny_model
mkdir full
mount -t tmpfs -o size=16k tmpfs full 2>/dev/null || { echo "cannot mount a tmpfs here"; exit 77; }
trap 'cd /; umount "$work/run/full"; rm -rf "$work"' EXIT
# fill PAGES: every byte of it taken but PAGES pages of 4 KiB.
fill() {
  rm -f full/filler
  dd if=/dev/zero of=full/filler bs=4k count=$(( 4 - $1 )) 2>/dev/null
  [ "$(df --output=avail -B1 full | tail -n 1 | tr -d ' ')" = $(( $1 * 4096 )) ] || fail "the file system is not full"
}
# Room for the lock file alone: the first write of any other file fails.
fill 1

# ---- a data file written there ---------------------------------------------------
sed 's#^file summary = .*#file summary = full/summary.har ;#' data.cmf > full.cmf
out="$(./tiny -cmf full.cmf -log run.log </dev/null 2>&1)"; rc=$?
[ "$rc" -ne 0 ] || fail "data file: exit status 0"$'\n'"$out"
has "$out" "  ** ERROR during write to unit number " "data file"
has "$out" "(IOSTAT value is 28.)" "data file"
has "$out" " (No space is left on the device: the disk is full.)" "data file"
has "$out" "   File is: full/summary.har" "data file"
has "$out" "(E-WRITE ERROR)" "data file"
lacks "$out" "error during read" "data file"
lacks "$out" "completed without error" "data file"
[ -e full/summary.har ] && fail "data file: full/summary.har left behind ($(stat -c %s full/summary.har) bytes)"
has "$(cat run.log)" "(E-WRITE ERROR)" "LOG of the run"

# ---- the working folder full --------------------------------------------------------
# Room for the lock file and the run's record (a page each), which the run
# makes in the folder it works in before it writes any other file there.
fill 2
sed 's#^file basedata = .*#file basedata = ../tiny.har ;#' data.cmf > ../cwd.cmf
cd full || exit 1
out="$(../tiny -cmf ../../cwd.cmf -log ../cwd.log </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "working folder: exit status $rc"$'\n'"$out"
has "$out" " (No space is left on the device: the disk is full.)" "working folder"
has "$out" " (E-WRITE ERROR)" "working folder"
lacks "$out" "STOP " "working folder"
lacks "$out" "error during read" "working folder"
lacks "$out" "completed without error" "working folder"
[ "$(ls -A)" = filler ] || fail "working folder: files left behind: $(ls -A | tr '\n' ' ')"
cd .. || exit 1

# ---- no room for the lock file ---------------------------------------------------------
fill 0
before="$(snapshot)"
out="$(./tiny -cmf full.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "no room: exit status $rc"$'\n'"$out"
has_unfolded "$out" "its lock file '$work/run/full/summary.har.lock' cannot be made there (No space left on device)." "no room"
has "$out" " (E-Unable to lock a file of the run)" "no room"
[ "$(ls -A full)" = filler ] || fail "no room: left on the full disk: $(ls -A full | tr '\n' ' ')"
rm -f krxx1.log
[ "$(snapshot)" = "$before" ] || fail "no room: files changed or left:"$'\n'"$(diff <(echo "$before") <(snapshot))"
exit 0
