#!/bin/bash
# A whole run switches on the debug options its Command file lists, before the
# extra statements are counted, and refuses a list it cannot use.
source "$(dirname "$0")/lib/common.bash"
start_up_program
cd "$work" || exit 1

# ---- option 81 reports the extra-statement counts ------------------------------------
cat > good.cmf <<'CMF'
auxiliary files = trov ;
debug options = 81 17 81 ;
simulation = no ;
CMF
out="$("$trov" -cmf good.cmf </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "good list: exit status $rc"
has "$out" "(3 debug options set.)" "good list"
has "$out" " NEXFL=0, NEXIG=0" "good list"
# ... and the used counts and capacities of the model tables once the extra
# statements are recorded.
has "$out" " [NUMST=3, MMNST=" "good list"
has "$out" " [NUMTR=0, MMNTR=" "good list"

# ---- without the statement nothing is said about debug options -----------------------
printf 'auxiliary files = trov ;\nsimulation = no ;\n' > none.cmf
out="$("$trov" -cmf none.cmf </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "no list: exit status $rc"
lacks "$out" "debug options set" "no list"
lacks "$out" "NEXFL=" "no list"

# ---- a number above the limit stops the run ------------------------------------------
printf 'auxiliary files = trov ;\ndebug options = 401 ;\n' > big.cmf
out="$("$trov" -cmf big.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "too large: exit status $rc"
has "$out" "%% Debug options cannot exceed 400." "too large"
has "$out" "(E-debug option too large)" "too large"
exit 0
