#!/bin/bash
# A disk that fills while the run writes its results ends the run as a write
# error naming the file: the write-error report, the run's files undone and
# listed, the final status line, exit status 1, and nothing of the run left
# on the full disk, its lock file included. The Solution file and its
# companions go to a small file system of our own, filled up to what each
# case leaves free: the Extrapolation Accuracy file of a Gragg run of the
# tiny model with 200 subintervals (written line by line, far more than a
# unit holds before it writes out), or the SLC file of a Johansen run of trov
# (some 360 KiB: a record write fails when the first 256 KiB go out, long
# before the close). Needs the superuser, to mount that file system: an
# ordinary user's run says so and is skipped (status 77).
source "$(dirname "$0")/lib/common.bash"
[ "$(id -u)" -eq 0 ] || { echo "not the superuser: no file system of our own to fill"; exit 77; }
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
mkdir full
mount -t tmpfs -o size=1m tmpfs full 2>/dev/null || { echo "cannot mount a tmpfs here"; exit 77; }
trap 'cd /; umount "$work/run/full"; rm -rf "$work"' EXIT
# cmf NAME SUBINTERVALS: NAME.cmf, a Gragg run with its Solution file (and
# so its companions) on the full disk.
cmf() {
  cat > "$1.cmf" <<EOF2
method = gragg ;
steps = 2 4 6 ;
subintervals = $2 ;
file basedata = tiny.har ;
updated file basedata = r_upd.har ;
file summary = r_summary.har ;
solution file = full/r ;
SLC file = yes ;
extrapolation accuracy file = yes ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
}
cmf xac 200
# trov's Johansen run of the example on a synthetic base, with an SLC file
# and its Solution file on the full disk.
"$tools/mkdb" "$tests/../models/trov/data-vocabulary.json" . >/dev/null || fail "mkdb failed"
sed 's|^solution file = <cmf> ;|solution file = full/r ;|' "$tests/../examples/trov/johansen.cmf" > slc.cmf &&
  echo "SLC file = yes ;" >> slc.cmf || fail "no johansen.cmf"
grep -q '^solution file = full/r ;' slc.cmf || fail "no Solution file statement"
# Each case: the program, the Command file, the KiB left free, the file that
# fills it, an updated data file that the undo lists, and the line of the
# Header Array record write that failed (- for a text file).
cases=(
  "./tiny|xac|128|full/r.xac|r_upd.har|-"
  "$trov|slc|200|full/r.slc|slc.upd|"'  %%Error-Encountered error while writing file "full/r.slc" at header "'
)
for c in "${cases[@]}"; do
  IFS='|' read -r program name free file updated record <<<"$c"
  rm -f full/filler
  dd if=/dev/zero of=full/filler bs=1k count=$((1024 - free)) 2>/dev/null
  out="$("$program" -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$file: exit status $rc"$'\n'"$(tail -40 <<<"$out")"
  [ "$record" = - ] || has "$out" "$record" "$file"
  has "$out" "  ** ERROR during write to unit number " "$file"
  has "$out" " (No space is left on the device: the disk is full.)" "$file"
  has "$out" "   File is: $file" "$file"
  has "$out" " (E-WRITE ERROR)" "$file"
  has "$out" " (The run did not complete, so its files were not written. Files it would" "$file"
  has "$out" "    $updated  (removed)" "$file"
  has "$out" " (The program terminated with an error.)" "$file"
  lacks "$out" "STOP " "$file"
  lacks "$out" "error while reading" "$file"
  [ "$(ls -A full)" = filler ] || fail "$file: left on the full disk: $(ls -A full | tr '\n' ' ')"
  rm -f krxx1.log slc.log
  [ -z "$(ls -A | grep -vxE 'tiny|tiny\.(axs|axt|har)|(sets|data|parm|povd)\.har|full|(xac|slc)\.cmf')" ] ||
    fail "$file: files left: $(ls -A | tr '\n' ' ')"
done
exit 0
