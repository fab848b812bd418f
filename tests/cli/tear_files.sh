#!/bin/bash
# The tearing output of a step (debug option 259 with a tear case): the LHS
# and SBBD files are named after the Solution file and sit beside it, in its
# folder, whatever the current folder; nothing is written under a blank
# stem. Their contents hang together: the SBBD file's first record gives the
# rows, the number of diagonal blocks and the nonzeros (the entries of the
# LHS file's "CLCO"), its second the rows of each block, which add up to the
# rows; "CVIP" is the inverse of the column permutation "CVCP"; the permuted
# right-hand side "RHSP" holds the original one "RHSO" negated, moved.
source "$(dirname "$0")/lib/common.bash"
for tool in tiny_prog aux_writer har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
cd "$work" || exit 1
cp "$tools/tiny_prog" tiny || fail "cannot copy the tiny model's program"
"$tools/aux_writer" "$tests/models/tiny/tiny.json" tiny >/dev/null || fail "writer failed"
"$tools/aux_writer" --data "$tests/models/tiny/tiny_data.json" tiny.har >/dev/null || fail "data writer failed"
mkdir results || exit 1

# case NAME SOLUTION-FILE-STATEMENT-VALUE: the Johansen run with the tear
# case of the regional tear set (the tiny model's REG); its files must be
# SOLUTION.LHS and SOLUTION.SBBD beside SOLUTION.sl4.
case_run() {
  tiny_cmf "$1" "method = johansen ;
debug options = 259 ;
tear-case = trov61-reg ;"
  sed -i "s|^solution file = .*|solution file = $2 ;|" "$1.cmf"
  out="$(./tiny -cmf "$1.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$out"
  local stem="${2%.sl4}"
  for f in "$stem.sl4" "$stem.LHS" "$stem.SBBD"; do
    [ -s "$f" ] || fail "$1: no $f"$'\n'"$(ls -AR)"
  done
  has "$out" "(Opened new header file '$stem.LHS'.)" "$1"
  has "$out" "(Opened new text file '$stem.SBBD'.)" "$1"
  ! ls -A . results | grep -qE '^ *\.(LHS|SBBD)$' || fail "$1: a tearing file without a stem"
  for h in CVCP CVIP RHSO RHSP CLCO; do
    "$tools/har_values" "$stem.LHS" $h | grep -E '^-?[0-9]' > "$1.$h" || fail "$1: no $h"
  done
  python3 - "$1" "$stem.SBBD" <<'PY' || exit 1
import sys
name, sbbd = sys.argv[1], sys.argv[2]
read = lambda h: [float(v) for v in open(f"{name}.{h}").read().split()]  # noqa: E731
records = open(sbbd).read().split("\n")
rows, blocks, nonzeros = (int(v) for v in records[0].split())
sizes = [int(v) for v in records[1].split()]
cvcp, cvip = [int(v) for v in read("CVCP")], [int(v) for v in read("CVIP")]
if nonzeros != len(read("CLCO")) or len(sizes) != blocks or sum(sizes) != rows:
    sys.exit(f"FAIL: {name}: SBBD records {records[:2]} against {len(read('CLCO'))} nonzeros")
if sorted(cvcp) != list(range(1, rows + 1)) or any(cvip[cvcp[i] - 1] != i + 1 for i in range(rows)):
    sys.exit(f"FAIL: {name}: CVIP {cvip} is not the inverse of CVCP {cvcp}")
if sorted(-v for v in read("RHSO")) != sorted(read("RHSP")) or all(v == 0 for v in read("RHSO")):
    sys.exit(f"FAIL: {name}: RHSP {read('RHSP')} is not RHSO {read('RHSO')} negated")
PY
}
# The Solution file in a folder of its own, named without and with its suffix.
case_run plain results/r
case_run suffix results/s.sl4
exit 0
