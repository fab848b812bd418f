#!/bin/bash
# The last decisions of the set-up before the first subinterval: post-sim
# statements in runs that cannot or will not do them, options that cannot go
# with more than one subinterval, Newton's method without its variable, and
# extra statements in the Command file.
source "$(dirname "$0")/lib/common.bash"
writer="$(dirname "$trov")/tests/aux_writer"
[ -x "$writer" ] || fail "no Auxiliary-file writer at $writer"
cp "$trov" "$work/trov" && cp "$tests/models/tiny/sim.cmf" "$work/" && cd "$work" || exit 1
# The tiny model with its WRITE statement in the post-sim part.
sed 's/{"kind": "wr", "line": 17,/{"kind": "wr", "line": 17, "postsim": true,/' \
  "$tests/models/tiny/tiny.json" > postsim.json
grep -q '"postsim": true' postsim.json || fail "no post-sim statement in the model"
"$writer" postsim.json trov || fail "writer failed"
"$writer" --data "$tests/models/tiny/tiny_data.json" tiny.har || fail "data writer failed"

# ---- post-sim statements ----------------------------------------------------------------
out="$(./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "nosim: exit status $rc"$'\n'"$out"
has "$out" "    Are not doing a simulation so the postsim" "nosim"
has "$out" "  (There was 1 general warning.)" "nosim"

out="$(./trov -cmf sim.cmf -nps </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "nps: exit status $rc"$'\n'"$out"
has "$out" "[Postsim processing suppressed (from command line)]" "nps"

cp sim.cmf nud.cmf && echo "NUD = yes ;" >> nud.cmf
out="$(./trov -cmf nud.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "nud: exit status $rc"
has "$out" " %% Cannot do postsim statements since you are not writing updated data." "nud"
has "$out" "(E-Must do updated data for postsim statements)" "nud"
lacks "$out" "(Data file with logical name 'basedata')" "nud"

# ---- SSL and SUP need a single subinterval ---------------------------------------------------
cp sim.cmf ssl.cmf && echo "SSL = all ;" >> ssl.cmf
out="$(./trov -cmf ssl.cmf </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "ssl: exit status $rc"$'\n'"$out"
cp ssl.cmf ssl2.cmf && echo "subintervals = 2 ;" >> ssl2.cmf
out="$(./trov -cmf ssl2.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "ssl2: exit status $rc"
has "$out" " %% Options SSL and SUP are not   allowed when you have more than one subinterval." "ssl2"
has "$out" "[TopicID:krd3.7.7.1]" "ssl2"
has "$out" "(E-SSL/SUP incompatible with more than one subinterval)" "ssl2"

# ---- Newton's method for a model without the Newton variable ------------------------------
cp sim.cmf nwt.cmf && echo "NWT = yes ;" >> nwt.cmf
out="$(./trov -cmf nwt.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "nwt: exit status $rc"
has "$out" ' %% The Newton variable "$del_Newton" is not in the model.' "nwt"
has "$out" "[TopicID:krd3.7.5]" "nwt"
has "$out" "(E-Newton variable not found)" "nwt"

# ---- extra statements are not available ---------------------------------------------------
cp sim.cmf extra.cmf && echo "xwrite TOT to terminal ;" >> extra.cmf
out="$(./trov -cmf extra.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "extra: exit status $rc"$'\n'"$out"
has "$out" "(E-Extra statements not available in this version)" "extra"
lacks "$out" " This run of the QORVA-generated program" "extra"
exit 0
