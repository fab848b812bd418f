#!/bin/bash
# A LOG that cannot be written (its disk full) ends the run as a write error
# like any other: the write-error report naming the LOG, the run's files
# undone and listed, the final status line on standard output, exit status 1,
# and no second failure on the LOG at the end. The LOG on a full file system
# of our own (a Gragg run whose LOG, written out as the run goes, fills it
# midway, and an Euler run whose LOG fills it only once its Solution file is
# complete, which must not claim that its output is there), the same for a run that writes to its LOG alone
# (-los), and the temporary LOG in a full working folder when it is copied
# into the LOG named by the Command file, whose earlier contents then stay. No input file, and no
# earlier file of the run, is changed. The disk keeps room for the lock file
# of a LOG on it (a page), which the run makes whole before it writes
# anything (a disk without that room stops the run at the lock, as
# full_disk.sh shows). Needs the superuser, to mount that
# file system: an ordinary user's run says so and is skipped (status 77).
source "$(dirname "$0")/lib/common.bash"
[ "$(id -u)" -eq 0 ] || { echo "not the superuser: no file system of our own to fill"; exit 77; }
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
mkdir full
mount -t tmpfs -o size=32k tmpfs full 2>/dev/null || { echo "cannot mount a tmpfs here"; exit 77; }
trap 'cd /; umount "$work/run/full"; rm -rf "$work"' EXIT
# fill PAGES: every byte of it taken but PAGES pages of 4 KiB.
fill() {
  rm -f full/filler
  dd if=/dev/zero of=full/filler bs=4k count=$(( 8 - $1 )) 2>/dev/null
  [ "$(df --output=avail -B1 full | tail -n 1 | tr -d ' ')" = $(( $1 * 4096 )) ] || fail "the file system is not full"
}

# r.cmf: 12 subintervals of a Gragg run print some 400 KiB. Its updated
# data file is there before the run, and must be left as it was.
gragg="method = gragg ;
steps = 2 4 6 ;
subintervals = 12 ;"
tiny_cmf r "$gragg
log file = full/r.log ;"
tiny_cmf s "$gragg"
# An Euler run whose LOG (some 16 KiB; the comment, which it echoes, adds
# 1.8 KiB) passes four pages once its Solution file is complete.
tiny_cmf e "method = euler ;
steps = 2 ;
log file = full/e.log ;
$(for k in $(seq 1 24); do printf '! %s line %02d of a comment that makes the LOG longer\n' e $k; done)"
# From the full folder: the data and the LOG one folder up.
tiny_cmf t "method = euler ;
steps = 2 ;
log file = ../t.log ;"
sed -i 's#= tiny.har ;#= ../tiny.har ;#; s#= t_#= ../t_#; s#^solution file = t ;#solution file = ../t ;#' t.cmf
for n in r s t e; do echo "earlier $n" > "${n}_upd.har"; done
echo "earlier LOG" > t.log
# Everything but the full disk, whose own check is below.
outside() { snapshot | grep -v 'full/'; }
before="$(outside)"
# Each case: the folder the run is made in, its command-line words, the
# LOG that fails, a line of the list of files undone (- for none: the run
# stops before it writes one), the pages left free on the disk (for the
# lock file of a LOG there, and for the Gragg runs two pages of the LOG,
# which it fills once its files are open; for the Euler run four, which it
# fills once its simulation is done; in the folder of the temporary LOG
# none: its first line, written out before the terminal shows it, fails before the run's record
# there is needed) and the files kept (- for none): the Euler run's LOG fails once its Solution,
# SLC and updated data files are complete, and those stay, as after any
# error at that point (the updated data file over the earlier one).
cases=(
  ".|-cmf r.cmf|full/r.log|    r_upd.har  (left as it was)|3|-"
  ".|-cmf s.cmf -los full/s.log|full/s.log|    s_upd.har  (left as it was)|3|-"
  "full|-cmf ../t.cmf|krxx1.log|-|0|-"
  ".|-cmf e.cmf|full/e.log|-|5|e.sl4 e.slc e_upd.har"
)
for c in "${cases[@]}"; do
  IFS='|' read -r folder words log undone room kept <<<"$c"
  fill "$room"
  # shellcheck disable=SC2086
  out="$(cd "$folder" && "$work/run/tiny" $words </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$log: exit status $rc"$'\n'"$(tail -30 <<<"$out")"
  has "$out" "  ** ERROR during write to unit number " "$log"
  has "$out" " (No space is left on the device: the disk is full.)" "$log"
  has "$out" "   File is: $log" "$log"
  has "$out" " (E-WRITE ERROR)" "$log"
  [ "$undone" = - ] || has "$out" "$undone" "$log"
  has "$out" " (The program terminated with an error.)" "$log"
  lacks "$out" "STOP " "$log"
  lacks "$out" "Output has also been written to log file" "$log"
  [ "$(ls -A full)" = filler ] || fail "$log: left on the full disk: $(ls -A full | tr '\n' ' ')"
  if [ "$kept" != - ]; then
    has "$out" " (These files of the run are complete and stay, though the run ends with an error:)" "$log"
    for k in $kept; do
      has "$out" "    $k" "$log: kept"
      [ -s "$k" ] || fail "$log: $k not kept"
      grep -q '^earlier' "$k" && fail "$log: $k is the earlier file"
      rm -f "$k"
    done
    # The earlier updated data file, which the one kept replaced, back for
    # the comparison below.
    for k in $kept; do
      case "$k" in *_upd.har) echo "earlier ${k%_upd.har}" > "$k" ;; esac
    done
  fi
  [ "$(outside)" = "$before" ] || fail "$log: files changed or left:"$'\n'"$(diff <(echo "$before") <(outside))"
done
exit 0
