#!/bin/bash
# The program opens the Auxiliary files beside itself: it prints their headings
# and when the Table file was created; files written at different times, or of
# another version, stop the run with the error that says so.
source "$(dirname "$0")/lib/common.bash"
writer="$(dirname "$trov")/tests/aux_writer"
[ -x "$writer" ] || fail "no Auxiliary-file writer at $writer"
cp "$bare" "$work/trov" && cp "$tests/models/tiny/sim.cmf" "$work/" && cd "$work" || exit 1
# The runs do not simulate (-nosim): the Auxiliary files are checked all the same.

# A copy of the tiny model's description with one more member.
variant() { sed "1a \"$1\": $2," "$tests/models/tiny/tiny.json" > variant.json; "$writer" variant.json trov || exit 1; }

# ---- files of the same model-compiler run: headings and creation line ---------------
"$writer" "$tests/models/tiny/tiny.json" trov || fail "writer failed"
"$writer" --data "$tests/models/tiny/tiny_data.json" tiny.har >/dev/null || fail "data writer failed"
out="$(./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "good files: exit status $rc"
has "$out" "  Auxiliary Statement File" "good files"
has "$out" "  Auxiliary Table File" "good files"
has "$out" " Auxiliary Table File was created by QORVA at 15:22:05 on 12-JUL-2021" "good files"
has "$out" " [This QG-program was created by QORVA at 15:22:05 on 12-JUL-2021.]" "good files"

# ---- a Statement file written at another time ------------------------------------------
variant created_axs '"at 15:22:09 on 12-JUL-2021"'
out="$(./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "changed date: exit status $rc"
has "$out" "  %% Auxiliary files were created at different times." "changed date"
has "$out" " AXS file was created at 15:22:09 on 12-JUL-2021 while" "changed date"
has "$out" "(E-AX date problem)" "changed date"

# ---- a Statement file of another version -----------------------------------------------
variant version 61
out="$(./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "version 61: exit status $rc"
has "$out" " [RQVNO=62 but version number on AXS/MVS file is 61.]" "version 61"
has "$out" "  %% This AXS/MVS file must have been written by a different version of QORVA." "version 61"
has "$out" "  You need to rerun the current version of QORVA first." "version 61"
has "$out" "(E-Incompatible Auxiliary files)" "version 61"

# ---- no Auxiliary files beside the program -------------------------------------------------
rm -f trov.axs trov.axt
out="$(./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "no files: exit status $rc"
has "$out" "(E-Unable to open Auxiliary Statement file)" "no files"

# ---- the writer stopped by a failed write ------------------------------------------------
# A file size limit (its signal ignored, so that the write fails with an
# error) fails the writer as a full disk does. Its own records: the file cut
# short fails the writer, at its last write or at the close.
limited() { (trap '' XFSZ; ulimit -f "$1"; shift; "$writer" "$@" 2>&1); }
for case in "1 full.axs" "8 full.axt"; do
  set -- $case
  out="$(limited "$1" "$tests/models/tiny/tiny.json" full)"; rc=$?
  [ "$rc" -eq 1 ] || fail "limit of $1 KB: exit status $rc"
  has "$out" "cannot finish writing" "limit of $1 KB"
  has "$out" "$2" "limit of $1 KB"
done
# A Header Array header that does not fit stops the writer through the
# library's write error; the end of run measures the writer's own time, not
# the time since the year 0.
# (trov's Statement file is about 100 KB, its Table file about 1 MB.)
out="$(limited 200 "$tests/../models/trov/trov.json" big)"; rc=$?
[ "$rc" -eq 1 ] || fail "failed header write: exit status $rc"
has "$out" "(E-WRITE ERROR)" "failed header write"
grep -qE "^  Total elapsed time is: +(less than one second\.|[ 0-9]+ seconds\.)$" <<<"$out" \
  || fail "failed header write: elapsed time not the writer's own: $(grep 'elapsed' <<<"$out")"
exit 0
