#!/bin/bash
# A file that one statement of the Command file names for the run to write
# and another names for it to read (or write) is refused before anything is
# written, both statements shown: the LOG named like the base data (under
# another spelling of its path too), an updated data file named like the
# shock file, the Solution file named like the Solution file the closure is
# taken from or like the SLC file the run uses. Every file in the folder is
# as before, byte for byte (the temporary LOG aside, the run's report until its
# LOG is open).
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
bin="$(dirname "$trov")/tests"
echo '{"arrays": [{"header": "PSHK", "long": "Price shocks", "dims": [3], "values": [10, 0, 0]}]}' > shk.json
"$bin/aux_writer" --data shk.json shk.har >/dev/null || fail "data writer failed"
# command_file NAME STATEMENTS...: a Euler simulation with the statements
# given (one a word) after the data files (the summary file NAME_summary.har).
command_file() {
  local name="$1"
  shift
  { echo "method = euler ;"
    echo "steps = 2 ;"
    echo "file basedata = tiny.har ;"
    echo "file summary = ${name}_summary.har ;"
    printf '%s\n' "$@"
    echo "verbal description = A rise in the price of food ;"
  } > "$name.cmf"
}
closure=("exogenous p ;" "rest endogenous ;" 'shock p("food") = 10 ;')
# The Solution, Equations and SLC files named s, whose closure and SLC file
# later runs use.
command_file s "updated file basedata = s_upd.har ;" "equations file = s ;" "${closure[@]}"
out="$(./tiny -cmf s.cmf </dev/null 2>&1)" || fail "the first run failed"$'\n'"$out"
[ -f s.sl4 ] && [ -f s.slc ] || fail "the first run wrote no Solution or SLC file"

# case NAME READ-STATEMENT WRITE-STATEMENT FILE STATEMENTS...: the run of the
# statements is refused, naming FILE and both statements.
case_run() {
  local name="$1" first="$2" second="$3" file="$4"
  shift 4
  command_file "$name" "$@"
  local before
  before="$(snapshot)"
  out="$(./tiny -cmf "$name.cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$out"
  has "$out" "  %% The file '$file' is named by two statements:" "$name"
  has "$out" "      $first" "$name"
  has "$out" "      $second" "$name"
  has "$out" " (E-Two statements name the same file)" "$name"
  # The temporary LOG that the run writes until its LOG is open goes: the
  # terminal has what it said.
  lacks "$out" "Output has also been written to log file" "$name"
  [ -e krxx1.log ] && fail "$name: the temporary LOG left"
  unchanged "$before" "$name"
}
case_run log "file basedata = tiny.har ;" "log file = tiny.har ;" tiny.har \
  "log file = tiny.har ;" "solution file = r ;" "${closure[@]}"
case_run log_spelling "file basedata = tiny.har ;" "log file = ../${work##*/}/tiny.har ;" "../${work##*/}/tiny.har" \
  "log file = ../${work##*/}/tiny.har ;" "solution file = r ;" "${closure[@]}"
case_run shock "updated file basedata = shk.har ;" 'shock p = file shk.har header "PSHK" ;' shk.har \
  "updated file basedata = shk.har ;" "solution file = r ;" "exogenous p ;" "rest endogenous ;" \
  'shock p = file shk.har header "PSHK" ;'
case_run closure "solution file = s ;" "take closure from solution file s ;" s.sl4 \
  "solution file = s ;" "take closure from solution file s ;" 'shock p("food") = 10 ;'
case_run slc "solution file = s ;" "use slc file s ;" s.slc \
  "solution file = s ;" "use equations file s ;" "use SLC file s ;" "postsim = no ;" "${closure[@]}"

# Names that do not clash run as usual: the shock file read, the closure
# taken from s.sl4, the results in r.sl4.
command_file fine "updated file basedata = r_upd.har ;" "solution file = r ;" "take closure from solution file s ;" \
  'shock p = file shk.har header "PSHK" ;'
out="$(./tiny -cmf fine.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "no clash: exit status $rc"$'\n'"$out"
exit 0
