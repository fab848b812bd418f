#!/bin/bash
# The memory estimates of the run, printed at the end of the preliminary
# pass when debug option 96 is on, and not without it (the tiny model's
# data-only run).
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_model
out="$(./tiny -cmf data.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "without option 96: exit status $rc"$'\n'"$out"
lacks "$out" "Memory required for" "without option 96"
{ cat data.cmf; echo "debug options = 96 ;"; } > mem.cmf
out="$(./tiny -cmf mem.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "memory estimates: exit status $rc"$'\n'"$out"
has "$out" " Memory required for coefficient and sim-related" "memory estimates"
has "$out" "  (the QGMEM2 part) in this program will be approximately " "memory estimates"
exit 0
