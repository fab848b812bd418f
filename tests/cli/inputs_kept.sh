#!/bin/bash
# A new file of a run never takes the place of what the run reads or has open:
# a data file named as the LOG, the LOG named as the Command file, and a data
# file named as the Command file or as the program itself are refused before
# anything is written, and each of those files keeps all it had. A private
# LOG stays private when a run replaces it. A pipe named as the Command file
# or as a data file is refused at once, never waited on.
source "$(dirname "$0")/lib/common.bash"

# The checksum of a file, to show that it is exactly as it was.
sum() { cksum < "$1"; }

mkdir "$work/run" && cd "$work/run" || exit 1
tiny_model
program_sum="$(sum tiny)"
cmf_sum="$(sum data.cmf)"
# with_summary NAME FILE: data.cmf with the summary file named NAME, written to FILE.
with_summary() { sed "s#^file summary = .*#file summary = $1 ;#" data.cmf > "$2"; }

# ---- a data file named as the LOG ---------------------------------------------------
with_summary s.log log.cmf
out="$(./tiny -cmf log.cmf -log s.log </dev/null 2>&1)"; rc=$?
[ "$rc" -ne 0 ] || fail "summary as the LOG: exit status 0"$'\n'"$out"
has "$out" "  %% UNABLE TO CREATE NEW FILE 's.log'." "summary as the LOG"
has "$out" "  That file is open in this run: a new file is never written over it." "summary as the LOG"
has "$out" "File 's.log' is open in this run as its LOG file (unit " "summary as the LOG"
lacks "$out" "has been deleted" "summary as the LOG"
[ -f s.log ] || fail "summary as the LOG: the LOG is gone"
# The LOG holds the whole run, its refusal and its end included.
log="$(cat s.log)"
has "$log" "  %% UNABLE TO CREATE NEW FILE 's.log'." "LOG of the refused run"
tail -n 1 s.log | grep -q "^ This run ended at " || fail "summary as the LOG: the LOG is not finished"

# ---- the LOG named as the Command file ----------------------------------------------
out="$(./tiny -cmf data.cmf -log data.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -ne 0 ] || fail "LOG as the Command file: exit status 0"$'\n'"$out"
has "$out" "  %% UNABLE TO CREATE NEW FILE 'data.cmf'." "LOG as the Command file"
has "$out" "  This run reads that file: a file of the run is never written over it." "LOG as the Command file"
[ "$(sum data.cmf)" = "$cmf_sum" ] || fail "LOG as the Command file: the Command file changed"

# ---- a data file named as the Command file or the program ---------------------------
# NAME|WHY: the summary file's name and the reason given for refusing it (the
# base data file is open for reading when the summary file is made).
for row in "self.cmf|This run reads that file" "tiny|This run reads that file" \
           "./tiny|This run reads that file" "$work/run/tiny.har|That file is open in this run"; do
  target="${row%%|*}"
  with_summary "$target" self.cmf
  self_sum="$(sum self.cmf)"
  har_sum="$(sum tiny.har)"
  out="$(./tiny -cmf self.cmf -log self.log </dev/null 2>&1)"; rc=$?
  [ "$rc" -ne 0 ] || fail "summary as $target: exit status 0"$'\n'"$out"
  has "$out" "  %% UNABLE TO CREATE NEW FILE '$target'." "summary as $target"
  has "$out" "  ${row#*|}" "summary as $target"
  lacks "$out" "completed without error" "summary as $target"
  [ "$(sum self.cmf)" = "$self_sum" ] || fail "summary as $target: the Command file changed"
  [ "$(sum tiny)" = "$program_sum" ] || fail "summary as $target: the program changed"
  [ "$(sum tiny.har)" = "$har_sum" ] || fail "summary as $target: the data file changed"
done
[ "$(sum data.cmf)" = "$cmf_sum" ] || fail "data.cmf changed"

# ---- a private LOG stays private ----------------------------------------------------
printf 'an earlier run\n' > private.log && chmod 600 private.log
out="$(./tiny -cmf data.cmf -log private.log </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "private LOG: exit status $rc"$'\n'"$out"
[ "$(stat -c %a private.log)" = 600 ] || fail "private LOG: mode $(stat -c %a private.log)"
grep -q "an earlier run" private.log && fail "private LOG: not replaced"
tail -n 1 private.log | grep -q "^ This run ended at " || fail "private LOG: not finished"

# ---- pipes where the run reads by position: refused at once -------------------------
mkfifo pipe.cmf pipe.har
out="$(timeout 60 ./tiny -cmf pipe.cmf -log pipe1.log </dev/null 2>&1)"; rc=$?
[ "$rc" -ne 124 ] || fail "pipe as the Command file: the run waited on it"
[ "$rc" -ne 0 ] || fail "pipe as the Command file: exit status 0"$'\n'"$out"
has "$out" "Not a regular file" "pipe as the Command file"
sed 's#^file basedata = .*#file basedata = pipe.har ;#' data.cmf > pipe_data.cmf
out="$(timeout 60 ./tiny -cmf pipe_data.cmf -log pipe2.log </dev/null 2>&1)"; rc=$?
[ "$rc" -ne 124 ] || fail "pipe as a data file: the run waited on it"
[ "$rc" -ne 0 ] || fail "pipe as a data file: exit status 0"$'\n'"$out"
has "$out" "  %% UNABLE TO OPEN FILE 'pipe.har'." "pipe as a data file"
has "$out" "Not a regular file" "pipe as a data file"
[ -p pipe.cmf ] && [ -p pipe.har ] || fail "a pipe was replaced"
exit 0
