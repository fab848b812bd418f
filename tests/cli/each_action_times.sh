#!/bin/bash
# "CPU = each-action ;": every action the tiny model carries out prints its
# time, and after the part of a pass that carried out formulas, backsolves or
# updates, before that part's own CPU line, the report of the longest times
# lists the actions of the part whose time is not zero, no more and no fewer,
# with their count in its first and last lines. (The tiny model has no
# backsolved variables and its update does not time itself: only the
# formulas' reports can be seen; a report with nothing timed is not printed.)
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
# Per kind: the start of its action texts, the word of its report, the line
# that ends its part of a pass.
KINDS = {"Formula": ("Formula ", " [CPU for reads, formulas etc is"),
         "Backsolve": ("Bsolve. ", "  [CPU for backsolve is"),
         "Update": ("Update of Coefficient ", "  [CPU for update is")}
timed = {k: {} for k in KINDS}  # per kind the actions timed since its last report: text -> time text
reports = {k: 0 for k in KINDS}
lines = sys.stdin.read().splitlines()
i = 0
while i < len(lines):
    line = lines[i]
    m = re.fullmatch(r"  \[CPU (.*) sec\. (.*)\.\]", line)
    for kind, (start, end) in KINDS.items():
        if m and m.group(2).startswith(start):
            timed[kind][m.group(2)] = m.group(1)
        if line.startswith(end) and any(t != "zero" for t in timed[kind].values()):
            sys.exit(f"FAIL: the part ends with no report of its timed actions {sorted(timed[kind])}")
    m = re.fullmatch(r" Longest (\d+) (\w+) CPU times follow\.", line)
    if m and m.group(2) in KINDS:
        n, kind = int(m.group(1)), m.group(2)
        listed = [re.fullmatch(r"  \[CPU .* sec\. (.*)\.\]", l) for l in lines[i + 1:i + 1 + n]]
        if not all(listed):
            sys.exit(f"FAIL: {kind} report: not {n} action lines: {lines[i + 1:i + 1 + n]}")
        want = sorted(a for a, t in timed[kind].items() if t != "zero")
        if sorted(l.group(1) for l in listed) != want:
            sys.exit(f"FAIL: {kind} report lists {[l.group(1) for l in listed]}, expected {want}")
        if lines[i + 1 + n] != f" End of report of longest {n} CPU times.":
            sys.exit(f"FAIL: {kind} report ends with {lines[i + 1 + n]!r}")
        reports[kind] += 1
        timed[kind] = {}
        i += n + 1
    i += 1
formulas = reports["Formula"]
if formulas < 2:
    sys.exit(f"FAIL: {formulas} reports of the longest formula times")
' <<<"$each" || exit 1
exit 0
