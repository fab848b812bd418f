#!/bin/bash
# A model whose tables do not fit in the memory the run may have: the
# allocation of the tables fails, and the run ends with the allocation-error
# report, its message and a non-zero exit status. The limit is set with
# ulimit -v in a subshell. Under the address sanitizer (ASAN_OPTIONS set) the
# process reserves far more address space than any such limit allows, so the
# check cannot run there and reports itself skipped (status 77).
source "$(dirname "$0")/lib/common.bash"
if [ -n "${ASAN_OPTIONS:-}" ]; then
  echo "SKIPPED: a limit on address space cannot work under the address sanitizer"
  exit 77
fi
cd "$work" || exit 1
# A hundred million statements: the statement tables need well over 1 GiB,
# the limit set below. The reader refuses a count larger than its files could
# describe, so the Statement file is lengthened past it with a hole at its
# end (no disk space used), which the reader never reaches. One thread each
# for OpenMP and OpenBLAS, so that their start-up fits under the limit.
# The files are run by the program without its statement blocks, which reads
# the Auxiliary files of any model (the programs with blocks refuse files
# that describe another model than their own).
tiny_model 'm.setdefault("counts", {})["numig"] = 100000000'
cp "$bare" trov && mv tiny.axs trov.axs && mv tiny.axt trov.axt || fail "no program"
truncate -s +300M trov.axs || fail "cannot lengthen the Statement file"
out="$( (ulimit -v 1048576 && OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 exec ./trov -cmf data.cmf </dev/null) 2>&1)"
rc=$?
[ "$rc" -ne 0 ] || fail "exit status 0"$'\n'"$out"
# A failed allocation reports the status of the allocation (5014), whose
# text covers both causes.
has "$out" "  (IOSTAT value is 5014.)" "allocation"
has "$out" " (ERROR RETURN FROM ROUTINE:ALLIG )" "allocation"
has "$out" " (E-Insufficient memory, or, trying to allocate something already allocated)" "allocation"
has "$out" " (The program terminated with an error.)" "allocation"
exit 0
