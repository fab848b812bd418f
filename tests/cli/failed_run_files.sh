#!/bin/bash
# A run that stops with an error after it has opened its files leaves the
# files of an earlier run of the same names exactly as they were (the same
# bytes under the same names), removes the new files it made (its work files
# and temporaries among them) and says in its last lines which files were
# not written. Each case follows a good run of the same names: a closure
# error, an arithmetic error in a formula, a damaged LU file; a file that
# the earlier run did not leave is removed again. The reports stay: the LOG
# and, after the arithmetic error, the file of the values its formula read.
# Debug option 124 keeps the work files, as at a normal end.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"
# zero.har: base data with outputs adding up to zero in the south, so that
# the formula SHARE = VOUT / TOT divides by zero.
python3 - "$tests/models/tiny/tiny_data.json" > zero.json <<'PY' || fail "data description"
import json, sys
d = json.load(open(sys.argv[1]))
for a in d["arrays"]:
    if a["header"] == "VOUT":
        a["values"] = [10.0, 20.0, 30.0, 4.0, -4.0, 0.0]
json.dump(d, sys.stdout)
PY
"$bin/aux_writer" --data zero.json zero.har >/dev/null || fail "data writer failed"

# command_file NAME STATEMENTS...: a simulation of a rise in the price of
# food writing r.sl4, r.slc, r_upd.har and r_summary.har, with the
# statements given (one a word) in front.
command_file() {
  local name="$1"
  shift
  { printf '%s\n' "$@"
    cat <<'EOF2'
updated file basedata = r_upd.har ;
file summary = r_summary.har ;
solution file = r ;
SLC file = yes ;
shock p("food") = 10 ;
verbal description = A rise in the price of food ;
EOF2
  } > "$name.cmf"
}
plain=("method = euler ;" "steps = 2 ;" "file basedata = tiny.har ;")
closure=("exogenous p ;" "rest endogenous ;")

# The equations, SLC and LU files that the LU cases start from, and a copy of
# the LU file cut short.
command_file saved "method = johansen ;" "file basedata = tiny.har ;" "equations file = saved ;" \
  "save LU file saved ;" "${closure[@]}"
sed -i 's/= r\b/= saved/; s/r_/saved_/' saved.cmf
out="$(./tiny -cmf saved.cmf </dev/null 2>&1)" || fail "saving run failed"$'\n'"$out"
head -c 1500 saved.lu4 > bad.lu4

# case_run NAME GOOD BAD [REPORT]: the good run's Command file GOOD, then the
# failing one BAD of the same files; every file is as the good run left it
# (but the report file REPORT that the failure writes), and the last lines
# name the result files as left as they were.
case_run() {
  out="$(./tiny -cmf "$2.cmf" </dev/null 2>&1)" || fail "$1: the good run failed"$'\n'"$out"
  local before
  before="$(snapshot)"
  out="$(./tiny -cmf "$3.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$1: exit status $rc"$'\n'"$out"
  # The values of a failed formula are the one report left beside the LOG.
  if [ -n "${4:-}" ]; then
    [ -f "$4" ] || fail "$1: no $4"
    rm "$4"
  fi
  unchanged "$before" "$1"
  has "$out" " (The run did not complete, so its files were not written. Files it would" "$1"
  for f in r.sl4 r.slc r_upd.har; do has "$out" "    $f  (left as it was)" "$1"; done
  lacks "$out" "completed without error" "$1"
}

command_file good "${plain[@]}" "${closure[@]}"
command_file bad_closure "${plain[@]}" "exogenous p x ;" "rest endogenous ;"
case_run "closure error" good bad_closure
has "$out" "    r_summary.har  (left as it was)" "closure error"
has "$out" "  %% E-Environment not ok for using." "closure error"

command_file bad_arith "method = euler ;" "steps = 2 ;" "file basedata = zero.har ;" "${closure[@]}"
case_run "arithmetic error" good bad_arith r-assert-arith-fail.har
has "$out" " (E-Unexpected division of nonzero by zero)" "arithmetic error"
has "$out" "    r_summary.har  (left as it was)" "arithmetic error"

from_lu=("method = johansen ;" "file basedata = tiny.har ;" "use equations file saved ;" "use SLC file saved ;"
         "postsim = no ;")
command_file good_lu "${from_lu[@]}" "use LU file saved ;"
command_file bad_lu "${from_lu[@]}" "use LU file bad ;"
case_run "damaged LU file" good_lu bad_lu
has "$out" '  %%Error-Encountered error while reading file "bad.lu4"' "damaged LU file"

# A result file the earlier run did not leave is removed again.
./tiny -cmf good.cmf </dev/null >/dev/null 2>&1 || fail "good run failed"
rm r_summary.har
before="$(snapshot)"
out="$(./tiny -cmf bad_closure.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "new file: exit status $rc"
unchanged "$before" "new file"
has "$out" "    r_summary.har  (removed)" "new file"

# Debug option 124 keeps the work files of the failed run.
command_file keep "debug options = 124 ;" "${plain[@]}" "exogenous p x ;" "rest endogenous ;"
out="$(./tiny -cmf keep.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 1 ] || fail "debug 124: exit status $rc"
for f in r.swk r.pwk; do [ -f "$f" ] || fail "debug 124: work file $f not kept"; done
lacks "$out" "    r.swk  (removed)" "debug 124"
exit 0
