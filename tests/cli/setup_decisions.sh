#!/bin/bash
# The last decisions of the set-up before the first subinterval: post-sim
# statements in runs that cannot or will not do them, options that cannot go
# with more than one subinterval, Newton's method without its variable, and
# extra statements in the Command file. The simulations are run by the tiny
# model's program ("tiny"); the runs that do not simulate by the program
# without its statement blocks ("trov", a copy of trov_bare).
source "$(dirname "$0")/lib/common.bash"
writer="$(dirname "$trov")/tests/aux_writer"
[ -x "$writer" ] || fail "no Auxiliary-file writer at $writer"
cp "$bare" "$work/trov" && cp "$(dirname "$trov")/tests/tiny_prog" "$work/tiny" && cd "$work" || exit 1
(cat "$tests/models/tiny/sim.cmf"; echo "verbal description = A rise in the price of food ;") > sim.cmf
# The tiny model with its WRITE statement in the post-sim part.
sed 's/{"kind": "wr", "line": 17,/{"kind": "wr", "line": 17, "postsim": true,/' \
  "$tests/models/tiny/tiny.json" > postsim.json
grep -q '"postsim": true' postsim.json || fail "no post-sim statement in the model"
"$writer" postsim.json trov || fail "writer failed"
"$writer" postsim.json tiny || fail "writer failed"
"$writer" --data "$tests/models/tiny/tiny_data.json" tiny.har || fail "data writer failed"

# ---- post-sim statements ----------------------------------------------------------------
out="$(./trov -cmf sim.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "nosim: exit status $rc"$'\n'"$out"
has "$out" "    Are not doing a simulation so the postsim" "nosim"
has "$out" "  (There was 1 general warning.)" "nosim"

out="$(./trov -cmf sim.cmf -nosim -nps </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "nps: exit status $rc"$'\n'"$out"
has "$out" "[Postsim processing suppressed (from command line)]" "nps"

cp sim.cmf nud.cmf && echo "NUD = yes ;" >> nud.cmf
out="$(./tiny -cmf nud.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "nud: exit status $rc"
has "$out" " %% Cannot do postsim statements since you are not writing updated data." "nud"
has "$out" "(E-Must do updated data for postsim statements)" "nud"
lacks "$out" "(Data file with logical name 'basedata')" "nud"

# ---- SSL and SUP need a single subinterval ---------------------------------------------------
# (The tiny model as written from here on: its program runs the simulations through.)
"$writer" "$tests/models/tiny/tiny.json" tiny || fail "writer failed"
cp sim.cmf ssl.cmf && echo "SSL = all ;" >> ssl.cmf
out="$(./tiny -cmf ssl.cmf </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "ssl: exit status $rc"$'\n'"$out"
cp ssl.cmf ssl2.cmf && echo "subintervals = 2 ;" >> ssl2.cmf
out="$(./tiny -cmf ssl2.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "ssl2: exit status $rc"
has "$out" " %% Options SSL and SUP are not   allowed when you have more than one subinterval." "ssl2"
has "$out" "[TopicID:krd3.7.7.1]" "ssl2"
has "$out" "(E-SSL/SUP incompatible with more than one subinterval)" "ssl2"

# ---- Newton's method for a model without the Newton variable ------------------------------
cp sim.cmf nwt.cmf && echo "NWT = yes ;" >> nwt.cmf
out="$(./tiny -cmf nwt.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "nwt: exit status $rc"
has "$out" ' %% The Newton variable "$del_Newton" is not in the model.' "nwt"
has "$out" "[TopicID:krd3.7.5]" "nwt"
has "$out" "(E-Newton variable not found)" "nwt"

# ---- a master: refused roles and the number of servants used ---------------------------------
(cat "$tests/models/tiny/gragg.cmf"; echo "verbal description = A rise in the price of food ;") > one.cmf
echo "servants = 1 ;" >> one.cmf
out="$(./tiny -cmf one.cmf </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "one calculation: exit status $rc"$'\n'"$out"
has "$out" " %% INFORMATION. Ignoring servants statement in Command file since only doing 1 multi-step calculation." \
  "one calculation"
sed 's/^steps = .*/steps = 2 4 ;/' sim.cmf > two.cmf && echo "servants = 2 ;" >> two.cmf
out="$(./tiny -cmf two.cmf </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "two calculations: exit status $rc"$'\n'"$out"
has "$out" " [Will only use one servant since only doing 2 multi-step calculations.]" "two calculations"
out="$(./trov -cmf two.cmf -nosim </dev/null)"; rc=$?
[ "$rc" -eq 0 ] || fail "master without simulation: exit status $rc"
has "$out" "Ignoring servants statement in Command file since are not doing a simulation.  [Will not be a master.]" \
  "master without simulation"
lacks "$out" "[Will only use one servant" "master without simulation"

# ---- a wrong extra statement: the run stops at the set-up ----------------------------------
# The model's WRITE puts TOT on the summary file already.
cp sim.cmf extra.cmf && echo "xtransfer \"TOT\" from file basedata to file summary ;" >> extra.cmf
out="$(./tiny -cmf extra.cmf </dev/null)"; rc=$?
[ "$rc" -eq 1 ] || fail "extra: exit status $rc"$'\n'"$out"
has "$out" ' A previous WRITE statement writes to the' "extra"
has "$out" '(E-Errors found in "extra" statements on Command file)' "extra"
lacks "$out" " This run of the QORVA-generated program" "extra"
exit 0
