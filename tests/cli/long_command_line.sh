#!/bin/bash
# A command line longer than the program takes is refused with the limit
# named, never cut: cutting once dropped the words after the limit (such as
# "-cmf run.cmf") without a word.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
cp "$tests/../examples/small/run.cmf" run.cmf
words=()
for i in $(seq 1 150); do words+=("word$i"); done
out="$("$trov" "${words[@]}" -cmf run.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc"
has "$out" "  %% The command line is too long: it takes 1106 characters when joined," "too long"
has "$out" "   but at most 1024 are accepted." "too long"
has "$out" " (E-Command line too long)" "too long"
lacks "$out" "Reading the Command file" "too long"
exit 0
