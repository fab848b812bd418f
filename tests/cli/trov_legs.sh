#!/bin/bash
# A simulation in two legs, as the user guide's "Continuing from a
# simulation" gives it, against the same simulation in one: the example
# (examples/trov/gragg.cmf) on its base (mkdb, seed 2), and leg1.cmf then
# leg2.cmf, each half of every shock (compounded, the example's), all three
# Gragg 2-4-6 extrapolated under the standard closure. The second leg cannot
# start from the first leg's updated files as they are (they hold only the
# coefficients the simulation changed: "(E-HEADER NOT FOUND)"); laid over
# the base with scripts/har_overlay.py, the commands of the guide, they can.
# The legs' results compounded, and the data after the second leg, agree
# with the one-leg run's by trov_path_check.py: every price, quantity and
# value within 1e-3 of max(1, |result|), but those the integrability audit
# finds moved by equations that are no derivative of a levels equation
# (tests/checker/integrability.md), the trade balances within 1e-5 of the
# flows, the data within 1e-3 of the value. The method's own error is far
# below that bound (the three runs by Gragg 6-8-10 differ from these by
# less than 5e-5 of max(1, |result|)); what the bound holds is the shares
# that the model forms anew from the data at the start of every run.
source "$(dirname "$0")/lib/common.bash"
root="$tests/.."
examples="$root/examples/trov"
vocab="$root/models/trov/data-vocabulary.json"
desc="$root/models/trov/trov.json"
python="${TROV_NUMPY_PYTHON:-python3}"
overlay="$root/scripts/har_overlay.py"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done
[ -s "$overlay" ] || fail "no $overlay"
cd "$work" || exit 1
"$tools/mkdb" --seed 2 "$vocab" . >/dev/null || fail "mkdb failed"
cp "$examples/gragg.cmf" "$examples/leg1.cmf" "$examples/leg2.cmf" . || fail "no example Command files"
cp data.har data.base && cp parm.har parm.base && cp povd.har povd.base || fail "cannot copy the base"

run() {
  out="$("$trov" -cmf "$1" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  has "$out" "  (The program has completed without error.)" "$1"
}
run gragg.cmf
run leg1.cmf

# The second leg from the first leg's updated files as they are.
sed -e 's/^file DATA = leg1-data\.har ;/file DATA = leg1.upd ;/' \
    -e 's/^file PARM = leg1-parm\.har ;/file PARM = leg1-parm.upd ;/' \
    -e 's/^file POVD = leg1-povd\.har ;/file POVD = leg1-povd.upd ;/' leg2.cmf > raw.cmf
[ "$(grep -c '^file [A-Z]* = leg1[-a-z]*\.upd ;' raw.cmf)" -eq 3 ] || fail "leg2.cmf names no leg1 data files"
out="$("$trov" -cmf raw.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "the second leg from the updated files as they are: exit status $rc"
has "$out" "(E-HEADER NOT FOUND)" "the second leg from the updated files as they are"

# The guide's commands, then the second leg.
for f in data parm povd; do
  u="leg1-$f.upd"; [ "$f" = data ] && u=leg1.upd
  python3 "$overlay" "$f.har" "$u" "leg1-$f.har" >/dev/null || fail "har_overlay.py $f.har $u leg1-$f.har failed"
done
cmp -s data.har data.base && cmp -s parm.har parm.base && cmp -s povd.har povd.base || fail "the overlay changed the base"
run leg2.cmf

# The folders trov_path_check.py compares: each run's Solution file and the
# data it ended with (its updated files laid over those it started from).
mkdir -p AB/end A B/end || fail "no folders"
cp gragg.sl4 AB/run.sl4 && cp leg1.sl4 A/run.sl4 && cp leg2.sl4 B/run.sl4 || fail "no Solution files"
for f in data parm povd; do
  s="-$f"; [ "$f" = data ] && s=""
  python3 "$overlay" "$f.har" "gragg$s.upd" "AB/end/$f.har" >/dev/null &&
    python3 "$overlay" "leg1-$f.har" "leg2$s.upd" "B/end/$f.har" >/dev/null || fail "cannot lay $f over its start"
done
report="$("$python" "$tests/cli/trov_path_check.py" compare "$tools/har_values" "$desc" "$vocab" AB A B)" ||
  fail "two legs against one:"$'\n'"$report"
echo "$report"
exit 0
