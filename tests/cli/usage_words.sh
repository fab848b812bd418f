#!/bin/bash
# "trov --help" and "trov -h" print a short usage and exit with status 0,
# starting nothing of a run: no start-up lines, no LOG, no file left in the
# folder. The usage gives the two command lines of README.md (read from it
# here) and names the user guide.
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
exit 0
