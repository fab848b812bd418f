#!/bin/bash
# A run that takes its LU decomposition from an LU file ("use LU file") is
# checked against its own equations, on the program's own LU path and on
# the classic one: the file's factors must have been made from the run's
# left-hand side, and the solution they give is refined and its residuals
# checked against that left-hand side. The LU file of a run with other data
# (its equations differ in the totals of output), and a copy of the run's
# own LU file with one entry of its decomposition changed, are refused with a
# user error naming the file, leaving no file behind; the run's own LU file
# gives the results of the run that saved it.
source "$(dirname "$0")/lib/common.bash"
scale="$(cd "$(dirname "$0")" && pwd)/lib/har_scale_value.py"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"
tiny_base_with VOUT "[40.0, 20.0, 30.0, 15.0, 25.0, 5.0]" other.har
results() { "$bin/har_values" "$1.sl4" CUMS | grep -E '^-?[0-9]' | tr '\n' ' '; }

# run NAME LU-WORDS STATEMENTS...: a Johansen simulation on other.har.
run() {
  local name="$1" lu="$2"
  shift 2
  { echo "$lu"
    echo "method = johansen ;"
    echo "updated file basedata = ${name}_upd.har ;"
    echo "file summary = ${name}_summary.har ;"
    echo "solution file = $name ;"
    printf '%s\n' "$@"
    echo 'shock p("food") = 10 ;'
    echo "verbal description = A rise in the price of food ;"
  } > "$name.cmf"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
}
for path in own classic; do
  lu=""
  [ "$path" = classic ] && lu="KoramelLU = no ;"
  saving=("exogenous p ;" "rest endogenous ;" "SLC file = yes ;")
  run "${path}_a" "$lu" "file basedata = tiny.har ;" "equations file = ${path}_a ;" "save LU file ${path}_a ;" \
    "${saving[@]}"
  [ "$rc" -eq 0 ] || fail "$path: saving run a: exit status $rc"$'\n'"$out"
  run "${path}_b" "$lu" "file basedata = other.har ;" "equations file = ${path}_b ;" "save LU file ${path}_b ;" \
    "${saving[@]}"
  [ "$rc" -eq 0 ] || fail "$path: saving run b: exit status $rc"$'\n'"$out"
  python3 "$scale" "$bin/har_values" "${path}_b.lu4" MA48 1 10 "${path}_changed.lu4" || fail "$path: no changed copy"
  using=("file basedata = other.har ;" "use equations file ${path}_b ;" "use SLC file ${path}_b ;" "postsim = no ;")
  for lufile in "${path}_a" "${path}_changed"; do
    before="$(snapshot)"
    run "${path}_with_$lufile" "$lu" "${using[@]}" "use LU file $lufile ;"
    [ "$rc" -eq 1 ] || fail "$path, $lufile.lu4: exit status $rc"$'\n'"$out"
    has "$out" "  %% The LU file \"$lufile.lu4\" does not hold the LU decomposition of" "$path, $lufile.lu4"
    has "$out" " (E-LU file does not fit the equations of this run)" "$path, $lufile.lu4"
    rm "${path}_with_$lufile.cmf"
    unchanged "$before" "$path, $lufile.lu4"
  done
  run "${path}_own" "$lu" "${using[@]}" "use LU file ${path}_b ;"
  [ "$rc" -eq 0 ] || fail "$path, own LU file: exit status $rc"$'\n'"$out"
  [ "$(results "${path}_own")" = "$(results "${path}_b")" ] || fail "$path, own LU file: other results"
done
exit 0
