#!/bin/bash
# A statement that names a file but ends before the name ("updated file
# basedata = ;") is the modeller's mistake, whatever the statement: the run
# shows the statement with a "?" under the ";" where the name should stand,
# says which words wanted a name after them, and stops with the status line
# "(E-Expected word in Command file statement)", exit status 1, no internal
# program error, every file of the folder as it was. One case for each
# statement of the tiny model's runs that names a file, each in a run that
# reads it; and the Display file's in a run that writes one (a display of
# the Command file's) and in one that writes none (the model has no
# DISPLAY), where its name is not taken but its lack is refused all the same.
source "$(dirname "$0")/lib/common.bash"
cd "$work" || exit 1
tiny_as_written

# The run that saves the Equations and SLC files that "use SLC file" needs
# beside it.
tiny_cmf saved "method = johansen ; equations file = saved ;"
out="$(./tiny -cmf saved.cmf </dev/null 2>&1)" || fail "saving run: exit status $?"$'\n'"$out"
rm -f ./*.log

euler='method = euler ; steps = 2 4 6 ;'
policy='simulation = policy-closure-analyse ;'
# The cases: the statement | the run's other statements (the method first)
# | the words the message names as wanting a file name after them (and
# their "=").
cases=(
  "file basedata = ;|method = johansen ;|file basedata"
  "updated file basedata = ;|method = johansen ;|updated file basedata"
  "intermediate file basedata = ;|$euler|intermediate file basedata"
  "solution file = ;|method = johansen ;|solution file"
  "equations file = ;|method = johansen ;|equations file"
  "use equations file ;|method = johansen ;|use equations file"
  "use SLC file ;|method = johansen ; use equations file saved ; postsim = no ;|use slc file"
  "log file = ;|method = johansen ;|log file"
  "log only = ;|method = johansen ;|log only"
  "BCV file = ;|method = johansen ;|bcv file"
  "save LU file ;|method = johansen ;|save LU file"
  "save Environment file ;|method = johansen ;|save Environment file"
  "use LU file ;|method = johansen ;|use lu file"
  "use Environment file ;|method = johansen ;|use environment file"
  "take closure from Environment file ;|method = johansen ;|take closure from Environment file"
  "take closure from LU file ;|method = johansen ;|take closure from LU file"
  "take closure from Solution file ;|method = johansen ;|take closure from Solution file"
  "modify closure from Solution file ;|method = johansen ;|modify closure from Solution file"
  "closure information file = ;|method = johansen ;|closure information file"
  "condensation information file = ;|method = johansen ;|condensation information file"
  "submatrix nonzeros information file = ;|method = johansen ;|submatrix nonzeros information file"
  "SVI file = ;|method = johansen ;|svi file"
  "CVL file = ;|method = johansen ;|cvl file"
  "UDC file = ;|method = johansen ;|udc file"
  "AVC file = ;|method = johansen ;|avc file"
  "base analyse-closure file = ;|method = johansen ; $policy|base analyse-closure file"
  "display file = ;|method = johansen ; xdisplay ELAS ;|display file"
  "display file = ;|method = johansen ;|display file"
)
for case in "${cases[@]}"; do
  IFS='|' read -r statement others words <<<"$case"
  # The run's own statement of that kind gives way to the case's.
  key="${statement%%=*}"
  key="${key% }"
  tiny_cmf r "$others"
  grep -vi "^$key =" r.cmf > r.tmp
  { echo "$statement"; cat r.tmp; } > r.cmf
  rm -f r.tmp
  before="$(snapshot)"
  out="$(./tiny -cmf r.cmf </dev/null 2>&1)"; rc=$?
  rm -f ./*.log
  [ "$rc" -eq 1 ] || fail "$statement: exit status $rc"$'\n'"$(tail -n 20 <<<"$out")"
  lacks "$out" "internal program error" "$statement"
  [ "$(grep -A1 -F " (ERROR RETURN FROM ROUTINE:" <<<"$out" | tail -n 1)" = " (E-Expected word in Command file statement)" ] ||
    fail "$statement: not the status line of a statement without its word"$'\n'"$(tail -n 20 <<<"$out")"
  has "$out" "%% Semantic error in Command file statement number 1 near" "$statement"
  grep -qiE "^ Expected (word|the name of a file) after \"$words( =)?\"\.\$" <<<"$out" ||
    fail "$statement: no line naming the words before the missing name"$'\n'"$(tail -n 20 <<<"$out")"
  # The "?" under the ";" of the statement shown (or its "=", for the
  # statements whose value is marked where it should begin).
  shown="$(grep -n -iF -x "  $statement" <<<"$out" | head -n 1 | cut -d: -f1)"
  [ -n "$shown" ] || fail "$statement: the statement is not shown"$'\n'"$out"
  marker="$(sed -n "$((shown + 1))p" <<<"$out")"
  under="${statement:$(( ${#marker} - 3 )):1}"
  [ "${marker: -1}" = "?" ] && [ "${marker%?}" = "$(printf '%*s' $(( ${#marker} - 1 )) '')" ] &&
    { [ "$under" = ";" ] || [ "$under" = "=" ]; } ||
    fail "$statement: the marker is not under the ';'"$'\n'"$(sed -n "${shown},$((shown + 1))p" <<<"$out")"
  unchanged "$before" "$statement"
done
exit 0
