#!/bin/bash
# A feature the program does not have yet is a limit the modeller meets, not
# a fault of the program: a run that asks for one stops with exit status 1
# and the message that it is not available, without the request to report an
# internal error (exit status 4). The features a Command file of the tiny
# model can ask for: extra statements.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written

# The cases: name, statements, the status line of the stop.
cases=(
  "xtransfer|xtransfer \"TOT\" from file basedata to file summary ;|E-Errors found in \"extra\" statements on Command file"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements status <<<"$case"
  tiny_cmf "$name" "method = johansen ; $statements"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc, expected 1"$'\n'"$out"
  has "$out" " ($status)" "$name"
  lacks "$out" "internal program error" "$name"
  lacks "$out" "Please notify the suppliers" "$name"
done
exit 0
