#!/bin/bash
# "trov --help" and "trov -h" print a short usage and exit with status 0,
# starting nothing of a run: no start-up lines, no LOG, no file left in the
# folder. The usage gives the two command lines of README.md (read from it
# here) and names the user guide. A word the program does not know (an
# option it lacks, one without "-cmf", a plain word) stops the run, exit
# status 1, after a line that points to "trov --help", before any Command
# file is read.
source "$(dirname "$0")/lib/common.bash"
mapfile -t commands < <(sed -n 's/^ \{4\}\(trov -[^#]*[^# ]\) *#.*/\1/p' "$tests/../README.md")
[ "${#commands[@]}" -ge 2 ] || fail "no command lines in README.md"
mkdir "$work/empty" && cd "$work/empty" || exit 1
for word in --help -h; do
  before="$(snapshot)"
  out="$("$trov" "$word" 2>"$work/err")"; rc=$?
  [ "$rc" -eq 0 ] || fail "$word: exit status $rc"$'\n'"$out"
  [ -s "$work/err" ] && fail "$word: standard error: $(cat "$work/err")"
  for c in "${commands[@]}"; do
    grep -qE "^ +$(sed 's/[.]/[.]/g' <<<"$c")( |$)" <<<"$out" || fail "$word: no line for '$c'"$'\n'"$out"
  done
  has "$out" "docs/user-guide.md" "$word"
  [ "$(wc -l <<<"$out")" -le 8 ] || fail "$word: more than 8 lines"$'\n'"$out"
  lacks "$out" "KORAMEL" "$word"
  unchanged "$before" "$word"
done

pointer='  %% "trov --help" shows how to run the program.'
while IFS='|' read -r words status; do
  mkdir "$work/unknown" && cd "$work/unknown" || exit 1
  out="$("$trov" $words </dev/null 2>&1)"; rc=$?
  [ "$rc" -eq 1 ] || fail "trov $words: exit status $rc"$'\n'"$out"
  has "$out" "$pointer" "trov $words"
  has "$out" "$status" "trov $words"
  [ "$(grep -nxF -- "$pointer" <<<"$out" | cut -d: -f1)" -lt "$(grep -nF -- "$status" <<<"$out" | cut -d: -f1)" ] ||
    fail "trov $words: the pointer to --help does not come before the status"
  lacks "$out" "none.cmf" "trov $words"
  cd "$work" && rm -rf "$work/unknown"
done <<'CASES'
--bogus|(E-Options on command line allowed only if also have "-cmf")
-cmf none.cmf -foo|(E-Unexpected option on command line: foo)
-cmf none.cmf --help|(E-Unexpected option on command line: -help)
-cmf none.cmf foo|(E-Found unknown options on command line)
CASES
exit 0
