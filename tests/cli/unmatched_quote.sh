#!/bin/bash
# A Command-file statement with a quote its line never closes is an error of
# that statement: the run ends with an error, and the next line is read on
# its own (a wrong statement there is reported too).
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
cp "$tests/../examples/small/run.cmf" run.cmf
sed -i 's/^solution file = run ;$/solution file = "run ;\nfrobnicate everything ;/' run.cmf
grep -q '^frobnicate' run.cmf || fail "fixture not made"
out="$("$trov" -cmf run.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc"
has "$out" "  %% No matching quote for quote in position 17." "quote"
has "$out" "  %% Unknown keyword 'frobnicate'" "next line"
has "$out" " There is at least one error in your Command file." "quote"
has "$out" " (E-Error in command file input)" "quote"
lacks "$out" "  (The program has completed without error.)" "quote"
exit 0
