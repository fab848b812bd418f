#!/bin/bash
# Runs of the tiny model told not to simulate (-nosim): the reads and
# formulas are the whole job, with no equations built and no Solution file;
# with "equations file =" the run builds its equations and saves the
# Equations file, the same as a simulation saves (but for the time).
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"

# run NAME ARGS...: the tiny model's program on NAME.cmf, which must end
# without error; out holds what it said.
run() {
  local name="$1"; shift
  out="$(./tiny -cmf "$name.cmf" "$@" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$out"
  grep -qF "(The program has completed without error.)" <<<"$out" || fail "$name: no end without error"$'\n'"$out"
}
built() { grep -cF " [Starting QGCSM2W submatrices]" <<<"$out"; }

tiny_cmf formulas "method = johansen ;"
run formulas -nosim
[ "$(built)" -eq 0 ] || fail "formulas: equations built"
[ ! -e formulas.sl4 ] || fail "formulas: a Solution file"
[ -s formulas_summary.har ] || fail "formulas: no summary file"

tiny_cmf saved "method = johansen ; equations file = saved ;"
run saved -nosim
[ "$(built)" -eq 1 ] || fail "saved: equations not built once"
[ -s saved.eq4 ] || fail "saved: no Equations file"
[ ! -e saved.sl4 ] || fail "saved: a Solution file"

# The Equations file of a simulation holds the same left-hand side.
tiny_cmf simulated "method = johansen ; equations file = simulated ;"
run simulated
[ -s simulated.sl4 ] || fail "simulated: no Solution file"
for f in saved simulated; do
  "$bin/har_values" --json "$f.json" "$f.eq4" >/dev/null || fail "$f: Equations file not read"
done
python3 - saved.json simulated.json <<'PY' || fail "the Equations files differ"
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:])
assert sorted(a) == sorted(b), (sorted(a), sorted(b))
# XXHS and XXCD, the file's history and creation time, name the time of the
# run and its Command file; XXSU is the checksum of bytes that hold them.
differ = [h for h in a if h not in ("XXHS", "XXCD", "XXSU") and a[h] != b[h]]
assert not differ, differ
assert any(v != 0 for v in a["NONZ"]["values"]), "no left-hand side"
PY
exit 0
