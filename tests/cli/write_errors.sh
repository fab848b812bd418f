#!/bin/bash
# Lines that cannot be written are an error of the run: a LOG file and a
# data file written by a WRITE, each sent to /dev/full (where every write
# fails with "no space left"), end the run with the write-error report and a
# non-zero exit status, never with "completed without error". The run's
# own work files (the terminal-answers file ".rdt", the assertion-failure file
# with nothing in it) go at such a stop as at a normal end.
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
# The LOG's first write, when it takes the start of the run, fails: the run
# stops there, and leaves no file of its own behind.
lacks "$out" " (Written real array, size 2, header \"TOT\".)" "LOG on /dev/full"
[ -e summary.har ] && fail "LOG on /dev/full: summary.har left behind"
left="$(ls -A | grep -E '\.rdt$|-assert-arith-fail\.har$')"
[ -z "$left" ] || fail "LOG on /dev/full: work files left: $left"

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
left="$(ls -A | grep -E '\.rdt$|-assert-arith-fail\.har$')"
[ -z "$left" ] || fail "data file on /dev/full: work files left: $left"

# ---- a data file written again in place ---------------------------------------
# The run makes the summary file at its start and opens it again to add TOT
# at the WRITE. With the file-size limit one byte short of the whole file
# (which, like a disk that fills up meanwhile, fails the addition part-way)
# the run ends with the write error, and the summary file of an earlier run
# is left as it was, byte for byte. The program ignores SIGXFSZ itself, so
# that the write fails rather than the process.
mkdir "$work/inplace" && cd "$work/inplace" || exit 1
tiny_model
command -v prlimit >/dev/null || { echo "no prlimit here"; exit 1; }
./tiny -cmf data.cmf -log /dev/null </dev/null >/dev/null 2>&1 || fail "in place: the run without a limit failed"
whole="$(stat -c %s summary.har)"
before="$(md5sum summary.har)"
listed="$(ls -A)"
out="$(prlimit --fsize=$((whole - 1)) ./tiny -cmf data.cmf -log /dev/null </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "in place: exit status $rc"$'\n'"$out"
has "$out" "  ** ERROR during write to unit number " "in place"
has "$out" " (File too large: the file would pass the limit set on the size of files.)" "in place"
has "$out" "   File is: summary.har" "in place"
has "$out" "(E-WRITE ERROR)" "in place"
has "$out" "    summary.har  (left as it was)" "in place"
lacks "$out" "completed without error" "in place"
lacks "$out" "damaged" "in place"
[ "$(md5sum summary.har)" = "$before" ] || fail "in place: the earlier summary.har changed"
[ "$(ls -A)" = "$listed" ] || fail "in place: files left behind: $(ls -A | tr '\n' ' ')"
exit 0
