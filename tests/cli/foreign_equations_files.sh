#!/bin/bash
# A run that reuses ("use equations file", "use SLC file") the Equations or
# SLC file that a run of another model saved is refused as such, before
# its data files are checked: the records of the data files the other run
# read name logical files this model does not have, and no "file"
# statement could make them fit. The message names the file and the
# logical names, the status line says which file is of another model, exit
# status 1, nothing written; no advice to name a data file. The cases, in
# runs of trov and of the tiny test model: the tiny model's Equations file
# with its SLC file or with trov's, trov's Equations file with the tiny
# model's SLC file, and the other way round.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written
trov_base

# The saving runs: tiny (tiny.eq4, tiny.slc) and trov (save.eq4, save.slc).
tiny_cmf tiny "method = johansen ; equations file = tiny ;"
out="$(./tiny -cmf tiny.cmf </dev/null 2>&1)" || fail "tiny's saving run: exit status $?"$'\n'"$out"
# trovcmf NAME STATEMENTS: a Johansen run of trov on its base.
trovcmf() {
  {
    trov_files
    echo "solution file = <cmf> ; log file = <cmf>.log ; verbal description = trov: $1 ; method = johansen ;"
    echo "$2"
    echo "$closure"
    echo "$shocks"
  } > "$1.cmf"
}
trovcmf save "equations file = save ;"
out="$("$trov" -cmf save.cmf </dev/null 2>&1)" || fail "trov's saving run: exit status $?"$'\n'"$(tail -n 30 <<<"$out")"
rm -f ./*.log
[ -s save.eq4 ] && [ -s save.slc ] && [ -s tiny.eq4 ] && [ -s tiny.slc ] || fail "the saving runs left $(files .)"

another() { echo "  %% The $1 \"$2\" is not of this model: it was saved from data"; }
# The cases: name | program | Equations file | SLC file | the status text
# | the line that names the file | the first logical name it names.
cases=(
  "tiny's files in trov|trov|tiny|tiny|E-Equations file of another model|$(another "Equations file" tiny.eq4)|'basedata'"
  "tiny's Equations file, trov's SLC file|trov|tiny|save|E-Equations file of another model|$(another "Equations file" tiny.eq4)|'basedata'"
  "trov's Equations file, tiny's SLC file|trov|save|tiny|E-SLC file of another model|$(another "SLC file" tiny.slc)|'basedata'"
  "trov's files in tiny|tiny|save|save|E-Equations file of another model|$(another "Equations file" save.eq4)|'DATA'"
  "trov's Equations file, tiny's SLC file in tiny|tiny|save|tiny|E-Equations file of another model|$(another "Equations file" save.eq4)|'DATA'"
  "tiny's Equations file, trov's SLC file in tiny|tiny|tiny|save|E-SLC file of another model|$(another "SLC file" save.slc)|'DATA'"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name program eq slc status line lname <<<"$case"
  reuse="use equations file $eq ; use SLC file $slc ; postsim = no ;"
  if [ "$program" = trov ]; then
    trovcmf r "$reuse"
    run=("$trov" -cmf r.cmf)
  else
    tiny_cmf r "method = johansen ; log file = r.log ; $reuse"
    run=(./tiny -cmf r.cmf)
  fi
  before="$(snapshot)"
  out="$("${run[@]}" </dev/null 2>&1)"; rc=$?
  rm -f r.log
  [ "$rc" -eq 1 ] || fail "$name: exit status $rc"$'\n'"$(tail -n 30 <<<"$out")"
  [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " ($status)" ] ||
    fail "$name: the run does not end with the status line ($status)"$'\n'"$(tail -n 30 <<<"$out")"
  has "$out" "$line" "$name"
  grep -A2 -F "$line" <<<"$out" | grep -qE "^    $lname[ ,.]" || fail "$name: the logical names not named"$'\n'"$out"
  lacks "$out" "E-One data file not named" "$name"
  lacks "$out" "in your Command file" "$name"
  lacks "$out" "internal program error" "$name"
  unchanged "$before" "$name"
done
exit 0
