#!/bin/bash
# A Stored-input answer that names a file the run is reading cannot delete
# it: asking to store the inputs on the Stored-input file itself is refused,
# and the user's file stays as it was.
source "$(dirname "$0")/lib/common.bash"
start_up_program
cd "$work" || exit 1
printf 'sif\nown.sti\n\n' > own.sti
cp own.sti expected.sti
out="$("$trov" -sti own.sti)"; rc=$?
[ "$rc" -eq 1 ] || fail "own Stored-input file: exit status $rc"
has "$out" "  %% UNABLE TO CREATE NEW FILE 'own.sti'." "own Stored-input file"
has "$out" "File 'own.sti' is being read by this run (unit " "own Stored-input file"
cmp -s own.sti expected.sti || fail "the Stored-input file changed: $(cat own.sti)"
# Another name is taken as the file to store the inputs on.
printf 'sif\nstored.sti\nneq\n\n' > other.sti   # no Command file: no equations
out="$("$trov" -sti other.sti)"; rc=$?
[ "$rc" -eq 0 ] || fail "other file: exit status $rc"
[ -s stored.sti ] || fail "other file: inputs not stored"
exit 0
