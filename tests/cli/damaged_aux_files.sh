#!/bin/bash
# Damaged or contradictory Auxiliary files end the run as user errors (exit
# status 1) that name the file, never as internal errors. A count of the
# Statement file that no model can have is refused before anything is sized
# from it: the run stays within a few megabytes. A Table file cut short, one
# with a byte flipped, or one that disagrees with the Statement file's counts
# is refused as well.
source "$(dirname "$0")/lib/common.bash"
# Under the sanitizers the address space and the peak memory are theirs.
if [ -n "${ASAN_OPTIONS:-}" ] || ldd "$trov" 2>/dev/null | grep -q libasan; then
  echo "skipped under the sanitizers"
  exit 77
fi
writer="$(dirname "$trov")/tests/aux_writer"
[ -x "$writer" ] || fail "no Auxiliary-file writer at $writer"
cp "$bare" "$work/trov" && cp "$tests/models/tiny/sim.cmf" "$work/" && cd "$work" || exit 1
# The runs do not simulate (-nosim): the Auxiliary files are checked all the same.
# The data file sim.cmf names, so that a run on sound files goes through.
"$writer" --data "$tests/models/tiny/tiny_data.json" tiny.har >/dev/null || fail "data writer failed"

# The program under an address-space limit of 200 MB, one thread each for
# OpenMP and OpenBLAS (their thread stacks would take the room otherwise);
# the peak resident memory in kB goes to $work/peak where /usr/bin/time is.
limited() {
  if [ -x /usr/bin/time ]; then
    (ulimit -v 200000 && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/time -o "$work/peak" -f %M "$@")
  else
    rm -f "$work/peak"
    (ulimit -v 200000 && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 "$@")
  fi
}
variant() { sed "1a \"counts\": {\"$1\": $2}," "$tests/models/tiny/tiny.json" > variant.json; "$writer" variant.json trov >/dev/null || exit 1; }

# ---- each damaged count of the Statement file ------------------------------------------
for case in "numcs 2000000000" "numig 100000000" "numst -5" "numvc 2000000000" "mxmvstr 2000000000" \
            "topeqoccinfo 500000000" "mxmvop -1" "numcp 2147483647" "xcvcsn 2000000000" "tcsrig -2147483648"; do
  set -- $case
  variant "$1" "$2"
  out="$(limited ./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$1 = $2: exit status $rc"
  has "$out" "  %% The Auxiliary Statement file \"$work/trov.axs\" is damaged: its count $1 is $2." "$1 = $2"
  has "$out" "(E-Damaged Auxiliary Statement file: $1=$2)" "$1 = $2"
  lacks "$out" "internal program error" "$1 = $2"
  if [ -f "$work/peak" ]; then
    peak="$(tail -n 1 "$work/peak")"
    [ "$peak" -lt 40000 ] || fail "$1 = $2: peak memory $peak kB"
  fi
done

# ---- a Table file that disagrees with the Statement file's counts ----------------------
variant numcs 8
out="$(limited ./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "numcs 8: exit status $rc"
has "$out" "  %% The Auxiliary Table file \"$work/trov.axt\" does not agree with its counts:" "numcs 8"
has "$out" '    header "CSNM" holds 7 entries where numcs gives 8.' "numcs 8"

# ---- a Table file cut short, or with one byte flipped ----------------------------------
"$writer" "$tests/models/tiny/tiny.json" trov >/dev/null || fail "writer failed"
cp trov.axt good.axt
size="$(stat -c %s good.axt)"
for cut in 3 100 1000 $((size / 2)) $((size - 1)); do
  head -c "$cut" good.axt > trov.axt
  out="$(limited ./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
  [ "$rc" -eq 1 ] || fail "Table file cut at $cut: exit status $rc"
  has "$out" "$work/trov.axt" "Table file cut at $cut"
  lacks "$out" "internal program error" "Table file cut at $cut"
done
# One byte flipped in turn, at every 127th position: the run ends well (the
# byte was in a text) or as a user error, never as an internal error.
python3 - <<'PY' || fail "could not make the flipped files"
import os
good = open("good.axt", "rb").read()
os.mkdir("flipped")
for pos in range(0, len(good), 127):
    d = bytearray(good)
    d[pos] ^= 0xFF
    open(f"flipped/{pos}", "wb").write(d)
PY
for f in flipped/*; do
  cp "$f" trov.axt
  out="$(limited ./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
  [ "$rc" -le 1 ] || fail "Table file with byte ${f#flipped/} flipped: exit status $rc"
  lacks "$out" "internal program error" "Table file with byte ${f#flipped/} flipped"
done
exit 0
