# Sourced by the checks that cut the power of an ext4 image in a private
# mount namespace (power_cuts.sh, no_links.sh), after a fail function.
# gone PGID: waits until no process of the group is left (the servants of a
# killed master stop by themselves).
gone() {
  while kill -0 -- "-$1" 2>/dev/null; do sleep 0.05; done
}
# remount_after_cut PGID MNT DEV WHAT: the run's process group PGID killed
# if it still goes, the file system at MNT unmounted and DEV mounted there
# again (which replays its journal). The umount must release the file
# system: its device then free (no file system of it alive in any
# namespace), the next mount a fresh one, which answers (the shut-down one
# gives "Input/output error" for every file).
remount_after_cut() {
  local pgid="$1" mnt="$2" dev="$3" what="$4" said=0
  local pc
  pc="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/power_cut.py"
  kill -KILL -- "-$pgid" 2>/dev/null
  wait "$pgid" 2>/dev/null
  gone "$pgid"
  until umount "$mnt" 2>/dev/null; do
    # With the run's processes gone only a process still on its way out
    # holds the file system; the check's time limit ends a wait that never
    # does.
    [ $said = 1 ] || { echo "$what: the image is busy, waiting to unmount it"; said=1; }
    sleep 0.1
  done
  python3 "$pc" released "$dev" ||
    fail "$what: the image's file system outlived its umount (another mount namespace holds it): the next mount would attach the shut-down one"
  mount -t ext4 "$dev" "$mnt" || fail "$what: cannot mount the image again"
  python3 "$pc" fresh "$mnt" || fail "$what: after the remount: not a fresh mount but the shut-down file system"
}
