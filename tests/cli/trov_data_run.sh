#!/bin/bash
# trov's data-only run (examples/trov/data.cmf) on the synthetic data base
# that mkdb writes, for two seeds: the run reads the base, builds its sets and
# subset maps, runs every formula and both assertions and ends with exit
# status 0; trov_data_check.py then compares, from the run's own CVL file and
# LOG, the sets and maps with those the base means, the read coefficients
# with the base's values and every coefficient a formula sets with the
# transcript's evaluation (tests/transcript). Then bases that break the
# model's rules: a set of demanded or of produced goods one element too many
# (each size assertion fails with its report) and a fourth unskilled labour
# kind (set 36, which the model fixes at three: its SET statement stops the
# run before any formula).
source "$(dirname "$0")/lib/common.bash"
vocab="$tests/../models/trov/data-vocabulary.json"
desc="$tests/../models/trov/trov.json"
python="${TROV_NUMPY_PYTHON:-python3}"
for tool in mkdb har_values; do
  [ -x "$tools/$tool" ] || fail "no $tool at $tools/$tool"
done

# run DIR MKDB-OPTIONS...: a base written by mkdb into DIR and the data-only
# run there; sets out (terminal text) and rc (exit status).
run() {
  local dir="$1"
  shift
  mkdir -p "$dir" && cd "$dir" || fail "no folder $dir"
  "$tools/mkdb" "$@" --json meant.json "$vocab" . || fail "mkdb $* failed"
  cp "$tests/../examples/trov/data.cmf" . || fail "no data.cmf"
  out="$("$trov" -cmf data.cmf </dev/null 2>&1)"; rc=$?
}

for seed in 1 2; do
  run "$work/seed$seed" --seed "$seed"
  [ "$rc" -eq 0 ] || fail "seed $seed: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  has "$out" "  (The program has completed without error.)" "seed $seed"
  [ -f data.cvl ] || fail "seed $seed: no CVL file"
  "$tools/har_values" --json cvl.json data.cvl >/dev/null || fail "seed $seed: CVL file unreadable"
  report="$("$python" "$tests/cli/trov_data_check.py" "$desc" "$vocab" meant.json cvl.json data.log)" ||
    fail "seed $seed:"$'\n'"$report"
  echo "seed $seed: $report"
done

# A size rule broken: its assertion fails, reported by the library with its
# line in the model description and the values it compared, written to the
# assertion-failure file, and the run stops.
for case in "--break-size 321" "--break-produced 332"; do
  set -- $case
  run "$work/break$2" --seed 3 "$1"
  [ "$rc" -eq 1 ] || fail "$1: exit status $rc"
  has "$out" "  %% The assertion at line number $2 does not hold" "$1"
  has "$out" "  Assertion at line number $2 does not hold. QVT file is  \"trov.qvt\"." "$1"
  has "$out" "   of file \"data-assert-arith-fail.har\"." "$1"
  [ -s data-assert-arith-fail.har ] || fail "$1: no assertion-failure file"
  has "$out" "(E-Assertion does not hold)" "$1"
  has "$out" "  (The program terminated with an error.)" "$1"
done

# A fourth unskilled labour kind: the SET statement of set 36 refuses it, in
# the preliminary pass, before any formula runs.
run "$work/fixed" --seed 3 --break-fixed
[ "$rc" -eq 1 ] || fail "set 36 of four: exit status $rc"
has "$out" "  At header 'S036' expected 3 names but found 4." "set 36 of four"
has "$out" "(E-Unexpected number of names)" "set 36 of four"
lacks "$out" " Formula for 'sUS'" "set 36 of four"
lacks "$out" " --->  Beginning the reads, formulas (etc)." "set 36 of four"
exit 0
