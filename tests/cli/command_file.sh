#!/bin/bash
# A whole run reads its Command file: every statement of a good file is checked
# and stored, and a file with wrong statements has every one of them reported
# before the run ends with an error.
source "$(dirname "$0")/lib/common.bash"
start_up_program
# ---- the example's Command file is read without a complaint -------------------------
# (The run does not simulate, -nosim: the Command file is read all the same.)
cd "$work" && example_files || exit 1
out="$("$trov" -cmf run.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "good file: exit status $rc"
has "$out" "  --> Reading the Command file." "good file"
has "$out" " shock p(\"food\") = 10 ;" "good file"
has "$out" "  (Finished reading the command file.)" "good file"

# ---- two wrong statements: both reported, then the run stops -------------------------
cat > bad.cmf <<'CMF'
auxiliary files = trov ;
method = sideways ;
steps = 2 4 6 ;
frobnicate everything ;
CMF
out="$("$trov" -cmf bad.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "bad file: exit status $rc"
has "$out" " There is at least one error in your Command file." "bad file"
has "$out" "(E-Error in command file input)" "bad file"
has "$out" "  %% Unexpected input 'sideways'" "bad file"
has "$out" "  %% Unknown keyword 'frobnicate'" "bad file"
exit 0
