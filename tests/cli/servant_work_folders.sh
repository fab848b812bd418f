#!/bin/bash
# The servants' work folders ("<Solution file name>-ms3" and so on) are the
# master's own: it makes each one with a marker file in it and empties and
# removes only such a folder. A symbolic link named like one (to a folder
# of the user's) and a folder of the user's under that name are left as they
# are, with what is in them: the run stops at once with an error naming the
# folder, before any servant starts.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
cat > r.cmf <<'EOF2'
method = gragg ;
steps = 2 4 6 ;
servants = 1 ;
file basedata = tiny.har ;
updated file basedata = r_upd.har ;
file summary = r_summary.har ;
solution file = r ;
exogenous p ;
rest endogenous ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
mkdir mine && echo "the user's" > mine/keep.txt
for kind in link folder; do
  if [ "$kind" = link ]; then
    ln -s mine r-ms3
  else
    mkdir r-ms3 && echo "the user's too" > r-ms3/keep.txt
  fi
  before="$(snapshot)"
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$kind: exit status $rc"$'\n'"$out"
  has "$out" "  %% The servants' work folder 'r-ms3' cannot be used:" "$kind"
  if [ "$kind" = link ]; then
    has "$out" "    a symbolic link stands there, which is not followed. This run does not touch it:" "$kind"
  else
    has "$out" "    a folder stands there that this program did not make. This run does not touch it:" "$kind"
  fi
  lacks "$out" "Servant to do multi-step calculation" "$kind"
  rm -f krxx1.log
  unchanged "$before" "$kind"
  rm -r r-ms3
done
exit 0
