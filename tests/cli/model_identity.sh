#!/bin/bash
# The model's identity on the result files: the name, version number and
# identifier of "model =", "version =" and "identifier =" (a name and
# identifier blank and version 1 without them) stand in the header MODL of
# the Solution file, the Equations file and the Environment or LU file of
# the run; a run from an existing Equations file carries that file's
# identity, whatever its own statements say.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"

identity='model = tiny3456 ; version = 7 ; identifier = my test model ;'
# The cases: name, statements, the files that carry MODL, its three strings
# (joined by commas).
cases=(
  "given|$identity equations file = given ; save Environment file given ;|given.sl4 given.eq4 given.en4|tiny3456,7,my test model"
  "lu|$identity equations file = lu ; save LU file lu ;|lu.sl4 lu.eq4 lu.lu4|tiny3456,7,my test model"
  "none|equations file = none ;|none.sl4 none.eq4|,1,"
  "reused|model = other ; version = 2 ; use equations file given ; postsim = no ;|reused.sl4|tiny3456,7,my test model"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name statements files modl <<<"$case"
  tiny_cmf "$name" "method = johansen ; $statements"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
  for f in $files; do
    # The strings, without the printer's own lines (they begin with a blank).
    got="$("$bin/har_values" "$f" MODL | grep -v '^ ' | paste -sd,)"
    [ "$got" = "$modl" ] || fail "$name: MODL of $f is '$got', expected '$modl'"
  done
done
exit 0
