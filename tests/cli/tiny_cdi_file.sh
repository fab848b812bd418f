#!/bin/bash
# The Condensation Information file ("condensation information file =
# <cmf>.cdi ;"), byte for byte against the layout written out below: the
# final status of the equation blocks and of the variables, by decreasing
# size, the sizes of the condensed system (also said on the terminal), and
# the closure analysis. Three models:
# - the tiny model: "E_x" pairs with x and "E_t" with t directly; p is left
#   over, offered as a closure in Command-file syntax; that closure, pasted
#   into a Command file, runs and gives the results of "exogenous p ; rest
#   endogenous ;";
# - its variant with x backsolved by E_x: both are left out of the
#   analysis. The tiny program has no backsolve code for x, so this run is
#   not carried past its closure: its Command file gives one that is not
#   valid, and the file stays, as a report of the run;
# - a variant whose blocks are named E_x1 and E_sum: E_x1 pairs loosely
#   with x, E_sum with nothing, and the leftover variables come with the
#   warning that they are not a valid closure instead of the closure.
source "$(dirname "$0")/lib/common.bash"
bin="$(dirname "$trov")/tests"
cd "$work" || exit 1
tiny_as_written
# variant NAME PYTHON: the Auxiliary files of the tiny model changed by the
# Python statements (on the description m).
variant() {
  python3 - "$tests/models/tiny/tiny.json" "$2" > "$1.json" <<'PY' || fail "model description"
import json, sys
m = json.load(open(sys.argv[1]))
exec(sys.argv[2])
json.dump(m, sys.stdout)
PY
  "$bin/aux_writer" "$1.json" tiny >/dev/null || fail "writer failed"
}
# same WHAT FILE: the file holds what stdin holds, byte for byte.
same() { cat > want.txt; cmp -s want.txt "$2" || fail "$1: $2 differs:"$'\n'"$(diff want.txt "$2")"; }

heading() {
  cat <<'EOF'
====================================================
Final status of Equations (in decreasing size order)
====================================================
      Equation name   |   Size     | Status of equation
----------------------|------------|--------------------
EOF
}
matching() {
  cat <<'EOF'

======================================================
Matching Variables to Equations (for closure analysis)
======================================================

Only variables and equations in the condensed system are
compared -- not those substituted, backsolved or omitted.

======== Direct or 1-to-1 Equation to Variable Matching

 Linear Variable Size  Equation        Size
 --------------- ----  --------        ----
EOF
}
closure_of_p() {
  cat <<'EOF'
ALL equations were matched by name and size to variables.
Hence, the list below of unmatched variables may serve as
a valid closure of the model. It is formatted so that you
can paste it straight into your CMF file.

  Exogenous    ! Automatic closure generated at runtime
! Variable       Size      Description
 p             !     3 Price
 ;
Rest endogenous; ! end of automatic closure
EOF
}
no_loose_match() {
  cat <<'EOF'

 So far, found 0 size differences.

 ======== Loosely Matching one or more Equations to one Variable

 Linear Variable Size  Equation        Size
 --------------- ----  --------        ----

 Found 0 size differences.

 ======== Unmatched Equations


 Found 0 unmatched equations.

======== Unmatched Variables: maybe exogenous

EOF
}

# The tiny model.
tiny_cmf tiny "method = johansen ; condensation information file = <cmf>.cdi ;"
out="$(./tiny -cmf tiny.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "tiny: exit status $rc"$'\n'"$out"
has "$out" "  Number of equations in condensed system is 8" "tiny"
has "$out" "  Number of variables in condensed system is 11" "tiny"
has "$out" "  Number of extra variables from backsolving is 0" "tiny"
has "$out" " (Condensation Information file is 'tiny.cdi'.)" "tiny"
{ heading; cat <<'EOF'
 E_x                  |          6 |In condensed system
 E_t                  |          2 |In condensed system

 Number of equations in condensed system is 8
==============================================
Status of Variables (in decreasing size order)
==============================================
    Variable     |  Size      | Status of variable
-----------------|------------|--------------------
 x               |          6 | In condensed system
 p               |          3 | In condensed system
 t               |          2 | In condensed system


 Number of variables in condensed system is 11
 Number of extra variables from backsolving is 0
 
EOF
  matching; cat <<'EOF'
 x                  6  E_x                6
 t                  2  E_t                2
EOF
  no_loose_match; closure_of_p; } | same tiny tiny.cdi

# Its closure pasted into a Command file runs.
tiny_cmf pasted "method = johansen ;" "$(sed -n '/^  Exogenous /,/^Rest endogenous;/p' tiny.cdi)
shock p(\"food\") = 10 ;"
out="$(./tiny -cmf pasted.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "pasted closure: exit status $rc"$'\n'"$out"
cums() { "$bin/har_values" "$1" CUMS 2>/dev/null | grep -E '^-?[0-9]'; }
[ -n "$(cums tiny.sl4)" ] || fail "tiny: no results"
[ "$(cums pasted.sl4)" = "$(cums tiny.sl4)" ] || fail "pasted closure: other results"

# x backsolved by E_x.
variant backsolved 'next(v for v in m["variables"] if v["name"] == "x")["status"] = "b"
next(e for e in m["equations"] if e["name"] == "E_x")["status"] = "b"'
tiny_cmf bs "method = johansen ; condensation information file = bs.cdi ;" "exogenous p t ;
shock p(\"food\") = 10 ;"
out="$(./tiny -cmf bs.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "backsolved: exit status $rc"$'\n'"$out"
has "$out" "  Number of extra variables from backsolving is 6" "backsolved"
has "$out" "  %% E-Environment not ok for using." "backsolved"
{ heading; cat <<'EOF'
 E_t                  |          2 |In condensed system
 E_x                  |[         0]|Used for BACKSOLVING

 Number of equations in condensed system is 2
==============================================
Status of Variables (in decreasing size order)
==============================================
    Variable     |  Size      | Status of variable
-----------------|------------|--------------------
 p               |          3 | In condensed system
 t               |          2 | In condensed system
 x               |[         6]| BACKSOLVED for


 Number of variables in condensed system is 5
 Number of extra variables from backsolving is 6
 
EOF
  matching; cat <<'EOF'
 t                  2  E_t                2
EOF
  no_loose_match; closure_of_p; } | same backsolved bs.cdi

# Blocks E_x1 and E_sum: no closure.
variant unpaired 'for e in m["equations"]: e["name"] = {"E_x": "E_x1", "E_t": "E_sum"}[e["name"]]'
tiny_cmf un "method = johansen ; condensation information file = un.cdi ;"
out="$(./tiny -cmf un.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "unpaired: exit status $rc"$'\n'"$out"
sed -n '/^======== Direct/,$p' un.cdi > un_tail.txt
same unpaired un_tail.txt <<'EOF'
======== Direct or 1-to-1 Equation to Variable Matching

 Linear Variable Size  Equation        Size
 --------------- ----  --------        ----

 So far, found 0 size differences.

 ======== Loosely Matching one or more Equations to one Variable

 Linear Variable Size  Equation        Size
 --------------- ----  --------        ----
 x                  6  E_x1               6

 Found 0 size differences.

 ======== Unmatched Equations

 Equation        Size
 --------------- ----
 E_sum              2

 Found 1 unmatched equations.

======== Unmatched Variables: maybe exogenous

 1 equations were NOT matched to variables.
Hence, the list below of unmatched variables will NOT be
a valid closure of the model.
 p             !     3 Price
 t             !     2 Total value of output
EOF
exit 0
