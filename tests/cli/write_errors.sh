#!/bin/bash
# Lines that cannot be written are an error of the run: a LOG file and a
# data file written by a WRITE, each sent to /dev/full (where every write
# fails with "no space left"), end the run with the write-error report and a
# non-zero exit status, never with "completed without error".
source "$(dirname "$0")/lib/common.bash"
[ -w /dev/full ] || { echo "no /dev/full here"; exit 1; }

# ---- the LOG file --------------------------------------------------------------
mkdir "$work/log" && cd "$work/log" || exit 1
tiny_model
out="$(./tiny -cmf data.cmf -log /dev/full </dev/null 2>&1)"; rc=$?
[ "$rc" -ne 0 ] || fail "LOG on /dev/full: exit status 0"$'\n'"$out"
has "$out" "  ** ERROR during write to unit number " "LOG on /dev/full"
has "$out" " Is the disk full?" "LOG on /dev/full"
has "$out" "(E-WRITE ERROR)" "LOG on /dev/full"
has "$out" " (The program terminated with an error.)" "LOG on /dev/full"
lacks "$out" "completed without error" "LOG on /dev/full"
# The data run itself got as far as its WRITE.
[ -f summary.har ] || fail "LOG on /dev/full: no summary.har"$'\n'"$out"

# ---- a data file written by the run -------------------------------------------
# The summary file of the WRITE as a text file, so that a device may stand for
# it (a Header Array file must be a regular file).
mkdir "$work/data" && cd "$work/data" || exit 1
tiny_model 'm["files"][1]["form"] = "t"'
sed 's#^file summary = .*#file summary = /dev/full ;#' data.cmf > full.cmf
grep -q '^file summary = /dev/full ;' full.cmf || fail "no summary file statement in data.cmf"
out="$(./tiny -cmf full.cmf -log full.log </dev/null 2>&1)"; rc=$?
[ "$rc" -ne 0 ] || fail "data file on /dev/full: exit status 0"$'\n'"$out"
has "$out" "  ** ERROR during write to unit number " "data file on /dev/full"
has "$out" " Is the disk full?" "data file on /dev/full"
has "$out" "   File is: /dev/full" "data file on /dev/full"
has "$out" "(E-WRITE ERROR)" "data file on /dev/full"
has "$out" " (The program terminated with an error.)" "data file on /dev/full"
lacks "$out" "completed without error" "data file on /dev/full"
has "$(cat full.log)" "(E-WRITE ERROR)" "LOG of the run"
exit 0
