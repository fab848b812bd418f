#!/bin/bash
# Names too long for the program are said to be so, never cut to the name of
# another file. A file name holds at most 512 characters with its folders:
# a Command file whose path is longer (605 or 4,029 characters), or whose
# name makes a file name of its statements longer once "<cmf>" is replaced
# (a path of 510 characters: "<cmf>_upd.har" is 514), stops the run before
# it writes anything, naming the name's length and the limit; a work file
# named after it does when the run first names that file. A folder whose
# full path is longer than the system takes (4096 characters, PATH_MAX) is
# named as such, not taken for one file named twice. No input file changes.
source "$(dirname "$0")/lib/common.bash"
mkdir "$work/run" && cd "$work/run" || exit 1
tiny_as_written
tiny_cmf base "method = euler ;
steps = 2 ;"
sed -i 's/base_/<cmf>_/; s/^solution file = base ;/solution file = <cmf> ;/' base.cmf
grep -q '^updated file basedata = <cmf>_upd.har ;' base.cmf || fail "no updated file statement"

# path_of LENGTH: a relative path of that many characters to a Command file
# "r...r.cmf", through folders of 200 characters (made here).
path_of() {
  local folder="" d
  d="$(printf 'd%.0s' $(seq 200))"
  while [ $(( ${#folder} + 201 + 10 )) -le "$1" ]; do folder="$folder$d/"; done
  mkdir -p "${folder:-.}" || fail "cannot make the folders"
  printf '%s%s.cmf' "$folder" "$(printf 'r%.0s' $(seq $(( $1 - ${#folder} - 4 ))))"
}
# A Gragg run whose first work file named after the Command file,
# "<cmf>-1-1.uc5", is 513 characters for a path of 509: it stops when it
# names that file, and undoes what it wrote.
tiny_cmf work "method = gragg ;
steps = 2 4 6 ;
subintervals = 2 ;"
before="$(snapshot)"
# Each case: the Command file copied, the length of its path, the length of
# the name that is too long and a line that says which name it is.
cases=(
  "base|510|514|  %% The name of the file of \"updated file basedata = <cmf>_upd.har ;\" (\"<cmf>\" replaced, suffix on) is 514"
  "base|605|605|  %% The name of the file after \"-cmf\" on the command line is 605 characters long:"
  "base|4029|4029|  %% The name of the file after \"-cmf\" on the command line is 4029 characters long:"
  "work|509|513|    work.sl4  (removed)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r source length too_long line <<<"$c"
  cmf="$(path_of "$length")"
  [ "${#cmf}" -eq "$length" ] || fail "a path of ${#cmf} characters, not $length"
  cp "$source.cmf" "$cmf"
  before_case="$(snapshot)"
  out="$(./tiny -cmf "$cmf" </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "$length: exit status $rc"$'\n'"$(tail -20 <<<"$out")"
  has "$out" " is $too_long characters long:" "$length"
  has_unfolded "$out" "$line" "$length"
  has "$out" "   but this program takes file names of at most 512 characters (with their folders)." "$length"
  has "$out" " (E-File name too long)" "$length"
  lacks "$out" "does not exist" "$length"
  # Nothing but the temporary LOG, which reports the refusal.
  rm -f krxx1.log
  unchanged "$before_case" "$length"
  rm -rf "${cmf%%/*}"
done
unchanged "$before" "the names"

# ---- a folder whose full path is longer than PATH_MAX ------------------------------
# Made and entered a folder at a time: no path to it is shorter than that.
segment="$(printf 'e%.0s' $(seq 200))"
(
  for k in $(seq 22); do mkdir "$segment" && cd "$segment" || fail "cannot make the deep folder"; done
  [ "${#PWD}" -gt 4096 ] || fail "the folder is not deep enough: ${#PWD} characters"
  for f in tiny tiny.axs tiny.axt tiny.har base.cmf; do cp "$work/run/$f" . || fail "cannot copy $f"; done
  inside="$(snapshot)"
  out="$(./tiny -cmf base.cmf </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "deep folder: exit status $rc"$'\n'"$(tail -20 <<<"$out")"
  has "$out" "  %% The name of the folder this run works in is too long: the full path of" "deep folder"
  has "$out" "  is longer than the system takes for a path (4096 characters)." "deep folder"
  has "$out" " (E-Folder name too long)" "deep folder"
  lacks "$out" "named by two statements" "deep folder"
  rm -f krxx1.log
  unchanged "$inside" "deep folder"
) || exit 1
rm -rf "$segment"
exit 0
