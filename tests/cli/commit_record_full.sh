#!/bin/bash
# A commit whose record cannot be written changes no name. The tiny model's
# Gragg run with its Extrapolation Accuracy file, over the complete files of
# an earlier run of the same names (shocked by 5 per cent then, by 10 now),
# with the write of its commit block to the run's record failing as on a
# full device (strace -e inject=write:error=ENOSPC:when=N, N the number of
# that write among the run's writes, read from a trace of a run to its end;
# the trace of the failing run shows that the write it failed is the
# block's): the run ends with exit status 1 and its status line, says that
# its files did not take their names and why, never "completed without
# error", and its LOG says the same; every name holds its earlier file byte
# for byte, no temporary and no record of the run is left, and the next run
# in the folder (another Command file) finds nothing to tidy and leaves the
# earlier files as they are. The same where the sync of a new file's data
# fails as on a failing disk (strace -e inject=fdatasync:error=EIO on the
# run's second fdatasync, the Solution file's, the first of the commit; the
# first makes the record sure at the run's first temporary, where the run
# tries whether a file with no name can take a name in this folder):
# no name changes, the run says whose data failed. Where strace cannot
# trace a program here the check says so with status 77.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/commit_setup.bash"
need_strace "no write is failed"
run_folder "$work/run"
o_cmf
earlier_run
# The reference: a run to its end, its writes traced (the program's own
# process: strace counts each process's calls apart).
strace -o "$work/trace.txt" -s 8 -e trace=write ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1 ||
  fail "the reference run failed"$'\n'"$(cat "$work/out.txt")"
n="$(grep '^write(' "$work/trace.txt" | grep -n '^write([0-9]*, "B [0-9a-f]' | head -1 | cut -d: -f1)"
[ -n "$n" ] || fail "no write of a commit block in the trace of a run to its end"
restore "$work/earlier"
strace -o "$work/failed.txt" -s 8 -e trace=write -e inject=write:error=ENOSPC:when="$n" \
  ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1; rc=$?
out="$(cat "$work/out.txt")"
injected="$(grep -F '(INJECTED)' "$work/failed.txt")"
grep -q '^write([0-9]*, "B [0-9a-f]' <<<"$injected" || fail "the write failed is not the commit block's: $injected"
not_named "$rc" "$out" "the run's record of the change could not be written (No space left on device)"
left="$(ls -A | grep -F '.trov-')"
[ -z "$left" ] || fail "left by the run: $(tr '\n' ' ' <<<"$left")"
out="$(./tiny -cmf o.cmf </dev/null 2>&1)" || fail "the next run failed"$'\n'"$out"
lacks "$out" "was killed" "the next run"
lacks "$out" "This run tidied" "the next run"
for f in $results; do
  cmp -s "$f" "$work/earlier/$f" || fail "$f: not the earlier file after the next run"
done

# ---- the data of a new file that cannot be made sure -----------------------------------
restore "$work/earlier"
strace -o "$work/failed.txt" -e trace=fdatasync -e inject=fdatasync:error=EIO:when=2 \
  ./tiny -cmf r.cmf </dev/null >"$work/out.txt" 2>&1; rc=$?
grep -q '(INJECTED)' "$work/failed.txt" || fail "data: no fdatasync was failed"
not_named "$rc" "$(cat "$work/out.txt")" "the data of 'r.sl4' could not be made sure on the disk (Input/output error)"
left="$(ls -A | grep -F '.trov-')"
[ -z "$left" ] || fail "data: left by the run: $(tr '\n' ' ' <<<"$left")"
exit 0
