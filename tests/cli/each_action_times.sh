#!/bin/bash
# "CPU = each-action ;": every formula the tiny model carries out prints its
# time, and after the reads-and-formulas part of each pass, before that
# part's own CPU line, the report of the longest times lists the formulas of
# the part whose time is not zero, no more and no fewer, with their count in
# its first and last lines. (The tiny model's backsolve and update actions
# do not time themselves, so their reports stay empty and are not printed.)
# Without the statement nothing of this is printed.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written

for name in each plain; do
  tiny_cmf "$name" "method = euler ; steps = 2 ; $([ "$name" = each ] && echo "CPU = each-action ;")"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
  [ "$name" = each ] && each="$out"
done
lacks "$out" "CPU times follow." "plain"
lacks "$out" "sec. Formula for" "plain"

python3 -c '
import re, sys
timed = {}      # the formulas timed since the last report: text -> time text
reports = 0
lines = sys.stdin.read().splitlines()
i = 0
while i < len(lines):
    line = lines[i]
    m = re.fullmatch(r"  \[CPU (.*) sec\. (Formula .*)\.\]", line)
    if m:
        timed[m.group(2)] = m.group(1)
    m = re.fullmatch(r" Longest (\d+) Formula CPU times follow\.", line)
    if m:
        n = int(m.group(1))
        listed = [re.fullmatch(r"  \[CPU .* sec\. (Formula .*)\.\]", l) for l in lines[i + 1:i + 1 + n]]
        if not all(listed):
            sys.exit(f"FAIL: report {reports + 1}: not {n} formula lines: {lines[i + 1:i + 1 + n]}")
        want = sorted(f for f, t in timed.items() if t != "zero")
        if sorted(l.group(1) for l in listed) != want:
            sys.exit(f"FAIL: report {reports + 1} lists {[l.group(1) for l in listed]}, expected {want}")
        if lines[i + 1 + n] != f" End of report of longest {n} CPU times.":
            sys.exit(f"FAIL: report {reports + 1} ends with {lines[i + 1 + n]!r}")
        reports += 1
        timed = {}
        i += n + 1
    elif line.startswith(" [CPU for reads, formulas etc is") and any(t != "zero" for t in timed.values()):
        sys.exit(f"FAIL: the part ends with no report of its timed formulas {sorted(timed)}")
    i += 1
if reports < 2:
    sys.exit(f"FAIL: {reports} reports of the longest formula times")
' <<<"$each" || exit 1
exit 0
