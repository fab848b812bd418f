#!/bin/bash
# Line breaks in messages: no message of the program prints an escape as
# text. Every string literal of the sources is read as the compiler makes
# it and none may hold a doubled or a halved line or soft break
# (lib/message_escapes.py); and runs whose messages come from the LU store
# sizes of "start with" statements print each note on a line of its own,
# with no backslash and n or b left in the terminal text or the LOG.
source "$(dirname "$0")/lib/common.bash"
python3 "$(dirname "$0")/lib/message_escapes.py" "$tests/../src" ||
  fail "messages whose line breaks print as text (above)"
cd "$work" || exit 1
tiny_as_written

# The cases: name, statements, the line the terminal text must hold whole,
# the exit status.
cases=(
  'sizes|start with MMNZ = 200 ; start with MMNZ1 = 300 ;|  (Starting with MMNZ=300, MMNZ1=300, MMNZ2=200.)|0'
  'unexpected|start with MMNZ3 = 200 ;|  Unexpected statement.|1'
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements line status <<<"$case"
  tiny_cmf "$name" "method = johansen ; log file = $name.log ; $statements"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq "$status" ] || fail "$name: exit status $rc, expected $status"$'\n'"$out"
  grep -qxF -- "$line" <<<"$out" || fail "$name: no line '$line'"$'\n'"$out"
  for text in "$out" "$(cat "$name.log")"; do
    for escape in '\n' '\b'; do
      lacks "$text" "$escape" "$name"
    done
  done
done
exit 0
