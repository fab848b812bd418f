#!/bin/bash
# The checks of the run set-up that program and Auxiliary files belong
# together, the data job's memory choice, and the debug switches that stop
# the set-up or echo the table capacities.
source "$(dirname "$0")/lib/common.bash"
writer="$(dirname "$trov")/tests/aux_writer"
[ -x "$writer" ] || fail "no Auxiliary-file writer at $writer"
cp "$bare" "$work/trov" && cp "$tests/models/tiny/sim.cmf" "$work/" && cd "$work" || exit 1
# The runs do not simulate (-nosim): the set-up makes these checks all the same.
"$writer" --data "$tests/models/tiny/tiny_data.json" tiny.har || fail "data writer failed"
# The tiny model's description with more members after its first line.
variant() { sed "1a $1" "$tests/models/tiny/tiny.json" > variant.json; "$writer" variant.json trov || exit 1; }

# ---- program flags that do not agree stop as internal errors -------------------------
for row in '"switches": {"lowmem": true},|E-LOWMEM and RUNTSS incompatible' \
           '"switches": {"skpsmd": false},|E-Program flag inconsistency' \
           '"switches": {"pcshm": false},|E-Program flag inconsistency' \
           '"switches": {"ucshm": true},|E-Expect UCSHM false'; do
  variant "${row%%|*}"
  out="$(./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
  [ "$rc" -eq 4 ] || fail "${row#*|}: exit status $rc"
  has "$out" "(${row#*|})" "${row%%|*}"
done

# ---- a data job (no equations, no variables) takes the Command file's memory choice ----
variant '"switches": {"pgdoeq": false, "pgdsim": false}, "counts": {"numeq": 0, "numvc": 0},'
(cat sim.cmf; echo "data job low memory = no ;") > dj.cmf
out="$(./trov -cmf dj.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "data job: exit status $rc"
has "$out" "(Not using low memory for data jobs.)" "data job"
lacks "$out" "o can carry out multi-step simulations" "data job"

# ---- debug switches: capacities without the reserves; a forced stop ----------------------
"$writer" "$tests/models/tiny/tiny.json" trov || fail "writer failed"
out="$(./trov -cmf sim.cmf -nosim -deb=81 -deb=165 </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "deb 81: exit status $rc"
has "$out" "  [NUMST=3, MMNST=3]" "deb 81"
has "$out" "  [NUMIG=17, MMNIG=17]" "deb 81"
has "$out" "  [NUMFL=2, MMNFL=5]" "deb 81"
out="$(./trov -cmf sim.cmf -nosim -deb=81 </dev/null)"
has "$out" "  [NUMST=3, MMNST=53]" "deb 81 with reserves"
has "$out" "  [NUMIG=17, MMNIG=3067]" "deb 81 with reserves"
out="$(./trov -cmf sim.cmf -nosim -deb=260 </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "deb 260: exit status $rc"
has "$out" "(E-Error because DEBG(260) is set)" "deb 260"
lacks "$out" "This program was written by" "deb 260"
exit 0
