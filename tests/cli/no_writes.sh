#!/bin/bash
# A run that does no writes ("NWR = yes ;" in the Command file, or the option
# NWR in a Stored-input file) solves as the same run with its writes and ends
# normally: exit status 0, no WRITE of the model or of the Command file
# carried out, in the simulation or in the post-sim part, and no new file
# they would write made; the Solution file's results are those of the run
# that writes. Cases: trov's Johansen example, whose post-sim part writes
# the table of the main results (the example's base, mkdb seed 2), and the
# tiny model, whose WRITEs go to its summary file. And the TRANSFERs of a
# Command file to a new file of its own, in a model without WRITEs (trov):
# the file holds the header transferred, as the data file does; with NWR
# the run makes no such file. Run over an earlier run's table (trov) or
# summary file (tiny), NWR leaves it as it was and its last lines name it.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
trov_base
table=johansen-results.csv
results() { "$tools/har_values" "$1" CUMS | grep -E '^-?[0-9]' | tr '\n' ' '; }
values() { "$tools/har_values" "$1" "$2" | grep -v '^ ' | paste -sd' '; }

# The run with its writes: the post-sim part writes the table.
cp "$tests/../examples/trov/johansen.cmf" j.cmf
out="$("$trov" -cmf j.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "run with writes: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
[ -s "$table" ] || fail "run with writes: no $table"
with_writes="$(results j.sl4)"
[ -n "$with_writes" ] || fail "run with writes: no results on j.sl4"
mv "$table" earlier.csv && rm -f ./*.log

# The cases: name | how the run is started | the line saying no writes are done.
printf 'nwr\ncmf\nsti.cmf\n' > sti.sti
cases=(
  "cmf|-cmf cmf.cmf|  (Doing no writes.)"
  "sti|-sti sti.sti| Not doing writes"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name how line <<<"$case"
  if [ "$name" = cmf ]; then
    { echo "NWR = yes ;"; cat j.cmf; } > cmf.cmf
  else
    cp j.cmf sti.cmf
  fi
  # shellcheck disable=SC2086
  out="$("$trov" $how </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
  lacks "$out" "internal program error" "$name"
  has "$out" "$line" "$name"
  [ ! -e "$table" ] || fail "$name: the post-sim part wrote $table"
  for f in "$name.upd" "$name-parm.upd" "$name-povd.upd"; do [ -s "$f" ] || fail "$name: no $f"; done
  [ "$(results "$name.sl4")" = "$with_writes" ] || fail "$name: results differ from those of the run with writes"
  rm -f ./*.log
done

# Over an earlier run's table: the table is left as it was, and the last
# lines name it as not written by this run.
cp earlier.csv "$table"
out="$("$trov" -cmf cmf.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "over a table: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
cmp -s earlier.csv "$table" || fail "over a table: the earlier table changed"
tail -n 12 <<<"$out" | grep -A1 -xF "  (These files of WRITEs were not written by this run (NWR): each holds an earlier run's results:)" |
  grep -qxF "    $table" || fail "over a table: the last lines do not name $table"$'\n'"$(tail -n 12 <<<"$out")"
rm -f "$table" ./*.log

# The tiny model: its WRITEs to the summary file are left out, the file not made.
mkdir tiny && cd tiny || exit 1
tiny_as_written
tiny_cmf w "method = johansen ;"
out="$(./tiny -cmf w.cmf </dev/null 2>&1)" || fail "tiny with writes: exit status $?"$'\n'"$(tail -n 20 <<<"$out")"
[ -s w_summary.har ] || fail "tiny with writes: no summary file"
tiny_cmf n "NWR = yes ; method = johansen ;"
out="$(./tiny -cmf n.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "tiny: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
has "$out" "  (Doing no writes.)" "tiny"
[ ! -e n_summary.har ] || fail "tiny: the summary file was written"
[ -s n_upd.har ] || fail "tiny: no updated data"
[ "$(results n.sl4)" = "$(results w.sl4)" ] || fail "tiny: results differ from those of the run with writes"
# Over an earlier summary file (named by a "file" statement): left as it was, and named.
cp w_summary.har n_summary.har
out="$(./tiny -cmf n.cmf </dev/null 2>&1)" || fail "tiny over a summary file: exit status $?"$'\n'"$(tail -n 20 <<<"$out")"
cmp -s w_summary.har n_summary.har || fail "tiny over a summary file: the file changed"
tail -n 12 <<<"$out" | grep -qxF "    n_summary.har" || fail "tiny over a summary file: not named"$'\n'"$(tail -n 12 <<<"$out")"
cd .. || exit 1

# TRANSFERs of the Command file to a file of its own, in a model that writes
# nothing else.
sed '/^xpostsim (begin)/,$d' j.cmf > t.cmf
cat >> t.cmf <<'EOF'
xfile (new) copy "copy.har" ;
xtransfer "C001" from file DATA to file copy ;
EOF
out="$("$trov" -cmf t.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "transfer: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
[ -s copy.har ] || fail "transfer: no copy.har"
expected="$(values data.har C001)"
[ -n "$expected" ] && [ "$(values copy.har C001)" = "$expected" ] || fail "transfer: C001 differs from the data file's"
rm -f copy.har
{ echo "NWR = yes ;"; cat t.cmf; } > tn.cmf
out="$("$trov" -cmf tn.cmf </dev/null 2>&1)"; rc=$?
[ "$rc" -eq 0 ] || fail "transfer without writes: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
[ ! -e copy.har ] || fail "transfer without writes: copy.har was made"
exit 0
